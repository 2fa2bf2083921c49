// The class grid's context menu and the pop-up menu class behind it.
#include "gridtest.h"
#include "guitest.h"

#include "xlsxread.h"

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "browser/popupmenu.h"
#include "controls/gridview.h"
#include "controls/treeview.h"
#include "controls/windowstate.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace velmora;

namespace {

// A main class with three levels below it, and an auxiliary table.
const char *kFamilies = "A\t马克思主义、列宁主义、毛泽东思想、邓小平理论\t1\t\t1\tbaseclass\n"
                        "A1\t马克思、恩格斯著作\t2\tA\t1\tbaseclass\n"
                        "A11\t选集、文集\t3\tA1\t1\tbaseclass\n"
                        "A111\t全集\t4\tA11\t1\tbaseclass\n"
                        "A12\t单行著作\t3\tA1\t1\tbaseclass\n"
                        "A2\t列宁著作\t2\tA\t1\tbaseclass\n"
                        "B\t哲学、宗教\t1\t\t1\tbaseclass\n"
                        "-0\t理论与方法论\t1\tff1\t1\tff1\n";

// The same codes in three auxiliary tables, as the real tables have them.
const char *kAuxiliary = "A\t马克思主义、列宁主义、毛泽东思想、邓小平理论\t1\t\t1\tbaseclass\n"
                         "1\t世界\t1\tff2\t1\tff2\n"
                         "3\t亚洲\t1\tff2\t1\tff2\n"
                         "31\t东亚\t2\tff23\t1\tff2\n"
                         "311\t蒙古\t3\tff231\t1\tff2\n"
                         "313\t日本\t3\tff231\t1\tff2\n"
                         "33\t东南亚\t2\tff23\t1\tff2\n"
                         "3\t华北地区\t1\tff3\t1\tff3\n"
                         "31\t北京市\t2\tff33\t1\tff3\n"
                         "311\t北京市区\t3\tff331\t1\tff3\n"
                         "32\t天津市\t2\tff33\t1\tff3\n"
                         "3\t中世纪\t1\tff4\t1\tff4\n"
                         "31\t中世纪前期\t2\tff43\t1\tff4\n";

// What a pop-up menu looked like while it was open.
struct SeenMenu
{
    bool shown = false;
    QStringList texts; // separators as "-"
    QList<int> ids;    // the id each item carries
    QPoint position;
    QString objectName;
};

// Answers the next pop-up menu from a timer: picks the item with the given text,
// or dismisses the menu with Escape when the text is empty.
class MenuAnswer
{
public:
    explicit MenuAnswer(const QString &choice) : m_choice(choice)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    const SeenMenu &seen() const { return m_seen; }

private:
    void poll()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        m_timer.stop();
        m_seen.shown = true;
        m_seen.position = menu->pos();
        m_seen.objectName = menu->objectName();
        QAction *pick = nullptr;
        for (QAction *a : menu->actions()) {
            m_seen.texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            m_seen.ids << a->data().toInt();
            if (!a->isSeparator() && !m_choice.isEmpty() && a->text() == m_choice)
                pick = a;
        }
        if (pick) {
            // Clicked with the mouse, as the user would.
            const QPoint at = menu->actionGeometry(pick).center();
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    }

