// The class grid and the notes pane: what a click on the tree, a click or
// double-click on a grid row and "one level up" show.
#include "gridtest.h"
#include "guitest.h"

#include "clc/classtreemodel.h"

#include "browser/browserwindow.h"
#include "clc/classindex.h"
#include "clc/classtablemodel.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace velmora;

namespace {

const QColor kHighlight(252, 149, 114);
const QString kLead = QStringLiteral("出现意外错误！详细信息如下：\r\n");

using guitest::execSql;

// The browser window open on tests/fixtures/detailview_classes.tsv: a main-table
// branch four levels deep with a hidden class, a class whose code holds a quote,
// and auxiliary tables 2 and 3 that both use the codes 3 and 31.
struct Session : guitest::BrowserSession
{
    explicit Session(const QString &tweakSql = {})
        : BrowserSession(guitest::readFixture(QStringLiteral("detailview_classes.tsv")), tweakSql)
    {}
};

// A class node below the main root, as a level load would add it.
bool addClassNode(velmora::ClassTreeModel *model, const QString &key, int level)
{
    return model->addClass(model->mainRoot(), {key, key, QStringLiteral("类"), level}).index.isValid();
}

void clickNode(TreeView *tree, const QModelIndex &node)
{
    tree->ensureVisible(node);
    // The part of the node's row in view: a very long node reaches beyond it.
    const QRect row = tree->visualRect(node).intersected(tree->viewport()->rect());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
}

// Rows count from 0.
QPoint cellCentre(GridView *grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

void clickRow(GridView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, 0));
}

// What the platform delivers for a double-click: press, release, double-click, release.
void doubleClickAt(QWidget *viewport, QPoint pos)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
}

void doubleClickRow(GridView *grid, int row)
{
    doubleClickAt(grid->viewport(), cellCentre(grid, row, 0));
}

using gridtest::column;
using gridtest::highlighted;

// Everything a load may change, to tell whether an action left the view alone.
QString viewSnapshot(const Session &s)
{
    QStringList state{QString::number(gridtest::rows(s.grid())), QString::number(gridtest::currentRow(s.grid()))};
    for (int c = 0; c < gridtest::columns(s.grid()); ++c)
        state << gridtest::header(s.grid(), c) << column(s.grid(), c);
    state << s.pane()->text();
    return state.join(QLatin1Char('|'));
}

// One mark per character of the pane: 'B' bold and blue, 'b' bold only,
// 'c' blue only, '.' neither.
QString paneMarks(RichTextBox *pane)
{
    QTextCursor cursor(pane->document());
    QString marks;
    const int n = pane->document()->characterCount() - 1;
    for (int i = 1; i <= n; ++i) {
        cursor.setPosition(i);
        const QTextCharFormat f = cursor.charFormat();
        const bool bold = f.fontWeight() > QFont::Normal;
        const bool blue = f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() == QColor(0, 0, 255);
        marks += bold && blue ? QLatin1Char('B') : bold ? QLatin1Char('b') : blue ? QLatin1Char('c') : QLatin1Char('.');
    }
    return marks;
}

QString expectedMarks(const QString &code, const QString &name)
{
    return QString(3, QLatin1Char('.')) + QString(code.size(), QLatin1Char('B'))
           + QString(3 + name.size(), QLatin1Char('.'));
}

bool pointerIsNormal()
{
    return !busypointer::isBusy() && QGuiApplication::overrideCursor() == nullptr;
}

} // namespace

class TestDetailView : public QObject
{
    Q_OBJECT

private slots:
    void clickOnClassListsItsFamily();
    void familyOfNode_data();
    void familyOfNode();
    void rootsAndTablesChangeNothing_data();
    void rootsAndTablesChangeNothing();
    void rowClickUpdatesPaneOnly();
    void doubleClickShowsRowFamily();
    void notesAndTermsUnderTheClass();
    void paddedCodeIsTrimmedInPaneOnly();
    void hugeNameIsShownCut();
    void nothingFoundLeavesHeaderOnly();
    void guardsStopQuietly_data();
    void guardsStopQuietly();
    void trappedErrors_data();
    void trappedErrors();
    void oneLevelUp_data();
    void oneLevelUp();
};

