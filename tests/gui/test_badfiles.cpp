// A data file that cannot be used: F2 says what is wrong with it, leaves no
// browser window and no busy pointer behind, writes nothing, and opens the
// browser once a good file is back in its place. A file that breaks while the
// browser is open is reported by the next search.
#include "guitest.h"

#include "fixturedb.h"

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "controls/busypointer.h"
#include "controls/treeview.h"
#include "data/apppaths.h"
#include "search/resultswindow.h"
#include "search/searchtextbox.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolTip>
#include <QtTest>

#include <sqlite3.h>

using namespace velmora;

namespace {

const QString kLead = QStringLiteral("出现意外错误！详细信息如下：\r\n");
const QString kTail = QStringLiteral("\r\n请重新操作！");
const QString kNotClassDb = QStringLiteral("文件 '%1' 不是有效的分类数据库。");
const QString kCutShort = QStringLiteral("文件 '%1' 不是有效的分类数据库：文件不完整，末尾被截去了。");
const QString kLocateLead = QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n");

const char *kClasses = "Q\t生物科学\t1\t\t1\tbaseclass\t\t生物\n"
                       "Q1\t普通生物学\t2\tQ\t1\tbaseclass\t\t\n"
                       "T\t工业技术\t1\t\t1\tbaseclass\t\t工业\n"
                       "T1\t工业技术理论\t2\tT\t1\tbaseclass\t\t\n"
                       "-0\t理论与方法论\t1\tff1\t1\tff1\t\t\n";

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

// Runs SQL on a copy of a good file, as another program could have changed it;
// returns the engine's complaint, or "" when it ran.
QString execSql(const QString &file, const char *sql)
{
    QString error;
    guitest::execSql(file, QString::fromUtf8(sql), &error);
    return error;
}

QByteArray fileHash(const QString &file)
{
    return QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256);
}

// Whatever stands at path goes, permissions first where they were taken away.
bool clearPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return true;
    if (info.isDir())
        return QDir(path).removeRecursively();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QFile::remove(path);
}

// Press, release, double-click, release on a node of the class tree.
void doubleClickNode(TreeView *tree, const QString &key)
{
    const QModelIndex node = guitest::findNode(tree, key);
    QVERIFY2(node.isValid(), qPrintable(key));
    tree->scrollTo(node);
    const QPoint at = tree->visualRect(node).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

// The class tooltip of a tree node ("" when none shows).
QString hoverText(TreeView *tree, const QString &key)
{
    const QModelIndex node = guitest::findNode(tree, key);
    if (!node.isValid())
        return QStringLiteral("<no node>");
    QToolTip::hideText();
    tree->scrollTo(node);
    const QPoint at = tree->visualRect(node).center();
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Puts a code into the search bar and presses "定位目录树".
void locateCode(BrowserWindow *browser, const QString &code)
{
    browser->searchEdit()->setText(code);
    QTest::mouseClick(browser->locateButton(), Qt::LeftButton);
}

bool pressF2(guitest::App &app)
{
    app.main->activateWindow();
    if (!QTest::qWaitForWindowActive(app.main.get()) || !QTest::qWaitForWindowExposed(app.main.get()))
        return false;
    // Once painted, the main window builds the next browser window ahead; F2 takes that one.
    QCoreApplication::processEvents();
    QTest::keyClick(app.main.get(), Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool anyBrowserWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<BrowserWindow *>(w))
            return true;
    return false;
}

// Breaks the data file at path (a copy of good) in the way kind names. QVERIFY
// fails the test from in here.
void breakDataFile(const QString &kind, const QString &path, const QByteArray &good)
{
    if (kind == QLatin1String("missing")) {
        QVERIFY(QFile::remove(path));
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QFileInfo(path).dir().filePath(QStringLiteral("gone.dat")), path));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeAll(path, {}));
    } else if (kind == QLatin1String("random")) {
        QVERIFY(writeAll(path, randomBytes(good.size(), 1)));
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(writeAll(path, good.left(good.size() / 2)));
    } else if (kind == QLatin1String("random pages")) {
        QVERIFY(writeAll(path, good.left(100) + randomBytes(good.size() - 100, 2)));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inside"))));
    } else if (kind == QLatin1String("unreadable")) {
        // A file that the system refuses to open for reading, to root as well
        // (whom a file's permission bits do not stop): the data file is a link
        // to a kernel setting that may only be written, whose own mode the
        // kernel checks for every user.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), path));
        QFile probe(path);
        QVERIFY2(QFileInfo(path).isFile() && !probe.open(QIODevice::ReadOnly),
                 "the write-only kernel setting is missing or readable here");
    } else if (kind == QLatin1String("no table")) {
        const QString error = execSql(path, "DROP TABLE B_C");
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (kind == QLatin1String("no column")) {
        const QString error =
            execSql(path, "CREATE TABLE B_C_old AS SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_ctex, b_c_csta, "
                          "b_c_cclass, b_c_fcode FROM B_C; DROP TABLE B_C; ALTER TABLE B_C_old RENAME TO B_C;");
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (kind == QLatin1String("other password")) {
        QTemporaryDir other;
        QString error;
        QVERIFY2(makeFixtureDb(other.path(), QString::fromUtf8(kClasses), &error, QStringLiteral("别的密码")),
                 qPrintable(error));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(QDir(other.path()).filePath(QStringLiteral("kel.dat")), path));
    } else if (kind == QLatin1String("password setting")) {
        qputenv(velmora::kPasswordEnvVar, "别的密码");
    } else {
        QFAIL(qPrintable(QStringLiteral("no such kind: ") + kind));
    }
}

