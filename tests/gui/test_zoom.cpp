// The zoom of the lists and panes: its keys and the wheel, its limits, what
// follows it (row heights, code columns, the results and the completion list)
// and its keeping between openings.
#include "search_session.h"

#include "controls/richtextbox.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"
#include "search/classcompleter.h"

#include <QAbstractItemView>
#include <QProgressBar>
#include <QWheelEvent>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

const QString kCode = QStringLiteral("分类号");
const QString kBegins = QStringLiteral("前方一致");

double pointSize(const QWidget *w)
{
    return w->font().pointSizeF();
}

void ctrlWheel(QWidget *target, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Every text of a grid's code column fits its column.
bool codesFit(const GridView *grid)
{
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (fm.horizontalAdvance(grid->model()->index(r, 0).data().toString()) > grid->columnWidth(0))
            return false;
    return true;
}

} // namespace

class TestZoom : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void keysStepThroughTheZooms_data();
    void keysStepThroughTheZooms();
    void ctrlWheelZooms();
    void viewsFollowAndComeBackWhole();
    void everyControlFollowsAndStaysInside();
    void zoomIsKept();
};

void TestZoom::keysStepThroughTheZooms_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+=") << 100 << int(Qt::Key_Equal) << ctrl << 110;
    QTest::newRow("Ctrl++") << 100 << int(Qt::Key_Plus) << ctrl << 110;
    QTest::newRow("Ctrl++ on the keypad")
        << 125 << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 150;
    QTest::newRow("Ctrl+-") << 100 << int(Qt::Key_Minus) << ctrl << 90;
    QTest::newRow("Ctrl+- between steps") << 130 << int(Qt::Key_Minus) << ctrl << 125;
    QTest::newRow("Ctrl+0") << 175 << int(Qt::Key_0) << ctrl << 100;
    QTest::newRow("no further than 200 %") << 200 << int(Qt::Key_Equal) << ctrl << 200;
    QTest::newRow("no smaller than 80 %") << 80 << int(Qt::Key_Minus) << ctrl << 80;
}

void TestZoom::keysStepThroughTheZooms()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    const double normal = pointSize(s.tree());
    Zoom::instance().setPercent(from);
    s.tree()->setFocus();
    QTest::keyClick(s.tree(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Zoom::instance().percent(), to);
    QCOMPARE(pointSize(s.tree()), normal * to / 100);
    QCOMPARE(pointSize(s.grid()), normal * to / 100);
    QCOMPARE(pointSize(s.pane()), normal * to / 100);
    // The keys do nothing else: no text typed, no message.
    QVERIFY(s.w->searchEdit()->text().isEmpty());
    QVERIFY(guitest::messages().isEmpty());
}

void TestZoom::ctrlWheelZooms()
{
    Session s;
    OPEN_SESSION(s);
    s.w->show();
    const double normal = pointSize(s.tree());
    ctrlWheel(s.tree()->viewport(), 120);
    QCOMPARE(Zoom::instance().percent(), 110);
    QVERIFY(pointSize(s.tree()) > normal);
    // A wheel that sends parts of a notch zooms once the parts make one.
    ctrlWheel(s.grid()->viewport(), -60);
    QCOMPARE(Zoom::instance().percent(), 110);
    ctrlWheel(s.grid()->viewport(), -60);
    QCOMPARE(Zoom::instance().percent(), 100);
    ctrlWheel(s.pane()->viewport(), -120);
    QCOMPARE(Zoom::instance().percent(), 90);
    // Without Ctrl the wheel scrolls as ever.
    ctrlWheel(s.tree()->viewport(), 120, Qt::NoModifier);
    QCOMPARE(Zoom::instance().percent(), 90);
}

