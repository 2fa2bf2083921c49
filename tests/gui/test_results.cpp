// The search results window: its layout, the record set its grid holds, the one
// window of the program, and choosing a hit to locate it in the tree.
#include "search_session.h"

#include "app/mainwindow.h"
#include "clc/classstore.h"
#include "controls/twips.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "importer.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

using namespace velmora;

using namespace searchtest;

namespace {

// The field and mode texts as the search bar's lists hold them.
const QString kCode = QStringLiteral("分类号");
const QString kName = QStringLiteral("类名");
const QString kEqual = QStringLiteral("完全一致");
const QString kBegins = QStringLiteral("前方一致");

// Counts only shown windows, so the hidden window built ahead is left out.
int visibleResultWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ResultsWindow *>(w) && w->isVisible())
            ++n;
    return n;
}

// The results window built ahead while the program is idle: hidden, unnamed.
ResultsWindow *windowBuiltAhead()
{
    // A shown results window is named "frmKELsearch", so a hidden one without a name is the one
    // built ahead.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<ResultsWindow *>(w); r && !r->isVisible() && r->objectName().isEmpty())
            return r;
    return nullptr;
}

void flushDeletes()
{
    // Delivers pending deleteLater events, so a QPointer to a closed window reads null right after
    // this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A range class and the classes it spans, stored as the schedules print them:
// the classes below Z727 stand below the range too.
QString rangeClasses()
{
    // Each row holds code, name, level, parent code, a 1 or 0 flag, and the table. Z727.1 is
    // stored twice, under Z727 and under Z727/728, with the same code, name and level, and the
    // results list it once. [Z729] is the only row with flag 0.
    return QStringLiteral("Z\t综合性图书\t1\t\t1\tbaseclass\n"
                          "Z7\t目录\t2\tZ\t1\tbaseclass\n"
                          "Z727\t专科目录\t3\tZ7\t1\tbaseclass\n"
                          "Z727.1\t社会科学目录\t4\tZ727\t1\tbaseclass\n"
                          "Z727/728\t专科目录与特种目录\t3\tZ7\t1\tbaseclass\n"
                          "Z727.1\t社会科学目录\t4\tZ727/728\t1\tbaseclass\n"
                          "Z728\t特种目录\t3\tZ7\t1\tbaseclass\n"
                          "[Z729]\t停用的目录\t3\tZ7\t0\tbaseclass\n");
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndContents();
    void oneHit();
    void gridHoldsTheSearchUntilClosed_data();
    void gridHoldsTheSearchUntilClosed();
    void oneResultsWindowInTheProgram();
    void searchTakesTheWindowBuiltAhead();
    void choosingAHitLocatesItAndCloses_data();
    void choosingAHitLocatesItAndCloses();
    void windowClosesOnlyAfterTheLocate();
    void auxiliaryHitIsLocatedInItsTable_data();
    void auxiliaryHitIsLocatedInItsTable();
    void unlocatableHitJustCloses_data();
    void unlocatableHitJustCloses();
    void closingLocatesNothing_data();
    void closingLocatesNothing();
    void browserClosedMeanwhile();
    void rangeClassFilesBeforeWhatItSpans_data();
    void rangeClassFilesBeforeWhatItSpans();
    void treeGridAndResultsFileAlike();
    void everyClassOfTheClassification();
};

void TestResults::layoutAndContents()
{
    Session s;
    OPEN_SESSION(s);
    // Five codes begin with Q95.2, so the count label below reads 5.
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    // Waits until the window is active before the focus and geometry checks run.
    QVERIFY(QTest::qWaitForWindowActive(r));

    QCOMPARE(r->objectName(), QStringLiteral("frmKELsearch"));
    QCOMPARE(r->windowTitle(), QStringLiteral("分类号查询结果"));
    QVERIFY(r->isWindow());
    QVERIFY(!r->parentWidget());
    QCOMPARE(r->windowModality(), Qt::NonModal);
    // It opens at its design size, and may be made smaller.
    QVERIFY(!(r->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(r->size(), QSize(508, 410));
    QVERIFY(r->minimumSize().width() < 508 && r->minimumSize().height() < 410);
    // The frame's centre must lie within 2 pixels, x and y added, of the centre of the screen's
    // available area. Off by 1 and 1 passes; off by 2 and 1 fails.
    const QPoint centre = r->screen()->availableGeometry().center();
    QVERIFY2(
        (r->frameGeometry().center() - centre).manhattanLength() <= 2,
        qPrintable(
            QStringLiteral("centre %1,%2").arg(r->frameGeometry().center().x()).arg(r->frameGeometry().center().y())));

    // The caption of the count ends where the count begins.
    const struct
    {
        const char *name;
        const char *parent;
        double left, top, width, height;
    } controls[] = {
        {"Picture1", "frmKELsearch", 0, 0, 7575, 6135},    {"Frame1", "Picture1", 120, 0, 6015, 5895},
        {"MSHFlexGrid1", "Frame1", 120, 240, 5775, 5535},  {"Command1(0)", "Picture1", 6240, 5520, 1095, 375},
        {"Command1(1)", "Picture1", 6240, 120, 1095, 375}, {"Label1", "Picture1", 6240, 720, 1095, 240},
        {"Label2", "Picture1", 6240, 960, 1095, 255},
    };
    // Each control is found by name, must sit directly under the named parent, and must have the
    // listed left, top, width and height in twips.
    for (const auto &c : controls) {
        const QString name = QString::fromUtf8(c.name);
        auto *w = r->findChild<QWidget *>(name);
        QVERIFY2(w, c.name);
        QCOMPARE(w->parentWidget()->objectName(), QString::fromUtf8(c.parent));
        QCOMPARE(QList<double>({twips::left(w), twips::top(w), twips::width(w), twips::height(w)}),
                 QList<double>({c.left, c.top, c.width, c.height}));
    }
    QCOMPARE(r->quitButton()->text(), QStringLiteral("退出(&Q)"));
    QCOMPARE(r->returnButton()->text(), QStringLiteral("返回(&R)"));
    QCOMPARE(r->countCaption()->text(), QStringLiteral("共有记录数："));
    QCOMPARE(r->countLabel()->text(), QStringLiteral("5"));
    QCOMPARE(r->countLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));

    GridView *g = r->resultsGrid();
    // The grid holds the focus once the window is active.
    QCOMPARE(QApplication::focusWidget(), g);
    QCOMPARE(gridtest::columns(g), 3);
    QCOMPARE(gridtest::rows(g), 5);
    QCOMPARE(gridtest::header(g, 0), QStringLiteral(" 分类号"));
    // The class-name header is padded with 19 leading blanks and the code header with one.
    QCOMPARE(gridtest::header(g, 1), QString(19, QLatin1Char(' ')) + QStringLiteral("分类名称"));
    QCOMPARE(gridtest::header(g, 2), QStringLiteral("级别"));
    // Column widths are in twips: code 1000, name 4000, level 450.
    QCOMPARE(QList<int>({g->columnTwips(0), g->columnTwips(1), g->columnTwips(2)}), QList<int>({1000, 4000, 450}));
    // The rows in filing order, with the level as text in the third cell.
    const QStringList rows[] = {{"Q95.2", "群落生态", "4"},
                                {"Q95.21", "群落结构", "5"},
                                {"Q95.27", "群落演替", "5"},
                                {"Q95.28", "停用的群落类", "5"},
                                {"Q95.29", "群落分类", "5"}};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(QStringList({gridtest::cell(g, i, 0), gridtest::cell(g, i, 1), gridtest::cell(g, i, 2)}), rows[i]);
    // The first row is current, and it is the row that 返回 locates when nothing was clicked.
    QCOMPARE(gridtest::currentRow(g), 0);
    QVERIFY(pointerIsNormal());
}

void TestResults::oneHit()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kName, kEqual, QStringLiteral("群落演替"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    // An equality on one class name gives a single row and the count "1".
    QCOMPARE(r->countLabel()->text(), QStringLiteral("1"));
    QCOMPARE(gridtest::rows(r->resultsGrid()), 1);
    QCOMPARE(gridtest::cell(r->resultsGrid(), 0, 0), QStringLiteral("Q95.27"));
}

void TestResults::gridHoldsTheSearchUntilClosed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("quit button") << QStringLiteral("quit");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("next search") << QStringLiteral("search");
}

void TestResults::gridHoldsTheSearchUntilClosed()
{
    QFETCH(QString, how);
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q9"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);

    // The grid shows the search's hits, as many as the count says.
    QCOMPARE(r->resultsGrid()->model()->rowCount(), r->countLabel()->text().toInt());
    QVERIFY(r->resultsGrid()->model()->rowCount() > 0);

    if (how == QLatin1String("quit"))
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);
    else if (how == QLatin1String("close"))
        r->close();
    else
        quickSearch(s.w, kCode, kEqual, QStringLiteral("T"));
    flushDeletes();

    // The QPointer is null after the flush, so each way deletes the window and does not merely
    // hide it.
    QVERIFY(!r);
}

