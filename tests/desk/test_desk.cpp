// The desk file: what it keeps across runs and kills, the files it sets aside
// rather than write over, and its values kept as they were given.
#include "desk/desk.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <csignal>

using namespace velmora;

namespace {

// The child run of this program: writes to a desk, then dies by SIGKILL
// before anything could be closed or flushed by the program.
constexpr char kChildEnv[] = "VELMORA_DESK_KILLED_WRITER";

// Runs only in the child process that keptAcrossAKill starts. It makes four writes through a Desk
// that is never destroyed, then ends the process abruptly, so whatever the parent later finds must
// already have been on disk when each call returned.
[[noreturn]] void killedWriter(const QString &file)
{
    // The Desk is never opened explicitly: the first write opens the file, as the other tests also
    // rely on.
    Desk desk(file);
    desk.addSeen({QStringLiteral("TP312"), QStringLiteral("程序语言、算法语言"), QString()});
    // Added after TP312, so the parent expects K248 first, because seen lists the newest first.
    desk.addSeen({QStringLiteral("K248"), QStringLiteral("明朝（1368～1644年）"), QString()});
    // The fields run id, code, name, path, note, table and time. The parent checks the code, the
    // path and the note "常用".
    desk.addBookmark({0, QStringLiteral("K248"), QStringLiteral("明朝"), QStringLiteral("K › K2 › K24 › K248"),
                      QStringLiteral("常用"), QString(), QDateTime()});
    desk.addGiven(QStringLiteral("TP312"), QStringLiteral("程序语言、算法语言"));
#ifdef Q_OS_WIN
    ::TerminateProcess(::GetCurrentProcess(), 0xf291); // what QProcess calls a crash
#else
    ::raise(SIGKILL);
#endif
    // Reached only if the kill above did not end the process at once; it keeps the function from
    // ever returning.
    std::abort();
}

// Builds files with the plain SQLite library, outside Desk, so the desk meets files it did not
// write. The result is false if the open or any statement in sql fails; sqlite3_open creates the
// file when it is missing.
bool runSql(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
              && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed whether or not the open succeeded: sqlite3_open can hand back a handle even on
    // failure, and closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// Yields an empty array when the file cannot be opened, so an unreadable file and an empty one
// compare equal.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prefixes each code with its table, so an auxiliary entry reads like "ff2A101" and a main-table
// one as its bare code. The order is that of seen(), newest first.
QStringList seenCodes(Desk &desk)
{
    QStringList codes;
    for (const SeenClass &s : desk.seen())
        codes << s.table + s.code;
    return codes;
}

} // namespace

class TestDesk : public QObject
{
    Q_OBJECT

private slots:
    void keptAcrossAKill();
    void seenKeepsTheLastNewestFirst();
    void bookmarksOncePerClassWithNotes();
    void valuesKeptAsGiven_data();
    void valuesKeptAsGiven();
    void unusableFileSetAside_data();
    void unusableFileSetAside();
    void emptyFileIsTakenOver();
    void nowhereToWriteKeepsThemForTheSession();
    void importAddsOnlyNewOnes();
    void numbersGivenNewestFirst();
    void numbersGivenKeepTheLast();
};

// Starts this same test binary again, with the child variable naming a file in a fresh folder;
// main then sends the child into killedWriter instead of the tests.
void TestDesk::keptAcrossAKill()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEnv), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    // CrashExit shows the child was killed rather than returning normally from main.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // This process reads what the killed child left. Opened means the file was recognised as the
    // desk's, not set aside.
    Desk desk(file);
    QVERIFY(desk.open());
    QCOMPARE(desk.opening().kind, Desk::Opening::Kind::Opened);
    QCOMPARE(seenCodes(desk), QStringList({"K248", "TP312"}));
    const QList<Bookmark> marks = desk.bookmarks();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].code, QStringLiteral("K248"));
    QCOMPARE(marks[0].note, QStringLiteral("常用"));
    QCOMPARE(marks[0].path, QStringLiteral("K › K2 › K24 › K248"));
    // value(0) returns a default GivenNumber on an empty list, so a missing entry fails the
    // compare instead of indexing out of range.
    QCOMPARE(desk.given().value(0).number, QStringLiteral("TP312"));
    QCOMPARE(desk.given().value(0).name, QStringLiteral("程序语言、算法语言"));
}