void TestZoom::viewsFollowAndComeBackWhole()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.tree()->selectIndex(s.node(QStringLiteral("Q")));
    s.w->showSelectedClass();
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    GridView *hits = r->resultsGrid();
    ClassCompleter *completer = s.w->findChild<ClassCompleter *>();
    QVERIFY(completer);

    const int rowHeight = s.grid()->rowHeight(0);
    const int treeRow = s.tree()->visualRect(s.node(QStringLiteral("Q"))).height();
    const int codeColumn = s.grid()->columnWidth(0);
    const QList<int> normalColumns{hits->columnWidth(0), hits->columnWidth(1), hits->columnWidth(2)};
    const double normal = pointSize(s.tree());

    Zoom::instance().setPercent(200);
    for (const QWidget *v :
         std::initializer_list<const QWidget *>{s.tree(), s.grid(), s.pane(), hits, completer->popup()})
        QCOMPARE(pointSize(v), normal * 2);
    // Rows and code columns grow with the text, so nothing is cut that was not before.
    QVERIFY(s.grid()->rowHeight(0) > rowHeight * 3 / 2);
    QVERIFY(s.tree()->visualRect(s.node(QStringLiteral("Q"))).height() > treeRow);
    QVERIFY(s.grid()->columnWidth(0) > codeColumn);
    QVERIFY(codesFit(s.grid()));
    QVERIFY(codesFit(hits));
    QVERIFY(hits->columnWidth(2) > normalColumns[2]);
    // The widths still read in the twips they were given.
    QCOMPARE(hits->columnTwips(2), 450);

    // Ctrl+0 in the results window brings every view back as it was.
    QVERIFY(QTest::qWaitForWindowActive(r));
    QTest::keyClick(hits, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(Zoom::instance().percent(), 100);
    QCOMPARE(pointSize(s.tree()), normal);
    QVERIFY(!s.tree()->testAttribute(Qt::WA_SetFont));
    QCOMPARE(s.grid()->rowHeight(0), rowHeight);
    QCOMPARE(s.grid()->columnWidth(0), codeColumn);
    // Once the window has laid itself out again.
    QTRY_COMPARE(QList<int>({hits->columnWidth(0), hits->columnWidth(1), hits->columnWidth(2)}), normalColumns);
}

void TestZoom::everyControlFollowsAndStaysInside()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowActive(r));
    QWidget *progress = s.w->progressBar();
    const QList<QWidget *> bar{s.w->searchEdit(), s.w->fieldCombo(), s.w->modeCombo(),      s.w->locateButton(),
                               s.w->findButton(), s.w->quitButton(), s.w->advancedButton(), progress};
    const QList<QWidget *> results{r->quitButton(), r->returnButton(), r->countCaption(), r->countLabel()};
    QHash<QWidget *, QSize> normalSize;
    for (QWidget *c : bar + results)
        normalSize.insert(c, c->size());
    const double normal = pointSize(s.w->searchEdit());

    // Two steps up: the search bar, its lists and its buttons, and the results
    // window's buttons, all larger and wholly inside their windows.
    QTest::keyClick(r->resultsGrid(), Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(r->resultsGrid(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(Zoom::instance().percent(), 125);
    QCoreApplication::processEvents();
    for (QWidget *c : bar + results) {
        const QString name = c->objectName();
        QVERIFY2(qFuzzyCompare(pointSize(c), normal * 1.25), qPrintable(name));
        // The search text and the lists give up width to the rest of their rows.
        QVERIFY2(c->height() > normalSize.value(c).height(), qPrintable(name));
        if (qobject_cast<QPushButton *>(c) || qobject_cast<QLabel *>(c))
            QVERIFY2(c->width() > normalSize.value(c).width(), qPrintable(name));
        if (c == progress)
            continue; // shown only while a class is located
        QWidget *window = c->window();
        const QRect inWindow(c->mapTo(window, QPoint(0, 0)), c->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(name));
    }
    QCOMPARE(s.w->fieldCombo()->view()->font().pointSizeF(), normal * 1.25);

    // Back to normal, every control has its design size again.
    Zoom::instance().reset();
    QCoreApplication::processEvents();
    for (QWidget *c : bar + results)
        QCOMPARE(c->size(), normalSize.value(c));
}

void TestZoom::zoomIsKept()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    const double normal = pointSize(s.tree());
    QTest::keyClick(s.tree(), Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(s.tree(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(Zoom::instance().percent(), 125);
    QCOMPARE(windowstate::value(QStringLiteral("all"), QStringLiteral("zoom")).toInt(), 125);

    // A new browser window opens at the kept zoom, so does a program that reads it afresh.
    s.w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.w = s.app->openBrowser();
    QVERIFY(s.w);
    QCOMPARE(pointSize(s.tree()), normal * 1.25);
    Zoom::instance().setPercent(100);
    windowstate::setValue(QStringLiteral("all"), QStringLiteral("zoom"), 150);
    Zoom::instance().reload();
    QCOMPARE(pointSize(s.tree()), normal * 1.5);
    // A kept zoom out of bounds, or no number, is dropped for the normal size.
    for (const QVariant &kept : {QVariant(900), QVariant(-125), QVariant(QStringLiteral("150%"))}) {
        windowstate::setValue(QStringLiteral("all"), QStringLiteral("zoom"), kept);
        Zoom::instance().reload();
        QCOMPARE(Zoom::instance().percent(), 100);
    }
}

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
