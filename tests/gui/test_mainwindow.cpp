// The main window and the browser window's set-up, driven through the real widgets.
#include "gridtest.h"
#include "guitest.h"

#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classtreemodel.h"
#include "controls/gridview.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "data/apppaths.h"
#include "search/searchtextbox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

using namespace velmora;

namespace {

// Two main classes with a second level, a hidden main class, a numeric code,
// and auxiliary tables: table 2 and 3 share the code "1", table 5 is empty.
const char *kSample = "A\t马克思主义、列宁主义、毛泽东思想、邓小平理论\t1\t\t1\tbaseclass\n"
                      "A1\t马克思、恩格斯著作\t2\tA\t1\tbaseclass\n"
                      "B\t哲学、宗教\t1\t\t1\tbaseclass\n"
                      "B0\t哲学理论\t2\tB\t1\tbaseclass\n"
                      "C\t社会科学总论\t1\t\t0\tbaseclass\n"
                      "T\t工业技术\t1\t\t1\tbaseclass\n"
                      "TP\t自动化技术、计算机技术\t2\tT\t1\tbaseclass\n"
                      "-0\t理论与方法论\t1\tff1\t1\tff1\n"
                      "1\t世界\t1\tff2\t1\tff2\n"
                      "3\t亚洲\t1\tff2\t1\tff2\n"
                      "31\t东亚\t2\tff23\t1\tff2\n"
                      "1\t华北地区\t1\tff3\t1\tff3\n";

QString kSampleText()
{
    return QString::fromUtf8(kSample);
}

QStringList topLevelTexts(TreeView *tree)
{
    QStringList texts;
    for (int row = 0; row < tree->model()->rowCount(); ++row)
        texts << guitest::text(tree->model()->index(row, 0));
    return texts;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsAloneWithoutTouchingTheDatabase();
    void menuCarriesItsCaptionsAndShortcuts();
    void pathsHaveExactlyOneSeparator();
    void browserSetupBuildsBothRoots();
    void auxiliaryTablesKeyTheirClassesByTable();
    void iconsSwitchOnOpenAndClose();
    void f2TwiceKeepsOneWindow();
    void closingTheBrowserRebuildsItOnF2();
    void windowBuiltAheadServesTheNextF2();
    void fileReplacedBeforeF2ShowsTheNewFileAlone();
    void quitQuestionOnEveryWayOfClosing_data();
    void quitQuestionOnEveryWayOfClosing();
    void setupFailures_data();
    void setupFailures();
    void missingFileThenRestored();
    void noLevelOneClassOpensAnEmptyWindow_data();
    void noLevelOneClassOpensAnEmptyWindow();
    void f2WorksAfterEachClosing_data();
    void f2WorksAfterEachClosing();
    void supportOpensTheUserGuide();
    void bannerFollowsTheWindowSize();
};

// Starts the program in a directory that holds no data file at all. It checks that the main window
// comes up alone: no message box, no browser, and no visible window named frmKELHelp.
void TestMainWindow::startsAloneWithoutTouchingTheDatabase()
{
    QTemporaryDir empty; // no kel.dat at all: start-up must not care
    guitest::App app(empty.path());
    QVERIFY(app.main->isVisible());
    QCOMPARE(app.main->windowTitle(), QStringLiteral("中国图书馆分类法（第四版）"));
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(!app.main->browser());
    QVERIFY(!guitest::visibleWindow(QStringLiteral("frmKELHelp")));
}

void TestMainWindow::menuCarriesItsCaptionsAndShortcuts()
{
    QTemporaryDir empty;
    guitest::App app(empty.path());
    // Actions are looked up by object name, which is not their caption. The browse action is named
    // 中图法浏览 but reads 中图法（四） and carries F2, and the separator is itself an action named hh.
    auto action = [&](const char *name) { return app.main->findChild<QAction *>(QString::fromUtf8(name)); };
    QVERIFY(action("中图法浏览"));
    QCOMPARE(action("中图法浏览")->text(), QStringLiteral("中图法（四）"));
    QCOMPARE(action("中图法浏览")->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(action("关于系统")->text(), QStringLiteral("关于系统"));
    QVERIFY(action("hh")->isSeparator());
    QCOMPARE(action("技术支持")->text(), QStringLiteral("技术支持"));
    QCOMPARE(action("退出系统")->text(), QStringLiteral("退出系统（&Q）"));

    // The menu bar's own actions are its menus' titles, each with two trailing spaces, plus the
    // quit action placed straight on the bar with its Alt mnemonic.
    QStringList menuTitles;
    for (QAction *a : app.main->menuBar()->actions())
        menuTitles << a->text();
    QCOMPARE(menuTitles,
             QStringList({QStringLiteral("中图法  "), QStringLiteral("系统帮助  "), QStringLiteral("退出系统（&Q）")}));
}

void TestMainWindow::pathsHaveExactlyOneSeparator()
{
    // buildAppPath adds a slash only when the path lacks one, so /opt/velmora and /opt/velmora/
    // both give /opt/velmora/ and the root stays /. dataSourceIn then appends kel.dat directly and
    // carries the password through unchanged.
    QCOMPARE(velmora::buildAppPath(QStringLiteral("/opt/velmora")), QStringLiteral("/opt/velmora/"));
    QCOMPARE(velmora::buildAppPath(QStringLiteral("/opt/velmora/")), QStringLiteral("/opt/velmora/"));
    QCOMPARE(velmora::buildAppPath(QStringLiteral("/")), QStringLiteral("/"));
    QCOMPARE(velmora::dataSourceIn(QStringLiteral("/opt/v/"), QStringLiteral("pw")),
             (velmora::DataSource{QStringLiteral("/opt/v/kel.dat"), QStringLiteral("pw")}));
}

void TestMainWindow::browserSetupBuildsBothRoots()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    // The F2 key reaches the action's shortcut only in the active window, so activation is awaited
    // before the key is sent through the real widget rather than through openBrowser.
    app.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.main.get()));
    QTest::keyClick(app.main.get(), Qt::Key_F2);
    // Destroys every object already scheduled with deleteLater, so a window closed and scheduled
    // for deletion is gone before browser() is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BrowserWindow *browser = app.main->browser();
    QVERIFY(browser);
    QVERIFY(browser->isVisible());
    QCOMPARE(browser->windowTitle(), QStringLiteral("《中国图书馆分类法》（第四版）"));
    QVERIFY(guitest::messages().isEmpty());

    TreeView *tree = guitest::find<TreeView>(browser, QStringLiteral("TreeView1"));
    QVERIFY(tree);
    // The tree has exactly two top-level nodes, the main table root and the auxiliary tables root,
    // in that order.
    QCOMPARE(topLevelTexts(tree), QStringList({QStringLiteral("主表"), QStringLiteral("通用复分表")}));
    QModelIndex main = guitest::findNode(tree, QStringLiteral("BaseClass"));
    // Only shown classes of level 1, in code order; the hidden C stays out.
    QCOMPARE(guitest::childKeys(main), QStringList({"A", "B", "T"}));
    QModelIndex a = guitest::findNode(tree, QStringLiteral("A"));
    QCOMPARE(guitest::text(a), QStringLiteral("A 马克思主义、列宁主义、毛泽东思想、邓小平理论"));
    QCOMPARE(guitest::level(a), 1);
    QCOMPARE(guitest::icon(a), QStringLiteral("level 1"));
    // A1 exists in the sample but A has no children, so set-up loads only the first level of the
    // main table.
    QCOMPARE(int(guitest::children(a).size()), 0);
    QVERIFY(!tree->isExpanded(main));
    QVERIFY(!tree->isExpanded(guitest::findNode(tree, QStringLiteral("ffclass"))));
    // Set-up leaves both roots collapsed, with the main root as the selected node.
    QCOMPARE(tree->selectedIndex(), main);

    GridView *grid = guitest::find<GridView>(browser, QStringLiteral("MSHFlexGrid2"));
    QCOMPARE(gridtest::rows(grid), 0);
    // The grid starts with no rows but four columns; the last is zero twips wide, so it exists
    // without being visible.
    QCOMPARE(gridtest::columns(grid), 4);
    QCOMPARE(gridtest::header(grid, 1), QStringLiteral("                   分类名称"));
    QCOMPARE(grid->columnTwips(0), 1000);
    QCOMPARE(grid->columnTwips(3), 0);

    auto *combo1 = guitest::find<QComboBox>(browser, QStringLiteral("Combo1"));
    auto *combo2 = guitest::find<QComboBox>(browser, QStringLiteral("Combo2"));
    QCOMPARE(combo1->currentText(), QStringLiteral("分类号"));
    // Combo2 holds five match modes, with 完全一致 selected at first and 不包含 as the last entry.
    QCOMPARE(combo2->count(), 5);
    QCOMPARE(combo2->itemText(4), QStringLiteral("不包含"));
    QCOMPARE(combo2->currentText(), QStringLiteral("完全一致"));
    // The tree's width is compared in twips, the unit the layout checks in this file use, not in
    // pixels.
    QCOMPARE(twips::width(browser->classTreeView()), 3855.0);
}

