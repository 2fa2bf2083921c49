// The browser window's two splitters, dragged with the mouse.
#include "guitest.h"

#include "browser/browserwindow.h"
#include "controls/gridview.h"
#include "controls/richtextbox.h"
#include "controls/splitterhandle.h"
#include "controls/treeview.h"
#include "controls/twips.h"

#include <QMouseEvent>
#include <QtTest>

using namespace velmora;

namespace {

struct Rect
{
    double left, top, width, height;
    bool operator==(const Rect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

Rect rect(const QWidget *w)
{
    return {twips::left(w), twips::top(w), twips::width(w), twips::height(w)};
}

char *toString(const Rect &r)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3 x %4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height));
}

// The pointer position relative to the handle is given in twips (whole pixels).
void mouse(QWidget *handle, QEvent::Type type, double xTwips, double yTwips, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    const QPointF at(xTwips / twips::kPerPixel, yTwips / twips::kPerPixel);
    QMouseEvent event(type, at, handle->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
}

// Presses at the handle's top-left corner, moves through the offsets with the
// button held, and releases at the last one.
void drag(QWidget *handle, const QList<QPointF> &moves, Qt::MouseButton button = Qt::LeftButton,
          const std::function<void()> &whileHeld = {})
{
    mouse(handle, QEvent::MouseButtonPress, 0, 0, button, button);
    QPointF last;
    for (const QPointF &m : moves) {
        mouse(handle, QEvent::MouseMove, m.x(), m.y(), Qt::NoButton, button);
        last = m;
    }
    if (whileHeld)
        whileHeld();
    mouse(handle, QEvent::MouseButtonRelease, last.x(), last.y(), button, Qt::NoButton);
}

struct Panes
{
    Rect tree, grid, notes, vHandle, hHandle, vBar, hBar;
};

Panes panes(const BrowserWindow &w)
{
    return {rect(w.classTreeView()), rect(w.classGrid()),       rect(w.notesPane()),       rect(w.treeSplitter()),
            rect(w.notesSplitter()), rect(w.treeSplitterBar()), rect(w.notesSplitterBar())};
}

} // namespace

namespace {

// The browser window as F2 opens it, on a small classification.
struct Session : guitest::BrowserSession
{
    Session() : BrowserSession(guitest::readFixture(QStringLiteral("detailview_classes.tsv"))) {}
};

} // namespace

class TestSplitters : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void outerSizeIsClientPlusFrame();
    void vertical_data();
    void vertical();
    void horizontal_data();
    void horizontal();
    void barShownOnlyWhileDragging();
    void layoutWaitsForTheRelease();
    void movesAfterTheDragMoveNothing();
    void secondDragStartsFromTheNewPlace();
};

void TestSplitters::outerSizeIsClientPlusFrame()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    QCOMPARE(w.outerWidth(), 10455.0);
    QCOMPARE(w.outerHeight(), 7980.0);
}

void TestSplitters::vertical_data()
{
    QTest::addColumn<QList<QPointF>>("moves"); // offsets from the handle, twips
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("barLeft");   // where the bar ends up
    QTest::addColumn<double>("treeWidth"); // after the release

    QTest::newRow("press and release") << QList<QPointF>{} << int(Qt::LeftButton) << 3840.0 << 3840.0;
    QTest::newRow("to the right") << QList<QPointF>{{1200, 30}} << int(Qt::LeftButton) << 5040.0 << 5040.0;
    QTest::newRow("just right of the tree minimum")
        << QList<QPointF>{{-1200, 0}} << int(Qt::LeftButton) << 2640.0 << 2640.0;
    QTest::newRow("left of the tree minimum") << QList<QPointF>{{-1500, 0}} << int(Qt::LeftButton) << 2340.0 << 2500.0;
    QTest::newRow("far left") << QList<QPointF>{{-3000, 0}} << int(Qt::LeftButton) << 1000.0 << 2500.0;
    QTest::newRow("far right") << QList<QPointF>{{9000, 0}} << int(Qt::LeftButton) << 9455.0 << 8955.0;
    QTest::newRow("last move counts") << QList<QPointF>{{-3000, 0}, {9000, 0}, {300, 0}} << int(Qt::LeftButton)
                                      << 4140.0 << 4140.0;
    QTest::newRow("right button") << QList<QPointF>{{600, 0}} << int(Qt::RightButton) << 4440.0 << 4440.0;
}