void TestResults::oneResultsWindowInTheProgram()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    QPointer<ResultsWindow> first = guitest::resultsWindow();
    QVERIFY(first);

    quickSearch(s.w, kCode, kEqual, QStringLiteral("T"));
    flushDeletes();
    QPointer<ResultsWindow> second = guitest::resultsWindow();
    // Once the second window is shown, the first has been deleted, not merely hidden.
    QVERIFY(!first);
    QVERIFY(second && second->isVisible());
    QCOMPARE(column(second->resultsGrid(), 0), QStringList{"T"});
    QCOMPARE(visibleResultWindows(), 1);

    // The results window outlives the browser window ...
    QTest::mouseClick(s.w->quitButton(), Qt::LeftButton);
    flushDeletes();
    QVERIFY(!s.app->main->browser());
    QVERIFY(second && second->isVisible());

    // ... and the next browser window's search replaces it.
    BrowserWindow *next = s.app->openBrowser();
    QVERIFY(next);
    quickSearch(next, kCode, kBegins, QStringLiteral("X"));
    flushDeletes();
    QVERIFY(!second);
    QVERIFY(guitest::resultsWindow());
    // X and its four subclasses in filing order, with one visible results window as before.
    QCOMPARE(column(guitest::resultsWindow()->resultsGrid(), 0), (QStringList{"X", "X1", "X2", "X3", "X4"}));
    QCOMPARE(visibleResultWindows(), 1);
}