void TestDesk::seenKeepsTheLastNewestFirst()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    {
        Desk desk(file);
        QSignalSpy changed(&desk, &Desk::seenChanged);
        // Adds kSeenMax + 5 distinct codes, A0 upwards, and each add must emit seenChanged once.
        for (int i = 0; i < Desk::kSeenMax + 5; ++i)
            QVERIFY(desk.addSeen({QStringLiteral("A%1").arg(i), QStringLiteral("类"), QString()}));
        QCOMPARE(changed.size(), Desk::kSeenMax + 5);
        // Seen again: to the front, with its new name and time, once.
        const QDateTime later = QDateTime::currentDateTime().addSecs(60);
        // A100 comes back with a time a minute ahead and a new name.
        QVERIFY(desk.addSeen({QStringLiteral("A100"), QStringLiteral("新名"), QString()}, later));
        // The same code in an auxiliary table is another class.
        QVERIFY(desk.addSeen({QStringLiteral("A101"), QStringLiteral("复分"), QStringLiteral("ff2")}));
    }
    // The first Desk was destroyed with its block, so these checks read only what the file kept.
    Desk desk(file);
    const QList<SeenClass> seen = desk.seen();
    // Worked through with kSeenMax at 200, as the A204 and A6 checks imply. There are 206 distinct
    // entries, kept newest first: ff2A101, then A100, then A204 down to A101, then A99 down to A6.
    // That makes 2 + 104 + 94 = 200, and A0 to A5 plus the plain A101 are dropped.
    QCOMPARE(seen.size(), Desk::kSeenMax);
    QCOMPARE(seen[0].table + seen[0].code, QStringLiteral("ff2A101"));
    QCOMPARE(seen[1].code, QStringLiteral("A100"));
    QCOMPARE(seen[1].name, QStringLiteral("新名"));
    QCOMPARE(seen[2].code, QStringLiteral("A204"));
    QCOMPARE(seen.last().code, QStringLiteral("A6"));
    QCOMPARE(seenCodes(desk).count(QStringLiteral("A100")), 1);
}

void TestDesk::bookmarksOncePerClassWithNotes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    const QDateTime first = QDateTime::currentDateTime().addDays(-2);
    {
        Desk desk(file);
        // The explicit time two days back must survive reopening.
        QCOMPARE(desk.addBookmark({0, "K248", "明朝", "K › K248", "", "", first}), Desk::Added::Added);
        // Same code and table: refused as AlreadyThere, and its note "again" is not taken.
        QCOMPARE(desk.addBookmark({0, "K248", "明朝", "K › K248", "again", "", {}}), Desk::Added::AlreadyThere);
        QCOMPARE(desk.addBookmark({0, "-43", "中学", "", "", "ff1", {}}), Desk::Added::Added);
        // An empty code cannot be bookmarked.
        QCOMPARE(desk.addBookmark({0, "", "无", "", "", "", {}}), Desk::Added::Failed);
        QVERIFY(desk.isBookmarked("K248", ""));
        // A bookmark is keyed by code and table together, so K248 counts as marked only in the
        // main table.
        QVERIFY(!desk.isBookmarked("K248", "ff1"));
        const QList<Bookmark> marks = desk.bookmarks();
        QCOMPARE(marks.size(), 2);
        // marks[0] is K248 and marks[1] the ff1 entry, which depends on bookmarks() listing the
        // oldest first: K248 carries the older time.
        QVERIFY(desk.setNote(marks[0].id, QStringLiteral("明史用这个")));
        QVERIFY(desk.removeBookmark(marks[1].id));
    }
    Desk desk(file);
    const QList<Bookmark> marks = desk.bookmarks();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].code, QStringLiteral("K248"));
    QCOMPARE(marks[0].note, QStringLiteral("明史用这个"));
    // Compared in whole seconds, so storage need only keep second precision.
    QCOMPARE(marks[0].added.toSecsSinceEpoch(), first.toSecsSinceEpoch());
}

