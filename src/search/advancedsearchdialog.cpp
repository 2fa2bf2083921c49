// The advanced search window: up to three conditions on the class table, each a
// field, a match mode and a text, joined by "与" or "或" into one search that
// the browser window's class search runs.
#include "search/advancedsearchdialog.h"

#include "clc/queries.h"
#include "controls/accessiblecombo.h"
#include "controls/comboentries.h"
#include "controls/messagebox.h"
#include "controls/narrowcombo.h"
#include "controls/skin.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "search/classtools.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace velmora {

namespace {

// Shown when no row has a text to search.
const QString kNothingToSearch = QStringLiteral("请输入你要查询的项!");
// Shown when the rows build no valid condition, or when the browser window cannot take the search.
const QString kOwnFailure = QStringLiteral("查找时出错了,请检查你输入条件的合法性");

// Every label has top 240 and height 255 in twips, so the headings form one line above the first
// condition row at 600.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, double left, double width)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    twips::setGeometry(l, left, 240, width, 255);
    return l;
}

} // namespace

QStringList AdvancedSearchDialog::fieldEntries()
{
    return advancedFields();
}
QStringList AdvancedSearchDialog::modeEntries()
{
    return advancedModes();
}
QStringList AdvancedSearchDialog::logicEntries()
{
    return advancedJoiners();
}

// Controls are built before closeOnEscape and setUp, because setUp fills the lists that widenLists
// then measures.
AdvancedSearchDialog::AdvancedSearchDialog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    AccessibleComboBox::install();
    setObjectName(QStringLiteral("frmAdSearch"));
    setWindowTitle(QStringLiteral("高级检索"));
    windowframe::setFixed(this);
    twips::setClientSize(this, 6480, 2790);
    buildControls();
    closeOnEscape(this);

    // Centred on the screen when first shown.
    windowframe::centre(this, parent ? parent->screen() : QGuiApplication::primaryScreen());

    setUp();
}

AdvancedSearchDialog::~AdvancedSearchDialog() = default;