    QString m_choice;
    QTimer m_timer;
    SeenMenu m_seen;
};

QStringList column(GridView *grid, int col)
{
    QStringList cells = gridtest::column(grid, col);
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

// Rows count from 0.
QPoint cellCentre(GridView *grid, int row, int col = 1)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

void rightClickRow(GridView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(grid, row));
}

// Opens the browser and shows the family of the class with the given key.
BrowserWindow *showFamily(guitest::App &app, const QString &key)
{
    BrowserWindow *browser = app.openBrowser();
    if (!browser)
        return nullptr;
    browser->classTreeView()->selectIndex(guitest::findNode(browser->classTreeView(), key));
    browser->showSelectedClass();
    return browser;
}

// Opens the tree down to node a level at a time as the drill-down does (a
// node of an auxiliary table from the table's own node, "ffN"), then shows
// the node's family. A node missing on the way is named in *missing.
bool drillDownTo(BrowserWindow *browser, const QString &node, QString *missing)
{
    // A table's key and the first character of a code ("ff23", "ff1-0"), then one more at a time.
    const qsizetype first = !node.startsWith(QLatin1String("ff")) ? 1 : node.startsWith(QLatin1String("ff1-")) ? 5 : 4;
    for (qsizetype length = first; length <= node.size(); ++length) {
        const QModelIndex n = guitest::findNode(browser->classTreeView(), node.left(length));
        if (!n.isValid()) {
            *missing = node.left(length);
            return false;
        }
        browser->classTreeView()->selectIndex(n);
        if (length < node.size())
            browser->expandSelectedClass();
    }
    browser->showSelectedClass();
    return true;
}

// A browser whose grid shows node's family with row as the current row, the
// messages shown so far forgotten.
struct GridSession : guitest::BrowserSession
{
    GridSession(const QString &tsv, const QString &node, int row) : BrowserSession(tsv)
    {
        QString missing;
        if (w && !drillDownTo(w, node, &missing)) {
            error = QStringLiteral("no tree node ") + missing;
            w = nullptr;
            return;
        }
        if (w)
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(grid(), row));
        guitest::resetMessages();
    }
};

} // namespace

class TestGridMenu : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void popupReturnsTheChosenId_data();
    void popupReturnsTheChosenId();
    void popupShowsAtThePointerAndKeepsSeparatorIds();
    void popupTakesValuesThatReadAsTexts();
    void dismissalForgetsTheLastChoice();

    void gridMenuCommands_data();
    void gridMenuCommands();
    void commandsActOnTheCurrentRowNotTheClickedOne();
    void otherButtonsShowNoMenu_data();
    void otherButtonsShowNoMenu();
    void headerOnlyGridChangesNothing_data();
    void headerOnlyGridChangesNothing();
    void commandsOnAuxiliaryRows_data();
    void commandsOnAuxiliaryRows();
    void exportWritesTheCurrentRowsBranch_data();
    void exportWritesTheCurrentRowsBranch();
    void exportOntoAFifoIsRefused();
    void exportDialogOpensInTheUsersFolders();
};

void TestGridMenu::popupReturnsTheChosenId_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("selected");

    const QStringList grid = {"上一级分类", "-", "下一级分类", "-", "定位"};
    QTest::newRow("first") << grid << "上一级分类" << 1 << "上一级分类";
    QTest::newRow("after one separator") << grid << "下一级分类" << 3 << "下一级分类";
    QTest::newRow("last") << grid << "定位" << 5 << "定位";
    QTest::newRow("blanks around the text are dropped")
        << QStringList({"  甲  ", " - ", "乙"}) << "  甲  " << 1 << "甲";
    QTest::newRow("single item") << QStringList({"唯一"}) << "唯一" << 1 << "唯一";
    QTest::newRow("escape") << grid << QString() << 0 << QString();
}

void TestGridMenu::popupReturnsTheChosenId()
{
    QFETCH(QStringList, items);
    QFETCH(QString, choice);
    QFETCH(int, id);
    QFETCH(QString, selected);

    PopupMenu menu;
    QCOMPARE(menu.selectedText(), QString());
    MenuAnswer answer(choice);
    QCOMPARE(menu.exec(items), id);
    QVERIFY(answer.seen().shown);
    QCOMPARE(menu.selectedText(), selected);
    // The menu is gone once exec has returned.
    QVERIFY(!QApplication::activePopupWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != PopupMenu::menuObjectName());
}

void TestGridMenu::popupShowsAtThePointerAndKeepsSeparatorIds()
{
    QCursor::setPos(QPoint(120, 90));
    PopupMenu menu;
    MenuAnswer answer{QString()};
    QCOMPARE(menu.exec(QStringList({"甲", "-", "  -  ", "乙"})), 0);
    QCOMPARE(answer.seen().position, QPoint(120, 90));
    QCOMPARE(answer.seen().texts, QStringList({"甲", "-", "-", "乙"}));
    QCOMPARE(answer.seen().ids, QList<int>({1, 2, 3, 4}));
}