void TestDesk::valuesKeptAsGiven_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // The quote and the statement must be stored as text, never run.
    QTest::newRow("quotes and a statement") << "K'248"
                                            << "'); DROP TABLE bookmark; --";
    // % and _ are SQL LIKE wildcards; they must match only themselves.
    QTest::newRow("percent and underscore") << "TP3%_"
                                            << "100%_完成";
    QTest::newRow("auxiliary code") << "-43"
                                    << "=1+1";
    // These characters take surrogate pairs in a QString and must come back whole.
    QTest::newRow("characters beyond the basic plane") << "𠀀1"
                                                       << "𪚥 四龍";
    // The nul is a character inside the QString; the text after it must survive storage.
    QTest::newRow("line breaks and a nul") << "A1" << QStringLiteral("一\r\n二\t三") + QChar(0) + "四";
}

void TestDesk::valuesKeptAsGiven()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QTemporaryDir dir;
    Desk desk(dir.filePath(QStringLiteral("desk.sqlite")));
    QVERIFY(desk.addSeen({code, text, QString()}));
    // The same text serves as name, path and note, so each column is checked with awkward input.
    QCOMPARE(desk.addBookmark({0, code, text, text, text, QString(), {}}), Desk::Added::Added);
    QVERIFY(desk.addGiven(code, text));
    QCOMPARE(desk.seen().value(0).name, text);
    QCOMPARE(desk.bookmarks().value(0).note, text);
    QCOMPARE(desk.bookmarks().value(0).code, code);
    QCOMPARE(desk.given().value(0).number, code);
    QCOMPARE(desk.given().value(0).name, text);
}

void TestDesk::unusableFileSetAside_data()
{
    QTest::addColumn<QByteArray>("sql");   // run on a new file, or
    // Used only when sql is empty, and not for folder or link rows.
    QTest::addColumn<QByteArray>("bytes"); // written as the file
    QTest::addColumn<bool>("folder");      // a folder where the file should be
    QTest::addColumn<QString>("suffix");   // of the name it is set aside under
    QTest::addColumn<bool>("link");        // a link to an empty file elsewhere

    // Plain text bytes are not an SQLite file, so the test expects the ".damaged-" name.
    QTest::newRow("not a database") << QByteArray() << QByteArray("这不是数据库，只是一些文字。\n").repeated(100)
                                    << false << ".damaged-" << false;
    // A readable SQLite file without the desk's marks belongs to something else: ".foreign-".
    QTest::newRow("another program's database")
        << QByteArray("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');") << QByteArray() << false
        << ".foreign-" << false;
    // A table named seen does not make it the desk's when the application id differs.
    QTest::newRow("another application id") << QByteArray("PRAGMA application_id = 1234; CREATE TABLE seen (x);")
                                            << QByteArray() << false << ".foreign-" << false;
    const QByteArray desksId = "PRAGMA application_id = " + QByteArray::number(Desk::kApplicationId) + ";";
    // The desk's id with a user_version of 7: the test expects the file set aside as foreign, not
    // treated as damaged.
    QTest::newRow("a later layout of the desk")
        << desksId + "PRAGMA user_version = 7; CREATE TABLE seen (x);" << QByteArray() << false << ".foreign-" << false;
    // The desk's id and version 1 without its tables: treated as the desk's own file, broken.
    QTest::newRow("the desk's marks, not its tables") << desksId + "PRAGMA user_version = 1; CREATE TABLE other (x);"
                                                      << QByteArray() << false << ".damaged-" << false;
    QTest::newRow("a folder") << QByteArray() << QByteArray() << true << ".foreign-" << false;
#ifndef Q_OS_WIN // links are for administrators there
    QTest::newRow("a link to an empty file elsewhere") << QByteArray() << QByteArray() << false << ".foreign-" << true;
#endif
}

