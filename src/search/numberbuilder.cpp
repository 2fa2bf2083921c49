// "组配复分": a number built from a class and an entry of an auxiliary table.
#include "search/numberbuilder.h"

#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "search/classtools.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kAuxTables = 8;
constexpr double kClientWidth = 8400;
constexpr double kClientHeight = 6600;

// Where a text box holds a selection, Ctrl+C copies the selection.
bool hasSelection(const QObject *watched)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(watched))
        return line->hasSelectedText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(watched))
        return text->textCursor().hasSelection();
    return false;
}

} // namespace

NumberBuilderDialog::NumberBuilderDialog(std::shared_ptr<const ClassIndex> index, int classRow, QWidget *parent)
    : QDialog(parent), m_index(std::move(index)), m_classRow(classRow)
{
    setObjectName(QStringLiteral("frmNumberBuild"));
    setWindowTitle(QStringLiteral("组配复分"));
    windowframe::setResizable(this);
    setModal(true);

    const QString code = m_index->code(m_classRow).toString();
    auto *classLabel =
        new QLabel(QStringLiteral("类目：") + code + QLatin1Char(' ') + m_index->name(m_classRow).toString(), this);
    classLabel->setObjectName(QStringLiteral("lblClass"));
    classLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *tablesLabel = new QLabel(QStringLiteral("复分表(&T)："), this);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstTables"));
    tablesLabel->setBuddy(m_tables);
    for (int t = 1; t <= kAuxTables; ++t)
        m_tables->addItem(classnumber::tableTitle(t));

    auto *filterLabel = new QLabel(QStringLiteral("筛选(&S)："), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(QStringLiteral("代码或类名"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("lstEntries"));
    m_entries->setAccessibleName(QStringLiteral("复分类目"));

    auto *numberLabel = new QLabel(QStringLiteral("组配结果(&N)："), this);
    m_numberBox = new QLineEdit(this);
    m_numberBox->setObjectName(QStringLiteral("txtNumber"));
    m_numberBox->setReadOnly(true);
    numberLabel->setBuddy(m_numberBox);
    auto *analysisLabel = new QLabel(QStringLiteral("分析(&A)："), this);
    m_analysis = new QPlainTextEdit(this);
    m_analysis->setObjectName(QStringLiteral("txtAnalysis"));
    m_analysis->setReadOnly(true);
    m_analysis->setLineWrapMode(QPlainTextEdit::NoWrap);
    analysisLabel->setBuddy(m_analysis);

    m_copyButton = new QPushButton(QStringLiteral("复制(&C)"), this);
    m_copyButton->setObjectName(QStringLiteral("cmdCopy"));
    m_copyButton->setAutoDefault(false);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdClose"));
    m_closeButton->setAutoDefault(false);

    auto *lists = new QGridLayout;
    lists->addWidget(tablesLabel, 0, 0);
    lists->addWidget(filterLabel, 0, 1);
    lists->addWidget(m_tables, 1, 0, 2, 1);
    lists->addWidget(m_filter, 1, 1);
    lists->addWidget(m_entries, 2, 1);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    lists->setRowStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(classLabel);
    layout->addLayout(lists, 3);
    layout->addWidget(numberLabel);
    layout->addWidget(m_numberBox);
    layout->addWidget(analysisLabel);
    layout->addWidget(m_analysis, 2);
    layout->addLayout(buttons);
    resize(twips::toPx(kClientWidth), twips::toPx(kClientHeight));

    connect(m_tables, &QListWidget::currentRowChanged, this, &NumberBuilderDialog::showTable);
    connect(m_filter, &QLineEdit::textChanged, this, &NumberBuilderDialog::filterEntries);
    connect(m_entries, &QListWidget::currentItemChanged, this, &NumberBuilderDialog::showNumber);
    connect(m_copyButton, &QPushButton::clicked, this, &NumberBuilderDialog::copyNumber);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+C copies the number wherever the focus is, unless a text box
    // holds a selection of its own.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    m_tables->setCurrentRow(0);
    m_tables->setFocus();
}

NumberBuilderDialog::~NumberBuilderDialog() = default;

bool NumberBuilderDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The lists and text boxes would copy an entry's text, or nothing.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) && !hasSelection(watched)) {
            if (event->type() == QEvent::KeyPress)
                copyNumber();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NumberBuilderDialog::showTable()
{
    m_entries->clear();
    const int table = m_tables->currentRow() + 1;
    if (table >= 1) {
        for (const int row : m_index->codesInTable(table, {})) {
            auto *item = new QListWidgetItem(
                m_index->code(row).toString() + QLatin1Char(' ') + m_index->name(row).toString(), m_entries);
            item->setData(Qt::UserRole, row);
        }
    }
    filterEntries();
    showNumber();
}

void NumberBuilderDialog::filterEntries()
{
    // As codes are typed: full width and letter case do not matter.
    const QString wanted = classnumber::folded(m_filter->text());
    for (int i = 0; i < m_entries->count(); ++i) {
        QListWidgetItem *item = m_entries->item(i);
        const int row = item->data(Qt::UserRole).toInt();
        const bool shown = wanted.isEmpty() || classnumber::folded(m_index->code(row).toString()).contains(wanted)
                           || m_index->name(row).contains(m_filter->text().trimmed(), Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
    if (m_entries->currentItem() && m_entries->currentItem()->isHidden())
        m_entries->setCurrentItem(nullptr);
}

void NumberBuilderDialog::showNumber()
{
    const QString code = m_index->code(m_classRow).toString();
    const QListWidgetItem *item = m_entries->currentItem();
    const int table = m_tables->currentRow() + 1;
    m_number = code;
    m_meaning = m_index->name(m_classRow).toString();
    if (item && table >= 1) {
        const int row = item->data(Qt::UserRole).toInt();
        m_number = classnumber::withEntry(code, table, m_index->code(row).toString());
        m_meaning += QStringLiteral(" — ") + m_index->name(row).toString();
    }
    m_numberBox->setText(m_number);
    m_analysis->setPlainText(
        classnumber::describe(*m_index, classnumber::analyse(*m_index, m_number)).join(QLatin1Char('\n')));
}

void NumberBuilderDialog::copyNumber()
{
    classcopy::copy(ShownClass{m_number, m_meaning, QString()}, false);
}

} // namespace velmora