void TestDetailView::clickOnClassListsItsFamily()
{
    Session s;
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));

    GridView *grid = s.grid();
    QCOMPARE(gridtest::rows(grid), 3);
    QCOMPARE(gridtest::columns(grid), 4);
    QCOMPARE(column(grid, 0), QStringList({"T", "TB", "TP"}));
    QCOMPARE(column(grid, 1), QStringList({QStringLiteral("工业技术"), QStringLiteral("一般工业技术"),
                                           QStringLiteral("自动化技术、计算机技术")}));
    QCOMPARE(column(grid, 2), QStringList({"1", "2", "2"}));
    QCOMPARE(column(grid, 3), QStringList({"", "", ""}));
    QCOMPARE(gridtest::header(grid, 0), QStringLiteral(" 分类号"));
    QCOMPARE(gridtest::header(grid, 3), QStringLiteral("编号"));
    QCOMPARE(QList<int>({grid->columnTwips(0), grid->columnTwips(1), grid->columnTwips(2), grid->columnTwips(3)}),
             QList<int>({1000, 3800, 500, 0}));
    QCOMPARE(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The first row is highlighted across all four columns, and nothing else is.
    QCOMPARE(grid->rowHighlightRole(), int(velmora::ClassTableModel::HighlightRole));
    QCOMPARE(grid->rowHighlightColor(), kHighlight);
    for (int r = 0; r < gridtest::rows(grid); ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(highlighted(grid, r, c), r == 0);
    // The head is current, on its hidden number cell.
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 3));

    QCOMPARE(s.pane()->text(), QStringLiteral("   T   工业技术"));
    QCOMPARE(paneMarks(s.pane()), expectedMarks("T", QStringLiteral("工业技术")));
    QCOMPARE(s.pane()->selectionStart(), 4);
    QCOMPARE(s.pane()->selectionLength(), 0);

    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
    QCOMPARE(int(guitest::children(s.node(QStringLiteral("T"))).size()), 0); // the tree itself is left alone
}

void TestDetailView::familyOfNode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("level"); // > 0: add the node below the main root first
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("hidden subclass is listed") << "TP3" << 3 << QStringList({"TP3", "TP31", "TP33"});
    QTest::newRow("class without subclasses") << "TP312" << 5 << QStringList({"TP312"});
    QTest::newRow("quote inside a code") << "X'K" << 0 << QStringList({"X'K", "X'K1"});
    // An auxiliary class: the class of that table only, and its own subclasses.
    QTest::newRow("auxiliary first level") << "ff23" << 0 << QStringList({"3", "31"});
    QTest::newRow("auxiliary second level") << "ff231" << 2 << QStringList({"31", "311"});
    QTest::newRow("same codes in table 3") << "ff33" << 0 << QStringList({"3", "31"});
}

void TestDetailView::familyOfNode()
{
    QFETCH(QString, key);
    QFETCH(int, level);
    QFETCH(QStringList, codes);
    Session s;
    OPEN_SESSION(s);
    if (level > 0)
        QVERIFY(addClassNode(s.model(), key, level));
    clickNode(s.tree(), s.node(key));

    QCOMPARE(column(s.grid(), 0), codes);
    QVERIFY(highlighted(s.grid(), 0, 0));
    QVERIFY(highlighted(s.grid(), 0, 3));
    QCOMPARE(s.pane()->text(),
             QStringLiteral("   ") + codes.first() + QStringLiteral("   ") + gridtest::cell(s.grid(), 0, 1));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(pointerIsNormal());
}

void TestDetailView::rootsAndTablesChangeNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("main root") << "BaseClass";
    QTest::newRow("auxiliary root") << "ffclass";
    QTest::newRow("table with classes") << "ff2";
    QTest::newRow("empty table") << "ff5";
}

void TestDetailView::rootsAndTablesChangeNothing()
{
    QFETCH(QString, key);
    Session s;
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));
    const QString before = viewSnapshot(s);

    clickNode(s.tree(), s.node(key));
    QCOMPARE(guitest::key(s.tree()->selectedIndex()), key);
    QCOMPARE(viewSnapshot(s), before);
    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDetailView::rowClickUpdatesPaneOnly()
{
    Session s;
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));

    clickRow(s.grid(), 2);
    QCOMPARE(gridtest::currentRow(s.grid()), 2);
    const QString name = QStringLiteral("自动化技术、计算机技术");
    QCOMPARE(s.pane()->text(), QStringLiteral("   TP   ") + name);
    QCOMPARE(paneMarks(s.pane()), expectedMarks("TP", name));
    // The highlight stays on the first row until the next load.
    QVERIFY(highlighted(s.grid(), 0, 0));
    QVERIFY(!highlighted(s.grid(), 2, 0));
    QCOMPARE(column(s.grid(), 0), QStringList({"T", "TB", "TP"}));

    // Moving the current row with the keyboard leaves the pane as it is.
    s.grid()->setFocus();
    QTest::keyClick(s.grid(), Qt::Key_Up);
    QCOMPARE(s.pane()->text(), QStringLiteral("   TP   ") + name);
    QVERIFY(guitest::messages().isEmpty());
}