void TestGridMenu::popupTakesValuesThatReadAsTexts()
{
    PopupMenu menu;
    MenuAnswer answer(QStringLiteral("42"));
    QCOMPARE(menu.exec(QVariantList({QStringLiteral("零"), 42, QStringLiteral("-")})), 2);
    QCOMPARE(menu.selectedText(), QStringLiteral("42"));
    QCOMPARE(answer.seen().texts, QStringList({"零", "42", "-"}));
}

void TestGridMenu::dismissalForgetsTheLastChoice()
{
    PopupMenu menu;
    {
        MenuAnswer answer(QStringLiteral("乙"));
        QCOMPARE(menu.exec(QStringList({"甲", "乙"})), 2);
    }
    QCOMPARE(menu.selectedText(), QStringLiteral("乙"));
    {
        MenuAnswer answer{QString()};
        QCOMPARE(menu.exec(QStringList({"甲", "乙"})), 0);
    }
    QCOMPARE(menu.selectedText(), QString());
}

void TestGridMenu::gridMenuCommands_data()
{
    QTest::addColumn<QString>("family");    // the family on display first
    QTest::addColumn<int>("currentRow");    // the row clicked with the left button first (from 0)
    QTest::addColumn<QString>("choice");    // "" dismisses the menu
    QTest::addColumn<QStringList>("codes"); // the grid's codes afterwards
    QTest::addColumn<QString>("selectedNode");

    // "上一级分类" from a subclass row moves one level up, from the head row two levels.
    QTest::newRow("up from a subclass row") << "A1" << 1 << "上一级分类" << QStringList({"A", "A1", "A2"}) << "A1";
    QTest::newRow("up from the head row") << "A11" << 0 << "上一级分类" << QStringList({"A", "A1", "A2"}) << "A11";
    QTest::newRow("up at the top changes nothing") << "A" << 0 << "上一级分类" << QStringList({"A", "A1", "A2"}) << "A";
    // "下一级分类" is the grid's double-click action.
    QTest::newRow("down from a subclass row") << "A" << 1 << "下一级分类" << QStringList({"A1", "A11", "A12"}) << "A";
    QTest::newRow("down from the head row reloads")
        << "A1" << 0 << "下一级分类" << QStringList({"A1", "A11", "A12"}) << "A1";
    QTest::newRow("down to a class without subclasses") << "A1" << 2 << "下一级分类" << QStringList({"A12"}) << "A1";
    // "定位" opens the tree down to the row's class and shows its family.
    QTest::newRow("locate") << "A11" << 1 << "定位" << QStringList({"A111"}) << "A111";
    QTest::newRow("dismissed") << "A1" << 1 << QString() << QStringList({"A1", "A11", "A12"}) << "A1";
}

void TestGridMenu::gridMenuCommands()
{
    QFETCH(QString, family);
    QFETCH(int, currentRow);
    QFETCH(QString, choice);
    QFETCH(QStringList, codes);
    QFETCH(QString, selectedNode);

    guitest::ProgramDir dir(QString::fromUtf8(kFamilies));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    // Open the tree down to the family's class, then show its family.
    browser->locateClass(family);
    QCOMPARE(guitest::key(browser->classTreeView()->selectedIndex()), family);
    GridView *grid = browser->classGrid();
    QCOMPARE(gridtest::cell(grid, 0, 0).trimmed(), family);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, currentRow));
    QCOMPARE(gridtest::currentRow(grid), currentRow);
    guitest::resetMessages();

    MenuAnswer answer(choice);
    rightClickRow(grid, currentRow);
    QVERIFY(answer.seen().shown);
    // The three commands, then the copy item, the export and the number building, each after a separator.
    QCOMPARE(answer.seen().texts, QStringList({"上一级分类", "-", "下一级分类", "-", "定位", "-", "复制分类号", "-",
                                               "导出本类及下位类…", "-", "组配复分…"}));
    QCOMPARE(column(grid, 0), codes);
    QCOMPARE(guitest::key(browser->classTreeView()->selectedIndex()), selectedNode);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestGridMenu::commandsActOnTheCurrentRowNotTheClickedOne()
{
    guitest::ProgramDir dir(QString::fromUtf8(kFamilies));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = showFamily(app, QStringLiteral("A"));
    QVERIFY(browser);
    GridView *grid = browser->classGrid();
    QCOMPARE(column(grid, 0), QStringList({"A", "A1", "A2"}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1));

    MenuAnswer answer(QStringLiteral("下一级分类"));
    rightClickRow(grid, 2); // A2 lies under the pointer, A1 is current
    QVERIFY(answer.seen().shown);
    QCOMPARE(column(grid, 0), QStringList({"A1", "A11", "A12"}));
}