void TestResults::searchTakesTheWindowBuiltAhead()
{
    Session s;
    OPEN_SESSION(s);
    // Polls until the idle build has made the hidden window.
    QTRY_VERIFY(windowBuiltAhead());
    const QPointer<ResultsWindow> ahead = windowBuiltAhead();
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    // The search shows that same instance instead of building another one.
    QCOMPARE(guitest::resultsWindow(), ahead.data());
    QCOMPARE(ahead->objectName(), QStringLiteral("frmKELsearch"));
    QVERIFY(ahead->isVisible());
    QCOMPARE(column(ahead->resultsGrid(), 0).first(), QStringLiteral("Q95.2"));
    QCOMPARE(visibleResultWindows(), 1);
    // Once it has closed, the next one is built while the program is idle.
    ahead->close();
    flushDeletes();
    QVERIFY(!ahead);
    // Another hidden window appears, and none is shown.
    QTRY_VERIFY(windowBuiltAhead());
    QCOMPARE(visibleResultWindows(), 0);
}

void TestResults::choosingAHitLocatesItAndCloses_data()
{
    QTest::addColumn<int>("clickRow");   // from 0; -1: no click
    QTest::addColumn<QString>("choose"); // "double", "return"
    QTest::addColumn<QString>("located");

    // A double-click always hits row 2, Q95.27. 返回 without a click takes the current row 0, Q95.2.
    // A click on row 1 makes Q95.21 current first.
    QTest::newRow("double-click") << -1 << QStringLiteral("double") << QStringLiteral("Q95.27");
    QTest::newRow("return without a click") << -1 << QStringLiteral("return") << QStringLiteral("Q95.2");
    QTest::newRow("click, then return") << 1 << QStringLiteral("return") << QStringLiteral("Q95.21");
}