void TestMainWindow::auxiliaryTablesKeyTheirClassesByTable()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    TreeView *tree = browser->classTreeView();
    QModelIndex aux = guitest::findNode(tree, QStringLiteral("ffclass"));
    // The auxiliary root always lists eight tables ff1 to ff8, though the sample has rows only for
    // ff1, ff2 and ff3. The table nodes therefore do not come from the data rows; ff6's name
    // appears nowhere in the sample.
    QCOMPARE(guitest::childKeys(aux), QStringList({"ff1", "ff2", "ff3", "ff4", "ff5", "ff6", "ff7", "ff8"}));
    QCOMPARE(guitest::text(guitest::findNode(tree, QStringLiteral("ff6"))), QStringLiteral("六、世界种族与民族表"));
    // Table nodes sit at level 0, below the level-1 classes they contain.
    QCOMPARE(guitest::level(guitest::findNode(tree, QStringLiteral("ff2"))), 0);
    // The same code stands in two tables side by side; only the first level is loaded.
    QCOMPARE(guitest::childKeys(guitest::findNode(tree, QStringLiteral("ff2"))), QStringList({"ff21", "ff23"}));
    // A class key is its table followed by its code. Code 1 in ff2 becomes ff21 and code 1 in ff3
    // becomes ff31, so the shared code yields two distinct nodes, and -0 in ff1 becomes ff1-0.
    QCOMPARE(guitest::childKeys(guitest::findNode(tree, QStringLiteral("ff3"))), QStringList({"ff31"}));
    QCOMPARE(guitest::text(guitest::findNode(tree, QStringLiteral("ff31"))), QStringLiteral("1 华北地区"));
    QCOMPARE(guitest::icon(guitest::findNode(tree, QStringLiteral("ff1-0"))), QStringLiteral("level 1"));
    // Code 31 is a level-2 class under ff23, so neither a bare 31 nor ff231 is loaded.
    QVERIFY(!guitest::findNode(tree, QStringLiteral("31")).isValid()
            && !guitest::findNode(tree, QStringLiteral("ff231")).isValid());
    // ff5 has no rows in the sample, so its table node is present but empty.
    QCOMPARE(int(guitest::children(guitest::findNode(tree, QStringLiteral("ff5"))).size()), 0);
}