void TestGridMenu::otherButtonsShowNoMenu_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("held");
    QTest::newRow("left") << int(Qt::LeftButton) << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
    QTest::newRow("right while left is held") << int(Qt::RightButton) << int(Qt::LeftButton);
    QTest::newRow("left while right is held") << int(Qt::LeftButton) << int(Qt::RightButton);
}

void TestGridMenu::otherButtonsShowNoMenu()
{
    QFETCH(int, button);
    QFETCH(int, held);

    guitest::ProgramDir dir(QString::fromUtf8(kFamilies));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = showFamily(app, QStringLiteral("A"));
    QVERIFY(browser);
    GridView *grid = browser->classGrid();

    MenuAnswer answer(QStringLiteral("下一级分类"));
    const QPoint at = cellCentre(grid, 1);
    const auto pressed = Qt::MouseButton(button);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), pressed,
                      pressed | Qt::MouseButtons(held), Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), pressed,
                        Qt::MouseButtons(held), Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    QTest::qWait(50);
    QVERIFY(!answer.seen().shown);
    QCOMPARE(column(grid, 0), QStringList({"A", "A1", "A2"}));
}

void TestGridMenu::headerOnlyGridChangesNothing_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("up") << "上一级分类";
    QTest::newRow("down") << "下一级分类";
    QTest::newRow("locate") << "定位";
}