void TestDesk::unusableFileSetAside()
{
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, suffix);
    QFETCH(bool, link);

    // A second temporary folder keeps the link target outside the desk's folder.
    QTemporaryDir dir, elsewhere;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    const QString other = elsewhere.filePath(QStringLiteral("other.db"));
    if (link) {
        QFile empty(other);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(QFile::link(other, file));
    } else if (folder) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("desk.sqlite")));
    } else if (!sql.isEmpty()) {
        QVERIFY(runSql(file, sql.constData()));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    // Captured before the Desk touches the path; for a folder this is empty.
    const QByteArray before = contents(file);

    Desk desk(file);
    QSignalSpy opened(&desk, &Desk::opened);
    // The first write opens the file, which must emit opened exactly once and still succeed in a
    // fresh file.
    QVERIFY(desk.addSeen({QStringLiteral("K248"), QStringLiteral("明朝"), QString()}));
    QCOMPARE(opened.size(), 1);
    const Desk::Opening opening = desk.opening();
    QCOMPARE(opening.kind, Desk::Opening::Kind::SetAside);
    // Only the start of the new name is fixed: the path plus the suffix. Whatever Desk appends
    // after it is not checked.
    QVERIFY2(opening.movedTo.startsWith(file + suffix), qPrintable(opening.movedTo));
    QVERIFY(!opening.reason.isEmpty());
    // Kept as it was, under its new name.
    QCOMPARE(QFileInfo(opening.movedTo).isDir(), folder);
    if (!folder)
        QCOMPARE(contents(opening.movedTo), before);
    // Nothing written through a link: the file it points at stays empty, alone.
    QCOMPARE(QFileInfo(opening.movedTo).isSymLink(), link);
    if (link) {
        QCOMPARE(QFileInfo(other).size(), 0);
        // Hidden files are listed too, so any side file SQLite might make next to a database it
        // opened would show up here.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"other.db"});
    }
    // A fresh desk in its place, kept for the next run.
    desk.addBookmark({0, QStringLiteral("K248"), QStringLiteral("明朝"), {}, {}, {}, {}});
    Desk again(file);
    QVERIFY(again.open());
    QCOMPARE(again.opening().kind, Desk::Opening::Kind::Opened);
    QCOMPARE(seenCodes(again), QStringList{"K248"});
    QCOMPARE(again.bookmarks().size(), 1);
}

void TestDesk::emptyFileIsTakenOver()
{
    // An empty file (made by touch, or left by a failed first start) is no
    // one's: the desk makes it its own.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The empty file is left in place before the desk opens it.
    Desk desk(file);
    QVERIFY(desk.addGiven(QStringLiteral("H316"), QStringLiteral("英语")));
    QCOMPARE(desk.opening().kind, Desk::Opening::Kind::Opened);
    // No set-aside copy may appear beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral(".damaged")), QStringList());
}

void TestDesk::nowhereToWriteKeepsThemForTheSession()
{
    // A data folder that cannot be made (a file stands where it should be).
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through "data", which is a plain file, so no folder can be made for the desk.
    Desk desk(dir.filePath(QStringLiteral("data/desk.sqlite")));
    QSignalSpy opened(&desk, &Desk::opened);
    // The write still reports success; the entry lives only in memory for this Desk.
    QVERIFY(desk.addSeen({QStringLiteral("K248"), QStringLiteral("明朝"), QString()}));
    QCOMPARE(desk.opening().kind, Desk::Opening::Kind::NotKept);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(seenCodes(desk), QStringList{"K248"});
    // Nothing renamed: the file in the way is not the desk's to move.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
    // Exactly one entry in the folder: no desk file, no set-aside copy, nothing beside the
    // blocker.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data"});
}

void TestDesk::importAddsOnlyNewOnes()
{
    QTemporaryDir dir;
    Desk desk(dir.filePath(QStringLiteral("desk.sqlite")));
    QCOMPARE(desk.addBookmark({0, "K248", "明朝", "", "我的附注", "", {}}), Desk::Added::Added);
    QSignalSpy changed(&desk, &Desk::bookmarksChanged);
    const QDateTime added = QDateTime::currentDateTime().addDays(-10);
    // Of these four: K248 is already there and is skipped with its own note kept; TP312 and the
    // ff1 entry are new; the empty code is rejected. That gives 2.
    const int n = desk.importBookmarks({{0, "K248", "明朝", "", "他们的附注", "", added},
                                        {0, "TP312", "程序语言", "T › TP312", "共享", "", added},
                                        {0, "-43", "中学", "", "", "ff1", added},
                                        {0, "", "无号", "", "", "", added}});
    QCOMPARE(n, 2);
    // One bookmarksChanged for the whole import, not one per entry.
    QCOMPARE(changed.size(), 1);
    const QList<Bookmark> marks = desk.bookmarks();
    QCOMPARE(marks.size(), 3);
    // Oldest first: the imported ones keep their own time.
    QCOMPARE(marks.last().code, QStringLiteral("K248"));
    QCOMPARE(marks.last().note, QStringLiteral("我的附注"));
    QCOMPARE(marks[0].added.toSecsSinceEpoch(), added.toSecsSinceEpoch());
    // An empty import adds nothing and must emit no signal.
    QCOMPARE(desk.importBookmarks({}), 0);
    QCOMPARE(changed.size(), 1);
}