// The notes and subject terms a file holds show under code and name, each line
// of the notes on its own line; a code used in two tables shows its own
// table's, read from the file before the class index is at hand and from the
// index after.
void TestDetailView::notesAndTermsUnderTheClass()
{
    Session s(
        QStringLiteral("update b_c set b_c_ctex = '  见TP3。\r\n\r\n 依总论复分表分。 ', b_c_ctit = '自动化；计算机'"
                       " where b_c_ccod = 'T';"
                       "update b_c set b_c_ctex = '东亚各国' where b_c_ccod = '31' and b_c_cclass = 'ff2';"
                       "update b_c set b_c_ctit = '辽宁' where b_c_ccod = '31' and b_c_cclass = 'ff3';"));
    OPEN_SESSION(s);
    const QString t = QStringLiteral("   T   工业技术\n\n注释：见TP3。\n依总论复分表分。\n\n主题词：自动化；计算机");
    for (const bool indexReady : {false, true}) {
        // Without an index at hand the first pane is read from the file.
        if (indexReady)
            QVERIFY(guitest::classIndex().current());
        else
            guitest::classIndex().release();
        clickNode(s.tree(), s.node(QStringLiteral("T")));
        QCOMPARE(s.pane()->text(), t);
        // The code alone is marked; what comes below is plain.
        const QString marks = paneMarks(s.pane());
        const QString head = expectedMarks("T", QStringLiteral("工业技术"));
        QCOMPARE(marks, head + QString(marks.size() - head.size(), QLatin1Char('.')));
        clickNode(s.tree(), s.node(QStringLiteral("ff23")));
        clickRow(s.grid(), 1);
        QCOMPARE(s.pane()->text(), QStringLiteral("   31   东亚\n\n注释：东亚各国"));
        clickNode(s.tree(), s.node(QStringLiteral("ff33")));
        clickRow(s.grid(), 1);
        QCOMPARE(s.pane()->text(), QStringLiteral("   31   辽宁省\n\n主题词：辽宁"));
        // A class without either shows code and name alone.
        clickNode(s.tree(), s.node(QStringLiteral("A")));
        QCOMPARE(s.pane()->text(), QStringLiteral("   A   马克思主义、列宁主义、毛泽东思想、邓小平理论"));
    }
    QVERIFY(guitest::messages().isEmpty());
}

void TestDetailView::doubleClickShowsRowFamily()
{
    Session s;
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));

    doubleClickRow(s.grid(), 2);
    QCOMPARE(column(s.grid(), 0), QStringList({"TP", "TP3"}));
    QCOMPARE(gridtest::currentRow(s.grid()), 0);
    QVERIFY(highlighted(s.grid(), 0, 2));
    QVERIFY(!highlighted(s.grid(), 1, 2));
    QCOMPARE(s.pane()->text(), QStringLiteral("   TP   自动化技术、计算机技术"));

    doubleClickRow(s.grid(), 1);
    QCOMPARE(column(s.grid(), 0), QStringList({"TP3", "TP31", "TP33"}));

    // The first row is the family head: the same family again.
    doubleClickRow(s.grid(), 0);
    QCOMPARE(column(s.grid(), 0), QStringList({"TP3", "TP31", "TP33"}));
    QCOMPARE(s.pane()->text(), QStringLiteral("   TP3   计算技术、计算机技术"));

    QVERIFY(guitest::messages().isEmpty());
    QVERIFY(pointerIsNormal());
}