// The ways a data file can be unusable, with the description the user reads.
// startUpOnly adds those that only a start of the program can meet.
void addBadFileRows(bool startUpOnly)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description"); // %1 is the data file's path

    QTest::newRow("missing") << "missing" << QStringLiteral("找不到文件 '%1'。");
    QTest::newRow("link to nothing") << "dangling link" << QStringLiteral("找不到文件 '%1'。");
    QTest::newRow("empty") << "empty" << kNotClassDb;
    QTest::newRow("random bytes") << "random" << kNotClassDb;
    QTest::newRow("first half of a good file") << "truncated" << kCutShort;
    QTest::newRow("good header, random pages") << "random pages" << kNotClassDb;
    QTest::newRow("directory") << "directory" << QStringLiteral("'%1' 是一个目录，不是数据库文件。");
    // The reason after the colon comes from the system.
    QTest::newRow("unreadable") << "unreadable" << QStringLiteral("无法读取文件 '%1'：");
    QTest::newRow("no B_C") << "no table" << QStringLiteral("文件 '%1' 不是有效的分类数据库：缺少表 B_C。");
    QTest::newRow("B_C without b_c_ctit")
        << "no column" << QStringLiteral("文件 '%1' 不是有效的分类数据库：表 B_C 缺少列 b_c_ctit。");
    QTest::newRow("file of another password") << "other password" << QStringLiteral("密码无效。");
    if (startUpOnly)
        QTest::newRow("program set to another password") << "password setting" << QStringLiteral("密码无效。");
}

} // namespace

class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv(velmora::kPasswordEnvVar);
        if (ResultsWindow *results = guitest::resultsWindow())
            results->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        guitest::resetMessages();
    }

    void reportedThenOpensOnceMended_data();
    void reportedThenOpensOnceMended();
    void brokenWhileOpenIsReportedBySearch_data() { addBadFileRows(false); }
    void brokenWhileOpenIsReportedBySearch();
    void brokenWhileOpenOneTruthfulBoxPerAction_data();
    void brokenWhileOpenOneTruthfulBoxPerAction();
    void codeStoredAsBlobOneBoxPerDoubleClick();
    void anotherProgramChangingTheFile();
};

void TestBadFiles::reportedThenOpensOnceMended_data()
{
    addBadFileRows(true);
}