void TestMainWindow::iconsSwitchOnOpenAndClose()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    TreeView *tree = browser->classTreeView();

    struct Case
    {
        const char *key;
        const char *open;
        const char *closed;
    };
    // Each case gives the icon after expanding and after collapsing. Roots and ff3 switch between
    // open and closed book, the auxiliary root keeps its closed book either way, and level-1
    // classes keep the level 1 icon.
    const Case cases[] = {{"BaseClass", "open book", "closed book"},
                          {"ffclass", "closed book", "closed book"},
                          {"ff3", "open book", "closed book"},
                          {"A", "level 1", "level 1"}};
    for (const Case &c : cases) {
        QModelIndex node = guitest::findNode(tree, QString::fromUtf8(c.key));
        QVERIFY(node.isValid());
        QCOMPARE(guitest::icon(node), QString::fromUtf8(c.closed));
        tree->expand(node); // as a click on the expander does
        QCOMPARE(guitest::icon(node), QString::fromUtf8(c.open));
        tree->collapse(node);
        QCOMPARE(guitest::icon(node), QString::fromUtf8(c.closed));
    }
    // Opening a node loads nothing.
    tree->expand(guitest::findNode(tree, QStringLiteral("A")));
    QCOMPARE(int(guitest::children(guitest::findNode(tree, QStringLiteral("A"))).size()), 0);
}