void TestDetailView::paddedCodeIsTrimmedInPaneOnly()
{
    // A code stored with blanks around it files first among the subclasses.
    Session s(QStringLiteral("update b_c set b_c_ccod=' TP3  ' where b_c_ccod='TP3'"));
    OPEN_SESSION(s);
    QVERIFY(addClassNode(s.model(), QStringLiteral("TP"), 2));
    clickNode(s.tree(), s.node(QStringLiteral("TP")));

    QCOMPARE(column(s.grid(), 0), QStringList({"TP", " TP3  "}));
    clickRow(s.grid(), 1);
    const QString name = QStringLiteral("计算技术、计算机技术");
    QCOMPARE(s.pane()->text(), QStringLiteral("   TP3   ") + name);
    QCOMPARE(paneMarks(s.pane()), expectedMarks("TP3", name));

    // The double-click takes the cell as it stands: the padded class alone, not
    // the subclasses that name "TP3" as their parent.
    doubleClickRow(s.grid(), 1);
    QCOMPARE(column(s.grid(), 0), QStringList({" TP3  "}));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestDetailView::hugeNameIsShownCut()
{
    // A file made elsewhere gives T a name of a million characters without a
    // break point: tree, grid and pane show its first 4,000 and stay quick.
    Session s(QStringLiteral("update b_c set b_c_cnam = replace(hex(zeroblob(500000)), '0', 'x') "
                             "where b_c_ccod = 'T'"));
    OPEN_SESSION(s);
    const QString shown(4000, QLatin1Char('x'));
    QCOMPARE(guitest::text(s.node(QStringLiteral("T"))), QStringLiteral("T ") + shown);
    clickNode(s.tree(), s.node(QStringLiteral("T")));
    QCOMPARE(column(s.grid(), 1).value(0), shown);
    QCOMPARE(s.pane()->text(), QStringLiteral("   T   ") + shown);
    QVERIFY(guitest::messages().isEmpty());
}

void TestDetailView::nothingFoundLeavesHeaderOnly()
{
    Session s;
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));

    // A node whose class is not in the database.
    QVERIFY(addClassNode(s.model(), QStringLiteral("ZZ"), 1));
    clickNode(s.tree(), s.node(QStringLiteral("ZZ")));
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QCOMPARE(box.text, QStringLiteral("没有找到该分类的信息！"));
    QCOMPARE(box.caption, QStringLiteral("操作提示"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!box.busyPointer); // the hourglass is gone before the box waits on the user
    QCOMPARE(gridtest::rows(s.grid()), 0);
    QCOMPARE(gridtest::columns(s.grid()), 4);
    QCOMPARE(gridtest::header(s.grid(), 3), QStringLiteral("编号"));
    QVERIFY(s.grid()->columnTwips(3) > 0); // sized by its header text alone
    QCOMPARE(s.pane()->text().trimmed(), QString());
    QVERIFY(pointerIsNormal());

    // The same for a grid row whose class has gone from a replaced database.
    clickNode(s.tree(), s.node(QStringLiteral("T")));
    QString error;
    QVERIFY2(execSql(s.dir.dataFile(), QStringLiteral("delete from b_c where b_c_ccod like 'TB%'"), &error),
             qPrintable(error));
    guitest::resetMessages();
    doubleClickRow(s.grid(), 1);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("没有找到该分类子分类的信息！"));
    QCOMPARE(guitest::messages().size(), 1);
    // The user is not kept waiting under an hourglass while the box waits.
    QVERIFY(!guitest::messages().first().busyPointer);
    QCOMPARE(gridtest::rows(s.grid()), 0);
    QVERIFY(s.grid()->columnTwips(3) > 0);
    QVERIFY(pointerIsNormal());
}

void TestDetailView::guardsStopQuietly_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("action");

    QTest::newRow("no node selected") << QString() << "showClassFamily";
    QTest::newRow("grid holds only its header") << QString() << "showRowFamily";
    // T's subclasses below TZ, a node whose class is not in the file: its
    // family is its subclasses alone, in filing order.
    const QString belowTZ = QStringLiteral("; update b_c set b_c_fcode='TZ' where b_c_fcode='T'");
    // TB's code emptied: the first row of the family has an empty code cell.
    QTest::newRow("first row without a code")
        << "update b_c set b_c_ccod='' where b_c_ccod='TB'" + belowTZ << "showRowFamily";
    // TB's code made of blanks: the current row's code trims to nothing.
    QTest::newRow("blank code one level up")
        << "update b_c set b_c_ccod='   ' where b_c_ccod='TB'" + belowTZ << "showParentFamily";
}

void TestDetailView::guardsStopQuietly()
{
    QFETCH(QString, tweak);
    QFETCH(QString, action);
    Session s(tweak);
    OPEN_SESSION(s);
    if (!tweak.isEmpty()) {
        QVERIFY(addClassNode(s.model(), QStringLiteral("TZ"), 2));
        clickNode(s.tree(), s.node(QStringLiteral("TZ")));
        QCOMPARE(column(s.grid(), 0).size(), 2);
        QVERIFY(gridtest::cell(s.grid(), 0, 0).trimmed().isEmpty());
        if (action == QLatin1String("showRowFamily"))
            clickRow(s.grid(), 1); // a row with a code: the guard looks at the first row
    }
    const QString before = viewSnapshot(s);

    if (action == QLatin1String("showClassFamily")) {
        s.tree()->selectIndex(QModelIndex());
        QVERIFY(!s.tree()->selectedIndex().isValid());
        s.w->showClassFamily();
    } else if (action == QLatin1String("showRowFamily")) {
        s.w->showRowFamily();
    } else {
        s.w->showParentFamily();
    }
    QCOMPARE(viewSnapshot(s), before);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(pointerIsNormal());
}

