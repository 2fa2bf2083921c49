// Loading a class's subclasses into the tree on double-click or Enter.
#include "gridtest.h"
#include "guitest.h"

#include "browser/browserwindow.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/treeview.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>

using namespace velmora;

namespace {

// The browser window open on tests/fixtures/drilldown_classes.tsv. Q/P/Q9 is a
// branch where a level was loaded by code prefix: Q95 and Q95.2 name Q9 as their
// parent. K has a hidden, a numeric and a located subclass. W has enough
// subclasses (W01..W40) to need scrolling. Tables 2 and 3 both use 3 and 31.
// Z, Z1, Z11, ... is a chain seventeen levels deep.
struct Session : guitest::BrowserSession
{
    explicit Session(const QString &tweakSql = {})
        : BrowserSession(guitest::readFixture(QStringLiteral("drilldown_classes.tsv")), tweakSql)
    {}
};

QPoint nodeCentre(TreeView *tree, const QModelIndex &node)
{
    tree->ensureVisible(node);
    return tree->visualRect(node).center();
}

// What the platform delivers for a double-click: press, release, double-click, release.
void doubleClickNode(TreeView *tree, const QModelIndex &node)
{
    const QPoint pos = nodeCentre(tree, node);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
}

// Selects a node the way a user does, then presses and releases Enter.
void enterOnNode(TreeView *tree, const QModelIndex &node, Qt::KeyboardModifiers modifiers = {})
{
    tree->selectIndex(node);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return, modifiers);
}

bool fullyShown(TreeView *tree, const QModelIndex &node)
{
    const QRect r = tree->visualRect(node);
    return r.isValid() && tree->viewport()->rect().contains(r);
}

QStringList gridCodes(GridView *grid)
{
    return gridtest::column(grid, 0);
}

bool pointerIsNormal()
{
    return !busypointer::isBusy() && QGuiApplication::overrideCursor() == nullptr;
}

} // namespace

class TestDrillDown : public QObject
{
    Q_OBJECT

private slots:
    void guardKeepsPrefixLoadedClassesOut_data();
    void guardKeepsPrefixLoadedClassesOut();
    void levelOneGuardScansLevelOneNodes();
    void subclassesArriveInCodeOrderAndShow();
    void newLevelFollowsStoredLevel();
    void subclassesTheTreeRefuses();
    void classWithoutSubclassesChangesNothing();
    void nodeWithChildrenIsOnlyOpenedOrClosed();
    void enterLoadsWithAnyModifier_data();
    void enterLoadsWithAnyModifier();
    void enterOnNodeWithChildrenAddsNothing();
    void otherKeysDoNothing();
    void rootsAndTablesAreNoClass_data();
    void rootsAndTablesAreNoClass();
    void enterThatClosesABoxDoesNotRunAgain();
    void auxiliaryTableThreeLevelsDeep();
    void levelsBeyondTheIconList();
    void levelAtTheTopOfTheRange();
    void quoteInsideACode();
    void databaseGoneIsReportedAsNoClass();
};

void TestDrillDown::guardKeepsPrefixLoadedClassesOut_data()
{
    QTest::addColumn<QStringList>("siblings"); // loaded below P together with Q9
    QTest::addColumn<QStringList>("children"); // Q9's children afterwards

    QTest::newRow("Q95 beside Q9") << QStringList({"Q9", "Q95"}) << QStringList({"Q91", "Q94"});
    QTest::newRow("Q9 alone") << QStringList({"Q9"}) << QStringList({"Q91", "Q94", "Q95", "Q95.2"});
}