void AdvancedSearchDialog::buildControls()
{
    m_conditionFrame = new QFrame(this);
    m_conditionFrame->setObjectName(QStringLiteral("Frame1"));
    m_conditionFrame->setFrameShape(QFrame::StyledPanel);
    twips::setGeometry(m_conditionFrame, 120, 0, 6255, 2055);

    m_joinerLabel = makeLabel(m_conditionFrame, "Label1", QStringLiteral("逻辑关系"), 120, 855);
    // The headings are indexed 0, 2, 1 from left to right, following their object names; later
    // code reads index 0 for the field, 2 for the mode and 1 for the text.
    m_headingLabels[0] = makeLabel(m_conditionFrame, "Label2(0)", QStringLiteral("检索途径"), 1080, 855);
    m_headingLabels[2] = makeLabel(m_conditionFrame, "Label2(2)", QStringLiteral("匹配方式"), 2520, 975);
    m_headingLabels[1] = makeLabel(m_conditionFrame, "Label2(1)", QStringLiteral("检索内容"), 3840, 855);

    // Row tops in twips, 480 apart. The joiner boxes use only the second and third tops, since the
    // first row has nothing above it to join.
    const double rowTops[3] = {600, 1080, 1560};
    for (int i = 0; i < 3; ++i) {
        m_fieldCombos[i] = new QComboBox(m_conditionFrame);
        m_fieldCombos[i]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
        twips::setGeometry(m_fieldCombos[i], 1080, rowTops[i], 1215, 300);

        m_modeCombos[i] = new QComboBox(m_conditionFrame);
        m_modeCombos[i]->setObjectName(QStringLiteral("Combo2(%1)").arg(i));
        twips::setGeometry(m_modeCombos[i], 2520, rowTops[i], 1095, 300);

        m_textEdits[i] = new QLineEdit(m_conditionFrame);
        m_textEdits[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        twips::setGeometry(m_textEdits[i], 3840, rowTops[i], 2295, 270);
    }
    for (int i = 0; i < 2; ++i) {
        m_joinerCombos[i] = new QComboBox(m_conditionFrame);
        m_joinerCombos[i]->setObjectName(QStringLiteral("Combo3(%1)").arg(i));
        twips::setGeometry(m_joinerCombos[i], 120, rowTops[i + 1], 735, 300);
    }

    const QString captions[3] = {QStringLiteral("开始检索(&S)"), QStringLiteral("重置条件(&R)"),
                                 QStringLiteral("退出(&E)")};
    const double lefts[3] = {840, 2670, 4500};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        m_buttons[i]->setAutoDefault(false);
        twips::setGeometry(m_buttons[i], lefts[i], 2280, 1335, 375);
        // i is captured by value, so each button passes its own index to handleButton.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { handleButton(i); });
    }

    // Tab and Enter walk the rows left to right, then the buttons.
    const QList<QWidget *> order = {m_fieldCombos[0], m_modeCombos[0], m_textEdits[0], m_joinerCombos[0],
                                    m_fieldCombos[1], m_modeCombos[1], m_textEdits[1], m_joinerCombos[1],
                                    m_fieldCombos[2], m_modeCombos[2], m_textEdits[2], m_buttons[0],
                                    m_buttons[1],     m_buttons[2]};
    // Each pair of neighbours is linked, giving one chain from the first field box to the exit
    // button.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The filter on each of these widgets makes Enter move the focus along that same chain.
    for (QWidget *w : order)
        w->installEventFilter(this);

    // A screen reader names each box by its heading and row; a list box would
    // otherwise be read out by its current entry alone.
    for (int i = 0; i < 3; ++i) {
        const QString row = QStringLiteral("第%1行").arg(i + 1);
        m_fieldCombos[i]->setAccessibleName(row + m_headingLabels[0]->text());
        m_modeCombos[i]->setAccessibleName(row + m_headingLabels[2]->text());
        m_textEdits[i]->setAccessibleName(row + m_headingLabels[1]->text());
        // Joiner i - 1 sits on the line of row i + 1, so it takes that row's name: the first
        // joiner is named for the second row.
        if (i > 0)
            m_joinerCombos[i - 1]->setAccessibleName(row + m_joinerLabel->text());
    }
    m_conditionFrame->setAccessibleName(QStringLiteral("检索条件"));
}

void AdvancedSearchDialog::widenLists()
{
    // The boxes are narrow: they leave their entry all the room they have, and
    // their lists open as wide as their longest entry.
    for (QComboBox *combo :
         std::initializer_list<QComboBox *>{m_fieldCombos[0], m_fieldCombos[1], m_fieldCombos[2], m_modeCombos[0],
                                            m_modeCombos[1], m_modeCombos[2], m_joinerCombos[0], m_joinerCombos[1]}) {
        NarrowComboStyle::apply(combo);
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, combo->view()->fontMetrics().horizontalAdvance(combo->itemText(i)));
        const int margins = 2 * combo->view()->frameWidth()
                            + 4 * combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
                            + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The list opens at the box's width or at its widest entry plus the view's frame on both
        // sides, four style frames and a scrollbar's width, whichever is larger; entries are
        // measured in the list's own font.
        combo->view()->setMinimumWidth(std::max(combo->width(), widest + margins));
    }
}

void AdvancedSearchDialog::setUp()
{
    // The skin goes on first, and widenLists runs last, after resetConditions has filled the lists
    // it measures.
    applySkin(this, 0);
    resetConditions();
    widenLists();
}

void AdvancedSearchDialog::resetConditions()
{
    for (int i = 0; i < 3; ++i) {
        // Each list is cleared before it is refilled, so resetting twice never doubles the
        // entries.
        m_fieldCombos[i]->clear();
        addEntries(m_fieldCombos[i], fieldEntries(), advancedFieldValues());
        // Field row i opens on field entry i, so the three rows start on three different fields.
        m_fieldCombos[i]->setCurrentIndex(i);
        m_modeCombos[i]->clear();
        addEntries(m_modeCombos[i], modeEntries(), advancedModeValues());
        // Each match mode, and each joiner below, opens on its first entry.
        m_modeCombos[i]->setCurrentIndex(0);
    }
    for (QComboBox *logic : m_joinerCombos) {
        logic->clear();
        addEntries(logic, logicEntries(), advancedJoinerValues());
        logic->setCurrentIndex(0);
    }
    for (QLineEdit *text : m_textEdits)
        text->clear();
}

