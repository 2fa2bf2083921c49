/*
 * Tests GridView, a table view that keeps column widths in twips and keeps them across model
 * resets and model swaps, where a width of 0 hides the column. Each test gets a fresh view from
 * init(), and cleanup() drops the view before the rows. The show() helper attaches rows from
 * makeRows and waits until the window is exposed, so visual rectangles and synthetic mouse events
 * land on laid-out cells. The cases cover default header-text widths, FitText and FillRest columns
 * and the marked-row highlight. They also cover which presses emit cellClicked, rightPressed and
 * cellDoubleClicked, tooltips for cut text, and nested update batches that lay the columns out
 * once.
 */
#include "controls/gridview.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace velmora;

namespace {

// Rows whose data under this role is true get the colour given to setRowHighlight; makeRows sets
// it true only on row 0.
constexpr int kMarkRole = Qt::UserRole + 7;
// The leading blanks are part of the texts and count toward the header widths, which is why the
// name header, with the most blanks, comes out widest.
const QStringList kHeaders{" 分类号", "                   分类名称", "级别", "编号"};

// Rows of code, name and level under the four header texts; the first row is marked.
std::unique_ptr<QStandardItemModel> makeRows(int rows, const QString &longCode = {})
{
    // Column 3 gets a header but no items, so it stays empty in every row. Codes run K1, K2 and so
    // on, except that the last row takes longCode when one is given, and levels cycle from 1 to
    // 15. Example: makeRows(3, "X") gives the codes K1, K2, X.
    auto model = std::make_unique<QStandardItemModel>(rows, int(kHeaders.size()));
    model->setHorizontalHeaderLabels(kHeaders);
    for (int r = 0; r < rows; ++r) {
        const QString code = (r == rows - 1 && !longCode.isEmpty()) ? longCode : QStringLiteral("K%1").arg(r + 1);
        model->setItem(r, 0, new QStandardItem(code));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("name %1").arg(r + 1)));
        model->setItem(r, 2, new QStandardItem(QString::number(r % 15 + 1)));
        // Only columns 0 to 2 have items to carry the mark: row 0 gets true and every other row
        // gets false.
        for (int c = 0; c < 3; ++c)
            model->item(r, c)->setData(r == 0, kMarkRole);
    }
    return model;
}

// Applies the twips in column order, one setColumnTwips call per entry, so a list shorter than the
// column count leaves the later columns as they were.
void setWidths(GridView &view, const QList<int> &twips)
{
    for (int c = 0; c < twips.size(); ++c)
        view.setColumnTwips(c, int(twips.at(c)));
}

} // namespace

class TestGridView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void columnsDefaultToHeaderTextWidth();
    void widthsInTwipsZeroHidesAndOutliveResets();
    void fitTextWidensFillRestTakesTheRest();
    void highlightedRowKeepsItsColour();
    void leftClickMovesCurrentCellOtherButtonsDoNot();
    void rightPressAlone_data();
    void rightPressAlone();
    void pressOnHeaderReportsRightPressOnly();
    void doubleClickFollowsClick();
    void keyboardMovesCurrentRowWithoutClick();
    void cutCellShowsWholeTextAsTooltip();
    void updateBatchLaysColumnsOutOnceAtTheEnd();

private:
    std::unique_ptr<GridView> m_view;
    std::unique_ptr<QStandardItemModel> m_rows;
    void show(int count)
    {
        m_rows = makeRows(count);
        m_view->setModel(m_rows.get());
        m_view->resize(500, 300);
        m_view->show();
        // Waiting for exposure lets visualRect and the mouse events below work on cells that have
        // been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Returns viewport coordinates, which is what the mouse helpers expect when the viewport is
    // the target widget.
    QPoint cellCenter(int row, int col) const { return m_view->visualRect(m_view->model()->index(row, col)).center(); }
};

void TestGridView::init()
{
    m_view = std::make_unique<GridView>();
}
void TestGridView::cleanup()
{
    // The view goes before the rows, so it never points at a model that has already been deleted.
    m_view.reset();
    m_rows.reset();
}

