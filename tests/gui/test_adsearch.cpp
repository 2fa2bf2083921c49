// The advanced search window: the search its rows make, its lists and keys, and
// the hand-over to the browser window.
#include "gridtest.h"
#include "guitest.h"

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classstore.h"
#include "controls/gridview.h"
#include "desk/desk.h"
#include "search/advancedsearchdialog.h"
#include "search/resultswindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace velmora;

using Rows = std::array<AdvancedSearchDialog::Row, 3>;
// Registering these types as metatypes lets them serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(AdvancedSearchDialog::Built)
Q_DECLARE_METATYPE(velmora::SearchQuery)

namespace {

// The lists' entries as the dialog's rows carry them.
const QVariant kField = QVariant::fromValue(SearchField::Code);
const QVariant kName = QVariant::fromValue(SearchField::Name);
const QVariant kTerms = QVariant::fromValue(SearchField::Terms);
const QVariant kEqual = QVariant::fromValue(MatchMode::Exact);
const QVariant kPrefix = QVariant::fromValue(MatchMode::Prefix);
const QVariant kSuffix = QVariant::fromValue(MatchMode::Suffix);
const QVariant kContains = QVariant::fromValue(MatchMode::Contains);
const QVariant kNotContains = QVariant::fromValue(MatchMode::Excludes);
const QVariant kAnd = QVariant::fromValue(Joiner::And);
// kAnd is the default of every joiner list, and loadsWithDefaultsAndResetsToThem checks that entry
// 1 of each joiner list carries kOr.
const QVariant kOr = QVariant::fromValue(Joiner::Or);

// The defaults with the given texts.
Rows defaults(const QString &t1, const QString &t2, const QString &t3)
{
    // Members go in the order field, mode, joiner, text, as in every Row literal here. Row i gets
    // field entry i (Code, Name, Terms), matching the default fieldCombo(i) index i. The first row
    // gets a null joiner, since the first filled row never takes one.
    return Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), t1},
                AdvancedSearchDialog::Row{kName, kEqual, kAnd, t2},
                AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, t3}};
}

// A stand-in for the browser window that records what it is asked.
class FakeBrowser : public QWidget
{
public:
    // Every query passed to runSearch, in the order received.
    QList<velmora::SearchQuery> searches;
    // If set, this runs inside runSearch while the dialog is still handling the click, so a test
    // can inspect the dialog in the middle of a search.
    std::function<void()> during;
    void runSearch(const velmora::SearchQuery &query)
    {
        searches << query;
        if (during)
            during();
    }
    // Receives the window's searches, as the browser that opens it does.
    void take(AdvancedSearchDialog *w)
    {
        // FakeBrowser has no Q_OBJECT, so runSearch is connected by member-function pointer, which
        // needs no slot declaration.
        QObject::connect(w, &AdvancedSearchDialog::searchRequested, this, &FakeBrowser::runSearch);
    }
};

// Browser windows the test has opened.
int browserWindowCount()
{
    // The count goes by meta-object class name. FakeBrowser has no Q_OBJECT, so it reports
    // QWidget's class and is never counted.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->inherits("BrowserWindow") ? 1 : 0;
    return n;
}

bool activate(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
    // The result is whether the window became active within QTest's default timeout. Callers wrap
    // it in QVERIFY because the focus checks mean nothing on an inactive window.
    return QTest::qWaitForWindowActive(w);
}

// Classes with names and subject terms for searches that reach the database.
const char *kClasses = "B\t哲学、宗教\t1\t\t1\tbaseclass\t\t哲学\n"
                       "B0\t哲学理论\t2\tB\t1\tbaseclass\t\t哲学;理论\n"
                       "B1\t世界哲学\t2\tB\t1\tbaseclass\t\t哲学;世界\n"
                       "T\t工业技术\t1\t\t1\tbaseclass\t\t工业\n"
                       "TP\t自动化技术、计算机技术\t2\tT\t1\tbaseclass\t\t计算机\n"
                       "TP3\t计算技术、计算机技术\t3\tTP\t1\tbaseclass\t\t计算机\n";

} // namespace

