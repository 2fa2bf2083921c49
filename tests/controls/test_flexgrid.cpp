/*
 * Drives a grid widget whose row 0 is a header row built from a '|'-separated format string and
 * whose data rows 1..n come from a shared GridSource; Row, Col and TextMatrix count from that
 * header while the Qt model counts data rows from 0. Most tests set the format, bind a source and
 * set the format again, because binding takes the source's column count and the second format call
 * brings the fourth column back. Later tests show the grid, send mouse and key events, and check
 * its signals and batched updates.
 */
#include "controls/flexgrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The leading blanks belong to the header texts and widen their columns.
const QString kFormat = QStringLiteral(" 分类号|                   分类名称|级别|编号");

// Rows made up on the fly: code, name, level. Nothing is stored per row.
class GeneratedRows : public GridSource
{
public:
    explicit GeneratedRows(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return 3; }
    // Every value derives from the row number alone: row 0 gives K1, name 1 and level 1, and the
    // level cycles through 1..15.
    QVariant value(int row, int column) const override
    {
        switch (column) {
        case 0: return QStringLiteral("K%1").arg(row + 1);
        case 1: return QStringLiteral("name %1").arg(row + 1);
        // Column 2 and any higher column land here.
        default: return (row % 15) + 1;
        }
    }

private:
    int m_rows;
};

} // namespace

class TestFlexGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formatStringSetsHeadersAndWidths();
    void bindingShowsSourceWithoutCopying();
    void columnCountFollowsBindingThenFormat();
    void clearKeepsHeaderClearStructureDropsColumns();
    void colWidthInTwipsAndZeroHides();
    void colAlignmentCentres();
    void cellBackColorOnCurrentCell();
    void leftClickMovesCurrentCellRightClickDoesNot();
    void mouseDownButtonAndShift_data();
    void mouseDownButtonAndShift();
    void pressOnHeaderRowReportsMouseDownOnly();
    void doubleClickFollowsClick();
    void keyboardMovesCurrentRowWithoutClick();
    void setRowAndColRefuseOutOfRange();
    void updateBatchEndsAsSingleStepsWithOneReset();

private:
    // Rebuilt by init and destroyed by cleanup, so no test sees another test's format, binding or
    // colours.
    std::unique_ptr<FlexGrid> grid;
    // A fixed 500x300 size gives the click positions a known frame; waiting for exposure makes
    // visualRect and grab reflect a laid-out view.
    void showGrid()
    {
        grid->resize(500, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    // Takes a grid row, counted with the header as row 0, and subtracts 1 to reach the model row.
    QPoint cellCenter(int row, int col) const
    {
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    }
};

void TestFlexGrid::init() { grid = std::make_unique<FlexGrid>(); }
void TestFlexGrid::cleanup() { grid.reset(); }

void TestFlexGrid::formatStringSetsHeadersAndWidths()
{
    grid->setFormatString(kFormat);
    // Four texts give four columns, and with nothing bound the header row is the only row.
    QCOMPARE(grid->Cols(), 4);
    QCOMPARE(grid->Rows(), 1);
    QCOMPARE(grid->TextMatrix(0, 0), QString(" 分类号"));
    QCOMPARE(grid->TextMatrix(0, 1), QString("                   分类名称"));
    QCOMPARE(grid->TextMatrix(0, 3), QString("编号"));
    QCOMPARE(grid->FormatString(), kFormat);
    // No row-number header is shown beside the rows.
    QVERIFY(grid->verticalHeader()->isHidden());

    // Each column is as wide as its header text, blanks included.
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < 4; ++c) {
        QVERIFY2(grid->ColWidth(c) > 0, qPrintable(QString::number(c)));
        QVERIFY(grid->columnWidth(c) >= fm.horizontalAdvance(grid->TextMatrix(0, c)));
    }
    QVERIFY(grid->ColWidth(1) > grid->ColWidth(0));
    // The widths follow the text lengths, blanks included: the padded name column is widest, 级别
    // narrowest.
    QVERIFY(grid->ColWidth(0) > grid->ColWidth(2));

    // A new format string brings hidden columns back at their text width.
    grid->setColWidth(3, 0);
    grid->setFormatString(kFormat);
    QVERIFY(!grid->isColumnHidden(3));
    QVERIFY(grid->ColWidth(3) > 0);
}