void TestDesk::numbersGivenNewestFirst()
{
    QTemporaryDir dir;
    Desk desk(dir.filePath(QStringLiteral("desk.sqlite")));
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(desk.addGiven(QStringLiteral("I247.5"), QStringLiteral("新体长篇、中篇小说"), now.addDays(-1)));
    QVERIFY(desk.addGiven(QStringLiteral("TP312"), QStringLiteral("程序语言"), now));
    // The same number given again at another time is a further entry, not a replacement, so three
    // remain.
    QVERIFY(desk.addGiven(QStringLiteral("TP312"), QStringLiteral("程序语言"), now.addSecs(1)));
    // A number of spaces only is refused.
    QVERIFY(!desk.addGiven(QStringLiteral("  "), QStringLiteral("无号")));
    const QList<GivenNumber> given = desk.given();
    QCOMPARE(given.size(), 3);
    // Compared in milliseconds, so the exact time given is kept.
    QCOMPARE(given[0].at.toMSecsSinceEpoch(), now.addSecs(1).toMSecsSinceEpoch());
    QCOMPARE(given[2].number, QStringLiteral("I247.5"));
    // Since a time: today's, say.
    const QList<GivenNumber> today = desk.given(now.addSecs(-1));
    QCOMPARE(today.size(), 2);
    QCOMPARE(today[1].number, QStringLiteral("TP312"));
}

// At the limit every number stays; each one given past it takes the oldest
// with it, so the count stays at the limit.
void TestDesk::numbersGivenKeepTheLast()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.sqlite"));
    // A temporary Desk creates the file and its tables and is destroyed at the end of the
    // statement, so the raw insert below finds the given table.
    QVERIFY(Desk(file).open());
    // One number short of the limit, written straight into the file: N1 the
    // oldest, given at the first millisecond of 1970, and so on.
    const QByteArray fill =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO given (id, number, name, at) SELECT i, 'N' || i, '类', i FROM n")
            .arg(Desk::kGivenMax - 1)
            .toUtf8();
    // Rows 1 to kGivenMax - 1, each numbered N plus its id, with at equal to its id: N1 is the
    // oldest.
    QVERIFY(runSql(file, fill.constData()));

    Desk desk(file);
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *number;
        const char *oldest; // the oldest number kept after it
    } steps[] = {
        {"TP312", "N1"},  // the limit reached: nothing goes
        {"TP311", "N2"},  // one past it
        {"I247.5", "N3"}, // and another
    };
    // Each step is given a second later than the one before, so it becomes the newest.
    int s = 0;
    for (const auto &step : steps) {
        QVERIFY(desk.addGiven(QString::fromUtf8(step.number), QStringLiteral("类"), now.addSecs(s++)));
        const QList<GivenNumber> given = desk.given();
        // Worked through: kGivenMax - 1 rows plus TP312 make kGivenMax and N1 stays. TP311 would
        // make one more, so N1 goes and N2 becomes the oldest; I247.5 then takes N2.
        QCOMPARE(given.size(), Desk::kGivenMax);
        QCOMPARE(given.first().number, QString::fromUtf8(step.number));
        QCOMPARE(given.last().number, QString::fromUtf8(step.oldest));
    }
}

int main(int argc, char *argv[])
{
    // In the child run, control never comes back from killedWriter. The application object is
    // still made first, as Qt objects in a program expect one.
    if (qEnvironmentVariableIsSet(kChildEnv)) {
        QCoreApplication app(argc, argv);
        killedWriter(qEnvironmentVariable(kChildEnv));
    }
    QCoreApplication app(argc, argv);
    TestDesk test;
    // Without the child variable, the binary simply runs every test slot in TestDesk.
    return QTest::qExec(&test, argc, argv);
}

#include "test_desk.moc"
