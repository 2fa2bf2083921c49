// The browser and results windows from the keyboard alone: the key to the search
// text, Tab out of the grids, the grid menu from the keyboard, keypad Enter,
// where the focus is once a refusal has been read and the window is active
// again, and the tree taking the focus whenever the browser becomes active.
#include "search_session.h"

#include "app/mainwindow.h"
#include "browser/popupmenu.h"
#include "clc/classtreemodel.h"
#include "controls/richtextbox.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <memory>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

const QString kCode = QStringLiteral("分类号");
const QString kBegins = QStringLiteral("前方一致");

// The keys of a QTest key click: Qt::Key plus modifiers.
struct Keys
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// What a menu looked like while it was open.
struct SeenMenu
{
    bool shown = false;
    QString objectName;
    QPoint position;
};

// Watches for the next pop-up menu and answers it once it is open: the item with
// the given text chosen with Enter, or the menu dismissed with Escape.
std::shared_ptr<SeenMenu> expectMenu(const QString &choice)
{
    auto seen = std::make_shared<SeenMenu>();
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, choice] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->objectName = menu->objectName();
        seen->position = menu->pos();
        for (QAction *a : menu->actions())
            if (!choice.isEmpty() && a->text() == choice) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
    return seen;
}

// Shows a class's family in the grid, as a click on its node does, and makes a row current.
void showFamily(Session &s, const QString &key, int row)
{
    s.tree()->selectIndex(s.node(key));
    s.w->showSelectedClass();
    s.grid()->setCurrentIndex(s.grid()->model()->index(row, 0));
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>");
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void keysReachTheSearchText_data();
    void keysReachTheSearchText();
    void tabLeavesTheGrids_data();
    void tabLeavesTheGrids();
    void menuKeysOpenTheGridMenuOnTheCurrentRow_data();
    void menuKeysOpenTheGridMenuOnTheCurrentRow();
    void keypadEnterActsAsReturn_data();
    void keypadEnterActsAsReturn();
    void focusAfterARefusal_data();
    void focusAfterARefusal();
    void activationPutsTheFocusInTheTree_data();
    void activationPutsTheFocusInTheTree();
};

void TestKeyboard::keysReachTheSearchText_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+L in the tree") << "TreeView1" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+L in the grid") << "MSHFlexGrid2" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+L on a list box") << "Combo2" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Alt+D in the notes pane") << "Text1" << int(Qt::Key_D) << int(Qt::AltModifier);
    QTest::newRow("Alt+D on a button") << "cmdQuit" << int(Qt::Key_D) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+L in the box itself") << "Text2" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Alt+D in the box itself") << "Text2" << int(Qt::Key_D) << int(Qt::AltModifier);
}

void TestKeyboard::keysReachTheSearchText()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->searchEdit()->setText(QStringLiteral("TP3"));
    auto *start = s.w->findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);
    s.w->searchEdit()->setCursorPosition(1); // no selection, even in the box itself
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.w->searchEdit()));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("TP3"));
    // The whole text is selected: what is typed next replaces it.
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("R5"));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("R5"));
    QVERIFY(guitest::messages().isEmpty());
    // The label points screen readers and its key at the box.
    QCOMPARE(s.w->findChild<QLabel *>(QStringLiteral("Label3(1)"))->buddy(), static_cast<QWidget *>(s.w->searchEdit()));
}

void TestKeyboard::tabLeavesTheGrids_data()
{
    QTest::addColumn<bool>("results"); // the results grid, else the class grid
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("reached");
    QTest::newRow("class grid, Tab") << false << false << "Text1";
    QTest::newRow("class grid, Shift+Tab") << false << true << "TreeView1";
    QTest::newRow("results grid, Tab") << true << false << "Command1(0)";
    QTest::newRow("results grid, Shift+Tab") << true << true << "Command1(1)";
}

void TestKeyboard::tabLeavesTheGrids()
{
    QFETCH(bool, results);
    QFETCH(bool, backwards);
    QFETCH(QString, reached);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    GridView *grid = nullptr;
    if (results) {
        quickSearch(s.w, kCode, kBegins, QStringLiteral("Q9"));
        QVERIFY(guitest::resultsWindow());
        QVERIFY(QTest::qWaitForWindowActive(guitest::resultsWindow()));
        grid = guitest::resultsWindow()->resultsGrid();
    } else {
        showFamily(s, QStringLiteral("Q"), 1);
        grid = s.grid();
    }
    QVERIFY(gridtest::rows(grid) > 1);
    // From a cell in the middle of the grid, where a cell-by-cell Tab would stay inside.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(grid, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(focusName(), reached);
    // The arrows still move between the cells.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 2);
}

void TestKeyboard::menuKeysOpenTheGridMenuOnTheCurrentRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestKeyboard::menuKeysOpenTheGridMenuOnTheCurrentRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    showFamily(s, QStringLiteral("Q"), 1); // Q, then its subclass Q1
    QCOMPARE(gridtest::cell(s.grid(), 1, 0).trimmed(), QStringLiteral("Q1"));
    s.grid()->setFocus();
    // The pointer is far from the row: the menu opens below the row, not at the pointer.
    QCursor::setPos(s.w->mapToGlobal(QPoint(5, 5)));

    const auto seen = expectMenu(QStringLiteral("下一级分类"));
    QTest::keyClick(s.grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->objectName, PopupMenu::menuObjectName());
    const QRect row = s.grid()->visualRect(s.grid()->model()->index(1, 0));
    QCOMPARE(seen->position, s.grid()->viewport()->mapToGlobal(row.bottomLeft()));
    // "下一级分类" acted on the current row: Q1's family is shown.
    QTRY_COMPARE(gridtest::cell(s.grid(), 0, 0).trimmed(), QStringLiteral("Q1"));
    QCOMPARE(gridtest::cell(s.grid(), 1, 0).trimmed(), QStringLiteral("Q11"));

    // The results grid's menu opens the same way.
    quickSearch(s.w, kCode, kBegins, QStringLiteral("Q9"));
    ResultsWindow *r = guitest::resultsWindow();
    QVERIFY(r);
    QVERIFY(QTest::qWaitForWindowActive(r));
    r->resultsGrid()->setCurrentIndex(r->resultsGrid()->model()->index(2, 0));
    const auto results = expectMenu(QString());
    QTest::keyClick(r->resultsGrid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(results->shown);
    QCOMPARE(results->objectName, QStringLiteral("frmKELsearchMenu"));
    const QRect hit = r->resultsGrid()->visualRect(r->resultsGrid()->model()->index(2, 0));
    QCOMPARE(results->position, r->resultsGrid()->viewport()->mapToGlobal(hit.bottomLeft()));
}

