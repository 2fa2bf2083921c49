// "组配复分": a number built from a class and an entry of an auxiliary table.
#include "search/numberbuilder.h"

#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/wordmatch.h"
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
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The tables list offers tables 1 to 8, and list row r stands for table r + 1.
constexpr int kAuxTables = 8;
// The client size in twips, turned into pixels by twips::toPx when the dialog is first sized.
constexpr double kClientWidth = 8400;
constexpr double kClientHeight = 6600;
// An entry's pinyin and its initials, for the filter.
constexpr int kPinyinRole = Qt::UserRole + 1;
constexpr int kInitialsRole = Qt::UserRole + 2;

// A checked auto-exclusive radio button ignores setChecked(false). Exclusivity is lifted for the
// change and then restored, so neither option of the pair is left checked.
void uncheck(QRadioButton *option)
{
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// Where a text box holds a selection, Ctrl+C copies the selection.
bool hasSelection(const QObject *watched)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(watched))
        return line->hasSelectedText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(watched))
        return text->textCursor().hasSelection();
    // Lists and buttons hold no such selection, so Ctrl+C on them always copies the number.
    return false;
}

} // namespace

// m_classRow and m_baseRow both start at the chosen class's row. nextStep later sets m_baseRow to
// -1 while m_classRow stays. The index must be non-null and hold classRow, because its code and
// name are read at once.
NumberBuilderDialog::NumberBuilderDialog(std::shared_ptr<const ClassIndex> index, int classRow, QWidget *parent)
    : QDialog(parent), m_index(std::move(index)), m_classRow(classRow), m_baseRow(classRow)
{
    setObjectName(QStringLiteral("frmNumberBuild"));
    setWindowTitle(QStringLiteral("组配复分"));
    windowframe::setResizable(this);
    setModal(true);

    // m_base and m_baseMeaning are what every number is built on: showNumber starts each number
    // from them.
    m_base = m_index->code(m_classRow).toString();
    m_baseMeaning = m_index->name(m_classRow).toString();
    m_classLabel = new QLabel(QStringLiteral("类目：") + m_base + QLatin1Char(' ') + m_baseMeaning, this);
    m_classLabel->setObjectName(QStringLiteral("lblClass"));
    m_classLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_instructionLabel = new QLabel(this);
    m_instructionLabel->setObjectName(QStringLiteral("lblInstruction"));
    m_instructionLabel->setWordWrap(true);
    m_instructionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *tablesLabel = new QLabel(QStringLiteral("复分表(&T)："), this);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstTables"));
    tablesLabel->setBuddy(m_tables);
    // The titles are added in table order, so list row 0 is table 1.
    for (int t = 1; t <= kAuxTables; ++t)
        m_tables->addItem(classnumber::tableTitle(t));

    auto *filterLabel = new QLabel(QStringLiteral("筛选(&S)："), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(QStringLiteral("代码、类名或拼音"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("lstEntries"));
    m_entries->setAccessibleName(QStringLiteral("复分类目"));

    auto *numberLabel = new QLabel(QStringLiteral("组配结果(&N)："), this);
    m_numberBox = new QLineEdit(this);
    m_numberBox->setObjectName(QStringLiteral("txtNumber"));
    m_numberBox->setReadOnly(true);
    m_numberBox->setPlaceholderText(QStringLiteral("请在下面选择一种写法"));
    numberLabel->setBuddy(m_numberBox);
    // Where no note decides, the two ways of writing the number.
    m_directOption = new QRadioButton(this);
    m_directOption->setObjectName(QStringLiteral("optDirect"));
    m_markedOption = new QRadioButton(this);
    m_markedOption->setObjectName(QStringLiteral("optMarked"));
    auto *analysisLabel = new QLabel(QStringLiteral("分析(&A)："), this);
    m_analysis = new QPlainTextEdit(this);
    m_analysis->setObjectName(QStringLiteral("txtAnalysis"));
    m_analysis->setReadOnly(true);
    // The analysis is shown line by line, exactly as describe returns it.
    m_analysis->setLineWrapMode(QPlainTextEdit::NoWrap);
    analysisLabel->setBuddy(m_analysis);

    // The button does not become the dialog's default when it takes focus, so Enter does not press
    // it.
    m_nextButton = new QPushButton(QStringLiteral("继续组配(&G)"), this);
    m_nextButton->setObjectName(QStringLiteral("cmdNext"));
    m_nextButton->setAutoDefault(false);
    m_nextButton->setToolTip(QStringLiteral("以组配结果为基础，再加一个复分表的类目"));
    m_copyButton = new QPushButton(QStringLiteral("复制(&C)"), this);
    m_copyButton->setObjectName(QStringLiteral("cmdCopy"));
    m_copyButton->setAutoDefault(false);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdClose"));
    m_closeButton->setAutoDefault(false);

    auto *lists = new QGridLayout;
    lists->addWidget(tablesLabel, 0, 0);
    lists->addWidget(filterLabel, 0, 1);
    // The tables list spans both rows on the left, with the filter above the entries on the right.
    lists->addWidget(m_tables, 1, 0, 2, 1);
    lists->addWidget(m_filter, 1, 1);
    lists->addWidget(m_entries, 2, 1);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    lists->setRowStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_classLabel);
    layout->addWidget(m_instructionLabel);
    layout->addLayout(lists, 3);
    layout->addWidget(numberLabel);
    layout->addWidget(m_numberBox);
    auto *options = new QHBoxLayout;
    options->addWidget(m_directOption);
    options->addWidget(m_markedOption);
    options->addStretch(1);
    layout->addLayout(options);
    layout->addWidget(analysisLabel);
    layout->addWidget(m_analysis, 2);
    layout->addLayout(buttons);
    resize(twips::toPx(kClientWidth), twips::toPx(kClientHeight));

    // Choosing a table rebuilds the entries. Typing only hides or shows them, so the current entry
    // survives a filter change unless the filter hides it.
    connect(m_tables, &QListWidget::currentRowChanged, this, &NumberBuilderDialog::showTable);
    connect(m_filter, &QLineEdit::textChanged, this, &NumberBuilderDialog::filterEntries);
    connect(m_entries, &QListWidget::currentItemChanged, this, [this] {
        // Another entry: the way of writing it is picked anew.
        uncheck(m_directOption);
        uncheck(m_markedOption);
        showNumber();
    });
    connect(m_directOption, &QRadioButton::toggled, this, &NumberBuilderDialog::showNumber);
    connect(m_markedOption, &QRadioButton::toggled, this, &NumberBuilderDialog::showNumber);
    connect(m_nextButton, &QPushButton::clicked, this, &NumberBuilderDialog::nextStep);
    connect(m_copyButton, &QPushButton::clicked, this, &NumberBuilderDialog::copyNumber);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+C copies the number wherever the focus is, unless a text box
    // holds a selection of its own.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // showStart must come first, because it sets m_told. showTable, run through currentRowChanged
    // when setCurrentRow(0) changes the row, passes m_told to formsWithEntry for each entry.
    showStart();
    m_tables->setCurrentRow(0);
    m_tables->setFocus();
}

NumberBuilderDialog::~NumberBuilderDialog() = default;

// Both ShortcutOverride and KeyPress are taken. Accepting the override keeps a Copy shortcut from
// firing instead of the key, and only the KeyPress copies, so one Ctrl+C copies once.
bool NumberBuilderDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The lists and text boxes would copy an entry's text, or nothing.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // When a line edit or the analysis holds a selection, the event passes on and that box
        // copies its own text.
        if (key->matches(QKeySequence::Copy) && !hasSelection(watched)) {
            if (event->type() == QEvent::KeyPress)
                copyNumber();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// What decides how entries are added to what the dialog builds on.
void NumberBuilderDialog::showStart()
{
    // A negative m_baseRow means the base is a built number set by nextStep, with no class notes
    // that could instruct, so m_told goes back to its default.
    if (m_baseRow < 0) {
        m_told = {};
        m_instructionLabel->setText(QStringLiteral("在 %1 之后继续组配：复分号带其复分符号。").arg(m_base));
        return;
    }
    m_told = classnumber::instruction(*m_index, m_baseRow);
    QString text;
    // A base code holding '/' gets the range notice ahead of the instruction text.
    if (m_base.contains(QLatin1Char('/')))
        text = QStringLiteral("范围类目：复分号取代范围（只列出范围内的类目）。");
    // The words of the note are quoted only when the instruction decides. Otherwise the user picks
    // one of the two forms through the options in showNumber.
    if (m_told.decides())
        text += QStringLiteral("据 %1 的注释“%2”组配。").arg(m_base, m_told.words);
    else
        text += QStringLiteral("数据中没有复分指示：表二至表五的类目可直接加在类号后，也可加复分符号，请选择一种。");
    m_instructionLabel->setText(text);
}

// Each entry keeps its index row in Qt::UserRole and its pinyin forms in the two extra roles.
// Later steps therefore read the index by row, never by the text shown.
void NumberBuilderDialog::showTable()
{
    m_entries->clear();
    // With no current row, currentRow is -1, giving table 0, which the check skips; the entry list
    // then stays empty.
    const int table = m_tables->currentRow() + 1;
    if (table >= 1) {
        // Only entries the notation lets follow what is built.
        for (const int row : m_index->codesInTable(table, {})) {
            const classnumber::Forms forms =
                classnumber::formsWithEntry(*m_index, m_baseRow, m_told, m_base, table, row);
            if (forms.direct.isEmpty() && forms.marked.isEmpty())
                continue;
            const QStringView name = m_index->name(row);
            auto *item =
                new QListWidgetItem(m_index->code(row).toString() + QLatin1Char(' ') + name.toString(), m_entries);
            item->setData(Qt::UserRole, row);
            QString pinyin, initials;
            wordmatch::pinyin(name, &pinyin, &initials);
            item->setData(kPinyinRole, pinyin);
            item->setData(kInitialsRole, initials);
        }
    }
    // The current filter text is applied to the new entries. clear() left no current entry, so
    // showNumber shows the base alone.
    filterEntries();
    showNumber();
}

void NumberBuilderDialog::filterEntries()
{
    // As codes are typed: full width and letter case do not matter; letters
    // alone are looked for in the pinyin too, whole or by initials.
    const QString wanted = classnumber::folded(m_filter->text());
    const bool latin = wordmatch::isLatinWord(wanted);
    for (int i = 0; i < m_entries->count(); ++i) {
        QListWidgetItem *item = m_entries->item(i);
        const int row = item->data(Qt::UserRole).toInt();
        // An empty filter shows every entry. Pinyin and initials are tried only when the folded
        // text is a Latin word.
        const bool shown = wanted.isEmpty() || classnumber::folded(m_index->code(row).toString()).contains(wanted)
                           || m_index->name(row).contains(m_filter->text().trimmed(), Qt::CaseInsensitive)
                           || (latin
                               && (item->data(kPinyinRole).toString().contains(wanted)
                                   || item->data(kInitialsRole).toString().contains(wanted)));
        item->setHidden(!shown);
    }
    // Dropping a hidden current entry emits currentItemChanged, which unchecks both options and
    // resets the number to the base.
    if (m_entries->currentItem() && m_entries->currentItem()->isHidden())
        m_entries->setCurrentItem(nullptr);
}

// With no current entry or no table, the number and meaning are just the base's.
void NumberBuilderDialog::showNumber()
{
    const QListWidgetItem *item = m_entries->currentItem();
    const int table = m_tables->currentRow() + 1;
    m_number = m_base;
    m_meaning = m_baseMeaning;
    classnumber::Forms forms;
    if (item && table >= 1) {
        const int row = item->data(Qt::UserRole).toInt();
        forms = classnumber::formsWithEntry(*m_index, m_baseRow, m_told, m_base, table, row);
        m_meaning += QStringLiteral(" — ") + m_index->name(row).toString();
    }
    // When both forms exist, the number stays empty until an option is checked, and an empty
    // number disables both continuing and copying.
    const bool both = !forms.direct.isEmpty() && !forms.marked.isEmpty();
    m_directOption->setVisible(both);
    m_markedOption->setVisible(both);
    if (both) {
        m_directOption->setText(QStringLiteral("直接加在类号后：") + forms.direct);
        m_markedOption->setText(QStringLiteral("加复分符号：") + forms.marked);
        m_number = m_directOption->isChecked() ? forms.direct : m_markedOption->isChecked() ? forms.marked : QString();
    } else if (item && table >= 1) {
        m_number = forms.direct.isEmpty() ? forms.marked : forms.direct;
    }
    m_numberBox->setText(m_number);
    // Continuing needs a number that differs from the base, so the next step never builds on the
    // same base again.
    m_nextButton->setEnabled(!m_number.isEmpty() && m_number != m_base);
    // An empty number means no form has been chosen yet, so the analysis lists both forms instead
    // of analysing a number.
    if (m_number.isEmpty()) {
        m_analysis->setPlainText(QStringLiteral("数据中没有复分指示，两种写法都可能：\n   直接加在类号后：%1\n   "
                                                "加复分符号：%2\n请按本馆的规定选择一种。")
                                     .arg(forms.direct, forms.marked));
        return;
    }
    m_analysis->setPlainText(
        classnumber::describe(*m_index, classnumber::analyse(*m_index, m_number)).join(QLatin1Char('\n')));
}

// After nextStep, m_baseRow is -1 and the base is itself a built number, so it may be copied
// alone. Before that, the base is the class itself and copying it is refused.
void NumberBuilderDialog::copyNumber()
{
    // Nothing built yet, or a way of writing it still to pick: nothing to copy.
    if (m_number.isEmpty() || (m_baseRow >= 0 && m_number == m_base))
        return;
    // withName is false, so the clipboard gets the code alone with its blanks removed. The
    // recorder still hears the meaning, which is the names joined by " — ".
    classcopy::copy(ShownClass{m_number, m_meaning, QString()}, false);
}

// Makes the current number the new base. No class row stands behind it any more, so showStart
// drops the notes' instruction, and the entries are rebuilt for the same table against the new
// base.
void NumberBuilderDialog::nextStep()
{
    if (m_number.isEmpty() || m_number == m_base)
        return;
    m_base = m_number;
    m_baseMeaning = m_meaning;
    m_baseRow = -1;
    m_classLabel->setText(QStringLiteral("组配基础：") + m_base);
    showStart();
    // clear() refilters the old entries through textChanged before showTable rebuilds them; the
    // table choice is kept.
    m_filter->clear();
    showTable();
    m_tables->setFocus();
}

} // namespace velmora