void TestResults::choosingAHitLocatesItAndCloses()
{
    QFETCH(int, clickRow);
    QFETCH(QString, choose);
    QFETCH(QString, located);
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowExposed(r));

    if (clickRow >= 0) {
        // The window's current code follows the click at once.
        searchtest::clickRow(r->resultsGrid(), clickRow);
        QCOMPARE(r->currentCode(), located);
    }
    if (choose == QLatin1String("double"))
        doubleClickRow(r->resultsGrid(), 2);
    else
        QTest::mouseClick(r->returnButton(), Qt::LeftButton);
    flushDeletes();

    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    // The locate selects the code in the tree and puts it first in the browser's grid.
    QCOMPARE(selectedKey(s.tree()), located);
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), located);
    // Choosing a hit closes and deletes the results window.
    QVERIFY(!r);
    QVERIFY(!guitest::resultsWindow());
}

void TestResults::windowClosesOnlyAfterTheLocate()
{
    // T1's parent code names no class, so locating it ends with a message.
    Session s(fixtureText(), QStringLiteral("update B_C set b_c_fcode='T9' where b_c_ccod='T1'"));
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kEqual, QStringLiteral("T1"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);

    // Answer the message by hand and look at the results window while it is up.
    MessageBox::setAutoAnswer(false);
    bool answered = false;
    bool visibleDuringMessage = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            visibleDuringMessage = r && r->isVisible();
            answered = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    // Returns only after the box has been answered and the locate has ended.
    QTest::mouseClick(r->returnButton(), Qt::LeftButton);
    poll.stop();
    // Restored so that later message boxes are answered automatically again.
    MessageBox::setAutoAnswer(true);
    flushDeletes();

    QVERIFY(answered);
    QVERIFY(visibleDuringMessage);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!"));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("T"));
    // The window closes only after the message, but it still closes.
    QVERIFY(!r);
}

void TestResults::auxiliaryHitIsLocatedInItsTable_data()
{
    QTest::addColumn<QString>("hit"); // the name cell of the row chosen
    QTest::addColumn<QString>("located");
    QTest::addColumn<QStringList>("family");

    // The code 2 stands in two tables, in the one looked in first too: the
    // row's own table decides where it is located.
    QTest::newRow("table looked in first")
        << QStringLiteral("民族理论 — 一、总论复分表") << QStringLiteral("ff12") << QStringList{"2"};
    // Each name cell joins the class name and the table's title with " — ", and the test picks its
    // row by that text.
    QTest::newRow("table looked in later")
        << QStringLiteral("亚洲 — 二、世界地区表") << QStringLiteral("ff22") << QStringList{"2", "21"};
}

void TestResults::auxiliaryHitIsLocatedInItsTable()
{
    QFETCH(QString, hit);
    QFETCH(QString, located);
    QFETCH(QStringList, family);
    // The added row gives code 2 a class in table ff1 as well, so an equality on "2" finds two
    // rows.
    Session s(fixtureText() + QStringLiteral("2\t民族理论\t1\tff1\t1\tff1\t\t\n"));
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kEqual, QStringLiteral("2"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);
    // The code cells stay the code; the names name the tables.
    QCOMPARE(column(r->resultsGrid(), 0), (QStringList{"2", "2"}));
    // The row is found by its name cell, since both code cells read "2".
    const int row = int(column(r->resultsGrid(), 1).indexOf(hit));
    QVERIFY2(row >= 0, qPrintable(column(r->resultsGrid(), 1).join(QStringLiteral(" / "))));
    doubleClickRow(r->resultsGrid(), row);
    flushDeletes();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), located);
    // The browser's grid then lists that table's family: "2" alone in ff1, "2" and "21" in ff2.
    QCOMPARE(column(s.grid(), 0), family);
    QVERIFY(!r);
}

void TestResults::unlocatableHitJustCloses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    // The search finds L1, yet choosing it must load no node, change no selection and show no
    // message.
    QTest::newRow("letter L") << kCode << QStringLiteral("L1");
}