void TestGridMenu::headerOnlyGridChangesNothing()
{
    QFETCH(QString, choice);
    guitest::ProgramDir dir(QString::fromUtf8(kFamilies));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    GridView *grid = browser->classGrid();
    QCOMPARE(gridtest::rows(grid), 0);
    QModelIndex selected = browser->classTreeView()->selectedIndex();
    const int nodes = browser->classTree()->nodeCount();

    MenuAnswer answer(choice);
    // A right-click on the empty area below the header.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(answer.seen().shown);
    QCOMPARE(gridtest::rows(grid), 0);
    QCOMPARE(gridtest::header(grid, 0), QStringLiteral(" 分类号"));
    QCOMPARE(browser->classTreeView()->selectedIndex(), selected);
    QCOMPARE(browser->classTree()->nodeCount(), nodes);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestGridMenu::commandsOnAuxiliaryRows_data()
{
    QTest::addColumn<QString>("node");      // the tree node whose family is shown first
    QTest::addColumn<int>("currentRow");    // the row clicked with the left button first (from 0)
    QTest::addColumn<QString>("command");   // a menu item, or "双击" for a double-click on the row
    QTest::addColumn<QStringList>("names"); // the grid's names afterwards: they tell the tables apart

    const QStringList asia{"亚洲", "东亚", "东南亚"};
    QTest::newRow("double-click the head row") << "ff23" << 0 << "双击" << asia;
    QTest::newRow("double-click a subclass row") << "ff23" << 1 << "双击" << QStringList({"东亚", "蒙古", "日本"});
    QTest::newRow("down from row 31 of table 2")
        << "ff23" << 1 << "下一级分类" << QStringList({"东亚", "蒙古", "日本"});
    QTest::newRow("down in table 3") << "ff33" << 1 << "下一级分类" << QStringList({"北京市", "北京市区"});
    QTest::newRow("down to a class without subclasses") << "ff231" << 1 << "下一级分类" << QStringList({"蒙古"});
    QTest::newRow("up from a subclass row") << "ff231" << 1 << "上一级分类" << asia;
    QTest::newRow("up from the head row") << "ff231" << 0 << "上一级分类" << QStringList({"世界", "亚洲"});
    QTest::newRow("up in table 3") << "ff33" << 2 << "上一级分类" << QStringList({"华北地区"});
    QTest::newRow("up at the top changes nothing") << "ff23" << 0 << "上一级分类" << asia;
    // "定位" finds the row's class in the row's own table.
    QTest::newRow("locate in table 3") << "ff33" << 1 << "定位" << QStringList({"北京市", "北京市区"});
    QTest::newRow("locate in table 2") << "ff23" << 1 << "定位" << QStringList({"东亚", "蒙古", "日本"});
    QTest::newRow("locate a class of the first level")
        << "ff33" << 0 << "定位" << QStringList({"华北地区", "北京市", "天津市"});
}

void TestGridMenu::commandsOnAuxiliaryRows()
{
    QFETCH(QString, node);
    QFETCH(int, currentRow);
    QFETCH(QString, command);
    QFETCH(QStringList, names);

    guitest::ProgramDir dir(QString::fromUtf8(kAuxiliary));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    guitest::App app(dir.path());
    BrowserWindow *browser = app.openBrowser();
    QVERIFY(browser);
    // Tree nodes below the first level come from the drill-down.
    QString missing;
    QVERIFY2(drillDownTo(browser, node, &missing), qPrintable(missing));
    GridView *grid = browser->classGrid();
    QVERIFY(gridtest::rows(grid) > currentRow);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, currentRow));
    QCOMPARE(gridtest::currentRow(grid), currentRow);
    guitest::resetMessages();

    if (command == QStringLiteral("双击")) {
        // The events a real double-click sends: press, release, double-click, release.
        const QPoint at = cellCentre(grid, currentRow, 0);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    } else {
        MenuAnswer answer(command);
        rightClickRow(grid, currentRow);
        QVERIFY(answer.seen().shown);
    }
    QCOMPARE(column(grid, 1), names);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestGridMenu::exportWritesTheCurrentRowsBranch_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("node");      // the tree node whose family is shown
    QTest::addColumn<int>("currentRow");    // the row clicked with the left button first (from 0)
    QTest::addColumn<bool>("chosen");       // a file is chosen in the dialog
    QTest::addColumn<QString>("name");      // the name of the file chosen
    QTest::addColumn<QStringList>("codes"); // the codes written, below the head row
    QTest::addColumn<QString>("suggested"); // the file name the dialog is offered

    const QStringList a1{"A1", "A11", "A111", "A12"};
    QTest::newRow("a subclass row") << kFamilies << "A" << 1 << true << "本类.xlsx" << a1 << "A1.xlsx";
    QTest::newRow("the head row, as CSV") << kFamilies << "A1" << 0 << true << "本类.csv" << a1 << "A1.xlsx";
    QTest::newRow("a row of auxiliary table 2")
        << kAuxiliary << "ff23" << 1 << true << "本类.xlsx" << QStringList{"31", "311", "313"} << "31.xlsx";
    QTest::newRow("a first-table row") << kFamilies << "ff1-0" << 0 << true << "本类.xlsx" << QStringList{"-0"}
                                       << "-0.xlsx";
    QTest::newRow("dialog cancelled") << kFamilies << "A" << 1 << false << "本类.xlsx" << QStringList{} << "A1.xlsx";
}

void TestGridMenu::exportWritesTheCurrentRowsBranch()
{
    QFETCH(QString, fixture);
    QFETCH(QString, node);
    QFETCH(int, currentRow);
    QFETCH(bool, chosen);
    QFETCH(QString, name);
    QFETCH(QStringList, codes);
    QFETCH(QString, suggested);

    GridSession session(fixture, node, currentRow);
    OPEN_SESSION(session);
    BrowserWindow *browser = session.w;
    GridView *grid = session.grid();

    QTemporaryDir out;
    const QString file = out.filePath(name);
    QString offered;
    browser->exportFileChooser = [&](const QString &start) {
        offered = start;
        return chosen ? file : QString();
    };
    MenuAnswer answer(QStringLiteral("导出本类及下位类…"));
    rightClickRow(grid, currentRow);
    QVERIFY(answer.seen().shown);
    QCOMPARE(QFileInfo(offered).fileName(), suggested);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(!QGuiApplication::overrideCursor());
    if (!chosen) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    // The name's extension picks the format.
    if (name.endsWith(QLatin1String(".xlsx"))) {
        const xlsxread::Sheet sheet = xlsxread::read(file);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.column(0), codes);
        return;
    }
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF分类号,"));
    QStringList written;
    for (const QByteArray &line : bytes.split('\n').mid(1))
        if (!line.isEmpty())
            written << QString::fromUtf8(line.left(line.indexOf(',')));
    QCOMPARE(written, codes);
}