void TestSplitters::vertical()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(int, button);
    QFETCH(double, barLeft);
    QFETCH(double, treeWidth);

    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    double barDuringDrag = -1;
    drag(w.treeSplitter(), moves, Qt::MouseButton(button), [&] { barDuringDrag = twips::left(w.treeSplitterBar()); });
    QCOMPARE(barDuringDrag, barLeft);

    const double outer = 10455;
    const double gridLeft = treeWidth + 40;
    const double gridWidth = outer - (treeWidth + 140);
    const Panes after = panes(w);
    QCOMPARE(after.tree, (Rect{0, 1080, treeWidth, 6430}));
    QCOMPARE(after.vHandle, (Rect{treeWidth, 1080, 135, 6585}));
    QCOMPARE(after.grid, (Rect{gridLeft, 1080, gridWidth, 4575}));
    QCOMPARE(after.notes, (Rect{gridLeft, 5720, gridWidth, 1815}));
    QCOMPARE(after.hHandle, (Rect{gridLeft, 5640, gridWidth, 135}));
    QCOMPARE(after.hBar, (Rect{gridLeft, 5640, gridWidth, 72}));
    // The bar keeps its place, hidden.
    QCOMPARE(after.vBar, (Rect{barLeft, 1080, 67, 6565}));
    QVERIFY(!w.treeSplitterBar()->isVisible());
    QVERIFY(!w.isDraggingTreeSplitter());
    QCOMPARE(after.grid.width + after.grid.left + 100, outer);
    QVERIFY(guitest::messages().isEmpty());
}

void TestSplitters::horizontal_data()
{
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<double>("barTop");
    QTest::addColumn<double>("gridHeight");
    QTest::addColumn<double>("notesTop");
    QTest::addColumn<double>("notesHeight");

    QTest::newRow("press and release") << QList<QPointF>{} << 5640.0 << 4560.0 << 5680.0 << 1855.0;
    QTest::newRow("up") << QList<QPointF>{{30, -1500}} << 4140.0 << 3060.0 << 4180.0 << 3355.0;
    // The grid cannot take a negative height; that step alone is skipped.
    QTest::newRow("above the grid top") << QList<QPointF>{{0, -4590}} << 1050.0 << 4575.0 << 1090.0 << 6445.0;
    QTest::newRow("top limit") << QList<QPointF>{{0, -6000}} << 1000.0 << 4575.0 << 1040.0 << 6495.0;
    QTest::newRow("at the grid top") << QList<QPointF>{{0, -4560}} << 1080.0 << 0.0 << 1120.0 << 6415.0;
    QTest::newRow("bottom limit") << QList<QPointF>{{0, 3000}} << 6980.0 << 5900.0 << 7020.0 << 515.0;
    QTest::newRow("just above the bottom limit") << QList<QPointF>{{0, 1335}} << 6975.0 << 5895.0 << 7015.0 << 520.0;
}

void TestSplitters::horizontal()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(double, barTop);
    QFETCH(double, gridHeight);
    QFETCH(double, notesTop);
    QFETCH(double, notesHeight);

    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    Rect barDuringDrag{};
    drag(w.notesSplitter(), moves, Qt::LeftButton, [&] { barDuringDrag = rect(w.notesSplitterBar()); });
    QCOMPARE(barDuringDrag, (Rect{3960, barTop, 6375, 135}));

    const Panes after = panes(w);
    QCOMPARE(after.hHandle, (Rect{3960, barTop, 6375, 135}));
    QCOMPARE(after.grid, (Rect{3915, 1080, 6375, gridHeight}));
    QCOMPARE(after.notes, (Rect{3920, notesTop, 6375, notesHeight}));
    QCOMPARE(after.notes.top + after.notes.height, 7535.0);
    QCOMPARE(after.tree, (Rect{0, 1080, 3855, 6430}));
    QVERIFY(!w.notesSplitterBar()->isVisible());
    QVERIFY(!w.isDraggingNotesSplitter());
    QVERIFY(guitest::messages().isEmpty());
}