void TestFlexGrid::bindingShowsSourceWithoutCopying()
{
    constexpr int kRows = 45835;
    auto source = std::make_shared<GeneratedRows>(kRows);
    std::weak_ptr<GeneratedRows> watch = source;
    grid->setFormatString(kFormat);
    grid->setDataSource(source);
    // Only the grid's reference now keeps the rows alive, which watch observes.
    source.reset();

    // The grid holds the rows after the caller let go of them.
    QVERIFY(!watch.expired());
    // Rows counts the header row as well, the model only the data rows.
    QCOMPARE(grid->Rows(), kRows + 1);
    QCOMPARE(grid->model()->rowCount(), kRows);
    QCOMPARE(grid->TextMatrix(1, 0), QString("K1"));
    QCOMPARE(grid->TextMatrix(kRows, 0), QString("K45835"));
    // Row kRows is source row 45834: 45834 % 15 is 9, so the level is 10.
    QCOMPARE(grid->TextMatrix(kRows, 2), QString::number(((kRows - 1) % 15) + 1));
    // Binding makes grid row 1, column 0 current, which is model index (0, 0).
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 0);
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));

    // Changing a cell by hand covers the source's value.
    grid->setTextMatrix(2, 1, "changed");
    QCOMPARE(grid->TextMatrix(2, 1), QString("changed"));
    // Grid row 2 is model row 1, so the edited value also shows through the model.
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("changed"));

    grid->Clear();
    // Clear drops the grid's reference, ending the source's life.
    QVERIFY(watch.expired());
}

void TestFlexGrid::columnCountFollowsBindingThenFormat()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(5));
    // Binding takes the source's three columns, though the format had four.
    QCOMPARE(grid->Cols(), 3);

    grid->setFormatString(kFormat);
    QCOMPARE(grid->Cols(), 4);
    QCOMPARE(grid->Rows(), 6);
    QCOMPARE(grid->TextMatrix(3, 1), QString("name 3"));
    // The fourth column has no source field, so its data cells are empty.
    QCOMPARE(grid->TextMatrix(3, 3), QString());
    QCOMPARE(grid->TextMatrix(0, 2), QString("级别"));

    // A format with fewer texts than the source's fields keeps the fields.
    grid->setFormatString("a|b");
    QCOMPARE(grid->Cols(), 3);
    // Column 2 keeps its data but has no header text.
    QCOMPARE(grid->TextMatrix(0, 2), QString());
    QCOMPARE(grid->TextMatrix(1, 2), QString("1"));
}

void TestFlexGrid::clearKeepsHeaderClearStructureDropsColumns()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    grid->setFormatString(kFormat);
    grid->setColWidth(3, 0);
    grid->setRow(1);
    grid->setCellBackColor(Qt::red);

    grid->Clear();
    // Clear drops the data rows and the current row but keeps the header texts, the column count
    // and the zero width.
    QCOMPARE(grid->Rows(), 1);
    QCOMPARE(grid->Cols(), 4);
    QCOMPARE(grid->TextMatrix(0, 1), QString("                   分类名称"));
    QCOMPARE(grid->TextMatrix(1, 0), QString());
    QCOMPARE(grid->ColWidth(3), 0);
    QCOMPARE(grid->Row(), 0);

    // A later binding starts without the old colours.
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    QVERIFY(!grid->cellBackColor(1, 0).isValid());

    // ClearStructure removes every column, leaving an empty header row.
    grid->ClearStructure();
    QCOMPARE(grid->Cols(), 0);
    QCOMPARE(grid->Rows(), 1);
    QCOMPARE(grid->model()->columnCount(), 0);
    QCOMPARE(grid->TextMatrix(0, 0), QString());
}