void TestResults::unlocatableHitJustCloses()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, field, kEqual, text);
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);
    // The node count and selection are kept so the checks below can show that the double-click
    // loaded and selected nothing.
    const int nodes = s.model()->nodeCount();
    const QString selected = selectedKey(s.tree());

    doubleClickRow(r->resultsGrid(), 0);
    flushDeletes();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(s.model()->nodeCount(), nodes);
    QCOMPARE(selectedKey(s.tree()), selected);
    QVERIFY(!r);
}

void TestResults::closingLocatesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("quit button") << QStringLiteral("quit");
    QTest::newRow("close box") << QStringLiteral("close");
    // Esc leaves the window as its close box does; only Enter and a double-click choose the row.
    QTest::newRow("Esc on the clicked row") << QStringLiteral("escape");
}

void TestResults::closingLocatesNothing()
{
    QFETCH(QString, how);
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);
    // Row 2 is made current, so a close that located anything would land on Q95.27.
    clickRow(r->resultsGrid(), 2);
    QCOMPARE(r->currentCode(), QStringLiteral("Q95.27"));
    const int nodes = s.model()->nodeCount();
    const QString selected = selectedKey(s.tree());
    const QStringList family = column(s.grid(), 0);

    if (how == QLatin1String("quit"))
        QTest::mouseClick(r->quitButton(), Qt::LeftButton);
    else if (how == QLatin1String("close"))
        r->close();
    else
        QTest::keyClick(r->resultsGrid(), Qt::Key_Escape);
    flushDeletes();
    QVERIFY(!r);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    // After the close, no node was loaded, the selection is the same, and the browser's grid lists
    // the same family.
    QCOMPARE(s.model()->nodeCount(), nodes);
    QCOMPARE(selectedKey(s.tree()), selected);
    QCOMPARE(column(s.grid(), 0), family);
}

void TestResults::browserClosedMeanwhile()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95.2"));
    QPointer<ResultsWindow> r = guitest::resultsWindow();
    QVERIFY(r);
    // The browser is closed and deleted before the hit is chosen.
    QTest::mouseClick(s.w->quitButton(), Qt::LeftButton);
    flushDeletes();
    QVERIFY(!s.app->main->browser());

    // Choosing a hit with no browser open opens a new one, which shows the located class.
    doubleClickRow(r->resultsGrid(), 2);
    flushDeletes();
    BrowserWindow *reopened = s.app->main->browser();
    QVERIFY(reopened);
    QVERIFY(reopened->isVisible());
    QCOMPARE(selectedKey(reopened->classTreeView()), QStringLiteral("Q95.27"));
    QCOMPARE(gridtest::cell(reopened->classGrid(), 0, 0), QStringLiteral("Q95.27"));
    QVERIFY(!r);
}

void TestResults::rangeClassFilesBeforeWhatItSpans_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // "前方一致" for Z7 once listed Z7, Z727.1, Z727/728, Z728, [Z729]: the
    // results followed a sort key that filed a range after what it spans.
    QTest::newRow("code begins Z7") << kCode << kBegins << QStringLiteral("Z7")
                                    << QStringList{"Z7", "Z727/728", "Z727", "Z727.1", "Z728", "[Z729]"};
    // The range Z727/728 files before Z727, which it spans, and Z727.1 follows its parent Z727.
    QTest::newRow("code begins Z727") << kCode << kBegins << QStringLiteral("Z727")
                                      << QStringList{"Z727/728", "Z727", "Z727.1"};
    // The range is found by its upper end, "728", alongside Z728.
    QTest::newRow("code ends 728") << kCode << QStringLiteral("后方一致") << QStringLiteral("728")
                                   << QStringList{"Z727/728", "Z728"};
    QTest::newRow("name contains 目录") << kName << QStringLiteral("模糊匹配") << QStringLiteral("目录")
                                        << QStringList{"Z7", "Z727/728", "Z727", "Z727.1", "Z728", "[Z729]"};
    // A blank text is trimmed to "", so the contains search lists every class, Z first.
    QTest::newRow("every class") << kName << QStringLiteral("模糊匹配") << QStringLiteral(" ")
                                 << QStringList{"Z", "Z7", "Z727/728", "Z727", "Z727.1", "Z728", "[Z729]"};
}

