// The cataloguer's desk through the real windows, on the data file the build
// makes: back and forward, bookmarks and classes seen that outlive a program
// killed without quitting, Ctrl+C in the search box after the completion
// list, the numbers given and their files, and a desk file set aside.
#include "search_session.h"

#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "browser/deskwindows.h"
#include "browser/windowmanager.h"
#include "desk/desk.h"
#include "search/classcompleter.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

// SHA-256 of the file's whole content, or an empty array when it cannot be opened; comparing two
// hashes shows whether a file was written in between.
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

// The desk file and its journal, as they are on disk now.
QMap<QString, QByteArray> deskFiles(const QString &file)
{
    // Only files that open are kept, so the map holds just the journal files that exist now, each
    // keyed by its full path as putBack needs it.
    QMap<QString, QByteArray> files;
    // The empty suffix is the desk file itself; "-wal" and "-shm" are the names SQLite gives a
    // database's write-ahead log and its shared-memory index.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        QFile f(file + QLatin1String(suffix));
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName(), f.readAll());
    }
    return files;
}

// Rewrites the files of a deskFiles snapshot so the next session finds the desk as it was when the
// snapshot was taken.
void putBack(const QString &file, const QMap<QString, QByteArray> &files)
{
    // Removing all three names first leaves on disk exactly the files the snapshot holds, whatever
    // the session's closing wrote or removed meanwhile.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(it.key());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(it.value()), it.value().size());
    }
}

// Types the code and presses the locate button; the step only counts if the tree then selects a
// node whose key is that very code.
void locateCode(BrowserWindow *w, const QString &code)
{
    w->searchEdit()->setText(code);
    QTest::mouseClick(w->locateButton(), Qt::LeftButton);
    QCOMPARE(guitest::selectedKey(w->classTreeView()), code);
}

// The code the grid's family head shows.
QString gridHead(BrowserWindow *w)
{
    // Trimmed, so blanks stored around a code do not change what the tests compare.
    return gridtest::cell(w->classGrid(), 0, 0).trimmed();
}

// Sends a press and a release at the widget's centre; the press reports the button held and the
// release reports no button held, as after a real click, which lets the mouse's side buttons be
// tried.
void sendMouseButton(QWidget *target, Qt::MouseButton button)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

// The slots share one data folder across all tests; each test opens its own session on it, and
// init empties the desk before every one.
class TestDeskSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backAndForwardWalkTheClassesShown();
    void bookmarkAndClassesSeenOutliveAKill();
    void ctrlCInTheSearchBoxCopiesTheChosenClass();
    void bookmarksWindowSortsEditsDeletesAndShares();
    void numbersGivenTodayAndEarlier();
    void damagedDeskIsSetAsideWithAMessage();
    void guideFindsTheDesk_data();
    void guideFindsTheDesk();

private:
    // Starts a fresh program on the shared folder and opens its browser; messages are cleared last
    // so a test sees only those its own steps raise.
    void openSession();

    // Holds the copy of the built data file and the help folder; the sessions are started on this
    // path.
    QTemporaryDir m_dir;
    // Targets for exported bookmarks and numbers, kept apart from the program's folder.
    QTemporaryDir m_files;
    // Reset to end a session; a new one made on the same folder stands for the program started
    // again.
    std::unique_ptr<guitest::App> m_app;
    BrowserWindow *m_w = nullptr;
    // Learned once in initTestCase and checked against every later session, so all tests clear and
    // inspect the same file.
    QString m_deskFile;
};

void TestDeskSession::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_files.isValid());
    // Sessions read this copy, never the build's file, so bookmarkAndClassesSeenOutliveAKill can
    // prove by its hash that it was left unwritten.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEFAULT_DB), m_dir.filePath(QStringLiteral("kel.dat"))));
    // Where this program's sessions keep their desk.
    guitest::App probe(m_dir.path());
    // The probe App is destroyed at the end of this function, before any test starts.
    m_deskFile = probe.main->desk().file();
    QVERIFY(!m_deskFile.isEmpty());
}