void TestMainWindow::f2TwiceKeepsOneWindow()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    // QPointer turns null if the first window is deleted, so the comparison below proves the very
    // same object came back.
    QPointer<BrowserWindow> first = app.openBrowser();
    QVERIFY(first);
    // Selecting B before the second F2 lets the test show that the open window is reused with its
    // state, not rebuilt.
    first->classTreeView()->selectIndex(guitest::findNode(first->classTreeView(), QStringLiteral("B")));
    QPointer<BrowserWindow> second = app.openBrowser();
    QCOMPARE(second.data(), first.data());
    QVERIFY(second->isVisible());
    QCOMPARE(guitest::key(second->classTreeView()->selectedIndex()), QStringLiteral("B"));
    // Exactly one top-level widget named frmKELHelp may exist after two F2 presses.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return w->objectName() == QLatin1String("frmKELHelp"); }),
             1);
}

void TestMainWindow::closingTheBrowserRebuildsItOnF2()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    QPointer<BrowserWindow> first = app.openBrowser();
    QVERIFY(first);
    // Emptying the main root before closing means that finding A in the next window proves it was
    // rebuilt from the file, not reused.
    first->classTree()->removeChildren(first->classTree()->mainRoot());
    QTest::mouseClick(first->quitButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer is null, so the quit button's close deleted the window outright.
    QVERIFY(!first);
    QVERIFY(guitest::messages().isEmpty()); // closing the browser asks nothing
    QVERIFY(app.main->isVisible());
    // Closing the browser never counts as a request to quit the program.
    QCOMPARE(app.quitRequests, 0);

    BrowserWindow *second = app.openBrowser();
    QVERIFY(second);
    QVERIFY(guitest::findNode(second->classTreeView(), QStringLiteral("A")).isValid());
    QCOMPARE(guitest::key(second->classTreeView()->selectedIndex()), QStringLiteral("BaseClass"));
}

// The browser windows in existence, shown or not.
QList<BrowserWindow *> browserWindows()
{
    QList<BrowserWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<BrowserWindow *>(w))
            found << b;
    return found;
}

