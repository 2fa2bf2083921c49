// The browser and results windows at other sizes than their design size: what
// grows, what stays, the splitters' limits, and the size, place and splitters
// kept for the next opening.
#include "search_session.h"

#include "app/mainwindow.h"
#include "controls/richtextbox.h"
#include "controls/splitterhandle.h"
#include "controls/twips.h"
#include "controls/windowstate.h"

#include <QFrame>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

QRectF rect(const QWidget *w)
{
    return QRectF(twips::left(w), twips::top(w), twips::width(w), twips::height(w));
}

// Every named control a window shows, with its geometry in twips (the splitters'
// drag bars, hidden at rest, stay where the last drag left them).
QMap<QString, QRectF> controls(const QWidget *window)
{
    QMap<QString, QRectF> all;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(window))
            all.insert(w->objectName(), rect(w));
    return all;
}

void resizeTo(QWidget *window, const QSize &size)
{
    window->resize(size);
    QCoreApplication::processEvents();
}

// Drags a splitter handle by an offset in twips, as test_splitters does.
void drag(QWidget *handle, double dx, double dy)
{
    auto send = [handle](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, handle->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    const QPointF to(dx / twips::kPerPixel, dy / twips::kPerPixel);
    send(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Closes the browser and presses F2 for a new one.
BrowserWindow *reopen(Session &s)
{
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.w = s.app->openBrowser();
    return s.w;
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void designSizeIsTheLeastSize();
    void roomGoesToThePanes_data();
    void roomGoesToThePanes();
    void splitterLimitsFollowTheSize();
    void placeAndSplittersAreKept();
    void keptPlaceStaysOnScreen_data();
    void keptPlaceStaysOnScreen();
    void resultsGridTakesTheRoom();
};

void TestWindowSize::designSizeIsTheLeastSize()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    QCOMPARE(w->size(), QSize(691, 507));
    QCOMPARE(w->minimumSize(), QSize(691, 507));
    QVERIFY(w->maximumSize().width() > 4000 && w->maximumSize().height() > 4000);
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(w->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
    const QMap<QString, QRectF> design = controls(w);

    // Smaller than designed it does not get; back at the design size after a
    // larger one, every control is where it was designed to be.
    resizeTo(w, QSize(400, 300));
    QCOMPARE(w->size(), QSize(691, 507));
    resizeTo(w, QSize(1200, 800));
    resizeTo(w, QSize(691, 507));
    QCOMPARE(controls(w), design);

    // So it is when it opens again at the size it was closed at.
    w = reopen(s);
    QVERIFY(w);
    QCOMPARE(w->size(), QSize(691, 507));
    QCOMPARE(controls(w), design);
}

void TestWindowSize::roomGoesToThePanes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1200 x 800") << QSize(1200, 800);
    QTest::newRow("wider only") << QSize(1000, 507);
    QTest::newRow("taller only") << QSize(691, 900);
    QTest::newRow("1600 x 1000") << QSize(1600, 1000);
}

void TestWindowSize::roomGoesToThePanes()
{
    QFETCH(QSize, size);
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    w->show();
    const QMap<QString, QRectF> before = controls(w);
    resizeTo(w, size);
    QCOMPARE(w->size(), size);
    const QMap<QString, QRectF> after = controls(w);
    const double width = twips::fromPx(size.width());
    const double height = twips::fromPx(size.height());
    const bool wider = size.width() > 691;
    const bool taller = size.height() > 507;

    // The search bar keeps its height, and its controls stay where they were.
    const QRectF bar = after[QStringLiteral("Frame3")];
    QCOMPARE(bar.height(), before[QStringLiteral("Frame3")].height());
    QCOMPARE(bar.width(), width - 30);
    for (const QWidget *c : w->findChild<QFrame *>(QStringLiteral("Frame3"))->findChildren<QWidget *>())
        if (!c->objectName().isEmpty() && after.contains(c->objectName()))
            QCOMPARE(after[c->objectName()], before[c->objectName()]);

    // The tree, the grid and the notes pane grow with the window.
    const QRectF tree = after[QStringLiteral("TreeView1")];
    const QRectF grid = after[QStringLiteral("MSHFlexGrid2")];
    const QRectF notes = after[QStringLiteral("Text1")];
    const QRectF treeBefore = before[QStringLiteral("TreeView1")];
    const QRectF gridBefore = before[QStringLiteral("MSHFlexGrid2")];
    const QRectF notesBefore = before[QStringLiteral("Text1")];
    QCOMPARE(tree.width() > treeBefore.width(), wider);
    QCOMPARE(tree.height() > treeBefore.height(), taller);
    if (wider) {
        QVERIFY(grid.width() > gridBefore.width());
        QVERIFY(notes.width() > notesBefore.width());
    }
    if (taller) {
        QVERIFY(grid.height() > gridBefore.height());
        QVERIFY(notes.height() > notesBefore.height());
    }
    // Between them they fill the window, as a drag of the splitters lays them out.
    QCOMPARE(tree.width() + grid.width(), width - 50);
    QCOMPARE(grid.height() + notes.height(), height - 1190);
    QCOMPARE(tree.top(), 1080.0);
    QCOMPARE(grid.top(), 1080.0);
    QCOMPARE(tree.top() + tree.height(), height - 95);
    QCOMPARE(grid.left(), tree.width() + 40);
    QCOMPARE(grid.left() + grid.width(), width - 10);
    QCOMPARE(notes.left(), grid.left());
    QCOMPARE(notes.width(), grid.width());
    QCOMPARE(notes.top() + notes.height(), height - 70);
    QCOMPARE(after[QStringLiteral("Image1")].top() + 40, notes.top());
    QCOMPARE(after[QStringLiteral("imgSplitter")].left(), tree.width());
    QVERIFY(guitest::messages().isEmpty());
}

void TestWindowSize::splitterLimitsFollowTheSize()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    w->show();
    resizeTo(w, QSize(1200, 800));
    const double outer = twips::fromPx(1200) + 90;
    QCOMPARE(w->outerWidth(), outer);

    // The tree never narrower than 2500 twips, the grid's room never less than 1500.
    drag(w->treeSplitter(), -20000, 0);
    QCOMPARE(twips::width(w->classTreeView()), 2500.0);
    drag(w->treeSplitter(), 30000, 0);
    QCOMPARE(twips::width(w->classTreeView()), outer - 1500);
    QCOMPARE(twips::width(w->classGrid()), 1360.0);
    // The notes splitter's bar stops 1000 twips above the window's outer bottom.
    drag(w->notesSplitter(), 0, 30000);
    const double outerHeight = twips::fromPx(800) + 375;
    QCOMPARE(twips::top(w->notesSplitter()), outerHeight - 1000);
    QCOMPARE(twips::top(w->notesPane()) + twips::height(w->notesPane()), twips::fromPx(800) - 70);

    // The splits hold their share when the window changes size again.
    drag(w->treeSplitter(), -twips::width(w->classTreeView()) + 6000, 0);
    const double share = twips::width(w->classTreeView()) / w->outerWidth();
    resizeTo(w, QSize(1500, 900));
    QVERIFY(qAbs(twips::width(w->classTreeView()) / w->outerWidth() - share) < 0.01);
}

void TestWindowSize::placeAndSplittersAreKept()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    w->show();
    resizeTo(w, QSize(760, 560));
    w->move(w->pos() + QPoint(-20, -10));
    const QPoint place = w->pos();
    drag(w->treeSplitter(), 900, 0);
    drag(w->notesSplitter(), 0, -600);
    const QMap<QString, QRectF> laidOut = controls(w);

    w = reopen(s);
    QVERIFY(w);
    QCOMPARE(w->size(), QSize(760, 560));
    QCOMPARE(w->pos(), place);
    QCOMPARE(controls(w), laidOut);

    // A window closed maximised opens maximised.
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    w = reopen(s);
    QVERIFY(w);
    QTRY_VERIFY(w->isMaximized());

    // So they are when the program quits with the window open: it goes without a close.
    w->showNormal();
    QTRY_VERIFY(!w->isMaximized());
    resizeTo(w, QSize(720, 540));
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = s.w = s.app->openBrowser();
    QVERIFY(w);
    QCOMPARE(w->size(), QSize(720, 540));
    QVERIFY(!w->isMaximized());
}

