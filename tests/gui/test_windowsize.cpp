// The browser and results windows at their design size and at others: where
// every control is, what grows, how small they get, and the size, place and
// splitters kept for the next opening.
#include "search_session.h"

#include "app/mainwindow.h"
#include "controls/panesplitter.h"
#include "controls/richtextbox.h"
#include "controls/twips.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLockFile>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

#include <sys/stat.h>

#include <limits>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

// A control's rectangle in its window's pixels.
QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Every named control a window shows, with its rectangle in the window.
QMap<QString, QRect> controls(const QWidget *window)
{
    QMap<QString, QRect> all;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(window))
            all.insert(w->objectName(), inWindow(w));
    return all;
}

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twips::toPx(left), twips::toPx(top), twips::toPx(width), twips::toPx(height));
}

void resizeTo(QWidget *window, const QSize &size)
{
    window->resize(size);
    QCoreApplication::processEvents();
}

void showAndWait(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Drags a splitter handle by a number of pixels.
void drag(QWidget *handle, QPoint by)
{
    auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), handle->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(1, 1) + by, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(1, 1) + by, Qt::LeftButton, Qt::NoButton);
}

// Closes the browser and presses F2 for a new one.
BrowserWindow *reopen(Session &s)
{
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.w = s.app->openBrowser();
    return s.w;
}

// The share of a grid's width its visible columns fill.
double columnsFill(const GridView *grid)
{
    int shown = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown += grid->columnWidth(c);
    return double(shown) / grid->viewport()->width();
}

// Each named control lies wholly inside the window, with room to show itself.
void checkWhole(const QWidget *window, const QStringList &names)
{
    const QMap<QString, QRect> all = controls(window);
    for (const QString &name : names) {
        QVERIFY2(all.contains(name), qPrintable(name));
        const QRect r = all.value(name);
        QVERIFY2(window->rect().contains(r), qPrintable(name));
        QVERIFY2(r.width() >= 10 && r.height() >= 10, qPrintable(name));
    }
}

const QStringList kBrowserControls{"Text2",    "Combo1",  "Combo2",    "Command1",     "cmdFind",
                                   "Command2", "cmdQuit", "TreeView1", "MSHFlexGrid2", "Text1"};

// Kept values as a hostile hand could leave them, each of its key's own type.
enum class Hostile { Huge, Negative, NotANumber, Undecodable };

// Bytes in the form QWidget::saveGeometry writes, with the given corners.
QByteArray geometryBytes(qint32 near, qint32 far)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    const QRect rect(QPoint(near, near), QPoint(far, far));
    out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << rect << rect << qint32(0) << quint8(0) << quint8(0)
        << qint32(far) << rect;
    return bytes;
}

// Bytes in the form QSplitter::saveState writes, with two pane sizes.
QByteArray splitterBytes(qint32 first, qint32 second)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_0);
    out << qint32(0xff) << qint32(1) << QList<int>{first, second} << true << qint32(first) << false << qint32(1);
    return bytes;
}

QVariant hostileValue(const QString &key, const QVariant &kept, Hostile kind)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    switch (kind) {
    case Hostile::Huge:
        if (key.endsWith(QLatin1String("geometry")))
            return geometryBytes(kMax - 600, kMax - 1);
        if (kept.typeId() == QMetaType::QByteArray)
            return splitterBytes(kMax, 16777215);
        return kMax;
    case Hostile::Negative:
        if (key.endsWith(QLatin1String("geometry")))
            return geometryBytes(kMin + 1, kMin + 600);
        if (kept.typeId() == QMetaType::QByteArray)
            return splitterBytes(-5, -184298152);
        return kMin;
    case Hostile::NotANumber:
        return QStringLiteral("nan");
    case Hostile::Undecodable:
        return QByteArray("\x01\xd9\xd0\xcb\x00\x03\xff", 7);
    }
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void designGeometry();
    void roomGoesToThePanes_data();
    void roomGoesToThePanes();
    void smallestSize();
    void placeAndSplittersAreKept();
    void keptOnQuit();
    void keptPlaceStaysOnScreen_data();
    void keptPlaceStaysOnScreen();
    void resultsWindowGeometry();
    void hostileKeptSettingsLeaveEveryControlWhole_data();
    void hostileKeptSettingsLeaveEveryControlWhole();
    void keptSplittersOfNoSizeAreDropped();
    void aHeldOrOddSettingsFileIsLeftAlone();
};

