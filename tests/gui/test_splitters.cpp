// The browser window's two splitters, dragged with the mouse and moved from
// the keyboard: what the panes look like afterwards.
#include "guitest.h"

#include "browser/browserwindow.h"
#include "controls/gridview.h"
#include "controls/panesplitter.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"

#include <QMouseEvent>
#include <QtTest>

using namespace velmora;

namespace {

// A control's rectangle in its window's pixels.
QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void mouse(QWidget *handle, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), handle->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
}

// Presses on the handle, moves by the offsets (pixels from the press) with the
// button held, runs whileHeld, and releases at the last one.
void drag(QWidget *handle, const QList<QPoint> &moves, Qt::MouseButton button = Qt::LeftButton,
          const std::function<void()> &whileHeld = {})
{
    const QPoint press(1, 1);
    mouse(handle, QEvent::MouseButtonPress, press, button, button);
    QPoint last = press;
    for (const QPoint &m : moves) {
        last = press + m;
        mouse(handle, QEvent::MouseMove, last, Qt::NoButton, button);
    }
    if (whileHeld)
        whileHeld();
    mouse(handle, QEvent::MouseButtonRelease, last, button, Qt::NoButton);
}

struct Panes
{
    QRect tree, grid, notes;
    bool operator==(const Panes &) const = default;
};

Panes panes(const BrowserWindow &w)
{
    return {inWindow(w.classTreeView()), inWindow(w.classGrid()), inWindow(w.notesPane())};
}

// The browser window as F2 opens it, on a small classification.
struct Session : guitest::BrowserSession
{
    Session() : BrowserSession(guitest::readFixture(QStringLiteral("detailview_classes.tsv")))
    {
        if (w) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
    }
};

// The grid and the notes pane share their left edge and width, and lie the
// handle's width to the right of the tree; the grid ends where the notes
// handle begins.
void checkPanesFit(const BrowserWindow &w)
{
    const Panes p = panes(w);
    QCOMPARE(p.grid.left(), p.notes.left());
    QCOMPARE(p.grid.width(), p.notes.width());
    QCOMPARE(p.grid.left(), p.tree.right() + 1 + w.paneSplitter()->handleWidth());
    QCOMPARE(p.notes.top(), p.grid.bottom() + 1 + w.notesSplitterPanes()->handleWidth());
}

} // namespace

class TestSplitters : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void treeSplitter_data();
    void treeSplitter();
    void notesSplitter_data();
    void notesSplitter();
    void barFollowsAloneUntilTheRelease();
    void movesAfterTheDragMoveNothing();
    void keyboardMovesTheSplitters();
};

void TestSplitters::treeSplitter_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("treeWidth"); // after the release; -1: as narrow as it may be, -2: as wide

    QTest::newRow("press and release") << QList<QPoint>{} << int(Qt::LeftButton) << 257;
    QTest::newRow("to the right") << QList<QPoint>{{80, 2}} << int(Qt::LeftButton) << 337;
    QTest::newRow("to the left") << QList<QPoint>{{-60, 0}} << int(Qt::LeftButton) << 197;
    QTest::newRow("far left") << QList<QPoint>{{-400, 0}} << int(Qt::LeftButton) << -1;
    QTest::newRow("far right") << QList<QPoint>{{900, 0}} << int(Qt::LeftButton) << -2;
    QTest::newRow("last move counts") << QList<QPoint>{{-400, 0}, {900, 0}, {20, 0}} << int(Qt::LeftButton) << 277;
    QTest::newRow("right button") << QList<QPoint>{{40, 0}} << int(Qt::RightButton) << 297;
}

void TestSplitters::treeSplitter()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(int, button);
    QFETCH(int, treeWidth);

    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    const Panes before = panes(w);
    drag(w.treeSplitter(), moves, Qt::MouseButton(button));
    const Panes after = panes(w);

    // The tree never gets narrower than a sixth of a design-size window,
    // the grid never narrower than about a fifth of it.
    if (treeWidth == -1)
        QCOMPARE(after.tree.width(), 167);
    else if (treeWidth == -2)
        QCOMPARE(after.grid.width(), 91);
    else
        QCOMPARE(after.tree.width(), treeWidth);
    // What the tree gains, the grid and the notes pane lose; nothing moves up or down.
    QCOMPARE(after.tree.width() + after.grid.width(), before.tree.width() + before.grid.width());
    QCOMPARE(after.grid.right(), before.grid.right());
    QCOMPARE(after.tree.height(), before.tree.height());
    QCOMPARE(after.grid.height(), before.grid.height());
    QCOMPARE(after.notes.top(), before.notes.top());
    checkPanesFit(w);
    QVERIFY(!w.treeSplitterBar()->isVisible());
    QVERIFY(!w.treeSplitter()->isDragging());
    QVERIFY(guitest::messages().isEmpty());
}

void TestSplitters::notesSplitter_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<int>("gridHeight"); // -1: as low as it may be, -2: the notes pane as low as it may be

    QTest::newRow("press and release") << QList<QPoint>{} << 305;
    QTest::newRow("up") << QList<QPoint>{{2, -100}} << 205;
    QTest::newRow("down") << QList<QPoint>{{0, 50}} << 355;
    QTest::newRow("far up") << QList<QPoint>{{0, -600}} << -1;
    QTest::newRow("far down") << QList<QPoint>{{0, 600}} << -2;
}