class TestAdSearch : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }
    void cleanup()
    {
        // A results window outlives the browser that opened it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmKELsearch"))
                w->close();
        // Pending deleteLater calls are flushed here, so windows with WA_DeleteOnClose are gone
        // before the next test looks at the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void conditionsFromRows_data();
    void conditionsFromRows();
    void entriesThatBuildNothing_data();
    void entriesThatBuildNothing();

    void loadsWithDefaultsAndResetsToThem();
    void searchHandsOverThenCloses();
    void nothingFilledAsksAndKeepsTheWindow();
    void otherReceiverRunsNoSearchButCloses();
    void ownFailureKeepsTheWindowAndItsEntries();
    void reachesTheOpenBrowserWhenItHasNoParent();
    void enterAndTabFollowTheTabOrder_data();
    void enterAndTabFollowTheTabOrder();
    void activationFocusesTheFirstText();
    void closingEmptiesTheReceiver();

    void browserButtonOpensOneWindowAndKeepsItsRows();
    void searchOpensTheResultsWindow();
    void searchWithoutHitsStillCloses();
};

void TestAdSearch::conditionsFromRows_data()
{
    using velmora::Joiner;
    using velmora::MatchMode;
    using velmora::SearchField;
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<velmora::SearchQuery>("query");

    // Row 1's text " 计算机 " is trimmed to "计算机". Row 3 has no text, so it adds no condition.
    QTest::newRow("prefix and contains joined by and")
        << Rows{AdvancedSearchDialog::Row{kField, kPrefix, QVariant(), "TP3"},
                AdvancedSearchDialog::Row{kName, kContains, kAnd, " 计算机 "},
                AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
        << velmora::SearchQuery{{SearchField::Code, MatchMode::Prefix, "TP3"},
                                {SearchField::Name, MatchMode::Contains, "计算机", Joiner::And}};
    // Row 2 has no text, so row 3 becomes the second filled row and brings its own kOr; row 2's
    // kAnd is never used.
    QTest::newRow("rows 1 and 3 take the joiner of row 3")
        << Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), "TP3"},
                AdvancedSearchDialog::Row{kName, kEqual, kAnd, ""},
                AdvancedSearchDialog::Row{kTerms, kNotContains, kOr, "农业"}}
        << velmora::SearchQuery{{SearchField::Code, MatchMode::Exact, "TP3"},
                                {SearchField::Terms, MatchMode::Excludes, "农业", Joiner::Or}};
    // Row 1 is empty and is skipped. Row 2 is the first filled row, so its kOr is dropped. Row 3
    // holds only spaces: it still counts as filled, is trimmed to "", and keeps its kAnd.
    QTest::newRow("first filled row takes no joiner; blanks become the empty text")
        << Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), ""},
                AdvancedSearchDialog::Row{kName, kSuffix, kOr, "史"},
                AdvancedSearchDialog::Row{kTerms, kContains, kAnd, "   "}}
        << velmora::SearchQuery{{SearchField::Name, MatchMode::Suffix, "史"},
                                {SearchField::Terms, MatchMode::Contains, "", Joiner::And}};
    QTest::newRow("all three rows, defaults")
        << defaults("a", "b", "c")
        << velmora::SearchQuery{{SearchField::Code, MatchMode::Exact, "a"},
                                {SearchField::Name, MatchMode::Exact, "b", Joiner::And},
                                {SearchField::Terms, MatchMode::Exact, "c", Joiner::And}};
    // Row 3's kOr is dropped because it is the first and only filled row.
    QTest::newRow("only row 3: no joiner at all")
        << Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), ""},
                AdvancedSearchDialog::Row{kName, kEqual, kOr, ""}, AdvancedSearchDialog::Row{kTerms, kPrefix, kOr, "X"}}
        << velmora::SearchQuery{{SearchField::Terms, MatchMode::Prefix, "X"}};
    // Two rows may use the same field. Each later row keeps its own joiner, Or for the second and
    // And for the third.
    QTest::newRow("mixed joiners") << Rows{AdvancedSearchDialog::Row{kField, kPrefix, QVariant(), "A"},
                                           AdvancedSearchDialog::Row{kField, kPrefix, kOr, "B"},
                                           AdvancedSearchDialog::Row{kName, kContains, kAnd, "C"}}
                                   << velmora::SearchQuery{{SearchField::Code, MatchMode::Prefix, "A"},
                                                           {SearchField::Code, MatchMode::Prefix, "B", Joiner::Or},
                                                           {SearchField::Name, MatchMode::Contains, "C", Joiner::And}};
    // Only the outer spaces are trimmed. The %, _ and quotes reach the query unchanged.
    QTest::newRow("pattern characters, quotes and inner blanks are kept as typed")
        << Rows{AdvancedSearchDialog::Row{kField, kPrefix, QVariant(), "T_3%"},
                AdvancedSearchDialog::Row{kName, kContains, kAnd, " O'Brien' or '1'='1 "},
                AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
        << velmora::SearchQuery{{SearchField::Code, MatchMode::Prefix, "T_3%"},
                                {SearchField::Name, MatchMode::Contains, "O'Brien' or '1'='1", Joiner::And}};
}