void TestDeskSession::openSession()
{
    m_app = std::make_unique<guitest::App>(m_dir.path());
    // A session finding its desk elsewhere would make init's cleanup and the snapshot of a kill
    // miss the real file.
    QCOMPARE(m_app->main->desk().file(), m_deskFile);
    m_w = m_app->openBrowser();
    QVERIFY2(m_w, qPrintable(guitest::lastMessage()));
    m_w->activateWindow();
    // Key clicks sent to the window reach it reliably only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(m_w));
    guitest::resetMessages();
}

// Every test starts from an empty desk, with no journal left behind either.
void TestDeskSession::init()
{
    // Every test starts from an empty desk.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(m_deskFile + QLatin1String(suffix));
}

void TestDeskSession::cleanup()
{
    // The window belongs to the app, so the pointer is dropped before the app that owns it goes.
    m_w = nullptr;
    m_app.reset();
}

void TestDeskSession::backAndForwardWalkTheClassesShown()
{
    openSession();
    QToolButton *back = m_w->backButton();
    QToolButton *forward = m_w->forwardButton();
    // No step has been taken yet, so neither way is open.
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    locateCode(m_w, QStringLiteral("TP312"));
    locateCode(m_w, QStringLiteral("K248"));
    QVERIFY(back->isEnabled() && !forward->isEnabled());
    // The back button's tooltip names the step it would return to.
    QVERIFY2(back->toolTip().contains(QStringLiteral("TP312")), qPrintable(back->toolTip()));

    // Alt+Left goes back a step, Alt+Right goes forward one.
    QTest::keyClick(m_w, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("TP312"));
    QCOMPARE(gridHead(m_w), QStringLiteral("TP312"));
    QVERIFY(forward->isEnabled());
    QVERIFY2(forward->toolTip().contains(QStringLiteral("K248")), qPrintable(forward->toolTip()));

    QTest::keyClick(m_w, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("K248"));
    QCOMPARE(gridHead(m_w), QStringLiteral("K248"));
    QVERIFY(gridtest::rows(m_w->classGrid()) > 1); // its family, as a click shows it
    QVERIFY(!forward->isEnabled());

    // A family opened by a double-click in the grid is a step.
    GridView *grid = m_w->classGrid();
    // The second row's name cell; it is clicked first and then double-clicked, as a user's
    // double-click would reach it.
    const QPoint row1 = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row1);
    QCOMPARE(gridHead(m_w), QStringLiteral("K248.1"));

    // A class the tree no longer holds (locating K23 rebuilt K's branch) is
    // located again; the mouse's buttons do as the keys do.
    locateCode(m_w, QStringLiteral("K23"));
    // Locating K23 rebuilt K's branch, so the step about to be revisited is absent from the tree
    // and has to be located afresh.
    QVERIFY(!guitest::findNode(m_w->classTreeView(), QStringLiteral("K248.1")).isValid());
    sendMouseButton(m_w->classTreeView()->viewport(), Qt::BackButton);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("K248.1"));
    QCOMPARE(gridHead(m_w), QStringLiteral("K248.1"));
    // The side button works from the grid's viewport as from the tree's.
    sendMouseButton(grid->viewport(), Qt::BackButton);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("K248"));
    sendMouseButton(m_w->searchEdit(), Qt::ForwardButton);
    QCOMPARE(gridHead(m_w), QStringLiteral("K248.1"));
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(gridHead(m_w), QStringLiteral("K23"));
    QVERIFY(!forward->isEnabled());
    // TP312, K248, K248.1 and K23: the double-click in the grid was counted as a step.
    QCOMPARE(m_w->history().size(), 4);

    // A new step where one could go forward ends the way forward, as in a web browser.
    QTest::keyClick(m_w, Qt::Key_Left, Qt::AltModifier);
    // Two steps back from K23 land on K248, with K248.1 and K23 still ahead.
    QTest::keyClick(m_w, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(forward->isEnabled());
    locateCode(m_w, QStringLiteral("H316"));
    QVERIFY(!forward->isEnabled());
    QStringList steps;
    for (const DeskClass &step : m_w->history())
        steps << step.code;
    // Locating H316 dropped K248.1 and K23, which were ahead, and put H316 after K248.
    QCOMPARE(steps, QStringList({"TP312", "K248", "H316"}));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestDeskSession::bookmarkAndClassesSeenOutliveAKill()
{
    const QString dataFile = m_dir.filePath(QStringLiteral("kel.dat"));
    // Hashed before any session opens, so the final comparison covers everything the program does
    // to it.
    const QByteArray dataBefore = fileHash(dataFile);
    openSession();
    locateCode(m_w, QStringLiteral("TP312"));
    locateCode(m_w, QStringLiteral("K248"));
    // Ctrl+D bookmarks the class the tree shows, K248 here.
    QTest::keyClick(m_w->classTreeView(), Qt::Key_D, Qt::ControlModifier);
    locateCode(m_w, QStringLiteral("H316"));
    // Written a moment after the step.
    QTRY_COMPARE(m_app->main->desk().seen().value(0).code, QStringLiteral("H316"));
    // The files as a kill now would leave them: nothing closed, nothing flushed at the end.
    const QMap<QString, QByteArray> killed = deskFiles(m_deskFile);
    QVERIFY(!killed.isEmpty());
    // The session is ended normally; putBack then restores the files as they stood before closing,
    // so the next session only sees what was already on disk.
    m_app.reset();
    putBack(m_deskFile, killed);

    openSession();
    // Ctrl+B opens the bookmarks window and Ctrl+H the window of classes seen.
    QTest::keyClick(m_w->classTreeView(), Qt::Key_B, Qt::ControlModifier);
    DeskListWindow *marks = m_app->main->windows().deskWindow(WindowManager::DeskWindow::Bookmarks);
    QVERIFY(marks && marks->isVisible());
    QCOMPARE(marks->shownCodes(), QStringList{"K248"});
    QVERIFY(gridtest::cell(marks->list(), 0, 2).contains(QStringLiteral("K24")));

    QTest::keyClick(m_w->classTreeView(), Qt::Key_H, Qt::ControlModifier);
    DeskListWindow *seen = m_app->main->windows().deskWindow(WindowManager::DeskWindow::Seen);
    QVERIFY(seen && seen->isVisible());
    // Newest first: the last class located heads the list.
    QCOMPARE(seen->shownCodes(), QStringList({"H316", "K248", "TP312"}));
    // The filter box takes typed keys only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(seen));

    // Typing filters; Enter locates the class in the browser.
    QTest::keyClicks(seen->filterBox(), QStringLiteral("k24"));
    QCOMPARE(seen->shownCodes(), QStringList{"K248"});
    QTest::keyClick(seen->filterBox(), Qt::Key_Return);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("K248"));
    QCOMPARE(gridHead(m_w), QStringLiteral("K248"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));

    // The class data file is read, never written.
    m_app.reset();
    // The hash is taken after the session is ended, so anything written on closing would count
    // too.
    QCOMPARE(fileHash(dataFile), dataBefore);
}