void TestSplitters::notesSplitter()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(int, gridHeight);

    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    const Panes before = panes(w);
    drag(w.notesSplitter(), moves);
    const Panes after = panes(w);

    if (gridHeight == -1)
        QCOMPARE(after.grid.height(), w.classGrid()->minimumSizeHint().height());
    else if (gridHeight == -2)
        QCOMPARE(after.notes.height(), 34);
    else
        QCOMPARE(after.grid.height(), gridHeight);
    QCOMPARE(after.grid.height() + after.notes.height(), before.grid.height() + before.notes.height());
    QCOMPARE(after.notes.bottom(), before.notes.bottom());
    QCOMPARE(after.tree, before.tree);
    checkPanesFit(w);
    QVERIFY(!w.notesSplitterBar()->isVisible());
    QVERIFY(!w.notesSplitter()->isDragging());
}

void TestSplitters::barFollowsAloneUntilTheRelease()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    const Panes before = panes(w);
    QVERIFY(!w.treeSplitterBar()->isVisible() && !w.notesSplitterBar()->isVisible());

    // While the button is held, only the bar moves, and no further than the panes allow.
    QRect barWhileHeld;
    Panes whileHeld;
    drag(w.treeSplitter(), {{-30, 0}, {-500, 0}}, Qt::LeftButton, [&] {
        barWhileHeld = inWindow(w.treeSplitterBar());
        whileHeld = panes(w);
        QVERIFY(w.treeSplitterBar()->isVisible());
        QVERIFY(w.treeSplitter()->isDragging());
    });
    QCOMPARE(whileHeld, before);
    QCOMPARE(barWhileHeld.left(), 167);
    QCOMPARE(barWhileHeld.top(), before.tree.top());
    QCOMPARE(barWhileHeld.height(), inWindow(w.treeSplitter()).height());
    QCOMPARE(panes(w).tree.width(), 167);

    drag(w.notesSplitter(), {{0, 40}}, Qt::LeftButton, [&] {
        barWhileHeld = inWindow(w.notesSplitterBar());
        QCOMPARE(panes(w).grid.height(), before.grid.height());
    });
    QCOMPARE(barWhileHeld.top(), before.grid.bottom() + 1 + 40);
    QCOMPARE(barWhileHeld.left(), panes(w).grid.left());
    QCOMPARE(barWhileHeld.width(), panes(w).grid.width());
    QCOMPARE(panes(w).grid.height(), before.grid.height() + 40);
}

void TestSplitters::movesAfterTheDragMoveNothing()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    drag(w.treeSplitter(), {{60, 0}});
    drag(w.notesSplitter(), {{0, -60}});
    const Panes settled = panes(w);
    for (QWidget *handle : {static_cast<QWidget *>(w.treeSplitter()), static_cast<QWidget *>(w.notesSplitter())})
        for (int d : {-200, 0, 200})
            mouse(handle, QEvent::MouseMove, QPoint(d, d), Qt::NoButton, Qt::NoButton);
    QCOMPARE(panes(w), settled);
    QVERIFY(!w.treeSplitterBar()->isVisible() && !w.notesSplitterBar()->isVisible());
}

void TestSplitters::keyboardMovesTheSplitters()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow &w = *s.w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.classGrid()->setFocus();
    const Panes before = panes(w);

    // F8 takes the focus to the tree splitter: the arrows move it by ten
    // pixels, by one with Ctrl; Home and End take it to its limits.
    QTest::keyClick(&w, Qt::Key_F8);
    QVERIFY(w.treeSplitter()->hasFocus());
    QTest::keyClick(w.treeSplitter(), Qt::Key_Right);
    QCOMPARE(panes(w).tree.width(), before.tree.width() + 10);
    QTest::keyClick(w.treeSplitter(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(panes(w).tree.width(), before.tree.width() + 9);
    QTest::keyClick(w.treeSplitter(), Qt::Key_Home);
    QCOMPARE(panes(w).tree.width(), 167);
    QTest::keyClick(w.treeSplitter(), Qt::Key_End);
    QCOMPARE(panes(w).grid.width(), 91);
    checkPanesFit(w);

    // F8 again: the notes splitter, moved up and down the same way.
    QTest::keyClick(w.treeSplitter(), Qt::Key_F8);
    QVERIFY(w.notesSplitter()->hasFocus());
    QTest::keyClick(w.notesSplitter(), Qt::Key_Up);
    QCOMPARE(panes(w).grid.height(), before.grid.height() - 10);
    QTest::keyClick(w.notesSplitter(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(panes(w).grid.height(), before.grid.height() - 9);

    // Esc hands the focus back to where it was before F8; so does a third F8.
    QTest::keyClick(w.notesSplitter(), Qt::Key_Escape);
    QVERIFY(w.classGrid()->hasFocus());
    QVERIFY(w.isVisible());
    QTest::keyClick(&w, Qt::Key_F8);
    QTest::keyClick(w.treeSplitter(), Qt::Key_F8);
    QTest::keyClick(w.notesSplitter(), Qt::Key_F8);
    QVERIFY(w.classGrid()->hasFocus());
    QVERIFY(guitest::messages().isEmpty());
}

QTEST_MAIN(TestSplitters)
#include "test_splitters.moc"