void TestFlexGrid::colWidthInTwipsAndZeroHides()
{
    grid->setFormatString(kFormat);
    // Widths are in twips; 0 hides a column.
    const int widths[] = {1000, 3800, 500, 0};
    for (int c = 0; c < 4; ++c)
        grid->setColWidth(c, widths[c]);

    for (int c = 0; c < 4; ++c)
        QCOMPARE(grid->ColWidth(c), widths[c]);
    // At 15 twips per pixel, 1000 / 15 = 66.7 is shown as 67 and 3800 / 15 = 253.3 as 253.
    QCOMPARE(grid->columnWidth(0), 67);
    QCOMPARE(grid->columnWidth(1), 253);
    QVERIFY(grid->isColumnHidden(3));
    QVERIFY(!grid->isColumnHidden(2));

    // The widths outlive a binding.
    grid->setDataSource(std::make_shared<GeneratedRows>(3));
    // setCols(4) restores the fourth column that binding the three-field source dropped.
    grid->setCols(4);
    QCOMPARE(grid->ColWidth(1), 3800);
    QVERIFY(grid->isColumnHidden(3));

    // A width above 0 unhides the column and is read back as given.
    grid->setColWidth(3, 600);
    QVERIFY(!grid->isColumnHidden(3));
    QCOMPARE(grid->ColWidth(3), 600);
}

void TestFlexGrid::colAlignmentCentres()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(2));
    // Alignment code 4 reaches the model as Qt::AlignCenter; untouched columns report left and
    // vertically centred.
    grid->setColAlignment(2, 4);
    QCOMPARE(grid->ColAlignment(2), 4);
    QCOMPARE(grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignLeft | Qt::AlignVCenter));
}

void TestFlexGrid::cellBackColorOnCurrentCell()
{
    const QColor salmon(252, 149, 114);
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(5));
    grid->setFormatString(kFormat);
    showGrid();

    // Colouring goes to the current cell, so each column is made current in turn; the loop leaves
    // Col at 3.
    QVERIFY(grid->setRow(1));
    for (int c = 0; c < grid->Cols(); ++c) {
        QVERIFY(grid->setCol(c));
        grid->setCellBackColor(salmon);
    }
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 3);
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(grid->cellBackColor(1, c), salmon);
        // Grid row 1 is model row 0, where the colour appears as BackgroundRole.
        QCOMPARE(grid->model()->index(0, c).data(Qt::BackgroundRole).value<QColor>(), salmon);
        QVERIFY(!grid->cellBackColor(2, c).isValid());
    }

    // Another row becoming current leaves the colour where it was, and the
    // colour still shows in the painted row (the current row is marked elsewhere).
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(3, 1));
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->cellBackColor(1, 0), salmon);
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect nameCell = grid->visualRect(grid->model()->index(0, 1));
    // The pixel sits 4 px inside the right edge of the name cell in model row 0, away from its
    // text, and row 3 is current by now.
    QCOMPARE(shot.pixelColor(QPoint(nameCell.right() - 4, nameCell.center().y())), salmon);
}

void TestFlexGrid::leftClickMovesCurrentCellRightClickDoesNot()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(8));
    grid->setFormatString(kFormat);
    showGrid();

    QList<QPoint> currentAtClick;
    // Records (Col, Row) as x and y at the moment Click fires, which shows the current cell has
    // already moved by then.
    connect(grid.get(), &FlexGrid::Click, this, [&] { currentAtClick << QPoint(grid->Col(), grid->Row()); });

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(3, 1));
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(currentAtClick, QList<QPoint>{QPoint(1, 3)});

    // Right and middle clicks neither move the current cell nor emit Click.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCenter(6, 0));
    QTest::mouseClick(grid->viewport(), Qt::MiddleButton, {}, cellCenter(7, 2));
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(currentAtClick.size(), 1);

    // Below the last row there is no cell: no click, no move.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cellCenter(8, 0).x(), 280));
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(currentAtClick.size(), 1);
}