void TestWindowSize::designGeometry()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    showAndWait(w);
    QCOMPARE(w->size(), QSize(691, 507));
    const QMap<QString, QRect> laidOut = controls(w);
    // Each label ends where the field beside it begins.
    const QMap<QString, QRect> design{
        {"Frame3", twipsRect(0, 0, 10335, 975)},
        {"Label3(1)", twipsRect(240, 240, 960, 255)},
        {"Text2", twipsRect(1200, 240, 6615, 270)},
        {"Label3(0)", twipsRect(240, 660, 960, 255)},
        {"Combo1", twipsRect(1200, 600, 2655, 300)},
        {"Label1", twipsRect(4080, 660, 960, 255)},
        {"Combo2", twipsRect(5040, 600, 2775, 300)},
        {"Command1", twipsRect(7920, 180, 1095, 315)},
        {"cmdFind", twipsRect(7920, 540, 1095, 315)},
        {"Command2", twipsRect(9120, 180, 1095, 315)},
        {"cmdQuit", twipsRect(9120, 540, 1095, 315)},
        {"TreeView1", twipsRect(0, 1080, 3855, 6430)},
        {"MSHFlexGrid2", twipsRect(3915, 1080, 6375, 4575)},
        {"Text1", twipsRect(3920, 5720, 6375, 1815)},
    };
    for (auto it = design.begin(); it != design.end(); ++it)
        QVERIFY2(laidOut.value(it.key()) == it.value(), qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                                                       .arg(it.key())
                                                                       .arg(laidOut.value(it.key()).x())
                                                                       .arg(laidOut.value(it.key()).y())
                                                                       .arg(laidOut.value(it.key()).width())
                                                                       .arg(laidOut.value(it.key()).height())));
    // The progress bar shows over the search bar while a class is located.
    QCOMPARE(inWindow(w->progressBar()), twipsRect(2640, 0, 4455, 255));

    // Back at the design size after a larger one, every control is where it was.
    resizeTo(w, QSize(1200, 800));
    resizeTo(w, QSize(691, 507));
    QCOMPARE(controls(w), laidOut);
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
    showAndWait(w);
    s.w->locateClass(QStringLiteral("Q"));
    const QMap<QString, QRect> before = controls(w);
    resizeTo(w, size);
    QCOMPARE(w->size(), size);
    const QMap<QString, QRect> after = controls(w);
    const int grewX = size.width() - 691;
    const int grewY = size.height() - 507;

    // The search bar keeps its height; its text box takes the new width, the
    // buttons keep to the right edge, the rest stays.
    QCOMPARE(after["Frame3"].height(), before["Frame3"].height());
    QCOMPARE(after["Frame3"].width(), before["Frame3"].width() + grewX);
    QCOMPARE(after["Text2"].width(), before["Text2"].width() + grewX);
    for (const char *button : {"Command1", "cmdFind", "Command2", "cmdQuit"})
        QCOMPARE(after[button], before[button].translated(grewX, 0));
    for (const char *stays : {"Label3(0)", "Label3(1)", "Label1", "Combo1", "Combo2"})
        QCOMPARE(after[stays], before[stays]);

    // The tree, the grid and the notes pane share the room, and fill it.
    const QRect tree = after["TreeView1"], grid = after["MSHFlexGrid2"], notes = after["Text1"];
    QCOMPARE(tree.width() > before["TreeView1"].width(), grewX > 0);
    QCOMPARE(grid.width() > before["MSHFlexGrid2"].width(), grewX > 0);
    QCOMPARE(tree.height(), before["TreeView1"].height() + grewY);
    QCOMPARE(grid.height() > before["MSHFlexGrid2"].height(), grewY > 0);
    QCOMPARE(notes.height() > before["Text1"].height(), grewY > 0);
    QCOMPARE(grid.right(), size.width() - 6);
    QCOMPARE(notes.bottom(), size.height() - 6);
    QCOMPARE(notes.width(), grid.width());

    // The grid's columns reach across it.
    QVERIFY2(columnsFill(w->classGrid()) >= 0.95, qPrintable(QString::number(columnsFill(w->classGrid()))));
    QCOMPARE(w->classGrid()->columnTwips(0), 1000);
    QCOMPARE(w->classGrid()->columnTwips(2), 500);
    QVERIFY(guitest::messages().isEmpty());
}