// The export says it cannot write there, and the FIFO is still a FIFO.
void TestGridMenu::exportOntoAFifoIsRefused()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFOs (its device names: test_savefile)");
#else
    GridSession session(kFamilies, QStringLiteral("A"), 1);
    OPEN_SESSION(session);
    BrowserWindow *browser = session.w;
    GridView *grid = session.grid();

    QTemporaryDir out;
    const QString fifo = out.filePath(QStringLiteral("<b>管道<i>.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    browser->exportFileChooser = [&](const QString &) { return fifo; };
    MenuAnswer answer(QStringLiteral("导出本类及下位类…"));
    rightClickRow(grid, 1);
    QVERIFY(answer.seen().shown);
    QCOMPARE(guitest::messages().size(), 1);
    QVERIFY2(guitest::lastMessage().startsWith(QStringLiteral("无法导出：") + fifo),
             qPrintable(guitest::lastMessage()));
    QVERIFY(!QGuiApplication::overrideCursor());
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 1);
#endif
}

// The save dialog opens in the documents folder, then in the folder last
// written to; never in one that is gone, nor in the program's own folder (an
// installed program's folder is no place for the user's files).
void TestGridMenu::exportDialogOpensInTheUsersFolders()
{
    // The user's settings and folders of this test's own.
    QTemporaryDir config;
    QTemporaryDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString documents = home.filePath(QStringLiteral("文档"));
    const QString exports = home.filePath(QStringLiteral("导出"));
    QVERIFY(QDir().mkpath(documents) && QDir().mkpath(exports));
    QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    dirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);

    GridSession session(kFamilies, QStringLiteral("A"), 1);
    OPEN_SESSION(session);
    BrowserWindow *browser = session.w;
    GridView *grid = session.grid();

    QString offered;
    QString answer;
    browser->exportFileChooser = [&](const QString &start) {
        offered = start;
        return answer;
    };
    // The folder the dialog was offered when A1 was exported to file ("": cancelled).
    const auto startFor = [&](const QString &file) {
        offered.clear();
        answer = file;
        MenuAnswer menu(QStringLiteral("导出本类及下位类…"));
        rightClickRow(grid, 1);
        return menu.seen().shown ? QFileInfo(offered).absolutePath() : QStringLiteral("no menu");
    };

    QCOMPARE(startFor(QDir(exports).filePath(QStringLiteral("本类.xlsx"))), documents);
    QVERIFY(QFile::exists(QDir(exports).filePath(QStringLiteral("本类.xlsx"))));
    QCOMPARE(startFor(QString()), exports);
    QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("A1.xlsx"));
    // A write that failed is no folder to go back to.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("folder.xlsx")));
    QCOMPARE(startFor(home.filePath(QStringLiteral("folder.xlsx"))), exports);
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(startFor(QString()), exports);
    // The folder gone: the documents folder again.
    QVERIFY(QDir(exports).removeRecursively());
    QCOMPARE(startFor(QString()), documents);
    // The program's own folder, even when it was kept.
    windowstate::keepDialogFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("x.xlsx")));
    QCOMPARE(startFor(QString()), documents);
    // No documents folder: the home folder.
    QVERIFY(QDir(documents).removeRecursively());
    QCOMPARE(startFor(QString()), QDir::homePath());
    QCOMPARE(guitest::messages().size(), 1);
}

QTEST_MAIN(TestGridMenu)
#include "test_gridmenu.moc"