void TestBadFiles::reportedThenOpensOnceMended()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);

    guitest::ProgramDir dir(QString::fromUtf8(kClasses));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    const QString path = dir.dataFile();
    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.copy"));
    QVERIFY(QFile::copy(path, good));
    const QByteArray goodBytes = readAll(good);
    QVERIFY(goodBytes.size() > 1024);

    breakDataFile(kind, path, goodBytes);
    if (QTest::currentTestFailed())
        return;
    const QByteArray brokenHash = fileHash(path);
    const auto entries = [&dir] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList entriesBefore = entries();

    guitest::App app(dir.path());
    QVERIFY(pressF2(app));

    // One message, naming the file where the file is at fault.
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    const QString expected = description.arg(QDir::toNativeSeparators(path));
    QVERIFY2(box.text.startsWith(kLead + expected) && box.text.endsWith(kTail), qPrintable(box.text));
    if (!expected.endsWith(QStringLiteral("：")))
        QCOMPARE(box.text, kLead + expected + kTail);
    else
        QVERIFY2(box.text.size() > kLead.size() + expected.size() + kTail.size(),
                 qPrintable(box.text)); // a reason follows
    QCOMPARE(box.caption, QStringLiteral("操作提示"));
    QCOMPARE(box.icon, QMessageBox::Information);

    // No browser window is left, not even a hidden one; the main window goes on.
    QVERIFY(!app.main->browser());
    QVERIFY(!anyBrowserWindow());
    QVERIFY(app.main->isVisible());
    QVERIFY(app.main->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!busypointer::isBusy());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(fileHash(path), brokenHash);
    QCOMPARE(entries(), entriesBefore);

    // Mended: a good file in its place.
    if (kind == QLatin1String("password setting")) {
        // The program keeps the password it started with; the good file is one
        // made with that password.
        QVERIFY(clearPath(path));
        QString error;
        QVERIFY2(makeFixtureDb(dir.path(), QString::fromUtf8(kClasses), &error), qPrintable(error));
    } else {
        QVERIFY(clearPath(path));
        QVERIFY(QFile::copy(good, path));
    }
    guitest::resetMessages();
    QVERIFY(pressF2(app));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    BrowserWindow *browser = app.main->browser();
    QVERIFY(browser);
    QVERIFY(browser->isVisible());
    QVERIFY(guitest::findNode(browser->classTreeView(), QStringLiteral("Q")).isValid());
    QVERIFY(guitest::findNode(browser->classTreeView(), QStringLiteral("T")).isValid());
    QVERIFY(!busypointer::isBusy());
}

// The file broken while the browser is open: the next search reports the file's
// fault instead of answering from the file as it was, and lists again once a
// good file is back.
void TestBadFiles::brokenWhileOpenIsReportedBySearch()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);

    guitest::ProgramDir dir(QString::fromUtf8(kClasses));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    const QString path = dir.dataFile();
    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.copy"));
    QVERIFY(QFile::copy(path, good));

    guitest::App app(dir.path());
    const QPointer<BrowserWindow> browser = app.openBrowser();
    QVERIFY(browser);
    const auto search = [&browser] {
        guitest::resetMessages();
        browser->fieldCombo()->setCurrentIndex(browser->fieldCombo()->findText(QStringLiteral("分类号")));
        browser->modeCombo()->setCurrentIndex(browser->modeCombo()->findText(QStringLiteral("前方一致")));
        browser->searchEdit()->setText(QStringLiteral("Q"));
        QTest::mouseClick(browser->findButton(), Qt::LeftButton);
    };
    const auto closeResults = [] {
        if (ResultsWindow *results = guitest::resultsWindow())
            results->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    search();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(guitest::resultsWindow());
    closeResults();

    breakDataFile(kind, path, readAll(good));
    if (QTest::currentTestFailed())
        return;
    search();
    QCOMPARE(guitest::messages().size(), 1);
    const QString lead = QStringLiteral("检索时出错了，出错详细信息：");
    const QString expected = lead + description.arg(QDir::toNativeSeparators(path));
    if (expected.endsWith(QStringLiteral("：")))
        QVERIFY2(guitest::lastMessage().startsWith(expected) && guitest::lastMessage().size() > expected.size(),
                 qPrintable(guitest::lastMessage()));
    else
        QCOMPARE(guitest::lastMessage(), expected);
    QVERIFY(!guitest::resultsWindow());
    QVERIFY(browser && browser->isVisible());
    QVERIFY(!busypointer::isBusy());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    QVERIFY(clearPath(path));
    QVERIFY(QFile::copy(good, path));
    search();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(guitest::resultsWindow());
}

// A locate and a double-click on a file that broke while the browser was open:
// each says what is wrong with the file, in one box.
void TestBadFiles::brokenWhileOpenOneTruthfulBoxPerAction_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description"); // %1 is the data file's path
    QTest::newRow("missing") << "missing" << QStringLiteral("找不到文件 '%1'。");
    QTest::newRow("first half of a good file") << "truncated" << kCutShort;
    QTest::newRow("good header, random pages") << "random pages" << kNotClassDb;
}