void TestWindowSize::smallestSize()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    showAndWait(w);
    resizeTo(w, QSize(600, 440));
    QCOMPARE(w->size(), QSize(600, 440));
    checkWhole(w, kBrowserControls);
    // Nothing lies on top of anything else in the search bar.
    const QMap<QString, QRect> all = controls(w);
    const QStringList bar{"Text2", "Combo1", "Combo2", "Command1", "cmdFind", "Command2", "cmdQuit"};
    for (const QString &a : bar)
        for (const QString &b : bar)
            QVERIFY2(a == b || !all[a].intersects(all[b]), qPrintable(a + QLatin1Char('/') + b));
    // Still usable: a search from the shrunk window.
    QTest::keyClicks(w->searchEdit(), QStringLiteral("Q"));
    QVERIFY(w->locateButton()->isEnabled() && w->findButton()->isEnabled());
}

void TestWindowSize::placeAndSplittersAreKept()
{
    Session s;
    OPEN_SESSION(s);
    BrowserWindow *w = s.w;
    showAndWait(w);
    resizeTo(w, QSize(760, 560));
    w->move(w->pos() + QPoint(-20, -10));
    const QPoint place = w->pos();
    drag(w->treeSplitter(), QPoint(60, 0));
    drag(w->notesSplitter(), QPoint(0, -40));
    const QMap<QString, QRect> laidOut = controls(w);

    w = reopen(s);
    QVERIFY(w);
    showAndWait(w);
    QCOMPARE(w->size(), QSize(760, 560));
    QCOMPARE(w->pos(), place);
    QCOMPARE(controls(w), laidOut);

    // A window closed maximised opens maximised.
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    w = reopen(s);
    QVERIFY(w);
    QTRY_VERIFY(w->isMaximized());
}

void TestWindowSize::keptOnQuit()
{
    Session s;
    OPEN_SESSION(s);
    showAndWait(s.w);
    resizeTo(s.w, QSize(720, 540));
    drag(s.w->treeSplitter(), QPoint(50, 0));
    const int treeWidth = s.w->classTreeView()->width();
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    showAndWait(r);
    resizeTo(r, QSize(560, 450));

    // The program's own quit, answered Yes: every window is hidden and the
    // program ends, with both windows still open.
    s.app->main->quitHandler = s.app->programQuitHandler;
    MessageBox::setNextAnswer(QMessageBox::Yes);
    s.app->main->quitCommand();
    QVERIFY(!s.w->isVisible() && !r->isVisible());

    QWidget browser, results;
    QVERIFY(browser.restoreGeometry(
        windowstate::value(QStringLiteral("browser"), QStringLiteral("geometry")).toByteArray()));
    QCOMPARE(browser.size(), QSize(720, 540));
    QVERIFY(results.restoreGeometry(
        windowstate::value(QStringLiteral("results"), QStringLiteral("geometry")).toByteArray()));
    QCOMPARE(results.size(), QSize(560, 450));
    QCOMPARE(windowstate::value(QStringLiteral("browser"), QStringLiteral("panes")).toByteArray(),
             s.w->paneSplitter()->saveState());
    QCOMPARE(s.w->paneSplitter()->sizes().constFirst(), treeWidth);
}

void TestWindowSize::keptPlaceStaysOnScreen_data()
{
    QTest::addColumn<QRect>("kept"); // a window's geometry as it was kept; empty: bytes that are no geometry
    QTest::newRow("far right and below") << QRect(30000, 20000, 700, 520);
    QTest::newRow("left and above") << QRect(-5000, -3000, 700, 520);
    QTest::newRow("larger than the screen") << QRect(0, 0, 9000, 7000);
    QTest::newRow("not a geometry") << QRect();
}