// kel.dat replaced while the program starts, after the window and the class
// index were made ahead from the old file: F2 shows the new file's classes and
// nothing of the old one, and locates in it.
void TestMainWindow::fileReplacedBeforeF2ShowsTheNewFileAlone()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    // The second directory only supplies a different kel.dat to copy over the first one.
    guitest::ProgramDir other(guitest::readFixture(QStringLiteral("search_classes.tsv")));
    QVERIFY2(other.ok(), qPrintable(other.error()));
    guitest::App app(dir.path());
    // QTRY_COMPARE polls until the window built ahead, once the program is idle, exists.
    QTRY_COMPARE(browserWindows().size(), 1);
    QTest::qWait(300); // the class index read ahead from the old file
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QVERIFY(QFile::remove(dir.dataFile()));
    QVERIFY(QFile::copy(other.dataFile(), dir.dataFile()));

    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    const ClassTreeModel *tree = browser->classTree();
    QStringList mains;
    // Keys are read straight from the model under the main root, so classes kept from the old file
    // would show up here.
    for (int r = 0; r < tree->rowCount(tree->mainRoot()); ++r)
        mains << guitest::key(tree->index(r, 0, tree->mainRoot()));
    QVERIFY2(mains.contains(QStringLiteral("Q")), qPrintable(mains.join(QLatin1Char(' '))));
    QVERIFY2(!mains.contains(QStringLiteral("A")), qPrintable(mains.join(QLatin1Char(' '))));
    browser->searchEdit()->setText(QStringLiteral("Q94"));
    QTest::mouseClick(browser->locateButton(), Qt::LeftButton);
    QCOMPARE(guitest::key(browser->classTreeView()->selectedIndex()), QStringLiteral("Q94"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    // A class of the old file alone is no class of this one.
    browser->searchEdit()->setText(QStringLiteral("A1"));
    QTest::mouseClick(browser->locateButton(), Qt::LeftButton);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("输入的分类号不存在！"));
    guitest::resetMessages();
    // The main classes are read again after the failed locate, to show that refusing A1 did not
    // bring back the old file's classes.
    mains.clear();
    for (int r = 0; r < tree->rowCount(tree->mainRoot()); ++r)
        mains << guitest::key(tree->index(r, 0, tree->mainRoot()));
    QVERIFY2(!mains.contains(QStringLiteral("A")), qPrintable(mains.join(QLatin1Char(' '))));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestMainWindow::windowBuiltAheadServesTheNextF2()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    // The data file is renamed to this path and back later, to make one set-up fail.
    const QString moved = dir.dataFile() + QStringLiteral(".away");
    guitest::App app(dir.path());

    // Once the program is idle a window waits, hidden, unnamed and empty.
    QTRY_COMPARE(browserWindows().size(), 1);
    QPointer<BrowserWindow> spare = browserWindows().first();
    QVERIFY(!spare->isVisible());
    QVERIFY(spare->objectName().isEmpty());
    // The spare has no object name and no nodes yet. It gets the name frmKELHelp only when F2
    // takes it, which is why no window of that name is visible before F2.
    QCOMPARE(spare->classTree()->nodeCount(), 0);
    QVERIFY(!guitest::visibleWindow(QStringLiteral("frmKELHelp")));

    // F2 takes it; no other is built while it is open.
    BrowserWindow *browser = app.openBrowser();
    QCOMPARE(browser, spare.data());
    QCOMPARE(browser->objectName(), QStringLiteral("frmKELHelp"));
    QVERIFY(browser->isVisible());
    QVERIFY(guitest::findNode(browser->classTreeView(), QStringLiteral("A")).isValid());
    // A short wait gives the idle loop a chance to build another spare, which must not happen
    // while this one is open.
    QTest::qWait(20);
    QCOMPARE(browserWindows().size(), 1);

    // Closed, it makes room for the next one; a failing set-up uses that one up
    // and the window after it opens once the file is back.
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!spare);
    // After the taken window is deleted, a new hidden spare appears once the program is idle
    // again.
    QTRY_COMPARE(browserWindows().size(), 1);
    QVERIFY(QFile::rename(dir.dataFile(), moved));
    // With the file moved away, set-up fails: openBrowser returns null and exactly one message is
    // shown.
    QVERIFY(!app.openBrowser());
    QCOMPARE(guitest::messages().size(), 1);
    // The failed set-up consumed the spare, and a fresh hidden one replaces it.
    QTRY_COMPARE(browserWindows().size(), 1);
    QVERIFY(!browserWindows().first()->isVisible());
    QVERIFY(QFile::rename(moved, dir.dataFile()));
    QVERIFY(app.openBrowser());
    QVERIFY(guitest::visibleWindow(QStringLiteral("frmKELHelp")));
    // A second openBrowser while one is open returns that window, which is then closed.
    app.openBrowser()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without building ahead F2 builds its own window; quitting leaves none behind.
    app.main->setBuildBrowserAhead(false);
    // Turning building ahead off discards the hidden spare immediately.
    QCOMPARE(browserWindows().size(), 0);
    QVERIFY(app.openBrowser());
    // Building ahead is turned back on while a window is open, and the spare reappears only after
    // that window is closed.
    app.main->setBuildBrowserAhead(true);
    app.openBrowser()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(browserWindows().size(), 1);
    // The answer is set before close so the quit question returns at once. Answering yes must
    // leave no browser window, hidden or shown.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    app.main->close();
    QCOMPARE(browserWindows().size(), 0);
}

void TestMainWindow::quitQuestionOnEveryWayOfClosing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    // Three ways of quitting times two answers give six rows, each named by the way and the
    // answer.
    for (const char *way : {"close", "menu", "alt+q"}) {
        QTest::newRow(QByteArray(way) + " no") << way << int(QMessageBox::No) << false;
        // The answer travels as an int and is cast back to a StandardButton in the test.
        QTest::newRow(QByteArray(way) + " yes") << way << int(QMessageBox::Yes) << true;
    }
}