void TestSplitters::barShownOnlyWhileDragging()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    QVERIFY(!w.treeSplitterBar()->isVisible() && !w.notesSplitterBar()->isVisible());
    QVERIFY(!w.isDraggingTreeSplitter() && !w.isDraggingNotesSplitter());

    mouse(w.treeSplitter(), QEvent::MouseButtonPress, 60, 600, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(w.treeSplitterBar()->isVisible());
    QVERIFY(w.isDraggingTreeSplitter());
    QVERIFY(!w.isDraggingNotesSplitter() && !w.notesSplitterBar()->isVisible());
    QCOMPARE(rect(w.treeSplitterBar()), (Rect{3840, 1080, 67, 6565}));
    mouse(w.treeSplitter(), QEvent::MouseButtonRelease, 60, 600, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!w.treeSplitterBar()->isVisible());
    QVERIFY(!w.isDraggingTreeSplitter());

    mouse(w.notesSplitter(), QEvent::MouseButtonPress, 600, 60, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(w.notesSplitterBar()->isVisible());
    QVERIFY(w.isDraggingNotesSplitter());
    QCOMPARE(rect(w.notesSplitterBar()), rect(w.notesSplitter()));
    mouse(w.notesSplitter(), QEvent::MouseButtonRelease, 600, 60, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!w.notesSplitterBar()->isVisible());
    QVERIFY(!w.isDraggingNotesSplitter());
}

void TestSplitters::layoutWaitsForTheRelease()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    const Panes before = panes(w);
    mouse(w.treeSplitter(), QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton);
    mouse(w.treeSplitter(), QEvent::MouseMove, 1500, 0, Qt::NoButton, Qt::LeftButton);
    mouse(w.notesSplitter(), QEvent::MouseMove, 0, -1500, Qt::NoButton, Qt::LeftButton); // not dragging this one
    Panes during = panes(w);
    QCOMPARE(during.tree, before.tree);
    QCOMPARE(during.grid, before.grid);
    QCOMPARE(during.notes, before.notes);
    QCOMPARE(during.vHandle, before.vHandle);
    QCOMPARE(during.hHandle, before.hHandle);
    QCOMPARE(during.hBar, before.hBar);
    QCOMPARE(during.vBar.left, 5340.0);
    mouse(w.treeSplitter(), QEvent::MouseButtonRelease, 1500, 0, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(twips::width(w.classTreeView()), 5340.0);
    QCOMPARE(rect(w.classGrid()).height, 4575.0);
}

void TestSplitters::movesAfterTheDragMoveNothing()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    drag(w.treeSplitter(), {{900, 0}});
    drag(w.notesSplitter(), {{0, -900}});
    const Panes settled = panes(w);
    for (QWidget *handle : {static_cast<QWidget *>(w.treeSplitter()), static_cast<QWidget *>(w.notesSplitter())})
        for (double d : {-3000.0, 0.0, 3000.0})
            mouse(handle, QEvent::MouseMove, d, d, Qt::NoButton, Qt::NoButton);
    const Panes now = panes(w);
    QCOMPARE(now.tree, settled.tree);
    QCOMPARE(now.grid, settled.grid);
    QCOMPARE(now.notes, settled.notes);
    QCOMPARE(now.vBar, settled.vBar);
    QCOMPARE(now.hBar, settled.hBar);
    QVERIFY(!w.treeSplitterBar()->isVisible() && !w.notesSplitterBar()->isVisible());
}

void TestSplitters::secondDragStartsFromTheNewPlace()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    w.show();
    drag(w.treeSplitter(), {{1200, 0}}); // handle now at 5040
    drag(w.treeSplitter(), {{-600, 0}});
    QCOMPARE(twips::width(w.classTreeView()), 4440.0);
    QCOMPARE(twips::left(w.classGrid()), 4480.0);

    // The horizontal handle took the grid's new left and width.
    drag(w.notesSplitter(), {{0, -600}});
    QCOMPARE(rect(w.notesSplitter()), (Rect{4480, 5040, 10455 - 4580, 135}));
    QCOMPARE(rect(w.notesPane()), (Rect{4480, 5080, 10455 - 4580, 2455}));
    QCOMPARE(twips::height(w.classGrid()), 3960.0);
}

QTEST_MAIN(TestSplitters)
#include "test_splitters.moc"