void TestWindowSize::keptPlaceStaysOnScreen()
{
    QFETCH(QRect, kept);
    Session s;
    OPEN_SESSION(s);
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QByteArray geometry = "\x01\xd9\xd0\xcb garbage";
    if (!kept.isEmpty()) {
        QWidget elsewhere;
        elsewhere.setGeometry(kept);
        geometry = elsewhere.saveGeometry();
    }
    windowstate::setValue(QStringLiteral("browser"), QStringLiteral("geometry"), geometry);
    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    showAndWait(s.w);
    const QRect screen = s.w->screen()->availableGeometry();
    QVERIFY2(screen.intersects(s.w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(s.w->frameGeometry().x())
                                                                     .arg(s.w->frameGeometry().y())
                                                                     .arg(s.w->frameGeometry().width())
                                                                     .arg(s.w->frameGeometry().height())));
    if (kept.isEmpty())
        QCOMPARE(s.w->size(), QSize(691, 507));
    checkWhole(s.w, {"TreeView1", "MSHFlexGrid2", "Text1"});
}

void TestWindowSize::resultsWindowGeometry()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowActive(r));
    QCOMPARE(r->size(), QSize(508, 410));
    const QMap<QString, QRect> design = controls(r);
    // The caption of the count ends where the count begins.
    const QMap<QString, QRect> expected{
        {"Picture1", twipsRect(0, 0, 7575, 6135)},         {"Frame1", twipsRect(120, 0, 6015, 5895)},
        {"MSHFlexGrid1", twipsRect(240, 240, 5775, 5535)}, {"Command1(0)", twipsRect(6240, 5520, 1095, 375)},
        {"Command1(1)", twipsRect(6240, 120, 1095, 375)},  {"Label1", twipsRect(6240, 720, 1095, 240)},
        {"Label2", twipsRect(6240, 960, 1095, 255)},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(design.value(it.key()) == it.value(), qPrintable(it.key()));

    resizeTo(r, QSize(1600, 1000));
    const QMap<QString, QRect> after = controls(r);
    const QPoint grew(1600 - 508, 1000 - 410);
    for (const char *grows : {"Picture1", "Frame1", "MSHFlexGrid1"}) {
        QCOMPARE(after[grows].topLeft(), design[grows].topLeft());
        QCOMPARE(after[grows].size(), design[grows].size() + QSize(grew.x(), grew.y()));
    }
    // The buttons and the count keep to the right edge, the quit button to the bottom.
    for (const char *moves : {"Command1(1)", "Label1", "Label2"})
        QCOMPARE(after[moves], design[moves].translated(grew.x(), 0));
    QCOMPARE(after["Command1(0)"], design["Command1(0)"].translated(grew));
    QVERIFY2(columnsFill(r->resultsGrid()) >= 0.95, qPrintable(QString::number(columnsFill(r->resultsGrid()))));

    // The next results window opens at the size this one was closed at.
    resizeTo(r, QSize(608, 470));
    r->close();
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q95"));
    r = guitest::resultsWindow();
    QVERIFY(r);
    QCOMPARE(r->size(), QSize(608, 470));
}

void TestWindowSize::hostileKeptSettingsLeaveEveryControlWhole_data()
{
    QTest::addColumn<Hostile>("kind");
    QTest::newRow("huge") << Hostile::Huge;
    QTest::newRow("negative") << Hostile::Negative;
    QTest::newRow("not a number") << Hostile::NotANumber;
    QTest::newRow("bytes that decode to nothing") << Hostile::Undecodable;
}