void TestResults::rangeClassFilesBeforeWhatItSpans()
{
    QFETCH(QString, field);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Session s(rangeClasses());
    OPEN_SESSION(s);
    quickSearch(s.w, field, mode, text);
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY2(r, qPrintable(messageTexts()));
    QCOMPARE(column(r->resultsGrid(), 0), codes);
}

void TestResults::treeGridAndResultsFileAlike()
{
    Session s(rangeClasses());
    OPEN_SESSION(s);
    // The grid lists Z7 and its subclasses.
    locate(s.w, QStringLiteral("Z7"));
    // Locating Z7 must show no message.
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    const QStringList family = column(s.grid(), 0);
    // Z727.1, a level below, is not listed, and the range comes before Z727.
    QCOMPARE(family, (QStringList{"Z7", "Z727/728", "Z727", "Z728", "[Z729]"}));
    // The tree files them so below Z7 once the walk to Z728 has loaded them.
    locate(s.w, QStringLiteral("Z728"));
    // The children loaded under Z7 in the tree equal the grid's family without Z7 itself.
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("Z7"))), family.mid(1));
    // The results of the same codes in the same order.
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Z72"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY2(r, qPrintable(messageTexts()));
    // The results keep that order and add Z727.1 right after Z727.
    QCOMPARE(column(r->resultsGrid(), 0), (QStringList{"Z727/728", "Z727", "Z727.1", "Z728", "[Z729]"}));
}

void TestResults::everyClassOfTheClassification()
{
    // The path is built at compile time from VELMORA_CLC_MAIN_DIR.
    const QString json = QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json");
    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<velmora::ImportRow> rows;
    QString error;
    QVERIFY2(velmora::parseJsonText(file.readAll(), &rows, &error), qPrintable(error));
    QSet<QString> distinct;
    // Counts triples of code, name and level, the rule by which the results list a repeated row
    // once.
    for (const velmora::ImportRow &row : rows)
        distinct.insert(row.code + QLatin1Char('\t') + row.name + QLatin1Char('\t') + QString::number(row.level));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Imports the JSON into a new data file kel.dat in a temporary folder, with the program's
    // database password.
    const velmora::ImportResult imported =
        velmora::importFile(json, dir.filePath(QStringLiteral("kel.dat")), velmora::databasePassword());
    QVERIFY2(imported.ok, qPrintable(imported.error));
    guitest::App app(dir.path());
    BrowserWindow *w = app.openBrowser();
    QVERIFY2(w, qPrintable(guitest::lastMessage()));

    // A search without conditions lists every class (the benchmark times it).
    w->runSearch(velmora::SearchQuery());

    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    // Both the count label and the row count must equal the number of distinct triples.
    QCOMPARE(r->countLabel()->text(), QString::number(distinct.size()));
    QCOMPARE(gridtest::rows(r->resultsGrid()), int(distinct.size()));
    // In filing order: every range class before the classes it spans.
    const QStringList listed = column(r->resultsGrid(), 0);
    // Each pair of neighbours is checked, and fileBefore(later, earlier) being true breaks the
    // order. For example, S727 listed just before S727/728 fails, since the range files first.
    for (qsizetype i = 1; i < listed.size(); ++i)
        if (velmora::fileBefore(listed[i], listed[i - 1]))
            QFAIL(qPrintable(QStringLiteral("%1 after %2").arg(listed[i], listed[i - 1])));
    // S727/728 must be listed, and listed before S727.
    const qsizetype range = listed.indexOf(QStringLiteral("S727/728"));
    QVERIFY(range >= 0 && range < listed.indexOf(QStringLiteral("S727")));
    // The search bar's listing of every class (a blank text "模糊匹配") lists the same.
    quickSearch(w, kName, QStringLiteral("模糊匹配"), QStringLiteral(" "));
    r = guitest::resultsWindow();
    QVERIFY(r);
    QCOMPARE(column(r->resultsGrid(), 0), listed);
    // Closed and flushed so the window is deleted while this test's app still exists.
    r->close();
    flushDeletes();
}

QTEST_MAIN(TestResults)
#include "test_results.moc"