void TestDrillDown::guardKeepsPrefixLoadedClassesOut()
{
    QFETCH(QStringList, siblings);
    QFETCH(QStringList, children);
    Session s;
    OPEN_SESSION(s);
    guitest::addLevel(s.model(), QStringLiteral("Q"), {QStringLiteral("P")}, 2);
    guitest::addLevel(s.model(), QStringLiteral("P"), siblings, 3);
    QModelIndex q9 = s.node(QStringLiteral("Q9"));

    doubleClickNode(s.tree(), q9);

    QCOMPARE(guitest::childKeys(q9), children);
    for (QModelIndex c : guitest::children(q9)) {
        QCOMPARE(guitest::level(c), 4);
        QCOMPARE(guitest::icon(c), QStringLiteral("level 4"));
    }
    QCOMPARE(guitest::text(s.node(QStringLiteral("Q91"))), QStringLiteral("Q91 九一"));
    if (siblings.contains(QStringLiteral("Q95"))) {
        // Q95 stays where the level load put it; Q95.2 is kept out.
        QCOMPARE(guitest::key(s.node(QStringLiteral("Q95")).parent()), QStringLiteral("P"));
        QVERIFY(!s.node(QStringLiteral("Q95.2")).isValid());
    }
    QVERIFY(s.tree()->isExpanded(q9));
    QVERIFY(fullyShown(s.tree(), s.node(children.last())));
    // The click before the double-click shows Q9's family.
    QCOMPARE(gridCodes(s.w->classGrid()), QStringList({"Q9", "Q91", "Q94", "Q95", "Q95.2"}));
    QCOMPARE(s.tree()->selectedIndex(), q9);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::levelOneGuardScansLevelOneNodes()
{
    // A and AB are both level-1 classes; AB1 names A as its parent.
    Session s;
    OPEN_SESSION(s);
    enterOnNode(s.tree(), s.node(QStringLiteral("A")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("A"))), QStringList({"A1"}));
    QVERIFY(!s.node(QStringLiteral("AB1")).isValid());
    QVERIFY(guitest::messages().isEmpty());
}

void TestDrillDown::subclassesArriveInCodeOrderAndShow()
{
    Session s;
    OPEN_SESSION(s);
    QModelIndex w = s.node(QStringLiteral("W"));
    doubleClickNode(s.tree(), w);

    QStringList expected;
    for (int i = 1; i <= 40; ++i)
        expected << QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(guitest::childKeys(w), expected);
    QVERIFY(s.tree()->isExpanded(w));
    // The last one is scrolled into view; the first has gone out of it.
    QVERIFY(fullyShown(s.tree(), s.node(QStringLiteral("W40"))));
    QVERIFY(!fullyShown(s.tree(), s.node(QStringLiteral("W01"))));
    QCOMPARE(s.tree()->selectedIndex(), w);
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::newLevelFollowsStoredLevel()
{
    // TP3 is stored at level 3 but stands in the tree with the tag 7.
    Session s;
    OPEN_SESSION(s);
    guitest::addLevel(s.model(), QStringLiteral("T"), {QStringLiteral("TP3")}, 7);
    doubleClickNode(s.tree(), s.node(QStringLiteral("TP3")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("TP3"))), QStringList({"TP31", "TP33"}));
    QCOMPARE(guitest::level(s.node(QStringLiteral("TP31"))), 4);
    QCOMPARE(guitest::icon(s.node(QStringLiteral("TP33"))), QStringLiteral("level 4"));
}

void TestDrillDown::subclassesTheTreeRefuses()
{
    // K1 is hidden and still loaded; "12" reads as a number; K2 was placed
    // elsewhere by a locate.
    Session s;
    OPEN_SESSION(s);
    guitest::addLevel(s.model(), QStringLiteral("T"), {QStringLiteral("K2")}, 2);
    doubleClickNode(s.tree(), s.node(QStringLiteral("K")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("K"))), QStringList({"K1", "K3"}));
    QCOMPARE(guitest::key(s.node(QStringLiteral("K2")).parent()), QStringLiteral("T"));
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::classWithoutSubclassesChangesNothing()
{
    Session s;
    OPEN_SESSION(s);
    guitest::addLevel(s.model(), QStringLiteral("T"), {QStringLiteral("TP31")}, 4);
    const int count = s.model()->nodeCount();
    doubleClickNode(s.tree(), s.node(QStringLiteral("TP31")));
    QCOMPARE(s.model()->nodeCount(), count);
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::nodeWithChildrenIsOnlyOpenedOrClosed()
{
    Session s;
    OPEN_SESSION(s);
    QModelIndex t = s.node(QStringLiteral("T"));
    doubleClickNode(s.tree(), t);
    QCOMPARE(guitest::childKeys(t), QStringList({"TB", "TP"}));
    QVERIFY(s.tree()->isExpanded(t));
    const int count = s.model()->nodeCount();

    // Drilling again finds children: the tree only closes and reopens the node.
    doubleClickNode(s.tree(), t);
    QCOMPARE(s.model()->nodeCount(), count);
    QVERIFY(!s.tree()->isExpanded(t));
    doubleClickNode(s.tree(), t);
    QCOMPARE(s.model()->nodeCount(), count);
    QVERIFY(s.tree()->isExpanded(t));
    QVERIFY(guitest::messages().isEmpty());
}

void TestDrillDown::enterLoadsWithAnyModifier_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::newRow("plain") << int(Qt::NoModifier);
    QTest::newRow("shift") << int(Qt::ShiftModifier);
    QTest::newRow("ctrl") << int(Qt::ControlModifier);
    QTest::newRow("alt") << int(Qt::AltModifier);
}