// Every value the windows keep is replaced by a hostile one: the browser and
// the results window open whole on the screen, and what they keep afterwards
// is their own place again, never the hostile value.
void TestWindowSize::hostileKeptSettingsLeaveEveryControlWhole()
{
    QFETCH(Hostile, kind);
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
    QVERIFY(guitest::resultsWindow());
    guitest::resultsWindow()->close();
    Zoom::instance().zoomIn();
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QMap<QString, QVariant> planted;
    {
        const auto kept = windowstate::settings(windowstate::Access::Write);
        QVERIFY(kept);
        const QStringList keys = kept->allKeys();
        for (const char *name : {"windows/browser/geometry", "windows/browser/panes", "windows/browser/notes",
                                 "windows/results/geometry", "windows/all/zoom"})
            QVERIFY2(keys.contains(QString::fromUtf8(name)), name);
        for (const QString &key : keys) {
            const QVariant hostile = hostileValue(key, kept->value(key), kind);
            kept->setValue(key, hostile);
            planted.insert(key, hostile);
        }
    }
    Zoom::instance().reload();
    QCOMPARE(Zoom::instance().percent(), 100);

    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    showAndWait(s.w);
    const QRect screen = s.w->screen()->availableGeometry();
    QVERIFY(screen.intersects(s.w->frameGeometry()));
    QVERIFY(s.w->width() <= screen.width() && s.w->height() <= screen.height());
    checkWhole(s.w, kBrowserControls);
    for (const PaneSplitter *splitter : {s.w->paneSplitter(), s.w->notesSplitterPanes()})
        for (const int size : splitter->sizes())
            QVERIFY(size > 0);

    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    showAndWait(r);
    QVERIFY(screen.intersects(r->frameGeometry()));
    QVERIFY(r->width() <= screen.width() && r->height() <= screen.height());
    checkWhole(r, {"MSHFlexGrid1", "Command1(0)", "Command1(1)", "Label2"});
    r->close();
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The windows kept their places anew; the zoom, never changed, was not written.
    const auto kept = windowstate::settings(windowstate::Access::Read);
    QVERIFY(kept);
    for (auto it = planted.cbegin(); it != planted.cend(); ++it)
        if (!it.key().endsWith(QLatin1String("zoom")))
            QVERIFY2(kept->value(it.key()) != it.value(), qPrintable(it.key()));
    QCOMPARE(Zoom::instance().percent(), 100);
}

// Splitters kept with every pane at size zero fit no window: both are
// dropped, and the panes open at their design sizes.
void TestWindowSize::keptSplittersOfNoSizeAreDropped()
{
    Session s;
    OPEN_SESSION(s);
    showAndWait(s.w);
    const QMap<QString, QRect> design = controls(s.w);
    const QList<int> panes = s.w->paneSplitter()->sizes();
    const QList<int> notes = s.w->notesSplitterPanes()->sizes();
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char *key : {"panes", "notes"})
        windowstate::setValue(QStringLiteral("browser"), QString::fromLatin1(key), splitterBytes(0, 0));

    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    showAndWait(s.w);
    QCOMPARE(s.w->paneSplitter()->sizes(), panes);
    QCOMPARE(s.w->notesSplitterPanes()->sizes(), notes);
    QCOMPARE(controls(s.w), design);
}

// Settings another program holds locked, and a settings file that is a FIFO:
// every writer leaves them alone at once, and the windows work.
void TestWindowSize::aHeldOrOddSettingsFileIsLeftAlone()
{
    Session s;
    OPEN_SESSION(s);
    const QString windowFile = windowstate::settings(windowstate::Access::Read)->fileName();
    const QString userFile = windowstate::userSettings(windowstate::Access::Read)->fileName();
    QLockFile windowLock(windowFile + QStringLiteral(".lock"));
    QLockFile userLock(userFile + QStringLiteral(".lock"));
    QVERIFY(windowLock.tryLock(0));
    QVERIFY(userLock.tryLock(0));
    const QByteArray windowBefore = fileBytes(windowFile);
    const QByteArray userBefore = fileBytes(userFile);

    // Each writer once: the results window's place (twice), the recent
    // searches, the zoom, the browser's place and splitters.
    QElapsedTimer clock;
    clock.start();
    for (const char *text : {"Q9", "Q94"}) {
        quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QString::fromLatin1(text));
        QVERIFY(guitest::resultsWindow());
        guitest::resultsWindow()->close();
    }
    Zoom::instance().zoomIn();
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each waits for the lock a tenth of a second; a writer that waited for
    // the lock itself would hang here for half a minute.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fileBytes(windowFile), windowBefore);
    QCOMPARE(fileBytes(userFile), userBefore);
    windowLock.unlock();
    userLock.unlock();
    Zoom::instance().zoomOut();

#ifndef Q_OS_WIN // Windows has no FIFOs
    // A FIFO where the settings file should be: the defaults, and the FIFO stays.
    QVERIFY(QFile::remove(windowFile));
    QCOMPARE(::mkfifo(QFile::encodeName(windowFile).constData(), 0600), 0);
    Zoom::instance().reload();
    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    showAndWait(s.w);
    QCOMPARE(s.w->size(), QSize(691, 507));
    checkWhole(s.w, kBrowserControls);
    Zoom::instance().zoomIn();
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(windowFile).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(QFile::remove(windowFile));
#endif
    Zoom::instance().reset();
}

QTEST_MAIN(TestWindowSize)
#include "test_windowsize.moc"