void TestGridView::columnsDefaultToHeaderTextWidth()
{
    // With no rows, only the header texts can set the widths.
    m_rows = makeRows(0);
    m_view->setModel(m_rows.get());
    QVERIFY(m_view->verticalHeader()->isHidden());
    const QFontMetrics fm = m_view->horizontalHeader()->fontMetrics();
    for (int c = 0; c < 4; ++c) {
        QVERIFY2(m_view->columnTwips(c) > 0, qPrintable(QString::number(c)));
        QVERIFY(m_view->columnWidth(c) >= fm.horizontalAdvance(kHeaders.at(c)));
    }
    // Blanks count: the name header is the widest.
    QVERIFY(m_view->columnTwips(1) > m_view->columnTwips(0));
    QVERIFY(m_view->columnTwips(0) > m_view->columnTwips(2));

    m_view->setColumnTwips(3, 0);
    QVERIFY(m_view->isColumnHidden(3));
    // resetColumnWidths brings a hidden column back and returns every column to its header text
    // width, except the last one, which fills whatever room remains.
    m_view->resetColumnWidths();
    QVERIFY(!m_view->isColumnHidden(3));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(m_view->columnWidth(c), m_view->headerTextWidth(kHeaders.at(c)));
    // The last column takes the room the others leave.
    QVERIFY(m_view->columnWidth(3) > m_view->headerTextWidth(kHeaders.at(3)));
    int shown = 0;
    for (int c = 0; c < 4; ++c)
        shown += m_view->columnWidth(c);
    QCOMPARE(shown, m_view->viewport()->width());
}

void TestGridView::widthsInTwipsZeroHidesAndOutliveResets()
{
    m_rows = makeRows(3);
    m_view->setModel(m_rows.get());
    setWidths(*m_view, {1000, 3800, 500, 0});
    QCOMPARE(m_view->columnTwips(0), 1000);
    QCOMPARE(m_view->columnTwips(1), 3800);
    QCOMPARE(m_view->columnTwips(2), 500);
    QCOMPARE(m_view->columnTwips(3), 0);
    // The pixel values here are twips divided by 15 and rounded: 1000 / 15 = 66.7 gives 67, and
    // 3800 / 15 = 253.3 gives 253.
    QCOMPARE(m_view->columnWidth(0), 67);
    QCOMPARE(m_view->columnWidth(1), 253);
    QVERIFY(m_view->isColumnHidden(3));
    QCOMPARE(m_view->columnTwips(4), 0); // no such column

    // A reset empties the header's sections; the view lays them out again.
    m_rows->clear();
    // clear() also drops the columns and headers, so they are put back before the widths are read
    // again.
    m_rows->setColumnCount(4);
    m_rows->setHorizontalHeaderLabels(kHeaders);
    QCOMPARE(m_view->columnTwips(1), 3800);
    QVERIFY(m_view->isColumnHidden(3));
    QCOMPARE(m_view->columnWidth(0), 67);

    // So does another model.
    auto other = makeRows(2);
    m_view->setModel(other.get());
    QCOMPARE(m_view->columnTwips(1), 3800);
    QVERIFY(m_view->isColumnHidden(3));

    m_view->setColumnTwips(3, 600);
    QVERIFY(!m_view->isColumnHidden(3));
    QCOMPARE(m_view->columnTwips(3), 600);
    // With no model there are no columns, so every twips read returns 0.
    m_view->setModel(nullptr);
    QCOMPARE(m_view->columnTwips(0), 0);
}