void TestDrillDown::enterLoadsWithAnyModifier()
{
    QFETCH(int, modifiers);
    Session s;
    OPEN_SESSION(s);
    QModelIndex t = s.node(QStringLiteral("T"));
    s.tree()->selectIndex(t);
    s.tree()->setFocus();

    // Pressing alone does nothing; the release drills.
    QTest::keyPress(s.tree(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(guitest::children(t).size()), 0);
    QTest::keyRelease(s.tree(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(guitest::childKeys(t), QStringList({"TB", "TP"}));
    QVERIFY(s.tree()->isExpanded(t));
    // No click happened: the grid still holds only its header.
    QCOMPARE(gridtest::rows(s.w->classGrid()), 0);
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::enterOnNodeWithChildrenAddsNothing()
{
    Session s;
    OPEN_SESSION(s);
    // T shows only TB, as if the rest of its level had not been loaded.
    guitest::addLevel(s.model(), QStringLiteral("T"), {QStringLiteral("TB")}, 2);
    enterOnNode(s.tree(), s.node(QStringLiteral("T")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("T"))), QStringList({"TB"}));
    QVERIFY(guitest::messages().isEmpty());

    // The lookup still runs: a node whose class is unknown is reported.
    guitest::addLevel(s.model(), QStringLiteral("BaseClass"), {QStringLiteral("ZZ")}, 1);
    guitest::addLevel(s.model(), QStringLiteral("ZZ"), {QStringLiteral("ZZ1")}, 2);
    enterOnNode(s.tree(), s.node(QStringLiteral("ZZ")));
    QCOMPARE(guitest::lastMessage(), QStringLiteral("没有找到该分类的信息！"));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("ZZ"))), QStringList({"ZZ1"}));
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::otherKeysDoNothing()
{
    Session s;
    OPEN_SESSION(s);
    s.tree()->expand(s.node(QStringLiteral("BaseClass")));
    QModelIndex a = s.node(QStringLiteral("A"));
    s.tree()->selectIndex(a);
    s.tree()->setFocus();
    const int count = s.model()->nodeCount();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Right})
        QTest::keyClick(s.tree(), key);
    QCOMPARE(s.model()->nodeCount(), count);
    QCOMPARE(gridtest::rows(s.w->classGrid()), 0); // arrow keys do not refresh the grid
    QVERIFY(guitest::messages().isEmpty());
}

void TestDrillDown::rootsAndTablesAreNoClass_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("doubleClick");

    QTest::newRow("Enter on the main root") << "BaseClass" << false;
    QTest::newRow("Enter on the auxiliary root") << "ffclass" << false;
    QTest::newRow("Enter on a table") << "ff2" << false;
    QTest::newRow("Enter on an empty table") << "ff5" << false;
    QTest::newRow("double-click on an empty table") << "ff5" << true;
}

void TestDrillDown::rootsAndTablesAreNoClass()
{
    QFETCH(QString, key);
    QFETCH(bool, doubleClick);
    Session s;
    OPEN_SESSION(s);
    QModelIndex node = s.node(key);
    const QStringList before = guitest::childKeys(node);
    if (doubleClick)
        doubleClickNode(s.tree(), node);
    else
        enterOnNode(s.tree(), node);

    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QCOMPARE(box.text, QStringLiteral("没有找到该分类的信息！"));
    QCOMPARE(box.caption, QStringLiteral("操作提示"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(guitest::childKeys(node), before);
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::enterThatClosesABoxDoesNotRunAgain()
{
    Session s;
    OPEN_SESSION(s);
    s.tree()->selectIndex(s.node(QStringLiteral("BaseClass")));
    s.tree()->setFocus();

    // Each box is closed as a person does it: Enter goes down on the box, and
    // comes up once the box is gone, on the tree below it.
    MessageBox::setAutoAnswer(false);
    const auto restore = qScopeGuard([] { MessageBox::setAutoAnswer(true); });
    int boxes = 0;
    QPointer<QWidget> lastBox;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || box == lastBox)
            return;
        lastBox = box;
        ++boxes;
        QTest::keyPress(box, Qt::Key_Return);
        if (boxes == 1)
            QTimer::singleShot(0, s.tree(), [&] { QTest::keyRelease(s.tree(), Qt::Key_Return); });
    });
    poll.start();

    QTest::keyClick(s.tree(), Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(boxes, 1);
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::messages().first().text, QStringLiteral("没有找到该分类的信息！"));

    // A key stroke of its own still drills.
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(boxes, 2);
}