void TestMainWindow::quitQuestionOnEveryWayOfClosing()
{
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    QPointer<BrowserWindow> browser = app.openBrowser();
    QVERIFY(browser);

    // The answer is primed before quitting, so the question returns it instead of waiting for a
    // user.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    if (way == QLatin1String("close"))
        app.main->close();
    else if (way == QLatin1String("menu"))
        app.main->findChild<QAction *>(QStringLiteral("退出系统"))->trigger();
    else
        app.main->quitCommand();

    // Every way asks exactly one question, with the same text, caption, icon and Yes/No buttons.
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QCOMPARE(box.text, QStringLiteral("确定退出Velmora吗？（Y/N）"));
    QCOMPARE(box.caption, QStringLiteral("操作提示"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // Yes yields one quit request and hides the main window; No yields neither.
    QCOMPARE(app.quitRequests, ends ? 1 : 0);
    QCOMPARE(app.main->isVisible(), !ends);
    QVERIFY(browser && browser->isVisible()); // the test's quit handler leaves the rest alone
}

void TestMainWindow::setupFailures_data()
{
    QTest::addColumn<QString>("tsv");
    // The SQL runs on kel.dat after import, to make files the importer itself would never write.
    QTest::addColumn<QString>("tweakSql"); // for what the importer refuses to write
    QTest::addColumn<QString>("expected"); // part of the message text
    QTest::addColumn<QStringList>("mainClasses");
    QTest::addColumn<bool>("opens");

    // Renaming B to A after import leaves two level-1 classes with the same code. Set-up fails
    // with the unexpected-error message, and no window opens.
    QTest::newRow("duplicate level-1 code")
        << "A\t甲\t1\t\t1\tbaseclass\nB\t乙\t1\t\t1\tbaseclass\n"
        << "update b_c set b_c_ccod = 'A' where b_c_ccod = 'B'" << QStringLiteral("出现意外错误！详细信息如下：\r\n")
        << QStringList() << false;
    // A file made elsewhere (the importer refuses such a code).
    QTest::newRow("numeric level-1 code left out")
        << "A\t甲\t1\t\t1\tbaseclass\nC\t数字\t1\t\t1\tbaseclass\nB\t乙\t1\t\t1\tbaseclass\n"
        << "update b_c set b_c_ccod = '12' where b_c_ccod = 'C'" << QString() << QStringList({"A", "B"}) << true;
    // A1 at level 2 and B hidden leave only A under the main root, and no message is shown.
    QTest::newRow("deeper and hidden classes stay out")
        << "A\t甲\t1\t\t1\tbaseclass\nA1\t子\t2\tA\t1\tbaseclass\nB\t乙\t1\t\t0\tbaseclass\n"
        << QString() << QString() << QStringList({"A"}) << true;
}

void TestMainWindow::setupFailures()
{
    QFETCH(QString, tsv);
    QFETCH(QString, tweakSql);
    QFETCH(QString, expected);
    QFETCH(QStringList, mainClasses);
    QFETCH(bool, opens);
    guitest::ProgramDir dir(tsv);
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    QString error;
    // An empty tweakSql skips the SQL step entirely. A failing statement reports its error text.
    QVERIFY2(tweakSql.isEmpty() || guitest::execSql(dir.dataFile(), tweakSql, &error), qPrintable(error));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QCOMPARE(bool(browser), opens);
    // Whether a window named frmKELHelp is visible always matches whether openBrowser returned a
    // window.
    QCOMPARE(bool(guitest::visibleWindow(QStringLiteral("frmKELHelp"))), opens);
    if (expected.isEmpty()) {
        QVERIFY(guitest::messages().isEmpty());
    } else {
        QCOMPARE(guitest::messages().size(), 1);
        QVERIFY2(guitest::lastMessage().startsWith(expected), qPrintable(guitest::lastMessage()));
        // Every set-up error message, whatever its start, ends with a CRLF and 请重新操作！.
        QVERIFY(guitest::lastMessage().endsWith(QStringLiteral("\r\n请重新操作！")));
        QCOMPARE(guitest::messages().first().caption, QStringLiteral("操作提示"));
    }
    if (browser)
        QCOMPARE(guitest::childKeys(guitest::findNode(browser->classTreeView(), QStringLiteral("BaseClass"))),
                 mainClasses);
    // No override cursor may remain after set-up, whether it succeeded or failed.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestMainWindow::missingFileThenRestored()
{
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    const QString moved = dir.dataFile() + QStringLiteral(".away");
    QVERIFY(QFile::rename(dir.dataFile(), moved));
    guitest::App app(dir.path());

    QVERIFY(!app.openBrowser());
    QCOMPARE(guitest::messages().size(), 1);
    // The message names the full path of the missing data file.
    QVERIFY2(guitest::lastMessage().contains(dir.dataFile()), qPrintable(guitest::lastMessage()));
    QVERIFY(!guitest::visibleWindow(QStringLiteral("frmKELHelp")));
    QVERIFY(app.main->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Restoring the file and pressing F2 again succeeds without restarting the program.
    QVERIFY(QFile::rename(moved, dir.dataFile()));
    guitest::resetMessages();
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(guitest::findNode(browser->classTreeView(), QStringLiteral("T")).isValid());
}

void TestMainWindow::noLevelOneClassOpensAnEmptyWindow_data()
{
    QTest::addColumn<bool>("builtAhead");
    QTest::newRow("window built ahead") << true;
    QTest::newRow("window built on F2") << false;
}

void TestMainWindow::noLevelOneClassOpensAnEmptyWindow()
{
    QFETCH(bool, builtAhead);
    // The only row belongs to auxiliary table ff1, so the main table has no level-1 class at all.
    guitest::ProgramDir dir(QStringLiteral("-0\t理论与方法论\t1\tff1\t1\tff1\n"));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    // One row waits for the spare built ahead; the other disables building ahead so F2 builds the
    // window itself.
    if (builtAhead)
        QTRY_COMPARE(browserWindows().size(), 1);
    else
        app.main->setBuildBrowserAhead(false);
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    QVERIFY(browser->isVisible());
    // The message is shown, yet the window still opens and is visible.
    QCOMPARE(guitest::lastMessage(), QStringLiteral("没有查找到一级分类号，请重新操作！"));
    QCOMPARE(browser->classTree()->nodeCount(), 0);
    // The field combo has no current item and the mode combo is empty, so neither was filled.
    QCOMPARE(browser->fieldCombo()->currentIndex(), -1);
    QCOMPARE(browser->modeCombo()->count(), 0);
    // An empty grid without column heads.
    QCOMPARE(gridtest::columns(browser->classGrid()), 0);
    QCOMPARE(gridtest::rows(browser->classGrid()), 0);
    QVERIFY(browser->classGrid()->horizontalHeader()->length() == 0);
}

void TestMainWindow::f2WorksAfterEachClosing_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("activeAfter"); // the window that must be active afterwards
    QTest::newRow("browser closed with its quit button") << "退出(&Q)"
                                                         << "JSMainFrm";
    QTest::newRow("message box in the browser") << "message box"
                                                << "frmKELHelp";
    QTest::newRow("No to the quit question") << "No"
                                             << "JSMainFrm";
}

void TestMainWindow::f2WorksAfterEachClosing()
{
    QFETCH(QString, closing);
    QFETCH(QString, activeAfter);
    guitest::ProgramDir dir(kSampleText());
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    // The main window is shown and activated first, so that where focus returns afterwards can be
    // checked.
    app.main->show();
    QVERIFY(QTest::qWaitForWindowActive(app.main.get()));
    auto *f2 = app.main->findChild<QAction *>(QStringLiteral("中图法浏览"));
    QVERIFY(f2);

    // The No row never opens a browser; it only declines the quit question.
    if (closing == QStringLiteral("No")) {
        MessageBox::setNextAnswer(QMessageBox::No);
        app.main->quitCommand();
        QVERIFY(app.main->isVisible());
    } else {
        BrowserWindow *browser = app.openBrowser();
        QVERIFY(browser);
        QVERIFY(QTest::qWaitForWindowActive(browser));
        if (closing == QStringLiteral("message box")) {
            // Locating a code that does not exist shows a message box over the browser, after
            // which the browser must be active again.
            browser->locateClass(QStringLiteral("Q99999"));
            QCOMPARE(guitest::lastMessage(), QStringLiteral("输入的分类号不存在！"));
        } else {
            QTest::mouseClick(browser->quitButton(), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!guitest::visibleWindow(QStringLiteral("frmKELHelp")));
        }
    }

    // Some window of the program is active again without a click, so F2 reaches it.
    QTRY_VERIFY(QApplication::activeWindow());
    QCOMPARE(QApplication::activeWindow()->objectName(), activeAfter);
    // The spy counts triggers of the F2 action, proving the key reached its shortcut from
    // whichever window is active.
    QSignalSpy triggered(f2, &QAction::triggered);
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_F2);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(guitest::visibleWindow(QStringLiteral("frmKELHelp")));
}

void TestMainWindow::supportOpensTheUserGuide()
{
    // Laid out as installed: the program in lib/velmora, the guide in share/velmora/help.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lib/velmora")));
    // The program directory is lib/velmora, and the guide is looked for in share/velmora/help
    // beside it.
    guitest::App app(dir.filePath(QStringLiteral("lib/velmora")));
    QAction *support = app.main->findChild<QAction *>(QStringLiteral("技术支持"));
    QList<QUrl> opened;
    // Every URL handed to the opener is recorded and reported as opened, so the test can see
    // whether an external browser was asked.
    app.main->urlOpener = [&](const QUrl &url) {
        opened << url;
        return true;
    };

    // No guide beside the program: the user is told, nothing is opened.
    support->trigger();
    // The help window may not exist yet, or may exist hidden; either way it must not be shown.
    QVERIFY(!app.main->helpWindow() || !app.main->helpWindow()->isVisible());
    QCOMPARE(guitest::messages().size(), 1);
    // The message gives the expected guide path with native separators.
    QCOMPARE(guitest::lastMessage(),
             QStringLiteral("无法打开用户指南：")
                 + QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/velmora/help/index.html"))));

    // The guide the program is installed with, in the program's own help
    // window: no web browser is asked for.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share/velmora/help")));
    const QString guide = dir.filePath(QStringLiteral("share/velmora/help/index.html"));
    QFile page(guide);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>指南</title></head><body><p>第一页</p></body></html>");
    page.close();
    guitest::resetMessages();
    support->trigger();
    HelpWindow *help = app.main->helpWindow();
    QVERIFY(help && help->isVisible());
    // The page view's source is the cleaned local-file URL of the guide, and the window takes its
    // title from the page's title element.
    QCOMPARE(help->pageView()->source(), QUrl::fromLocalFile(QDir::cleanPath(guide)));
    QCOMPARE(help->pageView()->toPlainText(), QStringLiteral("第一页"));
    QCOMPARE(help->windowTitle(), QStringLiteral("指南"));
    QVERIFY(opened.isEmpty());
    QVERIFY(guitest::messages().isEmpty());

    // Asked again: the same window.
    support->trigger();
    // Triggering support again reuses the same help window object.
    QCOMPARE(app.main->helpWindow(), help);
}

void TestMainWindow::bannerFollowsTheWindowSize()
{
    QTemporaryDir empty;
    guitest::App app(empty.path());
    // The last size is no multiple of four pixels wide: the stretch makes four
    // pixels at a time, and the last few one by one.
    for (QSize size : {QSize(900, 700), QSize(20, 10), QSize(643, 481)}) {
        app.main->resize(size);
        // Processing events lets the layout follow the resize before it is measured.
        QCoreApplication::processEvents();
        QVERIFY(guitest::messages().isEmpty());
        // The panel spans the client width and ends 690 twips above the
        // window's outer bottom edge, whatever the window's size.
        const double outerHeight = twips::fromPx(app.main->frameGeometry().height());
        if (outerHeight > 690) {
            QCOMPARE(twips::height(app.main->bannerPanel()), outerHeight - 690);
            QCOMPARE(app.main->bannerPanel()->width(), app.main->centralWidget()->width());
        }
    }
    const double panelWidth = twips::width(app.main->bannerPanel());
    const double panelHeight = twips::height(app.main->bannerPanel());
    // The notice label sits 890 twips above the panel's bottom and is centred horizontally within
    // the panel.
    QCOMPARE(twips::top(app.main->noticeLabel()), panelHeight - 890);
    QCOMPARE(twips::left(app.main->noticeLabel()), (panelWidth - twips::width(app.main->noticeLabel())) / 2);
    QCOMPARE(twips::width(app.main->bannerImage()), panelWidth);
    QCOMPARE(twips::height(app.main->bannerImage()), panelHeight);

    // The picture covers the label at its size, stretched from the stored one:
    // the corners keep the stored corners' colours, and the middle is no blank.
    const QImage stored(QFINDTESTDATA("../resources/images/banner.png"));
    QVERIFY(!stored.isNull());
    const QImage shown = app.main->bannerImage()->grab().toImage();
    // In the screen's own pixels.
    QCOMPARE(shown.size(),
             (QSizeF(app.main->bannerImage()->size()) * app.main->bannerImage()->devicePixelRatioF()).toSize());
    const QPoint last(shown.width() - 1, shown.height() - 1);
    const QPoint storedLast(stored.width() - 1, stored.height() - 1);
    // Top-left, bottom-right and top-right pixels must match the stored picture's corners exactly.
    QCOMPARE(shown.pixel(0, 0), stored.pixel(0, 0));
    QCOMPARE(shown.pixel(last), stored.pixel(storedLast));
    QCOMPARE(shown.pixel(last.x(), 0), stored.pixel(storedLast.x(), 0));
    QVERIFY(shown.pixel(last / 2) != qRgb(0, 0, 0));
    // Everywhere as Qt's own bilinear stretch paints it, give or take rounding.
    QImage reference(shown.size(), QImage::Format_RGB32);
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(reference.rect(), stored.convertToFormat(QImage::Format_RGB32));
    painter.end();
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = reference.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    // The largest per-channel difference between shown and reference pixels may be at most 16.
    QVERIFY2(worst <= 16, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