void TestGridView::fitTextWidensFillRestTakesTheRest()
{
    // The size, the fits and the widths are all set before the model, so the very first layout
    // already applies them.
    m_view->resize(300, 300);
    m_view->setColumnFit(0, GridView::ColumnFit::FitText);
    m_view->setColumnFit(1, GridView::ColumnFit::FillRest);
    setWidths(*m_view, {1000, 4000, 450, 0});
    m_rows = makeRows(4);
    m_view->setModel(m_rows.get());
    // Short texts: every column as given, the name column cut to what is left.
    QCOMPARE(m_view->columnTwips(0), 1000);
    // As given, the three columns want 67 + 267 + 30 = 364 pixels, more than a 300-pixel view
    // holds, so the FillRest column is the one cut.
    const int room = m_view->contentsRect().width();
    QCOMPARE(m_view->columnWidth(0) + m_view->columnWidth(1) + m_view->columnWidth(2), room);

    // A long code widens its column at the cost of the name column, which
    // never gets narrower than its header text.
    const QString longCode = QStringLiteral("S435.111.3+11") + QString(30, QLatin1Char('9'));
    auto longRows = makeRows(4, longCode);
    m_view->setModel(longRows.get());
    QVERIFY(m_view->columnWidth(0) >= m_view->fontMetrics().horizontalAdvance(longCode));
    QCOMPARE(m_view->columnWidth(1), m_view->headerTextWidth(kHeaders.at(1)));

    // A text changed in place is measured again.
    longRows->item(3, 0)->setText(QStringLiteral("K4"));
    // Once the code is short again, column 0 falls back to its given 1000 twips instead of keeping
    // the widened width.
    QCOMPARE(m_view->columnTwips(0), 1000);

    // A wide view: the name column takes the room, the others keep their widths.
    m_view->show();
    m_view->resize(900, 300);
    // Waits until the new size has reached the viewport before any column width is read.
    QTRY_COMPARE(m_view->viewport()->width(), m_view->contentsRect().width());
    QTRY_VERIFY(m_view->columnWidth(1) > 500);
    QCOMPARE(m_view->columnTwips(0), 1000);
    QCOMPARE(m_view->columnTwips(2), 450);
    // 450 twips / 15 = 30 pixels, the same as before the resize.
    QCOMPARE(m_view->columnWidth(2), 30);
    QCOMPARE(m_view->columnWidth(0) + m_view->columnWidth(1) + m_view->columnWidth(2), m_view->contentsRect().width());
    QVERIFY(m_view->columnWidth(1) > m_view->columnWidth(0) + m_view->columnWidth(2));
}

void TestGridView::highlightedRowKeepsItsColour()
{
    const QColor salmon(252, 149, 114);
    // Set before the model so that the first paint already uses it.
    m_view->setRowHighlight(kMarkRole, salmon);
    QCOMPARE(m_view->rowHighlightColor(), salmon);
    show(5);
    // Column 3 has no item, but its index still makes row 0 current before the click moves the
    // current cell away.
    m_view->setCurrentIndex(m_rows->index(0, 3));

    // Another row becoming current leaves the colour where it was, untinted;
    // rows not marked keep the base colour.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    QCOMPARE(m_view->currentIndex(), m_rows->index(2, 1));
    const QImage shot = m_view->viewport()->grab().toImage();
    const auto pixel = [&](int row) {
        const QRect cell = m_view->visualRect(m_rows->index(row, 1));
        // Sampled 4 pixels in from the cell's right edge, away from the start of the cell where
        // the short text is drawn, so the colour read is the background.
        return shot.pixelColor(QPoint(cell.right() - 4, cell.center().y()));
    };
    QCOMPARE(pixel(0), salmon);
    QCOMPARE(pixel(1), m_view->palette().color(QPalette::Base));
    QVERIFY(pixel(2) != m_view->palette().color(QPalette::Base)); // the current row's tint
}

void TestGridView::leftClickMovesCurrentCellOtherButtonsDoNot()
{
    show(8);
    QList<QModelIndex> currentAtClick;
    connect(m_view.get(), &GridView::cellClicked, this, [&](const QModelIndex &i) {
        // Checks inside the handler that the current cell has already moved by the time
        // cellClicked is emitted.
        QCOMPARE(i, m_view->currentIndex());
        currentAtClick << i;
    });

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    QCOMPARE(m_view->currentIndex(), m_rows->index(2, 1));
    QCOMPARE(currentAtClick, QList<QModelIndex>{m_rows->index(2, 1)});

    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, cellCenter(5, 0));
    QTest::mouseClick(m_view->viewport(), Qt::MiddleButton, {}, cellCenter(6, 2));
    QCOMPARE(m_view->currentIndex(), m_rows->index(2, 1));
    QCOMPARE(currentAtClick.size(), 1);

    // Below the last row there is no cell: no click, no move.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(cellCenter(7, 0).x(), 280));
    QCOMPARE(m_view->currentIndex(), m_rows->index(2, 1));
    QCOMPARE(currentAtClick.size(), 1);
}