void TestDrillDown::auxiliaryTableThreeLevelsDeep()
{
    Session s;
    OPEN_SESSION(s);
    GridView *grid = s.w->classGrid();

    struct Step
    {
        const char *key;
        const char *child;
        const char *text;
        int level;
        QStringList family;
    };
    const Step steps[] = {
        {"ff23", "ff231", "31 东亚", 2, {"3", "31"}},
        {"ff231", "ff2311", "311 中国", 3, {"31", "311"}},
        {"ff2311", "ff23111", "3111 华北", 4, {"311", "3111"}},
        // The same codes in table 3 get keys of their own.
        {"ff33", "ff331", "31 辽宁省", 2, {"3", "31"}},
    };
    for (const Step &step : steps) {
        QModelIndex node = s.node(QString::fromUtf8(step.key));
        QVERIFY2(node.isValid(), step.key);
        doubleClickNode(s.tree(), node);
        QCOMPARE(guitest::childKeys(node), QStringList({QString::fromUtf8(step.child)}));
        const QModelIndex child = guitest::children(node).value(0);
        QCOMPARE(guitest::text(child), QString::fromUtf8(step.text));
        QCOMPARE(guitest::level(child), step.level);
        QCOMPARE(guitest::icon(child), QStringLiteral("level %1").arg(step.level));
        QVERIFY(fullyShown(s.tree(), child));
        // The click before it showed the class of that table with its subclasses.
        QCOMPARE(gridCodes(grid), step.family);
        QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    }
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::levelsBeyondTheIconList()
{
    Session s;
    OPEN_SESSION(s);
    const QString level15 = QStringLiteral("Z") + QString(14, QLatin1Char('1'));
    guitest::addLevel(s.model(), QStringLiteral("Z"), {level15}, 15);

    doubleClickNode(s.tree(), s.node(level15));
    QModelIndex level16 = s.node(level15 + QLatin1Char('1'));
    QVERIFY(level16.isValid());
    QCOMPARE(guitest::level(level16), 16);
    QCOMPARE(guitest::icon(level16), QStringLiteral("level 15"));

    doubleClickNode(s.tree(), level16);
    QModelIndex level17 = s.node(level15 + QStringLiteral("11"));
    QVERIFY(level17.isValid());
    QCOMPARE(guitest::level(level17), 17);
    QCOMPARE(guitest::icon(level17), QStringLiteral("level 15"));
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDrillDown::levelAtTheTopOfTheRange()
{
    // A file made elsewhere stores TP3 at the largest level a number can hold.
    Session s(QStringLiteral("UPDATE B_C SET b_c_clay = 2147483647 WHERE b_c_ccod = 'TP3'"));
    OPEN_SESSION(s);
    guitest::addLevel(s.model(), QStringLiteral("T"), {QStringLiteral("TP3")}, 7);
    doubleClickNode(s.tree(), s.node(QStringLiteral("TP3")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("TP3"))), QStringList({"TP31", "TP33"}));
    QCOMPARE(guitest::level(s.node(QStringLiteral("TP31"))), std::numeric_limits<int>::max());
    QCOMPARE(guitest::icon(s.node(QStringLiteral("TP31"))), QStringLiteral("level 15"));
    QVERIFY(guitest::messages().isEmpty());
}

void TestDrillDown::quoteInsideACode()
{
    Session s;
    OPEN_SESSION(s);
    doubleClickNode(s.tree(), s.node(QStringLiteral("X'K")));
    QCOMPARE(guitest::childKeys(s.node(QStringLiteral("X'K"))), QStringList({"X'K1"}));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestDrillDown::databaseGoneIsReportedAsNoClass()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QFile::rename(s.dir.dataFile(), s.dir.dataFile() + QStringLiteral(".gone")));
    enterOnNode(s.tree(), s.node(QStringLiteral("T")));
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("没有找到该分类的信息！"));
    QCOMPARE(int(guitest::children(s.node(QStringLiteral("T"))).size()), 0);
    QVERIFY(pointerIsNormal());
}

QTEST_MAIN(TestDrillDown)
#include "test_drilldown.moc"