void TestAdSearch::conditionsFromRows()
{
    QFETCH(Rows, rows);
    QFETCH(velmora::SearchQuery, query);
    // The outcome starts as NoCondition, so the Condition comparison proves that composeSearch
    // wrote it.
    AdvancedSearchDialog::Built outcome = AdvancedSearchDialog::Built::NoCondition;
    QCOMPARE(AdvancedSearchDialog::composeSearch(rows, &outcome), query);
    QCOMPARE(outcome, AdvancedSearchDialog::Built::Condition);
}

void TestAdSearch::entriesThatBuildNothing_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<AdvancedSearchDialog::Built>("outcome");

    QTest::newRow("no text") << defaults("", "", "") << AdvancedSearchDialog::Built::NoCondition;
    // A mode where a field belongs stands for no field.
    QTest::newRow("unknown field") << Rows{AdvancedSearchDialog::Row{kEqual, kEqual, QVariant(), "x"},
                                           AdvancedSearchDialog::Row{kName, kEqual, kAnd, ""},
                                           AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
                                   << AdvancedSearchDialog::Built::UnknownEntry;
    QTest::newRow("no mode selected") << Rows{AdvancedSearchDialog::Row{kField, QVariant(), QVariant(), "x"},
                                              AdvancedSearchDialog::Row{kName, kEqual, kAnd, ""},
                                              AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
                                      << AdvancedSearchDialog::Built::UnknownEntry;
    // An entry's text is not what it stands for.
    QTest::newRow("a text instead of the entry's data")
        << Rows{AdvancedSearchDialog::Row{kField, QStringLiteral("完全一致"), QVariant(), "x"},
                AdvancedSearchDialog::Row{kName, kEqual, kAnd, ""}, AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
        << AdvancedSearchDialog::Built::UnknownEntry;
    // The joiner is given as display text instead of the entry's data. It is only read because row
    // 2 has text.
    QTest::newRow("unknown joiner of a second filled row")
        << Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), "x"},
                AdvancedSearchDialog::Row{kName, kEqual, QStringLiteral("与"), "y"},
                AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
        << AdvancedSearchDialog::Built::UnknownEntry;
    // Lists of a row without text are never read.
    QTest::newRow("unknown entries of an empty row")
        << Rows{AdvancedSearchDialog::Row{kField, kEqual, QVariant(), "x"},
                AdvancedSearchDialog::Row{QVariant(), QVariant(), QVariant(), ""},
                AdvancedSearchDialog::Row{kTerms, kEqual, kAnd, ""}}
        << AdvancedSearchDialog::Built::Condition;
}

void TestAdSearch::entriesThatBuildNothing()
{
    QFETCH(Rows, rows);
    QFETCH(AdvancedSearchDialog::Built, outcome);
    // The outcome starts as Condition, so the rows that expect another outcome prove it was
    // overwritten. The query must be empty exactly when the outcome is not Condition.
    AdvancedSearchDialog::Built built = AdvancedSearchDialog::Built::Condition;
    const velmora::SearchQuery query = AdvancedSearchDialog::composeSearch(rows, &built);
    QCOMPARE(built, outcome);
    QCOMPARE(query.isEmpty(), outcome != AdvancedSearchDialog::Built::Condition);
}