void TestBadFiles::brokenWhileOpenOneTruthfulBoxPerAction()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);

    guitest::ProgramDir dir(QString::fromUtf8(kClasses));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    const QString path = dir.dataFile();
    const QByteArray good = readAll(path);
    guitest::App app(dir.path());
    const QPointer<BrowserWindow> browser = app.openBrowser();
    QVERIFY(browser);
    breakDataFile(kind, path, good);
    if (QTest::currentTestFailed())
        return;
    const QString expected = description.arg(QDir::toNativeSeparators(path));

    guitest::resetMessages();
    locateCode(browser, QStringLiteral("T1"));
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), kLocateLead + expected);
    QVERIFY(!busypointer::isBusy());

    guitest::resetMessages();
    doubleClickNode(browser->classTreeView(), QStringLiteral("T"));
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), kLead + expected);
    QVERIFY(!busypointer::isBusy());
}

void TestBadFiles::codeStoredAsBlobOneBoxPerDoubleClick()
{
    // A file made elsewhere stores the code of T1 as bytes, not as text.
    guitest::BrowserSession s(QString::fromUtf8(kClasses),
                              QStringLiteral("UPDATE B_C SET b_c_ccod = CAST(b_c_ccod AS BLOB) WHERE b_c_ccod = 'T1'"));
    OPEN_SESSION(s);
    doubleClickNode(s.tree(), QStringLiteral("T"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QVERIFY(s.node(QStringLiteral("T1")).isValid());

    // Its family and its lookup both find nothing: one double-click, one box.
    doubleClickNode(s.tree(), QStringLiteral("T1"));
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("没有找到该分类的信息！"));
    // Enter is an action of its own.
    guitest::resetMessages();
    s.tree()->setFocus();
    QTest::keyClick(s.tree(), Qt::Key_Return);
    QCOMPARE(guitest::messages().size(), 1);
}

// Another program takes the file for writing while the browser is open: one
// short wait, the user told once; then every action fails at once, those that
// report failures saying why, until the other program lets go.
void TestBadFiles::anotherProgramChangingTheFile()
{
    guitest::ProgramDir dir(QString::fromUtf8(kClasses));
    QVERIFY2(dir.ok(), qPrintable(dir.error()));
    const QString path = dir.dataFile();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    guitest::App app(dir.path());
    const QPointer<BrowserWindow> browser = app.openBrowser();
    QVERIFY(browser);
    TreeView *tree = browser->classTreeView();

    WriterLock writer(path);
    QVERIFY(writer.locked());
    const QString why = QStringLiteral("无法读取文件 '%1'：另一个程序正在修改数据文件：database is locked")
                            .arg(QDir::toNativeSeparators(path));
    guitest::resetMessages();

    // A tooltip waits, then tells, once; the node keeps its own tooltip.
    QVERIFY(!hoverText(tree, QStringLiteral("T")).contains(QStringLiteral("主题词")));
    QCOMPARE(guitest::messages().size(), 1);
    QCOMPARE(guitest::lastMessage(), why);
    QCOMPARE(guitest::messages().first().caption, QStringLiteral("操作提示"));

    // Tooltips and typing in the search box: quietly nothing.
    QVERIFY(!hoverText(tree, QStringLiteral("Q")).contains(QStringLiteral("主题词")));
    browser->fieldCombo()->setCurrentIndex(browser->fieldCombo()->findText(QStringLiteral("分类号")));
    browser->searchEdit()->setFocus();
    QTest::keyClicks(browser->searchEdit(), QStringLiteral("T"));
    QCOMPARE(guitest::messages().size(), 1);

    // A double-click and a locate: one box each, saying why.
    doubleClickNode(tree, QStringLiteral("T"));
    QCOMPARE(guitest::messages().size(), 2);
    QCOMPARE(guitest::lastMessage(), kLead + why);
    locateCode(browser, QStringLiteral("T1"));
    QCOMPARE(guitest::messages().size(), 3);
    QCOMPARE(guitest::lastMessage(), kLocateLead + why);
    QVERIFY(!busypointer::isBusy());

    // The other program lets go: work goes on without a restart.
    writer.release();
    guitest::resetMessages();
    locateCode(browser, QStringLiteral("T1"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(guitest::lastMessage()));
    QCOMPARE(guitest::selectedKey(tree), QStringLiteral("T1"));
    QVERIFY(hoverText(tree, QStringLiteral("T1")).contains(QStringLiteral("T 工业技术 › T1 工业技术理论")));
    QVERIFY(guitest::messages().isEmpty());
}

QTEST_MAIN(TestBadFiles)
#include "test_badfiles.moc"