void TestDetailView::trappedErrors_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("fileGone");
    QTest::addColumn<QString>("detail"); // in the description; "" for the data file's path

    QTest::newRow("tree click, file gone") << "tree" << true << QString();
    QTest::newRow("row double-click, file gone") << "row" << true << QString();
    QTest::newRow("one level up, file gone") << "up" << true << QString();
    // The family head's parent code cannot be read.
    QTest::newRow("one level up, parent code missing")
        << "up" << false << QStringLiteral("分类 T 的上级分类号为空值。");
}

void TestDetailView::trappedErrors()
{
    QFETCH(QString, action);
    QFETCH(bool, fileGone);
    QFETCH(QString, detail);
    Session s(fileGone ? QString() : QStringLiteral("update b_c set b_c_fcode=NULL where b_c_ccod='T'"));
    OPEN_SESSION(s);
    clickNode(s.tree(), s.node(QStringLiteral("T")));
    QCOMPARE(column(s.grid(), 0), QStringList({"T", "TB", "TP"}));
    if (action == QLatin1String("row"))
        clickRow(s.grid(), 2); // as the double-click's own first click does
    const QString before = viewSnapshot(s);
    if (fileGone)
        QVERIFY(QFile::rename(s.dir.dataFile(), s.dir.dataFile() + QStringLiteral(".gone")));

    if (action == QLatin1String("tree"))
        clickNode(s.tree(), s.node(QStringLiteral("A")));
    else if (action == QLatin1String("row"))
        doubleClickRow(s.grid(), 2);
    else
        s.w->showParentFamily(); // row 1, T: its parent code is looked up

    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QVERIFY2(box.text.startsWith(kLead), qPrintable(box.text));
    QVERIFY2(box.text.contains(detail.isEmpty() ? s.dir.dataFile() : detail), qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("操作提示"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(pointerIsNormal());
    // The failure came before the grid was emptied.
    QCOMPARE(viewSnapshot(s), before);
}

void TestDetailView::oneLevelUp_data()
{
    QTest::addColumn<QString>("key");       // tree node whose family is shown first
    QTest::addColumn<int>("level");         // > 0: add that node below the main root
    QTest::addColumn<int>("row");           // current row when moving up (from 0)
    QTest::addColumn<QStringList>("codes"); // family shown afterwards; empty: unchanged

    QTest::newRow("subclass row: the head among its siblings") << "TP3" << 3 << 1 << QStringList({"TP", "TP3"});
    QTest::newRow("head row: two levels up") << "TP3" << 3 << 0 << QStringList({"T", "TB", "TP"});
    QTest::newRow("subclass of a main class: the main classes") << "T" << 0 << 2 << QStringList({"A", "T", "X'K"});
    QTest::newRow("main class at the top") << "T" << 0 << 0 << QStringList();
    QTest::newRow("quote inside a code: subclass row") << "X'K" << 0 << 1 << QStringList({"A", "T", "X'K"});
    QTest::newRow("top of an auxiliary table") << "ff23" << 0 << 0 << QStringList();
}

void TestDetailView::oneLevelUp()
{
    QFETCH(QString, key);
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(QStringList, codes);
    Session s;
    OPEN_SESSION(s);
    if (level > 0)
        QVERIFY(addClassNode(s.model(), key, level));
    clickNode(s.tree(), s.node(key));
    if (row != 0)
        clickRow(s.grid(), row);
    QCOMPARE(gridtest::currentRow(s.grid()), row);
    const QString before = viewSnapshot(s);

    s.w->showParentFamily();
    if (codes.isEmpty()) {
        QCOMPARE(viewSnapshot(s), before);
    } else {
        QCOMPARE(column(s.grid(), 0), codes);
        QCOMPARE(gridtest::currentRow(s.grid()), 0);
        QVERIFY(highlighted(s.grid(), 0, 0));
        QCOMPARE(s.grid()->columnTwips(3), 0);
        QCOMPARE(s.pane()->text(),
                 QStringLiteral("   ") + codes.first() + QStringLiteral("   ") + gridtest::cell(s.grid(), 0, 1));
    }
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(pointerIsNormal());
}

QTEST_MAIN(TestDetailView)
#include "test_detailview.moc"