void TestAdSearch::loadsWithDefaultsAndResetsToThem()
{
    AdvancedSearchDialog w;
    // All three rows are checked against the same list texts and data. They differ only in the
    // default field: row i starts at field entry i.
    auto check = [&] {
        for (int i = 0; i < 3; ++i) {
            QStringList fields, modes;
            QVariantList fieldData, modeData;
            for (int k = 0; k < w.fieldCombo(i)->count(); ++k) {
                fields << w.fieldCombo(i)->itemText(k);
                fieldData << w.fieldCombo(i)->itemData(k);
            }
            for (int k = 0; k < w.modeCombo(i)->count(); ++k) {
                modes << w.modeCombo(i)->itemText(k);
                modeData << w.modeCombo(i)->itemData(k);
            }
            QCOMPARE(fields, QStringList({"分类号", "分类名", "主题词"}));
            QCOMPARE(fieldData, QVariantList({kField, kName, kTerms}));
            QCOMPARE(modes, QStringList({"完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"}));
            QCOMPARE(modeData, QVariantList({kEqual, kPrefix, kSuffix, kContains, kNotContains}));
            QCOMPARE(w.fieldCombo(i)->currentIndex(), i);
            QCOMPARE(w.modeCombo(i)->currentData(), kEqual);
            QCOMPARE(w.textEdit(i)->text(), QString());
        }
        // Only entry 1's data is compared directly. Entry 0's data is covered by the check that
        // the current data, at the default index, is kAnd.
        for (QComboBox *logic : w.joinerCombos()) {
            QCOMPARE(logic->count(), 2);
            QCOMPARE(logic->itemText(0), QStringLiteral("与"));
            QCOMPARE(logic->itemText(1), QStringLiteral("或"));
            QCOMPARE(logic->itemData(1), kOr);
            QCOMPARE(logic->currentData(), kAnd);
        }
    };
    check();
    QCOMPARE(w.windowTitle(), QStringLiteral("高级检索"));
    // With all texts empty, the defaults build no condition.
    QVERIFY(w.buildSearch().isEmpty());

    w.show();
    // Each round changes a field, a mode, a joiner and a text, then clicks button(1). check() must
    // then find every list and text back at its default. Three rounds show that the reset works
    // more than once, and it neither hides the window nor shows a message.
    for (int round = 0; round < 3; ++round) {
        w.fieldCombo(0)->setCurrentIndex(2);
        w.modeCombo(1)->setCurrentIndex(4);
        w.joinerCombo(1)->setCurrentIndex(1);
        QTest::keyClicks(w.textEdit(2), QStringLiteral("abc"));
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        check();
    }
    QVERIFY(w.isVisible());
    QVERIFY(guitest::messages().isEmpty());
}