void TestKeyboard::keypadEnterActsAsReturn_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("modifiers");
    for (const char *place : {"search text", "tree", "results grid"}) {
        QTest::addRow("%s, Return", place) << QString::fromLatin1(place) << int(Qt::NoModifier);
        QTest::addRow("%s, keypad Enter", place) << QString::fromLatin1(place) << int(Qt::KeypadModifier);
    }
}

void TestKeyboard::keypadEnterActsAsReturn()
{
    QFETCH(QString, place);
    QFETCH(int, modifiers);
    const Qt::Key key = modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));

    if (place == QLatin1String("search text")) {
        s.w->fieldCombo()->setCurrentIndex(s.w->fieldCombo()->findText(kCode));
        s.w->modeCombo()->setCurrentIndex(s.w->modeCombo()->findText(kBegins));
        s.w->searchEdit()->setText(QStringLiteral("Q95"));
        s.w->searchEdit()->setFocus();
        QTest::keyClick(s.w->searchEdit(), key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(guitest::resultsWindow());
        QCOMPARE(gridtest::cell(guitest::resultsWindow()->resultsGrid(), 0, 0), QStringLiteral("Q95"));
    } else if (place == QLatin1String("tree")) {
        // Enter on a class whose children are not loaded yet loads them.
        const QModelIndex q = s.node(QStringLiteral("Q"));
        QVERIFY(q.isValid());
        QVERIFY(!s.node(QStringLiteral("Q9")).isValid());
        s.tree()->selectIndex(q);
        s.tree()->setFocus();
        QTest::keyClick(s.tree(), key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(s.node(QStringLiteral("Q9")).isValid());
    } else {
        quickSearch(s.w, kCode, kBegins, QStringLiteral("Q95"));
        ResultsWindow *r = guitest::resultsWindow();
        QVERIFY(r);
        const QPointer<ResultsWindow> results(r);
        r->resultsGrid()->setCurrentIndex(r->resultsGrid()->model()->index(1, 0));
        const QString code = gridtest::cell(r->resultsGrid(), 1, 0);
        r->resultsGrid()->setFocus();
        QTest::keyClick(r->resultsGrid(), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(selectedKey(s.tree()), code);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!results);
    }
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
}

void TestKeyboard::focusAfterARefusal_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("search without a field") << "cmdFind" << -1 << 0 << "Q95"
                                            << "请选择检索项！"
                                            << "Combo1";
    QTest::newRow("search without a mode") << "cmdFind" << 0 << -1 << "Q95"
                                           << "请选择检索条件的匹配方式！"
                                           << "Combo2";
    QTest::newRow("search without a text") << "cmdFind" << 0 << 0 << ""
                                           << "检索内容不能为空，请输入你要检索的内容！"
                                           << "Text2";
    QTest::newRow("locate without a text") << "Command1" << 0 << 0 << ""
                                           << "请输入你要查找的分类号"
                                           << "Text2";
    QTest::newRow("locate a Chinese text") << "Command1" << 0 << 0 << "生物"
                                           << "定位到分类树只能是通过分类号来检索，请输入正确分类号!"
                                           << "Text2";
}

void TestKeyboard::focusAfterARefusal()
{
    QFETCH(QString, button);
    QFETCH(int, field);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.tree()->setFocus();
    s.w->fieldCombo()->setCurrentIndex(field);
    s.w->modeCombo()->setCurrentIndex(mode);
    s.w->searchEdit()->setText(text);
    // Pressed from the keyboard, as a user without a mouse does.
    auto *b = s.w->findChild<QPushButton *>(button);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);

    QCOMPARE(guitest::lastMessage(), message);
    // The box has gone and handed the activation back: only now is the focus final.
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), focus);
    QCOMPARE(s.w->focusWidget()->objectName(), focus);
}

void TestKeyboard::activationPutsTheFocusInTheTree_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("opened") << QStringLiteral("open");
    QTest::newRow("F2 with the browser open") << QStringLiteral("f2");
    QTest::newRow("back from the main window") << QStringLiteral("back");
}

void TestKeyboard::activationPutsTheFocusInTheTree()
{
    QFETCH(QString, how);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    if (how != QLatin1String("open")) {
        // The user was typing a search, then went to the main window.
        s.w->searchEdit()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.w->searchEdit()));
        s.app->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.app->main.get()));
        if (how == QLatin1String("f2"))
            QTest::keyClick(s.app->main.get(), Qt::Key_F2);
        else
            s.w->activateWindow();
        QCOMPARE(s.app->main->browser(), s.w);
        QVERIFY(QTest::qWaitForWindowActive(s.w));
    }
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("TreeView1"));
    QVERIFY(guitest::messages().isEmpty());
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