void TestFlexGrid::mouseDownButtonAndShift_data()
{
    // Expected MouseDown values: button 1, 2 or 4 for left, right or middle; shift bits 1 for
    // Shift, 2 for Ctrl and 4 for Alt, so Ctrl+Alt gives 6.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("flexButton");
    QTest::addColumn<int>("flexShift");

    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << 2 << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << 4 << 0;
    QTest::newRow("right with shift") << int(Qt::RightButton) << int(Qt::ShiftModifier) << 2 << 1;
    QTest::newRow("left with ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier) << 1 << 2;
    QTest::newRow("right with ctrl+alt") << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::AltModifier)
                                         << 2 << 6;
}

void TestFlexGrid::mouseDownButtonAndShift()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, flexButton);
    QFETCH(int, flexShift);

    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    showGrid();

    QSignalSpy down(grid.get(), &FlexGrid::MouseDown);
    const QPoint pos = cellCenter(2, 1);
    QTest::mousePress(grid->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), pos);
    QTest::mouseRelease(grid->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), pos);

    // One press and release give one MouseDown, carrying button, shift, x and y.
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).toInt(), flexButton);
    QCOMPARE(down.at(0).at(1).toInt(), flexShift);
    // Position in twips, relative to the grid (the header row is above the cells).
    const QPoint inGrid = grid->viewport()->mapTo(grid.get(), pos);
    // 15 twips per pixel, measured in the grid's own coordinates.
    QCOMPARE(down.at(0).at(2).toDouble(), inGrid.x() * 15.0);
    QCOMPARE(down.at(0).at(3).toDouble(), inGrid.y() * 15.0);
    // The mapping adds the header's height, so y in the grid exceeds y in the viewport.
    QVERIFY(inGrid.y() > pos.y());

    // Both buttons held together report both.
    down.clear();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, pos);
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, pos);
    QCOMPARE(down.count(), 2);
    // The second press reports both held buttons: 1 | 2 = 3.
    QCOMPARE(down.at(1).at(0).toInt(), 3);
    // Releasing both leaves no button held when the row ends.
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, pos);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, pos);
}

void TestFlexGrid::pressOnHeaderRowReportsMouseDownOnly()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    showGrid();
    QVERIFY(grid->setRow(2));

    QSignalSpy down(grid.get(), &FlexGrid::MouseDown);
    QSignalSpy click(grid.get(), &FlexGrid::Click);
    QWidget *header = grid->horizontalHeader()->viewport();
    // 10 px from the left, half way down the header row.
    const QPoint pos(10, header->height() / 2);
    QTest::mouseClick(header, Qt::RightButton, {}, pos);
    QTest::mouseClick(header, Qt::LeftButton, {}, pos);

    QCOMPARE(down.count(), 2);
    // The first press was the right button, 2; its y is in twips from the grid's top.
    QCOMPARE(down.at(0).at(0).toInt(), 2);
    QCOMPARE(down.at(0).at(3).toDouble(), header->mapTo(grid.get(), pos).y() * 15.0);
    // A header press emits MouseDown only: no Click, and the current row stays 2.
    QCOMPARE(click.count(), 0);
    QCOMPARE(grid->Row(), 2);
}

void TestFlexGrid::doubleClickFollowsClick()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    showGrid();

    QStringList events;
    connect(grid.get(), &FlexGrid::Click, this, [&] { events << QStringLiteral("Click %1").arg(grid->Row()); });
    connect(grid.get(), &FlexGrid::DblClick, this,
            [&] { events << QStringLiteral("DblClick %1").arg(grid->Row()); });
    const QPoint pos = cellCenter(2, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pos);
    // The double click's events add DblClick but no second Click; the release that follows frees
    // the held button.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, pos);
    QCOMPARE(events, (QStringList{"Click 2", "DblClick 2"}));
}

void TestFlexGrid::keyboardMovesCurrentRowWithoutClick()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(4));
    showGrid();
    QSignalSpy click(grid.get(), &FlexGrid::Click);

    grid->setFocus();
    // Binding left row 1 current, so Down makes row 2 current without any Click.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(click.count(), 0);
}