void TestAdSearch::searchHandsOverThenCloses()
{
    FakeBrowser browser;
    // The dialog is parented to the fake browser. Its searchRequested signal reaches runSearch
    // through take().
    QPointer<AdvancedSearchDialog> w = new AdvancedSearchDialog(&browser);
    browser.take(w);
    // With WA_DeleteOnClose, the QPointer turns null once the deferred delete runs. That proves
    // the window is destroyed after handing over the search, not just hidden.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A receiver of Z is needed for the search to be sent; otherReceiverRunsNoSearchButCloses
    // shows that none is sent without it.
    w->setReceiver(QStringLiteral("Z"));
    w->show();
    // Mode 1 is Prefix for "TP3". Field 1 is Name and mode 3 is Contains, and the text " 计算机 " is
    // trimmed. Together these give the expected two-condition query.
    w->modeCombo(0)->setCurrentIndex(1);
    QTest::keyClicks(w->textEdit(0), QStringLiteral("TP3"));
    w->fieldCombo(1)->setCurrentIndex(1);
    w->modeCombo(1)->setCurrentIndex(3);
    w->textEdit(1)->setText(QStringLiteral(" 计算机 "));

    bool openWhileSearching = false;
    Qt::CursorShape pointerWhileSearching = Qt::ArrowCursor;
    // Captured while runSearch is running: the window must still be open and show a wait cursor
    // until the hand-over returns.
    browser.during = [&] {
        openWhileSearching = w && w->isVisible();
        pointerWhileSearching = w ? w->cursor().shape() : Qt::ArrowCursor;
    };
    QTest::mouseClick(w->button(0), Qt::LeftButton);

    const velmora::SearchQuery expected{
        {velmora::SearchField::Code, velmora::MatchMode::Prefix, "TP3"},
        {velmora::SearchField::Name, velmora::MatchMode::Contains, "计算机", velmora::Joiner::And}};
    QCOMPARE(browser.searches, QList<velmora::SearchQuery>{expected});
    QVERIFY(openWhileSearching);
    QCOMPARE(pointerWhileSearching, Qt::WaitCursor);
    // At this point the window may already be deleted, or only hidden with its deletion still
    // pending.
    QVERIFY(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    QVERIFY(guitest::messages().isEmpty());
}

void TestAdSearch::nothingFilledAsksAndKeepsTheWindow()
{
    FakeBrowser browser;
    AdvancedSearchDialog w(&browser);
    browser.take(&w);
    w.setReceiver(QStringLiteral("Z"));
    w.show();
    // Lists are changed but no text is entered. The warning asks the user to fill something in,
    // and the window keeps the receiver, the list choices and the arrow cursor.
    w.modeCombo(2)->setCurrentIndex(3);
    w.joinerCombo(0)->setCurrentIndex(1);
    QTest::mouseClick(w.button(0), Qt::LeftButton);

    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QCOMPARE(box.text, QStringLiteral("请输入你要查询的项!"));
    QCOMPARE(box.caption, QStringLiteral("系统信息"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(browser.searches.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.receiver(), QStringLiteral("Z"));
    QCOMPARE(w.modeCombo(2)->currentIndex(), 3);
    QCOMPARE(w.joinerCombo(0)->currentIndex(), 1);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void TestAdSearch::otherReceiverRunsNoSearchButCloses()
{
    FakeBrowser browser;
    AdvancedSearchDialog w(&browser);
    browser.take(&w);
    w.show();
    QTest::keyClicks(w.textEdit(0), QStringLiteral("TP3"));
    QTest::mouseClick(w.button(0), Qt::LeftButton);
    QVERIFY(browser.searches.isEmpty());
    QVERIFY(!w.isVisible());
    QVERIFY(guitest::messages().isEmpty());
}

void TestAdSearch::ownFailureKeepsTheWindowAndItsEntries()
{
    FakeBrowser browser;
    AdvancedSearchDialog w(&browser);
    browser.take(&w);
    w.setReceiver(QStringLiteral("Z"));
    w.show();
    QTest::keyClicks(w.textEdit(0), QStringLiteral("TP3"));
    // A current index of -1 leaves currentData invalid. composeSearch reports that as
    // UnknownEntry, like the "no mode selected" data row. The dialog then shows an OK-only warning
    // and keeps everything that was entered.
    w.modeCombo(0)->setCurrentIndex(-1); // a list showing no entry
    QTest::mouseClick(w.button(0), Qt::LeftButton);

    QVERIFY(browser.searches.isEmpty());
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("查找时出错了,请检查你输入条件的合法性"));
    QCOMPARE(guitest::messages().first().caption, QStringLiteral("系统提示"));
    QCOMPARE(guitest::messages().first().icon, QMessageBox::Warning);
    QCOMPARE(guitest::messages().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(w.isVisible());
    QCOMPARE(w.textEdit(0)->text(), QStringLiteral("TP3"));
    QCOMPARE(w.receiver(), QStringLiteral("Z"));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void TestAdSearch::reachesTheOpenBrowserWhenItHasNoParent()
{
    FakeBrowser browser;
    const int browsersBefore = browserWindowCount();
    // This dialog has no parent, and its only link to a browser is the connection made by take().
    AdvancedSearchDialog w;
    browser.take(&w);
    w.setReceiver(QStringLiteral("Z"));
    w.show();
    w.textEdit(2)->setText(QStringLiteral("农业"));
    QTest::mouseClick(w.button(0), Qt::LeftButton);
    // Row 3 defaults to field Terms and mode Exact, and it is the only filled row.
    const velmora::SearchQuery expected{{velmora::SearchField::Terms, velmora::MatchMode::Exact, "农业"}};
    QCOMPARE(browser.searches, QList<velmora::SearchQuery>{expected});
    const bool opening = browserWindowCount() != browsersBefore;
    // The dialog shows no message and sends no search to a browser window of its own making. The
    // connected fake one receives the search.
    QVERIFY(!opening); // the connected browser only; none is opened for it
    QVERIFY(!w.isVisible());

    // Without a browser window there is nobody to hand the condition to.
    AdvancedSearchDialog lone;
    // With no parent and no connection there is no receiver of the search. The dialog reports an
    // error and stays open with its text.
    lone.setReceiver(QStringLiteral("Z"));
    lone.show();
    QTest::keyClicks(lone.textEdit(0), QStringLiteral("TP3"));
    QTest::mouseClick(lone.button(0), Qt::LeftButton);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("查找时出错了,请检查你输入条件的合法性"));
    QVERIFY(lone.isVisible());
    QCOMPARE(lone.textEdit(0)->text(), QStringLiteral("TP3"));
}

void TestAdSearch::enterAndTabFollowTheTabOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    QTest::newRow("tab") << int(Qt::Key_Tab);
}

void TestAdSearch::enterAndTabFollowTheTabOrder()
{
    QFETCH(int, key);
    AdvancedSearchDialog w;
    QVERIFY(activate(&w));
    w.textEdit(0)->setText(QStringLiteral("甲"));
    w.textEdit(2)->setText(QStringLiteral("丙"));
    w.fieldCombo(0)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.fieldCombo(0));

    QStringList visited{QApplication::focusWidget()->objectName()};
    // Starting from Combo1(0), 13 key presses visit 14 widgets: three rows of field, mode and
    // text, two joiner lists between the rows, and three buttons. If Enter pressed the buttons it
    // passes, the window would hide or the texts 甲 and 丙 would be cleared, so the checks after the
    // loop show that Enter only moves the focus.
    for (int step = 0; step < 13; ++step) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key(key));
        // Focus changes can arrive after the key event returns, so the check waits for the focus
        // to move.
        QTRY_VERIFY(QApplication::focusWidget() != before);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Combo1(0)", "Combo2(0)", "Text1(0)", "Combo3(0)", "Combo1(1)", "Combo2(1)",
                                   "Text1(1)", "Combo3(1)", "Combo1(2)", "Combo2(2)", "Text1(2)", "Command1(0)",
                                   "Command1(1)", "Command1(2)"}));
    // Enter is inserted nowhere and chooses nothing.
    QCOMPARE(w.textEdit(0)->text(), QStringLiteral("甲"));
    QCOMPARE(w.textEdit(1)->text(), QString());
    QCOMPARE(w.textEdit(2)->text(), QStringLiteral("丙"));
    // Row 2's lists keep their defaults, field 1 and mode 0, which shows Enter picked no entry as
    // it passed them.
    QCOMPARE(w.fieldCombo(1)->currentIndex(), 1);
    QCOMPARE(w.modeCombo(1)->currentIndex(), 0);
    QVERIFY(w.isVisible());
    QVERIFY(guitest::messages().isEmpty());
}