void TestGridView::rightPressAlone_data()
{
    // Buttons and modifiers are stored as int columns and cast back in rightPressAlone.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("reported");

    // A right press counts whatever the modifiers are, but only when no other button is held down.
    QTest::newRow("right") << int(Qt::RightButton) << 0 << int(Qt::NoModifier) << true;
    QTest::newRow("right with shift") << int(Qt::RightButton) << 0 << int(Qt::ShiftModifier) << true;
    QTest::newRow("right with ctrl+alt") << int(Qt::RightButton) << 0 << int(Qt::ControlModifier | Qt::AltModifier)
                                         << true;
    QTest::newRow("left") << int(Qt::LeftButton) << 0 << int(Qt::NoModifier) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << int(Qt::NoModifier) << false;
    QTest::newRow("right while left is held")
        << int(Qt::RightButton) << int(Qt::LeftButton) << int(Qt::NoModifier) << false;
    QTest::newRow("left while right is held")
        << int(Qt::LeftButton) << int(Qt::RightButton) << int(Qt::NoModifier) << false;
}

void TestGridView::rightPressAlone()
{
    QFETCH(int, button);
    QFETCH(int, held);
    QFETCH(int, modifiers);
    QFETCH(bool, reported);

    show(4);
    QSignalSpy right(m_view.get(), &GridView::rightPressed);
    const QPoint at = cellCenter(1, 1);
    const auto pressed = Qt::MouseButton(button);
    // Built by hand so that the buttons field can carry a held button besides the pressed one.
    QMouseEvent press(QEvent::MouseButtonPress, at, m_view->viewport()->mapToGlobal(at), pressed,
                      pressed | Qt::MouseButtons(held), Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(m_view->viewport(), &press);
    QCOMPARE(right.count(), reported ? 1 : 0);
    // The release leaves only the held button down; the count must not grow after it, so a release
    // is never reported.
    QMouseEvent release(QEvent::MouseButtonRelease, at, m_view->viewport()->mapToGlobal(at), pressed,
                        Qt::MouseButtons(held), Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(m_view->viewport(), &release);
    QCOMPARE(right.count(), reported ? 1 : 0);
}

void TestGridView::pressOnHeaderReportsRightPressOnly()
{
    show(4);
    m_view->setCurrentIndex(m_rows->index(1, 0));

    QSignalSpy right(m_view.get(), &GridView::rightPressed);
    QSignalSpy click(m_view.get(), &GridView::cellClicked);
    QWidget *header = m_view->horizontalHeader()->viewport();
    // x = 10 lies inside the first header section.
    const QPoint pos(10, header->height() / 2);
    QTest::mouseClick(header, Qt::RightButton, {}, pos);
    QTest::mouseClick(header, Qt::LeftButton, {}, pos);

    QCOMPARE(right.count(), 1);
    QCOMPARE(click.count(), 0);
    // Neither click reaches the cells: no cellClicked is emitted and the current cell stays on row
    // 1.
    QCOMPARE(m_view->currentIndex(), m_rows->index(1, 0));
}

void TestGridView::doubleClickFollowsClick()
{
    show(4);
    QStringList events;
    connect(m_view.get(), &GridView::cellClicked, this,
            [&](const QModelIndex &i) { events << QStringLiteral("click %1").arg(i.row()); });
    connect(m_view.get(), &GridView::cellDoubleClicked, this,
            [&](const QModelIndex &i) { events << QStringLiteral("double %1").arg(i.row()); });
    const QPoint pos = cellCenter(1, 0);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, pos);
    // A click followed by a double-click on the same row must give exactly these two events, so
    // the double-click adds no second click.
    QCOMPARE(events, (QStringList{"click 1", "double 1"}));
}

void TestGridView::keyboardMovesCurrentRowWithoutClick()
{
    show(4);
    m_view->setCurrentIndex(m_rows->index(0, 0));
    QSignalSpy click(m_view.get(), &GridView::cellClicked);
    m_view->setFocus();
    // Keyboard navigation moves the current cell just as a click would, but emits no cellClicked.
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(m_view->currentIndex(), m_rows->index(1, 0));
    QCOMPARE(click.count(), 0);
}

void TestGridView::cutCellShowsWholeTextAsTooltip()
{
    show(3);
    // Column 1 is 1500 / 15 = 100 pixels wide, too narrow for the long text but wide enough for
    // "name 2".
    setWidths(*m_view, {1000, 1500, 450, 0});
    m_rows->item(0, 1)->setText(QStringLiteral("一个很长的类名，比它的列宽得多"));

    const auto tipAt = [&](int row) {
        const QPoint at = cellCenter(row, 1);
        // Sends the tooltip request directly and reads QToolTip at once, so no hover delay is
        // involved; an empty string means no tip was shown.
        QHelpEvent help(QEvent::ToolTip, at, m_view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(1), QString()); // "name 2" fits
    QCOMPARE(tipAt(0), m_rows->item(0, 1)->text());
}

void TestGridView::updateBatchLaysColumnsOutOnceAtTheEnd()
{
    // A reload as a window does it: new rows, the widths, a fit.
    const QList<int> twips{1000, 3800, 500, 0};
    // Runs the same steps on both views, so the batched view can be compared with the plain one
    // afterwards.
    auto reload = [&](GridView &v, QStandardItemModel *model) {
        v.setModel(model);
        setWidths(v, twips);
        v.setColumnFit(0, GridView::ColumnFit::FitText);
        v.setCurrentIndex(model->index(1, 0));
    };
    auto plainRows = makeRows(40);
    GridView plain;
    plain.resize(500, 300);
    plain.show();
    // The plain view takes each step at once, and its end state is the expected result for the
    // batched view.
    reload(plain, plainRows.get());

    show(5);
    QSignalSpy resized(m_view->horizontalHeader(), &QHeaderView::sectionResized);
    auto batchRows = makeRows(40);
    {
        // The Update object opens a batch and closes it when it goes out of scope; beginUpdate
        // then nests a second batch inside it.
        const GridView::Update outer(m_view.get());
        m_view->beginUpdate();
        reload(*m_view, batchRows.get());
        // Widths read inside the batch are the ones just given.
        QCOMPARE(m_view->columnTwips(1), 3800);
        QCOMPARE(m_view->columnTwips(3), 0);
        m_view->endUpdate();
        QVERIFY(!m_view->isColumnHidden(3)); // the outer batch is still open
        // Clearing here drops any resize made before the outer batch closes, so the spy records
        // only the layout done when outer is destroyed.
        resized.clear();
    }
    QVERIFY(m_view->isColumnHidden(3));
    // One layout: no column was sized twice.
    QList<int> sized;
    for (const QList<QVariant> &args : std::as_const(resized))
        sized << args.at(0).toInt();
    QVERIFY(!sized.isEmpty());
    // A column index that appears twice makes the set smaller than the list.
    QCOMPARE(QSet<int>(sized.begin(), sized.end()).size(), sized.size());

    for (int c = 0; c < 4; ++c) {
        QCOMPARE(m_view->columnTwips(c), plain.columnTwips(c));
        QCOMPARE(m_view->columnWidth(c), plain.columnWidth(c));
        QCOMPARE(m_view->isColumnHidden(c), plain.isColumnHidden(c));
    }
    // The current cell set inside the batch survives the deferred layout.
    QCOMPARE(m_view->currentIndex(), batchRows->index(1, 0));

    // Outside a batch every step reaches the view at once again.
    m_view->setColumnTwips(3, 600);
    QVERIFY(!m_view->isColumnHidden(3));
}

QTEST_MAIN(TestGridView)
#include "test_gridview.moc"