void TestDeskSession::ctrlCInTheSearchBoxCopiesTheChosenClass()
{
    openSession();
    // A clipboard left over from earlier could otherwise already hold the expected text.
    QGuiApplication::clipboard()->clear();
    SearchTextBox *box = m_w->searchEdit();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("h316"));
    QAbstractItemView *list = completion(m_w);
    QTRY_VERIFY(list && list->isVisible());
    // Each completion entry starts with the code, followed by a space.
    QCOMPARE(list->model()->index(0, 0).data().toString().section(QLatin1Char(' '), 0, 0), QStringLiteral("H316"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(gridHead(m_w), QStringLiteral("H316"));
    // Focus returns to the box with nothing selected; that is the state in which Ctrl+C copies the
    // chosen class rather than a selection.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    QVERIFY(!box->hasSelectedText());

    // Ctrl+C copies the code alone; Ctrl+Shift+C copies the code followed by a space and further
    // text.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("H316"));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("H316 ")));
    // Both are numbers given, with the class's name.
    const QList<GivenNumber> given = m_app->main->desk().given();
    // One number given per copy; both copies were of H316.
    QCOMPARE(given.size(), 2);
    QCOMPARE(given[0].number, QStringLiteral("H316"));
    QVERIFY(!given[0].name.isEmpty());

    // The desk's keys work from the search box too.
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_app->main->desk().bookmarks().value(0).code, QStringLiteral("H316"));
    QTest::keyClick(box, Qt::Key_H, Qt::ControlModifier);
    DeskListWindow *seen = m_app->main->windows().deskWindow(WindowManager::DeskWindow::Seen);
    QVERIFY(seen && seen->isVisible());
    QTRY_COMPARE(seen->shownCodes().value(0), QStringLiteral("H316"));
    // The seen window took the activation; the browser must be active again before keys are sent
    // to its box.
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));

    // With a selection, the selection, as a text box copies it; no number given.
    box->setText(QStringLiteral("H316"));
    box->setSelection(0, 2);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("H3"));
    // Copying a selection added no number to the two already given.
    QCOMPARE(m_app->main->desk().given().size(), 2);
}