void TestWindowSize::keptPlaceStaysOnScreen_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");
    QTest::newRow("far right and below") << QPoint(30000, 20000) << QSize(700, 520);
    QTest::newRow("left and above") << QPoint(-5000, -3000) << QSize(700, 520);
    QTest::newRow("larger than the screen") << QPoint(0, 0) << QSize(9000, 7000);
    QTest::newRow("smaller than designed") << QPoint(10, 10) << QSize(100, 80);
}

void TestWindowSize::keptPlaceStaysOnScreen()
{
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    Session s;
    OPEN_SESSION(s);
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windowstate::setValue(QStringLiteral("browser"), QStringLiteral("pos"), pos);
    windowstate::setValue(QStringLiteral("browser"), QStringLiteral("size"), size);
    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    const QRect screen = s.w->screen()->availableGeometry();
    QVERIFY2(screen.contains(s.w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(s.w->frameGeometry().x())
                                                                   .arg(s.w->frameGeometry().y())
                                                                   .arg(s.w->frameGeometry().width())
                                                                   .arg(s.w->frameGeometry().height())));
    QVERIFY(s.w->width() >= 691 && s.w->height() >= 507);
    // The splitters' limits hold at whatever size it got.
    QVERIFY(twips::width(s.w->classTreeView()) >= 2500);
    QVERIFY(twips::left(s.w->classGrid()) + twips::width(s.w->classGrid()) <= twips::width(s.w));
}

void TestWindowSize::resultsGridTakesTheRoom()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowActive(r));
    QCOMPARE(r->minimumSize(), QSize(508, 410));
    const QMap<QString, QRectF> design = controls(r);
    resizeTo(r, QSize(508 + 100, 410 + 60));
    const QMap<QString, QRectF> after = controls(r);
    const QRectF growth(0, 0, 1500, 900);
    for (const char *grows : {"Picture1", "Frame1", "MSHFlexGrid1"}) {
        const QString name = QString::fromLatin1(grows);
        QCOMPARE(after[name].topLeft(), design[name].topLeft());
        QCOMPARE(after[name].size(), design[name].size() + growth.size());
    }
    // The buttons and the count keep to the right edge, the quit button to the bottom.
    for (const char *moves : {"Command1(1)", "Label1", "Label2"})
        QCOMPARE(after[QString::fromLatin1(moves)], design[QString::fromLatin1(moves)].translated(1500, 0));
    QCOMPARE(after[QStringLiteral("Command1(0)")], design[QStringLiteral("Command1(0)")].translated(1500, 900));

    // The next results window opens at the size this one was closed at.
    r->close();
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q95"));
    r = guitest::resultsWindow();
    QVERIFY(r);
    QCOMPARE(r->size(), QSize(608, 470));
}

QTEST_MAIN(TestWindowSize)
#include "test_windowsize.moc"