void TestFlexGrid::setRowAndColRefuseOutOfRange()
{
    grid->setFormatString(kFormat);
    grid->setDataSource(std::make_shared<GeneratedRows>(3));
    // Three data rows: row 3 is accepted, 4 and -1 refused; with one format call before binding
    // there are three columns, so column 3 is refused.
    QVERIFY(grid->setRow(3));
    QVERIFY(!grid->setRow(4));
    QVERIFY(!grid->setRow(-1));
    QVERIFY(!grid->setCol(3));
    // The refused calls leave the current cell where setRow(3) put it, model index (2, 0).
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(2, 0));

    // Nothing to colour without a data row.
    grid->Clear();
    // After Clear the current row is the header row, so there is no data cell to colour.
    grid->setCellBackColor(Qt::red);
    QVERIFY(!grid->cellBackColor(1, 0).isValid());
}

void TestFlexGrid::updateBatchEndsAsSingleStepsWithOneReset()
{
    // A reload as the browser does it: clear, drop the columns, format, bind,
    // size the columns, centre one, colour the first row.
    auto reload = [](FlexGrid &g, const std::shared_ptr<const GridSource> &rows) {
        g.Clear();
        g.ClearStructure();
        g.setFormatString(kFormat);
        g.setDataSource(rows);
        g.setFormatString(kFormat);
        const int widths[] = {1000, 3800, 500, 0};
        for (int c = 0; c < 4; ++c)
            g.setColWidth(c, widths[c]);
        g.setColAlignment(2, 4);
        g.setRow(1);
        for (int c = 0; c < g.Cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(Qt::yellow);
        }
        g.setRow(2);
    };
    // Both grids share one 40-row source, and reload takes any grid, so the same steps run once
    // plainly and once inside a batch.
    auto rows = std::make_shared<GeneratedRows>(40);

    // Reloaded without a batch: every value the batched grid ends with is compared against this
    // one.
    FlexGrid plain;
    plain.resize(500, 300);
    plain.show();
    reload(plain, rows);

    showGrid();
    // A different starting format and binding, so the batch must replace real state.
    grid->setFormatString(QStringLiteral("a|b"));
    grid->setDataSource(std::make_shared<GeneratedRows>(5));
    QSignalSpy aboutToReset(grid->model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);

    grid->beginUpdate();
    // Nested twice; only the outermost endUpdate may deliver the reset.
    grid->beginUpdate();
    reload(*grid, rows);
    // Widths read inside the batch are the ones just given.
    QCOMPARE(grid->ColWidth(1), 3800);
    QCOMPARE(grid->ColWidth(3), 0);
    grid->endUpdate();
    QCOMPARE(reset.count(), 0); // the outer batch is still open
    grid->endUpdate();

    // The whole batch reaches the model as one reset pair and no dataChanged.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(changed.count(), 0);

    QCOMPARE(grid->Rows(), plain.Rows());
    QCOMPARE(grid->Cols(), plain.Cols());
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->Col(), plain.Col());
    // Row 2 is model row 1.
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, plain.Col()));
    for (int c = 0; c < plain.Cols(); ++c) {
        QCOMPARE(grid->TextMatrix(0, c), plain.TextMatrix(0, c));
        // Row 40 is the last data row.
        QCOMPARE(grid->TextMatrix(40, c), plain.TextMatrix(40, c));
        QCOMPARE(grid->ColWidth(c), plain.ColWidth(c));
        QCOMPARE(grid->columnWidth(c), plain.columnWidth(c));
        QCOMPARE(grid->isColumnHidden(c), plain.isColumnHidden(c));
        QCOMPARE(grid->ColAlignment(c), plain.ColAlignment(c));
        QCOMPARE(grid->cellBackColor(1, c), plain.cellBackColor(1, c));
    }
    QVERIFY(grid->isColumnHidden(3));
    QCOMPARE(grid->cellBackColor(1, 0), QColor(Qt::yellow));

    // Outside a batch every step reaches the view at once again.
    grid->setColWidth(3, 600);
    QVERIFY(!grid->isColumnHidden(3));
    // Unbatched, Clear resets the model at once, giving the second reset.
    grid->Clear();
    QCOMPARE(reset.count(), 2);
}

// Widgets are shown and grabbed here, so a full GUI application is needed.
QTEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