void TestAdSearch::activationFocusesTheFirstText()
{
    AdvancedSearchDialog w;
    QVERIFY(activate(&w));
    QTRY_COMPARE(QApplication::focusWidget(), w.textEdit(0));

    // Every activation brings the focus back to the first text.
    w.button(2)->setFocus();
    QWidget other;
    QVERIFY(activate(&other));
    QVERIFY(activate(&w));
    QTRY_COMPARE(QApplication::focusWidget(), w.textEdit(0));
}

void TestAdSearch::closingEmptiesTheReceiver()
{
    FakeBrowser browser;
    // Way 0 closes through button(2) and way 1 through close(). Both must clear the receiver at
    // once, while deletion waits for the posted event.
    for (int way = 0; way < 2; ++way) {
        QPointer<AdvancedSearchDialog> w = new AdvancedSearchDialog(&browser);
        browser.take(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setReceiver(QStringLiteral("Z"));
        w->show();
        if (way == 0)
            QTest::mouseClick(w->button(2), Qt::LeftButton); // "退出(&E)"
        else
            w->close(); // the close box
        // The window still exists here: WA_DeleteOnClose only posts the deletion.
        QVERIFY(w);
        QCOMPARE(w->receiver(), QString());
        QVERIFY(!w->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }
    QVERIFY(browser.searches.isEmpty());
}

void TestAdSearch::browserButtonOpensOneWindowAndKeepsItsRows()
{
    // A class store with empty paths and a desk file in a temporary directory, which is removed
    // when the test ends.
    const velmora::ClassStore noFile{QString(), QString()};
    const QTemporaryDir deskDir;
    velmora::Desk desk(deskDir.filePath(QStringLiteral("desk.sqlite")));
    BrowserWindow browser(noFile, desk);
    browser.show();
    QVERIFY(!browser.advancedSearchWindow());

    QTest::mouseClick(browser.advancedButton(), Qt::LeftButton);
    QPointer<AdvancedSearchDialog> first = browser.advancedSearchWindow();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // The browser opens the dialog as a separate top-level window, parented to itself, with
    // receiver Z.
    QCOMPARE(first->receiver(), QStringLiteral("Z"));
    QVERIFY(first->isWindow());
    QCOMPARE(first->parentWidget(), &browser);
    first->textEdit(1)->setText(QStringLiteral("哲学"));
    first->modeCombo(1)->setCurrentIndex(2);

    // Pressed again: the same window, entries kept.
    QTest::mouseClick(browser.advancedButton(), Qt::LeftButton);
    QCOMPARE(browser.advancedSearchWindow(), first.data());
    QCOMPARE(first->textEdit(1)->text(), QStringLiteral("哲学"));
    QCOMPARE(first->modeCombo(1)->currentIndex(), 2);
    // Top-level windows are counted by object name, to show that the second click opened no extra
    // frmAdSearch.
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += w->objectName() == QLatin1String("frmAdSearch") ? 1 : 0;
    QCOMPARE(windows, 1);

    // Closed, it is gone; the next opening starts from the defaults.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(!browser.advancedSearchWindow());
    QTest::mouseClick(browser.advancedButton(), Qt::LeftButton);
    AdvancedSearchDialog *second = browser.advancedSearchWindow();
    QVERIFY(second);
    QCOMPARE(second->textEdit(1)->text(), QString());
    QCOMPARE(second->modeCombo(1)->currentIndex(), 0);
    QCOMPARE(second->receiver(), QStringLiteral("Z"));
}

void TestAdSearch::searchOpensTheResultsWindow()
{
    guitest::BrowserSession s(QString::fromUtf8(kClasses));
    OPEN_SESSION(s);
    QTest::mouseClick(s.w->advancedButton(), Qt::LeftButton);
    QPointer<AdvancedSearchDialog> w = s.w->advancedSearchWindow();
    QVERIFY(w);

    // Names beginning with 哲学, or else terms holding 计算机 together with a code beginning TP3
    // (and binds before or).
    w->fieldCombo(0)->setCurrentIndex(1);
    w->modeCombo(0)->setCurrentIndex(1);
    w->textEdit(0)->setText(QStringLiteral("哲学"));
    w->joinerCombo(0)->setCurrentIndex(1);
    w->fieldCombo(1)->setCurrentIndex(2);
    w->modeCombo(1)->setCurrentIndex(3);
    w->textEdit(1)->setText(QStringLiteral("计算机"));
    w->fieldCombo(2)->setCurrentIndex(0);
    w->modeCombo(2)->setCurrentIndex(1);
    w->textEdit(2)->setText(QStringLiteral("TP3"));
    QTest::mouseClick(w->button(0), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!w);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    auto *results = qobject_cast<ResultsWindow *>(guitest::visibleWindow(QStringLiteral("frmKELsearch")));
    QVERIFY(results);
    QStringList codes;
    for (const QString &code : gridtest::column(results->resultsGrid(), 0))
        codes << code.trimmed();
    QCOMPARE(codes, QStringList({"B", "B0", "TP3"}));
    // No override cursor may remain once the search is over.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestAdSearch::searchWithoutHitsStillCloses()
{
    guitest::BrowserSession s(QString::fromUtf8(kClasses));
    OPEN_SESSION(s);
    QTest::mouseClick(s.w->advancedButton(), Qt::LeftButton);
    QPointer<AdvancedSearchDialog> w = s.w->advancedSearchWindow();
    QVERIFY(w);
    // A quote in the text finds nothing instead of breaking the statement.
    w->fieldCombo(0)->setCurrentIndex(1);
    w->modeCombo(0)->setCurrentIndex(3);
    w->textEdit(0)->setText(QStringLiteral("哲学' or '1'='1"));
    QTest::mouseClick(w->button(0), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!w);
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("未检索到任何记录"));
    QVERIFY(!guitest::visibleWindow(QStringLiteral("frmKELsearch")));
    QVERIFY(s.w->isVisible());
}

QTEST_MAIN(TestAdSearch)
#include "test_adsearch.moc"