std::array<AdvancedSearchDialog::Row, 3> AdvancedSearchDialog::rows() const
{
    std::array<Row, 3> r;
    for (int i = 0; i < 3; ++i) {
        r[i].field = m_fieldCombos[i]->currentData();
        r[i].mode = m_modeCombos[i]->currentData();
        // Row 0 gets a null logic, because joiner i - 1 joins row i to the rows above it.
        r[i].logic = i > 0 ? m_joinerCombos[i - 1]->currentData() : QVariant();
        r[i].text = m_textEdits[i]->text();
    }
    return r;
}

SearchQuery AdvancedSearchDialog::composeSearch(const std::array<Row, 3> &rows, Built *outcome)
{
    return advancedSearch(rows, outcome);
}

SearchQuery AdvancedSearchDialog::buildSearch() const
{
    return composeSearch(rows());
}

void AdvancedSearchDialog::startSearch()
{
    // The message box and the signal's receivers run other code; self turns null if the window is
    // destroyed meanwhile, and nothing afterwards is done to it.
    QPointer<AdvancedSearchDialog> self(this);
    setCursor(Qt::WaitCursor);

    Built outcome = Built::NoCondition;
    const SearchQuery query = composeSearch(rows(), &outcome);
    // When no row has a text, the user is told and the window stays open with its rows kept.
    if (outcome == Built::NoCondition) {
        MessageBox::exclamationOkCancel(kNothingToSearch, QStringLiteral("系统信息"));
        if (self)
            unsetCursor();
        return;
    }

    // Any outcome other than Condition counts as a failure, and so does a missing connection
    // below.
    bool failed = outcome != Built::Condition;
    // The query is emitted only when the receiver is "Z"; with any other receiver nothing is sent
    // and the window still closes.
    if (!failed && m_receiver == QLatin1String("Z")) {
        // The browser window that opened this one runs the search.
        if (isSignalConnected(QMetaMethod::fromSignal(&AdvancedSearchDialog::searchRequested)))
            emit searchRequested(query);
        else
            failed = true;
    }
    // Returning here skips unsetCursor, which would otherwise touch a destroyed window.
    if (!self)
        return;
    // Closes after every hand-over, whatever the search found or reported.
    if (!failed)
        close();

    unsetCursor();
    // The failure message comes after the cursor is restored, and the window stays open so the
    // rows can be corrected.
    if (failed)
        MessageBox::exclamation(kOwnFailure, captions::kSystem);
}

void AdvancedSearchDialog::handleButton(int index)
{
    // The indices match the captions: 0 searches, 1 resets and 2 exits; any other index does
    // nothing.
    switch (index) {
    case 0:
        startSearch();
        break;
    case 1:
        resetConditions();
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

bool AdvancedSearchDialog::event(QEvent *event)
{
    // Every event passes through here, so the first text box can take the focus when the window is
    // activated; the event then goes on to QWidget as usual.
    windowframe::focusOnActivate(event, m_textEdits[0]);
    return QWidget::event(event);
}

// Enter in a list, a text box or a button moves the focus on as Tab would. The
// move is queued, so the Enter itself is still handled first.
bool AdvancedSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter both move the focus on.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            QTimer::singleShot(0, this, [this] { focusNextChild(); });
    }
    // The key is not eaten here: the base filter decides, and the widget handles Enter before the
    // queued move runs.
    return QWidget::eventFilter(watched, event);
}

void AdvancedSearchDialog::closeEvent(QCloseEvent *event)
{
    // Because the receiver is cleared, a window shown again emits nothing until setReceiver names
    // "Z" once more.
    m_receiver.clear();
    QWidget::closeEvent(event);
}

} // namespace velmora
