// Deep classes stay readable: the tree's column reaches the whole text of its
// widest shown node, and the grids' code columns fit every code they list.
#include "search_session.h"

#include "controls/twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

using namespace velmora;

using namespace searchtest;

namespace {

QString deepFixture()
{
    QFile f(QStringLiteral(VELMORA_FIXTURE_DIR "/deep_classes.tsv"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The width the view itself would give its column for the shown nodes, indentation included.
int widestShown(TreeView *tree)
{
    return static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0);
}

QModelIndex selectedIndex(TreeView *tree)
{
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

// The whole picture and text of the selected node lie inside the tree's viewport.
void checkSelectedInView(TreeView *tree)
{
    const QModelIndex index = selectedIndex(tree);
    QVERIFY(index.isValid());
    const QRect rect = tree->visualRect(index);
    QVERIFY2(rect.left() >= 0, qPrintable(QString::number(rect.left())));
    const int right = rect.left() + tree->sizeHintForIndex(index).width();
    QVERIFY2(right <= tree->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(right).arg(tree->viewport()->width())));
}

// The space a cell's text gets: the column less the text margins and the grid line.
int textRoom(GridView *grid, int col)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->columnWidth(col) - 2 * margin - 1;
}

// Every code fits; the code column is at least its given width; the level and
// hidden columns keep theirs; the name column is at most its given width and
// takes no more than the room the others leave; a cut name has its tooltip.
void checkGrid(GridView *grid, const QList<int> &twips)
{
    QVERIFY(gridtest::rows(grid) > 1);
    const QFontMetrics fm(grid->font());
    int widestCode = 0;
    for (const QString &code : gridtest::column(grid, 0)) {
        widestCode = std::max(widestCode, fm.horizontalAdvance(code));
        QVERIFY2(fm.horizontalAdvance(code) <= textRoom(grid, 0), qPrintable(code));
    }
    QVERIFY2(widestCode > twips::toPx(twips[0]), "the fixture's codes need a wider column");
    QVERIFY(grid->columnTwips(0) > twips[0]);
    QVERIFY(grid->columnTwips(1) <= twips[1]);
    QCOMPARE(grid->columnTwips(2), twips[2]);
    if (twips.size() > 3)
        QCOMPARE(grid->columnTwips(3), 0);
    int shown = 0;
    for (int c = 0; c < gridtest::columns(grid); ++c)
        shown += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    QVERIFY2(shown <= grid->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(shown).arg(grid->viewport()->width())));

    int cutRow = -1;
    for (int r = 0; r < gridtest::rows(grid) && cutRow < 0; ++r)
        if (fm.horizontalAdvance(gridtest::cell(grid, r, 1)) > textRoom(grid, 1))
            cutRow = r;
    QVERIFY2(cutRow >= 0, "the fixture needs a name longer than its column");
    const QModelIndex cut = grid->model()->index(cutRow, 1);
    grid->scrollTo(cut);
    QPoint at = grid->visualRect(cut).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    // A class row's tooltip is where the class sits: its path ends in the full name.
    const QString fullName = gridtest::cell(grid, cutRow, 0) + QLatin1Char(' ') + gridtest::cell(grid, cutRow, 1);
    QVERIFY2(QToolTip::text().contains(fullName.toHtmlEscaped() + QStringLiteral("</p>")),
             qPrintable(QToolTip::text()));
    // The code cell of the same row shows the same tooltip.
    const QString rowTip = QToolTip::text();
    at = grid->visualRect(grid->model()->index(cutRow, 0)).center();
    QHelpEvent codeCell(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &codeCell);
    QCOMPARE(QToolTip::text(), rowTip);
}

} // namespace

class TestDeepClasses : public QObject
{
    Q_OBJECT

private slots:
    void treeColumnReachesTheLocatedNode();
    void codesFitTheirColumns();
};

void TestDeepClasses::treeColumnReachesTheLocatedNode()
{
    Session s(deepFixture());
    OPEN_SESSION(s);
    TreeView *tree = s.tree();
    const int viewWidth = tree->viewport()->width();
    QCOMPARE(tree->columnWidth(0), viewWidth); // nothing shown yet needs more

    // The located node has a short name; a sibling's long one sets the width.
    locate(s.w, QStringLiteral("S435.111.3+19"));
    QCOMPARE(guitest::messages().size(), 0);
    QCOMPARE(selectedKey(tree), QStringLiteral("S435.111.3+19"));
    QCoreApplication::processEvents();
    const int deep = tree->columnWidth(0);
    QVERIFY2(deep > viewWidth, qPrintable(QString::number(deep)));
    QVERIFY2(deep >= widestShown(tree), qPrintable(QStringLiteral("%1 < %2").arg(deep).arg(widestShown(tree))));
    QVERIFY(tree->verticalScrollBar()->isVisible());
    QVERIFY(tree->horizontalScrollBar()->isVisible());
    QVERIFY(tree->horizontalScrollBar()->value() > 0);
    checkSelectedInView(tree);

    // Closing the deep path narrows the column to what is still shown; opening it widens it again.
    QModelIndex s4 = s.node(QStringLiteral("S4"));
    tree->collapse(s4);
    QVERIFY(tree->columnWidth(0) < deep);
    QVERIFY(tree->columnWidth(0) >= widestShown(tree));
    tree->expand(s4);
    QCOMPARE(tree->columnWidth(0), deep);

    // Going back to a shallow node scrolls back to it.
    tree->selectIndex(s.node(QStringLiteral("S")));
    tree->scrollTo(selectedIndex(tree));
    checkSelectedInView(tree);
}

void TestDeepClasses::codesFitTheirColumns()
{
    Session s(deepFixture());
    OPEN_SESSION(s);

    // The class grid lists S435.111.3+1 and its level-10 subclasses.
    locate(s.w, QStringLiteral("S435.111.3+1"));
    QCOMPARE(guitest::messages().size(), 0);
    QCOMPARE(gridtest::rows(s.grid()), 4);
    checkGrid(s.grid(), {1000, 3800, 500, 0});
    if (QTest::currentTestFailed())
        return;

    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("S435.111"));
    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY(results);
    QCOMPARE(gridtest::rows(results->resultsGrid()), 7);
    checkGrid(results->resultsGrid(), {1000, 4000, 450});
}

QTEST_MAIN(TestDeepClasses)
#include "test_deepclasses.moc"