void TestDeskSession::bookmarksWindowSortsEditsDeletesAndShares()
{
    openSession();
    for (const char *code : {"K248", "TP312", "H316"}) {
        locateCode(m_w, QString::fromLatin1(code));
        QTest::keyClick(m_w->classTreeView(), Qt::Key_D, Qt::ControlModifier);
    }
    // Once only.
    QTest::keyClick(m_w->classTreeView(), Qt::Key_D, Qt::ControlModifier);
    auto *marks =
        qobject_cast<BookmarksWindow *>(m_app->main->windows().openDeskWindow(WindowManager::DeskWindow::Bookmarks));
    QVERIFY(marks);
    // By default the list is sorted by code; the added order follows the order of the Ctrl+D
    // presses.
    QCOMPARE(marks->shownCodes(), QStringList({"H316", "K248", "TP312"}));
    marks->setOrder(BookmarksWindow::Order::Added);
    QCOMPARE(marks->shownCodes(), QStringList({"K248", "TP312", "H316"}));

    // The note, edited in place, is kept.
    QTableView *list = marks->list();
    // Row 1 in added order is TP312, and column 3 holds its note.
    list->setCurrentIndex(list->model()->index(1, 3));
    // (F2 is the program's key for the browser, everywhere.)
    const QPoint noteCell = list->visualRect(list->currentIndex()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, noteCell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, noteCell);
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->insert(QStringLiteral("软件编目用"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The desk keeps bookmarks in added order, so the note edited on the second row is value(1);
    // QTRY waits for it to be saved.
    QTRY_COMPARE(m_app->main->desk().bookmarks().value(1).note, QStringLiteral("软件编目用"));

    // Shared as a file: exported, deleted, imported back with its note.
    const QString file = m_files.filePath(QStringLiteral("书签.json"));
    // No dialog is shown: the chooser hands back the same file for the export and for the import
    // that follows.
    marks->fileChooser = [&file](bool, const QString &, const QString &) { return file; };
    marks->exportBookmarks();
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(marks->selectCode(QStringLiteral("TP312")));
    marks->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(marks));
    list->setFocus();
    // The confirmation box is answered in advance, and its text is recorded as the last message.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("确定删除书签 TP312 程序语言、算法语言 吗？"));
    QCOMPARE(marks->shownCodes(), QStringList({"K248", "H316"}));
    marks->importBookmarks();
    // The import puts TP312 back among the others in added order, and its note comes back with it.
    QCOMPARE(marks->shownCodes(), QStringList({"K248", "TP312", "H316"}));
    QCOMPARE(marks->statusLine()->text(), QStringLiteral("已导入 1 个书签，2 个已在书签中。"));
    QCOMPARE(m_app->main->desk().bookmarks().value(1).note, QStringLiteral("软件编目用"));

    // A folder as the target is refused, and said so.
    marks->fileChooser = [this](bool, const QString &, const QString &) { return m_files.path(); };
    // Cleared so lastMessage is the refusal and not the earlier confirmation.
    guitest::resetMessages();
    marks->exportBookmarks();
    QVERIFY2(guitest::lastMessage().startsWith(QStringLiteral("无法导出：")), qPrintable(guitest::lastMessage()));
}

void TestDeskSession::numbersGivenTodayAndEarlier()
{
    openSession();
    Desk &desk = m_app->main->desk();
    // Given a day earlier, so it shows only when all days are listed.
    QVERIFY(desk.addGiven(QStringLiteral("I247.5"), QStringLiteral("新体长篇、中篇小说"),
                          QDateTime::currentDateTime().addDays(-1)));
    locateCode(m_w, QStringLiteral("TP312"));
    QTest::keyClick(m_w->classGrid(), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+J opens the numbers given; by default it lists today's only, so the older I247.5 is not
    // shown.
    QTest::keyClick(m_w->classTreeView(), Qt::Key_J, Qt::ControlModifier);
    auto *given = qobject_cast<GivenWindow *>(m_app->main->windows().deskWindow(WindowManager::DeskWindow::Given));
    QVERIFY(given && given->isVisible());
    QCOMPARE(given->shownCodes(), QStringList{"TP312"});
    // Copied while the list is open: it follows.
    locateCode(m_w, QStringLiteral("K248"));
    QTest::keyClick(m_w->classTreeView(), Qt::Key_C, Qt::ControlModifier);
    // Copied while the window was open, K248 appears at once, newest first.
    QCOMPARE(given->shownCodes(), QStringList({"K248", "TP312"}));
    given->setAllDays(true);
    QCOMPARE(given->shownCodes(), QStringList({"K248", "TP312", "I247.5"}));
    // The third column reads 今天 for today's numbers and a yyyy-MM-dd date for any other day.
    QCOMPARE(gridtest::cell(given->list(), 0, 2), QStringLiteral("今天"));
    QCOMPARE(gridtest::cell(given->list(), 2, 2),
             QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    given->setAllDays(false);

    // A number built from the tables is recorded as written, and located again as a number.
    m_w->searchEdit()->setText(QStringLiteral("TP312-43"));
    QTest::mouseClick(m_w->locateButton(), Qt::LeftButton);
    QTest::keyClick(m_w->classGrid(), Qt::Key_C, Qt::ControlModifier);
    // The built number is recorded whole, while the tree selects TP312, the class it was built on.
    QCOMPARE(given->shownCodes(), QStringList({"TP312-43", "K248", "TP312"}));
    // Moving away first means that the Enter pressed in the filter box has to bring the number
    // back into the browser.
    locateCode(m_w, QStringLiteral("K248"));
    given->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(given));
    QTest::keyClicks(given->filterBox(), QStringLiteral("-43"));
    QCOMPARE(given->shownCodes(), QStringList{"TP312-43"});
    QTest::keyClick(given->filterBox(), Qt::Key_Return);
    QCOMPARE(guitest::selectedKey(m_w->classTreeView()), QStringLiteral("TP312"));
    QCOMPARE(m_w->currentNumber(), QStringLiteral("TP312-43"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    // Cleared so the exports list all of today's numbers and not just the filtered one.
    given->filterBox()->clear();

    // Exported as shown: CSV and a workbook.
    const QString csv = m_files.filePath(QStringLiteral("numbers.csv"));
    const QString xlsx = m_files.filePath(QStringLiteral("numbers.xlsx"));
    // Any filter naming xlsx gets the workbook's path; every other filter gets the CSV's.
    given->fileChooser = [&](bool, const QString &, const QString &filter) {
        return filter.contains(QStringLiteral("xlsx")) ? xlsx : csv;
    };
    given->setAllDays(false);
    given->exportNumbers(false);
    given->exportNumbers(true);
    QFile out(csv);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(out.readAll());
    QVERIFY(text.contains(QStringLiteral("K248,")) && text.contains(QStringLiteral("TP312,")));
    // Only today is listed, so yesterday's number stays out of the export.
    QVERIFY(!text.contains(QStringLiteral("I247.5")));
    QVERIFY(QFileInfo(xlsx).size() > 0);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
}

void TestDeskSession::damagedDeskIsSetAsideWithAMessage()
{
    openSession();
    const QString file = m_deskFile;
    m_app.reset();
    // Without a journal beside it, the damaged main file is all the next session finds.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    // The 16-byte header an SQLite database begins with, followed by 4080 filler bytes: a
    // 4096-byte file that looks like a database but is not a valid one.
    const QByteArray damaged = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a');
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }

    // Told once the main window has shown, before anything is asked of the desk.
    m_app = std::make_unique<guitest::App>(m_dir.path());
    QTRY_VERIFY(m_app->main->desk().isOpen());
    const Desk::Opening opening = m_app->main->desk().opening();
    QCOMPARE(opening.kind, Desk::Opening::Kind::SetAside);
    // The damaged file is renamed beside the desk with a ".damaged-" suffix, its bytes unchanged.
    QVERIFY(opening.movedTo.startsWith(file + QStringLiteral(".damaged-")));
    QFile aside(opening.movedTo);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), damaged);
    QTRY_COMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown told = guitest::messages().first();
    // The message names the new place in the platform's own separators.
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(opening.movedTo)), qPrintable(told.text));
    QCOMPARE(told.caption, captions::kSystem);

    // A fresh desk in its place.
    m_w = m_app->openBrowser();
    QVERIFY(m_w);
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
    locateCode(m_w, QStringLiteral("K248"));
    QTest::keyClick(m_w->classTreeView(), Qt::Key_D, Qt::ControlModifier);
    // Exactly one bookmark: the desk that replaced the damaged file started empty.
    QCOMPARE(m_app->main->desk().bookmarks().size(), 1);
}

void TestDeskSession::guideFindsTheDesk_data()
{
    QTest::addColumn<QString>("text");
    // Each text is also its row's name; the list covers the keys, the windows and the desk file
    // the guide has to mention.
    for (const char *text : {"书签", "Alt+Left", "Alt+Right", "Ctrl+D", "Ctrl+B", "Ctrl+H", "Ctrl+J", "浏览过的分类",
                             "给出的分类号", "鼠标的“后退”“前进”侧键", "desk.sqlite"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestDeskSession::guideFindsTheDesk()
{
    QFETCH(QString, text);
    // The guide the build puts beside the program, opened by "技术支持".
    const QString built =
        QFileInfo(QStringLiteral(VELMORA_DEFAULT_DB)).dir().filePath(QStringLiteral("help/index.html"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("help")));
    // QFile::copy will not overwrite, so a guide left by an earlier row is removed first.
    QFile::remove(m_dir.filePath(QStringLiteral("help/index.html")));
    QVERIFY(QFile::copy(built, m_dir.filePath(QStringLiteral("help/index.html"))));
    m_app = std::make_unique<guitest::App>(m_dir.path());
    m_app->main->openSupportPage();
    HelpWindow *help = m_app->main->helpWindow();
    QVERIFY(help && help->isVisible());
    // Ctrl+F opens the guide's find box; Return then searches for the text.
    QTest::keyClick(help->pageView(), Qt::Key_F, Qt::ControlModifier);
    help->findEdit()->setText(text);
    QTest::keyClick(help->findEdit(), Qt::Key_Return);
    QCOMPARE(help->pageView()->textCursor().selectedText(), text);
    // An empty status line means the text was found.
    QVERIFY(help->findStatus()->text().isEmpty());
}

// Creates the application and runs every private slot, with init and cleanup around each test.
QTEST_MAIN(TestDeskSession)

#include "test_desksession.moc"
