// kelimport: from the JSON tree or tab-separated text to a kel.dat that the
// data layer opens, and nothing left behind when the input is bad.

#include "base/error.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "exporter.h"
#include "importer.h"
#include "xlsxread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <csignal>

using namespace velmora;

namespace {

const QString kPassword = QStringLiteral("import-test-pw");

// Joins a fixture name onto the folder given by VELMORA_FIXTURE_DIR at build time. The macro is
// pasted into a string literal, so it must expand to a literal itself for the concatenation to
// compile.
QString fixturePath(const QString &name)
{
    return QStringLiteral(VELMORA_FIXTURE_DIR "/") + name;
}

// Hidden entries are listed because the importer's temporary files begin with a dot, as
// signalRemovesTempFile checks. "." and ".." are left out and the names are sorted, so a test can
// compare the result with an exact list. An empty list means an import left nothing behind.
QStringList dirEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns the SHA-256 of the whole file. It is compared before and after a refused import or
// export to show an existing file kept every byte. If the file cannot be opened, the result is an
// empty array.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Creates the file, or truncates it, and writes the bytes. A failed open is recorded as a test
// failure through QVERIFY, which returns from this helper only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every row of B_C in file order, the eight columns as text; integers marked
// with '#' so that a level or status stored as text shows.
QList<QStringList> readRows(const QString &path)
{
    // Stays empty when the file cannot be opened or the query cannot be prepared. The caller's
    // size comparison then fails instead of reading past a bad handle.
    QList<QStringList> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here as well.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *stmt = nullptr;
    // Ordering by rowid gives insertion order, which is the input's row order. The column order
    // matches the expected lists in the tests: code, name, level, parent code, status, table, then
    // b_c_ctex and b_c_ctit.
    sqlite3_prepare_v2(db,
                       "SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_fcode, b_c_csta, b_c_cclass, b_c_ctex, b_c_ctit "
                       "FROM B_C ORDER BY rowid",
                       -1, &stmt, nullptr);
    // A failed prepare leaves stmt null, which ends the loop at once and returns an empty list.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 8; ++c) {
            // sqlite3_column_text turns a stored integer into its decimal text, so only the '#'
            // prefix tells integer 1 from text "1". A NULL column yields a null pointer and
            // becomes an empty string, which looks the same as a stored ''.
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            row << (sqlite3_column_type(stmt, c) == SQLITE_INTEGER ? QLatin1Char('#') + text : text);
        }
        rows << row;
    }
    // Finalizing a null statement does nothing, so this is correct after a failed prepare too.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Builds the data layer's source for the kel.dat inside dir. The default password is the one every
// in-process import in this file uses.
DataSource sourceIn(const QString &dir, const QString &password = kPassword)
{
    return dataSourceIn(dir, password);
}

// Looks for the command-line program one folder above the test binary. It returns an empty string
// when nothing executable is there, and every command-line test turns that into a skip instead of
// a failure.
QString kelimportPath()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../kelimport"));
    return QFileInfo(path).isExecutable() ? QDir::cleanPath(path) : QString();
}

#ifndef Q_OS_WIN // the tests that act while an import writes are Linux's
// The entries of a folder once it has any (an import's temporary file has
// appeared), waiting at most a minute.
QStringList waitForEntries(const QString &folder)
{
    // Polls every 200 microseconds (usleep counts microseconds) for up to 60000 ms. On timeout it
    // returns the empty list, which signalRemovesTempFile then rejects through its size check.
    QElapsedTimer waited;
    waited.start();
    QStringList entries;
    while ((entries = dirEntries(folder)).isEmpty() && waited.elapsed() < 60000)
        QThread::usleep(200);
    return entries;
}

// An input of 50,000 classes: long enough to write that the file is still
// being written a moment after the importer starts.
QString writeLongInput(const QTemporaryDir &dir)
{
    const QString input = dir.filePath(QStringLiteral("big.tsv"));
    // One valid level-1 main class, followed by A0 to A49999 at level 2, each naming A as its
    // parent. Every row is valid, so the importer runs to its end unless it is stopped from
    // outside.
    QByteArray tsv = "A\t马克思主义\t1\t\t1\tbaseclass\n";
    for (int i = 0; i < 50000; ++i)
        tsv += "A" + QByteArray::number(i) + "\t类名\t2\tA\t1\tbaseclass\n";
    writeFile(input, tsv);
    return input;
}
#endif

} // namespace

// QtTest runs each private slot as a test case, in the order declared. A slot ending in _data
// supplies the rows for the slot of the same name, which then runs once per row with QFETCH
// reading that row's columns.
class TestImporter : public QObject
{
    Q_OBJECT

private slots:
    void tsvRowByRow();
    void jsonRowByRow();
    void fileIsReadyForReading();
    void badInput_data();
    void badInput();
    void badInputFiles();
    void inputLargerThanAllowed_data();
    void inputLargerThanAllowed();
    void levelThatDoesNotFollowItsParent_data();
    void levelThatDoesNotFollowItsParent();
    void badOutput_data();
    void badOutput();
    void reimportReplaces();
    void commandLine();
    void signalRemovesTempFile_data();
    void signalRemovesTempFile();
    void staleTempFilesGo();
    void targetReplacedWhileWritingIsKept();
    void publicDataSet();
    void defaultDataFile();
    void exportImportsToTheSameRows_data();
    void exportImportsToTheSameRows();
    void exportLeavesWhatIsNotAFileAlone();
    void infoAndBranchOnTheCommandLine();
};

void TestImporter::tsvRowByRow()
{
    // The QTemporaryDir is removed with its contents when the test returns, so each test writes
    // into a fresh, empty folder.
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    const ImportResult result = importFile(fixturePath(QStringLiteral("data_import.tsv")), target, kPassword);
    QVERIFY2(result.ok, qPrintable(result.error));

    // The notes in the first row keep a line break, a tab and backslashes as real characters. A11
    // is stored twice, just as given. The auxiliary rows show how parents are written: a level-1
    // class names its table key ("ff2"), and a deeper class names the table key followed by its
    // parent's code. For example, '31' has parent "ff23" and '311' has parent "ff231".
    const QList<QStringList> expected = {
        {"A", "马克思主义", "#1", "", "#1", "baseclass", "第一行\n第二行\t缩进 C:\\dir \\x", "马列主义；毛泽东思想"},
        {"A1", "马克思、恩格斯著作", "#2", "A", "#1", "baseclass", "", ""},
        {"A11", "选集", "#3", "A1", "#1", "baseclass", "", "选集"},
        {"A11", "选集", "#3", "A1", "#1", "baseclass", "", "选集"},
        {"[A19]", "备用类", "#3", "A1", "#0", "baseclass", "不再使用", ""},
        {"T", "工业技术", "#1", "", "#1", "baseclass", "", ""},
        {"TP", "自动化技术、计算机技术", "#2", "T", "#1", "baseclass", "", ""},
        {"TP3", "计算技术、计算机技术", "#3", "TP", "#1", "baseclass", "", ""},
        {"-0", "理论与方法论", "#1", "ff1", "#1", "ff1", "", ""},
        {"1", "世界", "#1", "ff2", "#1", "ff2", "", ""},
        {"3", "亚洲", "#1", "ff2", "#1", "ff2", "", ""},
        {"31", "东亚", "#2", "ff23", "#1", "ff2", "", ""},
        {"311", "中国", "#3", "ff231", "#1", "ff2", "", ""},
        {"3", "区分三", "#1", "ff8", "#1", "ff8", "", ""},
    };
    const QList<QStringList> rows = readRows(target);
    QCOMPARE(rows.size(), expected.size());
    // Comparing row by row makes a failure name the first differing row instead of printing both
    // whole lists.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], expected[i]);

    // Each class's table beside it: "" for the main table.
    QStringList tables;
    {
        // The connection lives only inside this block, so it is destroyed before the folder
        // listing below checks that kel.dat is the only entry.
        auto connection = Connection::open(sourceIn(out.path()));
        const RowTable stored = connection->select("SELECT b_c_ctable FROM B_C ORDER BY rowid");
        for (int r = 0; r < stored.rowCount(); ++r)
            tables << stored.at(r, 0).toString();
    }
    // The eight main-table rows store "". Each auxiliary row stores its table key, which is the
    // same value as its b_c_cclass column.
    QCOMPARE(tables, (QStringList{"", "", "", "", "", "", "", "", "ff1", "ff2", "ff2", "ff2", "ff2", "ff8"}));

    QCOMPARE(result.rows, 14);
    // The level counts cover main and auxiliary rows together. Level 1 holds A, T, -0, 1, 3 and 3
    // (six rows). Level 2 holds A1, TP and 31 (three). Level 3 holds A11 twice, [A19], TP3 and 311
    // (five). That makes the 14 rows.
    QCOMPARE(result.perLevel, (QMap<int, int>{{1, 6}, {2, 3}, {3, 5}}));
    // The one row with status 0 is [A19].
    QCOMPARE(result.notInUse, 1);
    QCOMPARE(result.duplicateCodes, 2); // A11 twice, 3 in two tables
    QVERIFY(result.summary.contains(QStringLiteral("14 rows")));
    QVERIFY(result.summary.contains(QStringLiteral("1: 6, 2: 3, 3: 5")));
    // kel.dat is the only entry, so no temporary file or journal is left next to it.
    QCOMPARE(dirEntries(out.path()), QStringList{QStringLiteral("kel.dat")});

    // A byte-order mark and Windows line ends are taken in stride.
    QTemporaryDir out2;
    // importTsvText takes text that is already decoded. The leading byte-order mark and each
    // carriage return before a line end are dropped, so the first code compares as plain "A". The
    // second line has only seven cells, and its missing last column is stored as "".
    const ImportResult bom = importTsvText(QStringLiteral("\uFEFFA\t马克思主义\t1\t\t1\tbaseclass\r\n"
                                                          "A1\t著作\t2\tA\t1\tbaseclass\t注\r\n"),
                                           out2.filePath(QStringLiteral("kel.dat")), kPassword);
    QVERIFY2(bom.ok, qPrintable(bom.error));
    QCOMPARE(readRows(out2.filePath(QStringLiteral("kel.dat"))),
             (QList<QStringList>{{"A", "马克思主义", "#1", "", "#1", "baseclass", "", ""},
                                 {"A1", "著作", "#2", "A", "#1", "baseclass", "注", ""}}));
}

void TestImporter::jsonRowByRow()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    // The format is chosen by the file, here a JSON tree, where level and parent come from nesting
    // instead of from columns.
    const ImportResult result = importFile(fixturePath(QStringLiteral("data_import.json")), target, kPassword);
    QVERIFY2(result.ok, qPrintable(result.error));

    // Codes written in square or curly brackets are stored with status 0, as [A19] and {A2} show.
    // S727.1 appears under two parents, S727 and S727/728, and each occurrence is stored as its
    // own row.
    const QList<QStringList> expected = {
        {"A", "马克思主义", "#1", "", "#1", "baseclass", "", ""},
        {"A1", "马克思著作", "#2", "A", "#1", "baseclass", "", ""},
        {"A11", "选集", "#3", "A1", "#1", "baseclass", "", ""},
        {"[A19]", "备用类", "#3", "A1", "#0", "baseclass", "", ""},
        {"{A2}", "停用类", "#2", "A", "#0", "baseclass", "", ""},
        {"S", "农业科学", "#1", "", "#1", "baseclass", "", ""},
        {"S7", "林业", "#2", "S", "#1", "baseclass", "", ""},
        {"S727", "森林经营", "#3", "S7", "#1", "baseclass", "", ""},
        {"S727.1", "森林经理", "#4", "S727", "#1", "baseclass", "", ""},
        {"S727/728", "森林经营与更新", "#3", "S7", "#1", "baseclass", "", ""},
        {"S727.1", "森林经理", "#4", "S727/728", "#1", "baseclass", "", ""},
        {"Z", "综合性图书", "#1", "", "#1", "baseclass", "", ""},
    };
    const QList<QStringList> rows = readRows(target);
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], expected[i]);

    QCOMPARE(result.rows, 12);
    // Level 1 holds A, S and Z. Level 2 holds A1, {A2} and S7. Level 3 holds A11, [A19], S727 and
    // S727/728. Level 4 holds S727.1 twice. That makes 3 + 3 + 4 + 2 = 12 rows.
    QCOMPARE(result.perLevel, (QMap<int, int>{{1, 3}, {2, 3}, {3, 4}, {4, 2}}));
    QCOMPARE(result.notInUse, 2);
    // Only S727.1 occurs more than once, so exactly one code is counted.
    QCOMPARE(result.duplicateCodes, 1);
}

void TestImporter::fileIsReadyForReading()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    QVERIFY(importFile(fixturePath(QStringLiteral("data_import.tsv")), target, kPassword).ok);

    // Rollback-journal format, so that it opens read-only without files beside it.
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    file.close();
    // The 16-byte SQLite magic string includes its closing NUL byte, which the explicit length
    // keeps in the QByteArray.
    QCOMPARE(header.left(16), QByteArray("SQLite format 3\0", 16));
    // Header bytes 18 and 19 are the write and read format versions. A value of 1 means the
    // rollback journal, while WAL mode would store 2 and make a read-only reader depend on -wal
    // and -shm files.
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    // Other users must be able to read the file, not only its owner.
    QVERIFY(file.permissions() & QFile::ReadOther);
    QVERIFY(!file.fileName().isEmpty());

    // Its statistics are there for the query planner, and the password is not stored.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    // sqlite_stat1 exists only after ANALYZE has run, so this prepare already fails if no
    // statistics were written.
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'B_C'", -1, &stmt, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    const int statRows = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // At least four statistics rows for B_C are required.
    QVERIFY(statRows >= 4);
    QFile raw(target);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Searches the whole file for the password's UTF-8 bytes, so neither a table nor any other
    // place in the file may hold it.
    QVERIFY(!raw.readAll().contains(kPassword.toUtf8()));

    // The data layer opens it with the password it was made with, and only with that.
    auto connection = Connection::open(sourceIn(out.path()));
    // SQLite matches table and column names without regard to case, so the lower-case b_c finds
    // the table the importer created as B_C. The key ff231 selects '311', which the fixture places
    // in ff2 under '31'.
    QCOMPARE(connection->select("select b_c_cnam from b_c where b_c_fcode='ff231'").at(0, 0).toString(),
             QStringLiteral("中国"));
    // Any other password must make Connection::open throw velmora::Error and not return a
    // connection.
    QVERIFY_THROWS_EXCEPTION(velmora::Error, Connection::open(sourceIn(out.path(), QStringLiteral("other"))));
}

// ---------------------------------------------------------------------------
// Bad input: a message that names the place, and no file left behind

void TestImporter::badInput_data()
{
    // fileName picks the parser by its extension. message only has to occur somewhere inside the
    // error, so a row gives just the part it checks.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QByteArray a = "A\t马克思主义\t1\t\t1\tbaseclass\n";
    // A row needs six to eight tab-separated cells. This one has five. In the next row, the six
    // cells of a plus three more make nine.
    QTest::newRow("too few columns") << "in.tsv" << QByteArray("A\t马克思主义\t1\t\t1\n") << "line 1: expected 6 to 8";
    QTest::newRow("too many columns") << "in.tsv" << QByteArray(a.trimmed() + "\tn\tt\tx\n")
                                      << "line 1: expected 6 to 8";
    // A name made only of blanks counts as empty.
    QTest::newRow("empty name") << "in.tsv" << QByteArray("A\t  \t1\t\t1\tbaseclass\n") << "line 1: empty class name";
    // A line that begins with a tab has an empty first cell, so its code is empty.
    QTest::newRow("empty code") << "in.tsv" << QByteArray(a + "\t著作\t2\tA\t1\tbaseclass\n")
                                << "line 2: empty class code";
    // A code of 51 characters, "A" followed by fifty ones. The limit is 50, as the JSON row at the
    // end shows, and the message quotes the start of the code.
    QTest::newRow("code too long") << "in.tsv"
                                   << QByteArray(a + "A" + QByteArray(50, '1') + "\t长\t2\tA\t1\tbaseclass\n")
                                   << "line 2: class code 'A1111";
    QTest::newRow("level not a number") << "in.tsv" << QByteArray("A\t马克思主义\tone\t\t1\tbaseclass\n")
                                        << "line 1: level 'one'";
    // A level must be a number of at least 1.
    QTest::newRow("level zero") << "in.tsv" << QByteArray("A\t马克思主义\t0\t\t1\tbaseclass\n") << "line 1: level '0'";
    QTest::newRow("status not a number") << "in.tsv" << QByteArray("A\t马克思主义\t1\t\tyes\tbaseclass\n")
                                         << "line 1: status 'yes'";
    // The sixth cell names the table and must not be empty.
    QTest::newRow("empty table") << "in.tsv" << QByteArray("A\t马克思主义\t1\t\t1\t\n") << "line 1: empty table";
    // A main-table class of level 1 must have no parent.
    QTest::newRow("main class of level 1 with a parent")
        << "in.tsv" << QByteArray("A\t马克思主义\t1\tZ\t1\tbaseclass\n")
        << "line 1: 'A' is at level 1 of the main table";
    // No row has the code 'B', so B1's parent is unknown.
    QTest::newRow("unknown parent") << "in.tsv" << QByteArray(a + "B1\t哲学\t2\tB\t1\tbaseclass\n")
                                    << "line 2: parent 'B' of 'B1'";
    // A level-1 class of an auxiliary table must name its own table key as its parent. Here ff3 is
    // given for a row of ff2.
    QTest::newRow("table class of level 1 below another table")
        << "in.tsv" << QByteArray("1\t世界\t1\tff3\t1\tff2\n") << "line 1: '1' is at level 1 of table ff2";
    // Below level 1, a table class names its parent as the table key followed by the parent's
    // code, so "ff21" is expected and a bare "1" is refused.
    QTest::newRow("table class without the table prefix")
        << "in.tsv" << QByteArray("1\t世界\t1\tff2\t1\tff2\n11\t欧洲\t2\t1\t1\tff2\n")
        << "line 2: '11' is at level 2 of table ff2";
    // The parent ff31 names class '1' of ff3, but '1' exists only in ff2. Only the line is
    // checked, not the wording.
    QTest::newRow("table class below a class of another table")
        << "in.tsv" << QByteArray("1\t世界\t1\tff2\t1\tff2\n11\t欧洲\t2\tff31\t1\tff3\n") << "line 2";
    // A baseclass row may not hang below '1', which exists only in table ff2.
    QTest::newRow("main class below a table class")
        << "in.tsv" << QByteArray("1\t世界\t1\tff2\t1\tff2\n11\t欧洲\t2\t1\t1\tbaseclass\n")
        << "line 2: parent '1' of '11' is not a class of the main table";
    // Comment lines starting with '#' and blank lines are skipped, so this file has no classes at
    // all.
    QTest::newRow("no classes") << "in.tsv" << QByteArray("# nothing but a comment\n\n") << "holds no classes";
    // The bytes 0xff 0xfe cannot occur in UTF-8, and the error names the line where they appear.
    QTest::newRow("not UTF-8") << "in.tsv" << QByteArray(a + "A1\t\xff\xfe\t2\tA\t1\tbaseclass\n")
                               << "line 2: not UTF-8";
    // What the browser could not show, or only slowly.
    QTest::newRow("name too long") << "in.tsv"
                                   << QByteArray(a + "A1\t" + QString(4001, QChar(0x540D)).toUtf8()
                                                 + "\t2\tA\t1\tbaseclass\n")
                                   << "line 2: name of 'A1' is longer than 4000 characters";
    // The seventh cell, here 4001 ASCII letters, falls under the same limit.
    QTest::newRow("notes too long") << "in.tsv"
                                    << QByteArray("A\t马克思主义\t1\t\t1\tbaseclass\t" + QByteArray(4001, 'x') + "\n")
                                    << "line 1: notes of 'A' is longer than 4000";
    // A level-1 code may appear only once per table, even when the second row has status 0. The
    // message points back at the first line. A repeated level-3 code like A11 in the fixture is
    // accepted.
    QTest::newRow("level-1 code twice in the main table")
        << "in.tsv" << QByteArray(a + "A1\t著作\t2\tA\t1\tbaseclass\nA\t另一类\t1\t\t0\tbaseclass\n")
        << "line 3: 'A' is already a class of level 1 of the main table (line 1)";
    QTest::newRow("level-1 code twice in a table")
        << "in.tsv" << QByteArray("1\t世界\t1\tff2\t1\tff2\n1\t世界\t1\tff2\t1\tff2\n")
        << "line 2: '1' is already a class of level 1 of table ff2 (line 1)";
    // A code equal to the main table's name or to a table key, in any letter case, is refused.
    QTest::newRow("root key as code") << "in.tsv" << QByteArray("BaseClass\t根\t1\t\t1\tbaseclass\n")
                                      << "line 1: class code 'BaseClass' is the key";
    QTest::newRow("table key as code") << "in.tsv" << QByteArray(a + "FF3\t表\t2\tA\t1\tbaseclass\n")
                                       << "line 2: class code 'FF3' is the key";
    // The control character is shown as '?' in the quoted code and named by its code point.
    QTest::newRow("NUL in code") << "in.tsv" << QByteArray(a + "A" + '\0' + "1\t著作\t2\tA\t1\tbaseclass\n")
                                 << "line 2: class code 'A?1' holds the control character U+0000";
    // Codes the tree would show wrongly: two main classes it mixes up, a main
    // class it never shows, a class it takes for another.
    QTest::newRow("level-1 codes differing in case")
        << "in.tsv" << QByteArray(a + "B\t哲学\t1\t\t1\tbaseclass\na\t大写A\t1\t\t1\tbaseclass\n")
        << "line 3: 'a' differs from 'A', a class of level 1 of the main table (line 1), only in letter case";
    QTest::newRow("level-1 codes differing in case, in a table")
        << "in.tsv" << QByteArray("x\t甲\t1\tff2\t1\tff2\nX\t乙\t1\tff2\t1\tff2\n")
        << "line 2: 'X' differs from 'x', a class of level 1 of table ff2 (line 1), only in letter case";
    QTest::newRow("level-2 codes differing in case")
        << "in.tsv" << QByteArray(a + "A1\t著作\t2\tA\t1\tbaseclass\na1\t小写\t2\tA\t1\tbaseclass\n")
        << "line 3: 'a1' differs from 'A1', a class of level 2 of the main table (line 2), only in letter case";
    // The check crosses levels. 'a11' at level 2 clashes with 'A11' at level 3 under a different
    // parent.
    QTest::newRow("codes differing in case at two levels")
        << "in.tsv"
        << QByteArray(a
                      + "A1\t著作\t2\tA\t1\tbaseclass\nA11\t选集\t3\tA1\t1\tbaseclass\n"
                        "a11\t小写\t2\tA\t1\tbaseclass\n")
        << "line 4: 'a11' differs from 'A11', a class of level 3 of the main table (line 3), only in letter case";
    // A main-table code of "ff", a digit and more would read as a table key plus a code. 'ff12'
    // would be class '2' of ff1, so it is refused.
    QTest::newRow("main-table code read as a table class")
        << "in.tsv" << QByteArray(a + "ff12\t表中类\t2\tA\t1\tbaseclass\n")
        << "line 2: class code 'ff12' of the main table reads as the key of class '2' of table ff1";
    // Capitals are read the same way: 'FF3-1' is ff3 with the code '-1'.
    QTest::newRow("main-table code read as a table class, capitals")
        << "in.tsv" << QByteArray("FF3-1\t表中类\t1\t\t1\tbaseclass\n")
        << "line 1: class code 'FF3-1' of the main table reads as the key of class '-1' of table ff3";
    // A level-1 main code that parses as a number is refused. The JSON row with '1e5' shows that
    // exponent notation counts too.
    QTest::newRow("level-1 main code that reads as a number")
        << "in.tsv" << QByteArray(a + "123\t数字\t1\t\t1\tbaseclass\n")
        << "line 2: class code '123' at level 1 of the main table reads as a number";
    // Invisible format characters are shown as '?' and named by their code point in lower-case
    // hex.
    QTest::newRow("zero-width space in code") << "in.tsv" << QByteArray(a + "A\u200b1\t著作\t2\tA\t1\tbaseclass\n")
                                              << "line 2: class code 'A?1' holds the invisible character U+200b";
    QTest::newRow("right-to-left override in code")
        << "in.tsv" << QByteArray(a + "A\u202e1\t著作\t2\tA\t1\tbaseclass\n")
        << "line 2: class code 'A?1' holds the invisible character U+202e";
    QTest::newRow("line separator in code") << "in.tsv" << QByteArray(a + "A\u20281\t著作\t2\tA\t1\tbaseclass\n")
                                            << "line 2: class code 'A?1' holds the invisible character U+2028";

    // JSON errors have no line number. They are located by the path of codes from the root, joined
    // with " > ". A node without a usable code appears as "(node N)", its position among its
    // siblings counting from 1.
    QTest::newRow("JSON control character in code")
        << "in.json" << QByteArray("[{\"code\":\"A\\u0007\",\"name\":\"x\"}]")
        << "A?: class code 'A?' holds the control character U+0007";
    // A high surrogate escape with no low surrogate after it cannot become valid text.
    QTest::newRow("JSON lone surrogate") << "in.json" << QByteArray("[{\"code\":\"A\",\"name\":\"x\\ud800y\"}]")
                                         << "A: name of 'A' holds a lone surrogate";
    // The earlier copy is named by its place, "node 1", where the TSV messages give a line.
    QTest::newRow("JSON level-1 code twice")
        << "in.json"
        << QByteArray("[{\"code\":\"A\",\"name\":\"x\"},{\"code\":\"B\",\"name\":\"y\"},"
                      "{\"code\":\"A\",\"name\":\"z\"}]")
        << "A: 'A' is already a class of level 1 of the main table (node 1)";

    QTest::newRow("JSON level-1 codes differing in case")
        << "in.json" << QByteArray("[{\"code\":\"A\",\"name\":\"x\"},{\"code\":\"a\",\"name\":\"大写A\"}]")
        << "a: 'a' differs from 'A', a class of level 1 of the main table (node 1), only in letter case";
    QTest::newRow("JSON codes differing in case below")
        << "in.json"
        << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":[{\"code\":\"A1\",\"name\":\"y\"},"
                      "{\"code\":\"a1\",\"name\":\"z\"}]}]")
        << "A > a1: 'a1' differs from 'A1', a class of level 2 of the main table (A > A1), only in letter case";
    QTest::newRow("JSON code read as a table class")
        << "in.json"
        << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":[{\"code\":\"ff12\",\"name\":\"y\"}]}]")
        << "A > ff12: class code 'ff12' of the main table reads as the key of class '2' of table ff1";
    QTest::newRow("JSON level-1 code that reads as a number")
        << "in.json" << QByteArray("[{\"code\":\"A\",\"name\":\"x\"},{\"code\":\"1e5\",\"name\":\"y\"}]")
        << "1e5: class code '1e5' at level 1 of the main table reads as a number";
    // U+3000, the ideographic space, also counts as a blank at either end, as the next row shows.
    QTest::newRow("JSON code with a leading blank") << "in.json" << QByteArray("[{\"code\":\" ff1\",\"name\":\"x\"}]")
                                                    << " ff1: class code ' ff1' begins or ends with a blank";
    QTest::newRow("JSON code with a trailing blank, deep")
        << "in.json"
        << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":[{\"code\":\"A1\\u3000\",\"name\":\"y\"}]}]")
        << "A > A1\u3000: class code 'A1\u3000' begins or ends with a blank";
    QTest::newRow("JSON zero-width space in code")
        << "in.json" << QByteArray("[{\"code\":\"A\\u200b\",\"name\":\"x\"}]")
        << "A?: class code 'A?' holds the invisible character U+200b";

    // A trailing comma before the closing brace is invalid JSON. The error gives a byte offset.
    QTest::newRow("malformed JSON") << "in.json" << QByteArray("[{\"code\": \"A\", \"name\": \"x\",}]")
                                    << "invalid JSON at offset";
    QTest::newRow("malformed JSON, later line")
        << "in.json" << QByteArray("[\n{\"code\": \"A\",\n\"name\": x}]") << "(line 3, column";
    // The top level must be a JSON array, not an object.
    QTest::newRow("JSON not a list") << "in.json" << QByteArray("{\"code\": \"A\", \"name\": \"x\"}")
                                     << "must be a list";
    QTest::newRow("JSON empty list") << "in.json" << QByteArray("[]") << "holds no classes";
    QTest::newRow("JSON empty name, deep")
        << "in.json"
        << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":[{\"code\":\"A1\",\"name\":\"y\",\"children\":["
                      "{\"code\":\"A11\",\"name\":\"\"}]}]}]")
        << "A > A1 > A11: empty class name";
    QTest::newRow("JSON empty code") << "in.json"
                                     << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":[{\"name\":\"y\"}]}]")
                                     << "A > (node 1): empty class code";
    // A number given as a code is refused by its type instead of being turned into text.
    QTest::newRow("JSON code not text") << "in.json"
                                        << QByteArray("[{\"code\":\"A\",\"name\":\"x\"},{\"code\":5,\"name\":\"y\"}]")
                                        << "(node 2): \"code\" is not a text";
    QTest::newRow("JSON children not a list")
        << "in.json" << QByteArray("[{\"code\":\"A\",\"name\":\"x\",\"children\":{}}]")
        << "A: \"children\" is not a list";
    // 51 letters, one over the limit of 50 characters.
    QTest::newRow("JSON code too long") << "in.json"
                                        << QByteArray("[{\"code\":\"" + QByteArray(51, 'A') + "\",\"name\":\"x\"}]")
                                        << "longer than 50";
}

void TestImporter::badInput()
{
    // Each row runs twice: once into an empty folder, and once over an existing kel.dat.
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QTemporaryDir in;
    const QString input = in.filePath(fileName);
    writeFile(input, content);

    // Into an empty directory: nothing appears.
    QTemporaryDir out;
    const ImportResult result = importFile(input, out.filePath(QStringLiteral("kel.dat")), kPassword);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // The error begins with the input's path in the platform's own separators, so the file is
    // named first.
    QVERIFY2(result.error.startsWith(QDir::toNativeSeparators(input)), qPrintable(result.error));
    QCOMPARE(dirEntries(out.path()), QStringList());

    // Over an existing file: it stays as it was.
    const QString existing = out.filePath(QStringLiteral("kel.dat"));
    // A valid kel.dat is written first, so the second half shows that a refused import leaves an
    // existing file untouched.
    QVERIFY(importFile(fixturePath(QStringLiteral("data_import.json")), existing, kPassword).ok);
    const QByteArray before = fileHash(existing);
    QVERIFY(!importFile(input, existing, kPassword).ok);
    // The hash is unchanged, so not a byte of the old file was written.
    QCOMPARE(fileHash(existing), before);
    QCOMPARE(dirEntries(out.path()), QStringList{QStringLiteral("kel.dat")});
}

void TestImporter::levelThatDoesNotFollowItsParent_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each expected warning is checked as a prefix, after the input path and ": ".
    QTest::addColumn<QStringList>("warnings"); // the start of each, in line order

    const QByteArray a = "A\t马克思主义\t1\t\t1\tbaseclass\n";
    QTest::newRow("level skips one") << QByteArray("# comment\n\n" + a + "A11\t选集\t3\tA\t1\tbaseclass\n")
                                     << QStringList{
                                            "line 4: level 3 of 'A11' does not follow its parent 'A' (level 1)"};
    // A11 at level 2 under A1, which is also at level 2, is warned. A111 at level 3 under A11
    // follows its parent and is not warned. A2 at level 5 under A at level 1 is warned. That makes
    // two warnings.
    QTest::newRow("child beside its parent, and below it")
        << QByteArray(a
                      + "A1\t著作\t2\tA\t1\tbaseclass\nA11\t选集\t2\tA1\t1\tbaseclass\n"
                        "A111\t全集\t3\tA11\t1\tbaseclass\nA2\t列宁著作\t5\tA\t1\tbaseclass\n")
        << QStringList{"line 3: level 2 of 'A11' does not follow its parent 'A1' (level 2)",
                       "line 5: level 5 of 'A2' does not follow its parent 'A' (level 1)"};
}

void TestImporter::levelThatDoesNotFollowItsParent()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, warnings);
    QTemporaryDir in;
    const QString input = in.filePath(QStringLiteral("in.tsv"));
    writeFile(input, content);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));

    // By default the rows are kept as given, one warning each, counted in the summary.
    const ImportResult kept = importFile(input, target, kPassword);
    QVERIFY2(kept.ok, qPrintable(kept.error));
    // levelAnomalies counts the rows whose level is not their parent's level plus one, one warning
    // per row.
    QCOMPARE(kept.levelAnomalies, int(warnings.size()));
    QCOMPARE(kept.warnings.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i)
        QVERIFY2(kept.warnings[i].startsWith(input + QStringLiteral(": ") + warnings[i]), qPrintable(kept.warnings[i]));
    QVERIFY2(kept.summary.contains(QStringLiteral("level does not follow their parent's: %1").arg(warnings.size())),
             qPrintable(kept.summary));
    // The row keeps the level it was given.
    const QString level = warnings.first().section(QLatin1Char(' '), 3, 3);
    const QString code = warnings.first().section(QLatin1Char('\''), 1, 1);
    auto connection = Connection::open(sourceIn(out.path(), kPassword));
    // The code is bound as a parameter. The single row found relies on that code being unique in
    // each data row.
    const RowTable stored = connection->select("select b_c_clay from b_c where b_c_ccod = ?", {code});
    QCOMPARE(stored.rowCount(), 1);
    QCOMPARE(stored.at(0, 0).toString(), level);

    // A strict import refuses the file at the first such row and leaves nothing behind.
    QTemporaryDir strictOut;
    ImportOptions strict;
    // With strict set, the first level anomaly becomes the error, and the file is refused as a
    // whole.
    strict.strict = true;
    const ImportResult refused = importFile(input, strictOut.filePath(QStringLiteral("kel.dat")), kPassword, strict);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(warnings.first()), qPrintable(refused.error));
    QCOMPARE(dirEntries(strictOut.path()), QStringList());
}

void TestImporter::badInputFiles()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    const QString missing = out.filePath(QStringLiteral("no-such.tsv"));
    // A missing input is reported with its path.
    ImportResult result = importFile(missing, target, kPassword);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(missing), qPrintable(result.error));

    // The output folder itself is given as the input. The empty listing afterwards also shows that
    // no target was created.
    result = importFile(out.path(), target, kPassword);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QStringLiteral("not a file")), qPrintable(result.error));
    QCOMPARE(dirEntries(out.path()), QStringList());
}

void TestImporter::inputLargerThanAllowed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QByteArray tsv = "A\t马克思主义\t1\t\t1\tbaseclass\n";
    QByteArray json = "[{\"code\":\"A\",\"name\":\"马克思主义\",\"children\":[";
    for (int i = 1; i <= 40; ++i) {
        tsv += "A" + QByteArray::number(i) + "\t著作\t2\tA\t1\tbaseclass\n";
        // A comma goes before every child except the first.
        json += QByteArray(i > 1 ? "," : "") + "{\"code\":\"A" + QByteArray::number(i) + "\",\"name\":\"著作\"}";
    }
    json += "]}]";
    QTest::newRow("tab-separated") << "in.tsv" << tsv;
    QTest::newRow("JSON") << "in.json" << json;
}

void TestImporter::inputLargerThanAllowed()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QTemporaryDir in, out;
    const QString input = in.filePath(fileName);
    writeFile(input, content);
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    QVERIFY(content.size() > 1000);

    // Refused before it is read, with a message, and nothing written.
    ImportOptions small;
    // The limit is checked against the file's size before the file is read, and the message quotes
    // both numbers exactly.
    small.maxInputBytes = 1000;
    const ImportResult refused = importFile(input, target, kPassword, small);
    QVERIFY(!refused.ok);
    QCOMPARE(
        refused.error,
        QStringLiteral("'%1' holds %2 bytes, more than the 1000 an input may hold").arg(input).arg(content.size()));
    QCOMPARE(dirEntries(out.path()), QStringList());
    // Also as an auxiliary input.
    QVERIFY(!importFiles(fixturePath(QStringLiteral("data_import.tsv")), {input}, target, kPassword, small).ok);
    QCOMPARE(dirEntries(out.path()), QStringList());

    // The same input within the limit.
    small.maxInputBytes = content.size();
    const ImportResult read = importFile(input, target, kPassword, small);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.rows, 41);
    // The default limit must be at least 16 MiB, which is 16777216 bytes.
    QVERIFY(ImportOptions().maxInputBytes >= qint64(16) * 1024 * 1024); // the whole classification fits easily
}

void TestImporter::badOutput_data()
{
    // kind selects what is placed at, or used as, the target. message is a substring of the
    // expected error.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing directory") << "nodir"
                                       << "does not exist";
    QTest::newRow("directory") << "dir"
                               << "is a directory";
    QTest::newRow("the input itself") << "input"
                                      << "is the input file";
#ifdef Q_OS_WIN
    // NUL is a device name on Windows even with an extension, so NUL.dat is refused.
    QTest::newRow("a name Windows keeps for a device") << "nul"
                                                       << "keeps for a device";
#else // Windows has no FIFOs or device nodes, and links only for administrators
    QTest::newRow("named pipe") << "fifo"
                                << "is not a regular file";
    QTest::newRow("device") << "device"
                            << "is not a regular file";
    QTest::newRow("symbolic link") << "symlink"
                                   << "is not a regular file";
    QTest::newRow("hard link to the input") << "hardlink"
                                            << "is the input file";
#endif
}

void TestImporter::badOutput()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    QTemporaryDir out;
    const QString input = out.filePath(QStringLiteral("in.tsv"));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("data_import.tsv")), input));
    QString target = out.filePath(QStringLiteral("kel.dat"));
    // The name is encoded before some kinds change target, so the FIFO and the hard link are
    // created at kel.dat itself.
    const QByteArray name = QFile::encodeName(target);
    if (kind == QLatin1String("nodir")) {
        target = out.filePath(QStringLiteral("no/such/dir/kel.dat"));
    } else if (kind == QLatin1String("dir")) {
        // mkpath makes the target path a folder.
        QVERIFY(QDir().mkpath(target));
    } else if (kind == QLatin1String("nul")) {
        target = out.filePath(QStringLiteral("NUL.dat"));
#ifndef Q_OS_WIN
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // /dev/null lies outside out, so the unchanged folder listing shows only that nothing was
        // added next to the input.
        target = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("symlink")) {
        writeFile(out.filePath(QStringLiteral("other.dat")), "x");
        // The link points to other.dat. The importer must refuse it instead of writing through it
        // into other.dat.
        QVERIFY(QFile::link(out.filePath(QStringLiteral("other.dat")), target));
    } else if (kind == QLatin1String("input")) {
        target = input;
    } else if (kind == QLatin1String("hardlink")) {
        // The hard link shares the input's inode under another name, so the input is recognised by
        // identity, not by its path.
        QCOMPARE(::link(QFile::encodeName(input).constData(), name.constData()), 0);
#endif
    }

#ifdef Q_OS_WIN
    const QFileInfo before(target);
    const bool existed = before.exists();
    const QStringList entries = dirEntries(out.path());
    const ImportResult result = importFile(input, target, kPassword);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(dirEntries(out.path()), entries);
    if (existed) {
        const QFileInfo after(target);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
    }
#else
    struct stat before = {};
    // lstat does not follow a symbolic link, so the link itself is what gets compared.
    const bool existed = ::lstat(QFile::encodeName(target).constData(), &before) == 0;
    const QStringList entries = dirEntries(out.path());
    const ImportResult result = importFile(input, target, kPassword);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(dirEntries(out.path()), entries);
    if (existed) {
        struct stat after = {};
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after), 0);
        // The same inode, mode and size show the entry was neither renamed over nor rewritten.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
    }
#endif
}

void TestImporter::reimportReplaces()
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    QVERIFY(importFile(fixturePath(QStringLiteral("data_import.tsv")), target, kPassword).ok);

    // A reader of the old file keeps its rows while the new file takes its place.
    auto oldReader = Connection::open(sourceIn(out.path()));
    const ImportResult result = importFile(fixturePath(QStringLiteral("data_import.json")), target, kPassword);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(dirEntries(out.path()), QStringList{QStringLiteral("kel.dat")});
    // The earlier reader still sees the 14 rows of the TSV import, so the old file's content was
    // not written over in place.
    QCOMPARE(oldReader->select("select count(*) from b_c").at(0, 0).toInt(), 14);

    auto newReader = Connection::open(sourceIn(out.path()));
    // A fresh connection sees the 12 rows of the JSON import.
    QCOMPARE(newReader->select("select count(*) from b_c").at(0, 0).toInt(), 12);
    QCOMPARE(readRows(target).size(), 12);
}

void TestImporter::commandLine()
{
    const QString kelimport = kelimportPath();
    if (kelimport.isEmpty())
        QSKIP("kelimport is not built beside the tests");

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    const QString secret = QStringLiteral("cli-Secret-77");

    QProcess p;
    // The arguments are the --password option with its value, then the input, then the target.
    p.start(kelimport, {QStringLiteral("--password"), secret, fixturePath(QStringLiteral("data_import.json")), target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString summary = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY2(summary.contains(QStringLiteral("12 rows")), qPrintable(summary));
    QVERIFY(summary.contains(QStringLiteral("not in use: 2")));
    QVERIFY(summary.contains(QStringLiteral("more than once: 1")));
    // The password must not be echoed in the summary.
    QVERIFY(!summary.contains(secret));
    // The file opens with the password given on the command line.
    QVERIFY(Connection::open(sourceIn(out.path(), secret)));

    // With --quiet, a successful import writes nothing to stdout or stderr.
    p.start(kelimport, {QStringLiteral("--quiet"), QStringLiteral("--password"), secret,
                        fixturePath(QStringLiteral("data_import.tsv")), target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.readAllStandardError(), QByteArray());

    QTemporaryDir in;
    const QString bad = in.filePath(QStringLiteral("bad.tsv"));
    writeFile(bad, "A\t马克思主义\t1\t\t1\tbaseclass\nA11\t选集\t3\tA\t1\tbaseclass\n");
    QTemporaryDir empty;
    // A level that skips one is kept with a warning, or refused with --strict.
    p.start(kelimport, {QStringLiteral("--quiet"), QStringLiteral("--password"), secret, bad,
                        empty.filePath(QStringLiteral("kel.dat"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString warning = QString::fromLocal8Bit(p.readAllStandardError());
    // Even with --quiet, each warning goes to stderr as one line with this prefix. This input
    // yields exactly one.
    QVERIFY2(warning.startsWith(QStringLiteral("kelimport: warning: ")) && warning.contains(QStringLiteral("line 2"))
                 && warning.count(QLatin1Char('\n')) == 1,
             qPrintable(warning));
    // The kept file is removed, so the strict run starts from an empty folder and its empty
    // listing below means something.
    QVERIFY(QFile::remove(empty.filePath(QStringLiteral("kel.dat"))));
    p.start(kelimport, {QStringLiteral("--strict"), QStringLiteral("--password"), secret, bad,
                        empty.filePath(QStringLiteral("kel.dat"))});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY(p.exitCode() != 0);
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(error.contains(QStringLiteral("line 2")), qPrintable(error));
    QVERIFY(!error.contains(secret));
    QCOMPARE(dirEntries(empty.path()), QStringList());

    // Auxiliary tables from a second source: its main-table rows stay out, and
    // a source marked partial is named so in the summary.
    const QString aux = in.filePath(QStringLiteral("aux.tsv"));
    // The comment line marks the source as partial. Its main-table row Z is left out, and ff1 and
    // ff2 add one row each, so the 12 JSON rows become 14.
    writeFile(aux, "# auxiliary tables: partial\nZ\t综合性图书\t1\t\t1\tbaseclass\n"
                   "-0\t理论与方法论\t1\tff1\t1\tff1\n1\t世界\t1\tff2\t1\tff2\n");
    p.start(kelimport, {QStringLiteral("--password"), secret, QStringLiteral("--auxiliary"), aux,
                        fixturePath(QStringLiteral("data_import.json")), target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString withAux = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY2(withAux.contains(QStringLiteral("14 rows")), qPrintable(withAux));
    QVERIFY(withAux.contains(QStringLiteral("auxiliary tables: 2")));
    QVERIFY(withAux.contains(QStringLiteral("our own partial selection")));
    // Auxiliary rows are stored after the main rows, so the last row is '1' of ff2. Only the first
    // six cells are compared.
    QCOMPARE(readRows(target).last().mid(0, 6), QStringList({"1", "世界", "#1", "ff2", "#1", "ff2"}));

    // A single positional argument is a usage error, and the program exits with 2.
    p.start(kelimport, {target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("usage"));

    // A mistyped option is named, never its value (it may be a password).
    p.start(kelimport, {QStringLiteral("--passwd=S3cret-x"), fixturePath(QStringLiteral("data_import.json")), target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QByteArray mistyped = p.readAllStandardError();
    QVERIFY2(mistyped.contains("unknown option --passwd") && !mistyped.contains("S3cret"), mistyped.constData());

#ifndef Q_OS_WIN // Windows has no FIFOs
    // A pipe given as the input is refused at once, without waiting for a writer.
    const QByteArray fifo = QFile::encodeName(in.filePath(QStringLiteral("input.fifo")));
    // Opening a FIFO for reading blocks until a writer appears. The import must refuse it within
    // 10 s, exit with 1 and call it not a file.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    p.start(kelimport, {QStringLiteral("--password"), secret, QFile::decodeName(fifo), target});
    QVERIFY2(p.waitForFinished(10000), "kelimport waits on a pipe given as its input");
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(p.readAllStandardError().contains("is not a file"), "the pipe is not named as what it is");
#endif
}

// A pipe put at the target while the new file is being written stays as it
// is: the target is looked at again just before the new file takes its name.
void TestImporter::targetReplacedWhileWritingIsKept()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFOs");
#else
    const QString kelimport = kelimportPath();
    if (kelimport.isEmpty())
        QSKIP("kelimport is not built beside the tests");
    QTemporaryDir in;
    // 50,001 rows keep the importer writing for long enough for a FIFO to take the target's name
    // in the meantime.
    const QString input = writeLongInput(in);

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    QProcess p;
    p.start(kelimport, {QStringLiteral("--quiet"), input, target});
    QVERIFY(p.waitForStarted());
    // Waits until the temporary file appears, so the FIFO is created while the import is still
    // writing.
    waitForEntries(out.path());
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(p.readAllStandardError().contains("not a regular file"), "the target is not named as what it became");
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    // The FIFO is still there, so the importer did not rename its file over it.
    QVERIFY(S_ISFIFO(st.st_mode));
    // And the new file is gone with its journal.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kel.dat")});
#endif
}

void TestImporter::signalRemovesTempFile_data()
{
    // Each row sends one signal to a running import.
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
#ifndef Q_OS_WIN
    QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
}

void TestImporter::signalRemovesTempFile()
{
    QFETCH(int, signalNumber);
#ifdef Q_OS_WIN
    Q_UNUSED(signalNumber)
    QSKIP("another process cannot raise a signal in a Windows program (no kill())");
#else
    const QString kelimport = kelimportPath();
    if (kelimport.isEmpty())
        QSKIP("kelimport is not built beside the tests");

    // Enough rows that the file is still being written when the signal comes.
    QTemporaryDir in;
    const QString input = writeLongInput(in);

    QTemporaryDir out;
    QProcess p;
    p.start(kelimport, {QStringLiteral("--quiet"), input, out.filePath(QStringLiteral("kel.dat"))});
    QVERIFY(p.waitForStarted());
    const QStringList entries = waitForEntries(out.path());
    // The temporary file is named as a dot, the target's name and a dot, followed by more
    // characters. It must be the only entry.
    QVERIFY2(entries.size() == 1 && entries[0].startsWith(QLatin1String(".kel.dat.")), qPrintable(entries.join(' ')));
    QCOMPARE(::kill(pid_t(p.processId()), signalNumber), 0);
    QVERIFY(p.waitForFinished(60000));
    // The process may either die from the signal or catch it and exit with a nonzero code. Both
    // are accepted.
    QVERIFY(p.exitStatus() == QProcess::CrashExit || p.exitCode() != 0);
    // Joined into one string, so a failure shows which names were left.
    QCOMPARE(dirEntries(out.path()).join(QLatin1Char(' ')), QString());
#endif
}

void TestImporter::staleTempFilesGo()
{
    // Left by a killed import, by an import under way, files of other names,
    // and files of the same pattern that the importer did not make.
    QTemporaryDir out;
    // Index 0 stands for a killed import and index 1 for one under way. Index 2 does not fit the
    // pattern, and index 3 belongs to another target. Index 4 is a plain text file and index 5
    // another program's database, both under names of the pattern.
    const QStringList names = {QStringLiteral(".kel.dat.Ab12Cd.tmp"), QStringLiteral(".kel.dat.Zz99Yy.tmp"),
                               QStringLiteral(".kel.dat.notes.tmp"),  QStringLiteral(".other.dat.Ab12Cd.tmp"),
                               QStringLiteral(".kel.dat.Qq77Rr.tmp"), QStringLiteral(".kel.dat.Sq17Lt.tmp")};
    QTemporaryDir made;
    const QString importerMade = made.filePath(QStringLiteral("kel.dat"));
    QVERIFY(importFile(fixturePath(QStringLiteral("data_import.tsv")), importerMade, kPassword).ok);
    for (const QString &name : names)
        writeFile(out.filePath(name), "x");
    // Entries 0 and 1 become copies of a database this importer really wrote.
    for (const QString &name : {names[0], names[1]}) {
        QVERIFY(QFile::remove(out.filePath(name)));
        QVERIFY(QFile::copy(importerMade, out.filePath(name)));
    }
    // Another program's database, and a text, under names of the pattern.
    QVERIFY(QFile::remove(out.filePath(names[5])));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(out.filePath(names[5])).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "CREATE TABLE t (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The file stays open until the test ends. On Linux an exclusive, non-blocking flock marks
    // entry 1 as in use.
    QFile underWay(out.filePath(names[1]));
    QVERIFY(underWay.open(QIODevice::ReadOnly));
#ifndef Q_OS_WIN // on Windows the open file is what marks an import under way
    QCOMPARE(::flock(underWay.handle(), LOCK_EX | LOCK_NB), 0);
#endif

    QVERIFY(
        importFile(fixturePath(QStringLiteral("data_import.tsv")), out.filePath(QStringLiteral("kel.dat")), kPassword)
            .ok);
    // Only names[0] disappears: it is the importer's own database and is not locked. names[4] fits
    // the pattern but is the text "x", so it stays.
    QStringList left = dirEntries(out.path()), kept = {names[1], names[2], names[3], names[4], names[5], "kel.dat"};
    left.sort();
    kept.sort();
    QCOMPARE(left, kept);
}

void TestImporter::publicDataSet()
{
    // The whole main-table JSON that the build knows by VELMORA_CLC_MAIN_DIR.
    const QString input = QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json");

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    const ImportResult result = importFile(input, target, kPassword);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.rows, 45835);
    QCOMPARE(result.perLevel.value(1), 22);
    // The deepest level is 10, because lastKey of a QMap is its largest key.
    QCOMPARE(result.perLevel.lastKey(), 10);
    QCOMPARE(result.perLevel.value(10), 38);
    // 1112 codes in square brackets and 260 in curly ones, 1372 rows with status 0 in all. The two
    // queries below check each part.
    QCOMPARE(result.notInUse, 1112 + 260);
    QCOMPARE(result.duplicateCodes, 27);

    auto connection = Connection::open(sourceIn(out.path()));
    auto count = [&](const QString &where) {
        return connection->select("select count(*) from b_c where " + where.toUtf8()).at(0, 0).toInt();
    };
    QCOMPARE(count(QStringLiteral("b_c_ccod like '[%]' and b_c_csta=0")), 1112);
    QCOMPARE(count(QStringLiteral("b_c_ccod like '{%}' and b_c_csta=0")), 260);
    // Kept as the source has it: S727.1 below two parents, once repeated.
    QCOMPARE(count(QStringLiteral("b_c_ccod = 'S727.1' and b_c_fcode = 'S727/728'")), 2);
    QCOMPARE(count(QStringLiteral("b_c_ccod = 'S727.1' and b_c_fcode = 'S727'")), 1);

    // Active level-1 main codes, sorted and joined. Their 22 letters match perLevel's count for
    // level 1.
    const RowTable main = connection->select(
        "SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_csta = 1 AND b_c_clay = 1 AND b_c_cclass = 'baseclass'"
        " ORDER BY b_c_ccod");
    QStringList codes;
    for (int r = 0; r < main.rowCount(); ++r)
        codes << main.at(r, 0).toString();
    QCOMPARE(codes.join(QString()), QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"));
}

void TestImporter::defaultDataFile()
{
    // The kel.dat the build puts beside the program: the whole main table and
    // every auxiliary-table row of the sample, each in its own table.
    QList<ImportRow> main;
    QString error;
    QFile json(QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    // The expected counts are worked out with the importer's own parsers, not written as fixed
    // numbers.
    QVERIFY2(parseJsonText(json.readAll(), &main, &error), qPrintable(error));
    QList<ImportRow> sample;
    QFile tsv(QStringLiteral(VELMORA_SAMPLE_FILE));
    QVERIFY(tsv.open(QIODevice::ReadOnly));
    QVERIFY2(parseTsvText(QString::fromUtf8(tsv.readAll()), &sample, &error), qPrintable(error));
    QMap<QString, int> expected;
    // Every row of data.json goes to baseclass. Of the sample, only auxiliary rows count, each
    // under its own table.
    expected[QStringLiteral("baseclass")] = int(main.size());
    for (const ImportRow &row : std::as_const(sample)) {
        if (row.table != QLatin1String("baseclass"))
            ++expected[row.table];
    }

    const QString file = QStringLiteral(VELMORA_DEFAULT_DB);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    // databasePassword() is the password the shipped file is opened with, not the test password.
    auto connection = Connection::open(DataSource{file, databasePassword()});
    QVERIFY(connection);
    const RowTable perTable = connection->select("select b_c_cclass, count(*) from b_c group by b_c_cclass");
    QMap<QString, int> found;
    for (int r = 0; r < perTable.rowCount(); ++r)
        found[perTable.at(r, 0).toString()] = perTable.at(r, 1).toInt();
    QCOMPARE(found, expected);
    QCOMPARE(found.value(QStringLiteral("baseclass")), 45835);
    // The table stored beside each class is the one its row names, as a search
    // once worked it out row by row.
    const RowTable otherTable = connection->select(
        "select count(*) from b_c where b_c_ctable <> CASE WHEN b_c_cclass GLOB 'ff[1-8]' THEN b_c_cclass"
        " WHEN b_c_fcode GLOB 'ff[1-8]*' THEN substr(b_c_fcode, 1, 3) ELSE '' END");
    QCOMPARE(otherTable.at(0, 0).toInt(), 0);
    const RowTable inMain = connection->select("select count(*) from b_c where b_c_ctable = ''");
    // 45835 rows with an empty table, the same as the baseclass count, so every main row has ''
    // and no auxiliary row does.
    QCOMPARE(inMain.at(0, 0).toInt(), 45835);
    // Every one of the eight tables but the eighth has classes of its own.
    for (int n = 1; n <= 7; ++n)
        QVERIFY2(found.value(QStringLiteral("ff%1").arg(n)) > 0, qPrintable(QString::number(n)));
}

void TestImporter::exportImportsToTheSameRows_data()
{
    QTest::addColumn<QString>("source"); // a kel.dat, or a text to import first
    QTest::addColumn<bool>("partial");   // its auxiliary tables are marked partial

    // A path ending in .dat is exported as it is. Any other path is imported first with the test
    // password.
    QTest::newRow("full data") << QStringLiteral(VELMORA_DEFAULT_DB) << true;
    QTest::newRow("sample") << QStringLiteral(VELMORA_SAMPLE_FILE) << true;
    QTest::newRow("notes with line breaks, tabs and backslashes")
        << fixturePath(QStringLiteral("data_import.tsv")) << false;
}

void TestImporter::exportImportsToTheSameRows()
{
    QFETCH(QString, source);
    QFETCH(bool, partial);

    QTemporaryDir dir;
    QString first = source;
    QString password = databasePassword();
    if (!source.endsWith(QLatin1String(".dat"))) {
        first = dir.filePath(QStringLiteral("first.dat"));
        password = kPassword;
        const ImportResult imported = importFile(source, first, password);
        QVERIFY2(imported.ok, qPrintable(imported.error));
    }
    const QString text = dir.filePath(QStringLiteral("classes.tsv"));
    // The database is exported to TSV, then that text is imported into a second database.
    const ExportResult exported = exportTsv(first, text, password);
    QVERIFY2(exported.ok, qPrintable(exported.error));
    const QString second = dir.filePath(QStringLiteral("second.dat"));
    const ImportResult again = importFile(text, second, password);
    QVERIFY2(again.ok, qPrintable(again.error));
    // Warnings are allowed only for a source that was a .tsv, since the round trip carries over
    // what that source warned about.
    QVERIFY(again.warnings.isEmpty() || source.endsWith(QLatin1String(".tsv")));

    const QList<QStringList> before = readRows(first);
    QCOMPARE(exported.rows, int(before.size()));
    // readRows marks integers, so a level or status that came back as text would also differ here.
    QCOMPARE(readRows(second), before);
    // The partial marking of the auxiliary tables survives the trip through the exported header.
    QCOMPARE(again.auxiliaryPartial, partial);
    // Exported again, the same lines of classes (the comments name the file's source).
    const QString text2 = dir.filePath(QStringLiteral("again.tsv"));
    QVERIFY(exportTsv(second, text2, password).ok);
    // Only the lines that are not comments are compared, because the comments name where each file
    // came from.
    auto body = [](const QString &path) {
        QFile file(path);
        QByteArrayList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.startsWith('#'))
                    lines << line;
        return lines;
    };
    QCOMPARE(body(text2), body(text));
    // Never written over the class database.
    const QByteArray hash = fileHash(second);
    // Exporting onto the database itself must be refused, and its hash proves it was not touched.
    QVERIFY(!exportTsv(second, second, password).ok);
    QCOMPARE(fileHash(second), hash);
}

// A FIFO, a device or a folder at the target is refused and stays what it was.
void TestImporter::exportLeavesWhatIsNotAFileAlone()
{
#ifdef Q_OS_WIN
    QSKIP("FIFOs and device nodes are Linux's (a folder as the target: badOutput)");
#else
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("kel.dat"));
    QVERIFY(importFile(fixturePath(QStringLiteral("data_import.tsv")), database, kPassword).ok);
    const QString fifo = dir.filePath(QStringLiteral("fifo.tsv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.tsv"));
    QVERIFY(QDir().mkdir(folder));
    QStringList targets{fifo, folder};
    // A device node of its own: a fault here must not cost the machine its /dev/null.
    const QString device = dir.filePath(QStringLiteral("null.tsv"));
    // Making a character device needs the right to create devices. Without it, only the FIFO and
    // the folder are tried.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets << device;
    for (const QString &target : std::as_const(targets)) {
        struct stat before = {};
        // stat follows links, and the mode and inode read before and after must not change.
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);
        const ExportResult exported = exportTsv(database, target, kPassword);
        QVERIFY2(!exported.ok, qPrintable(target));
        QVERIFY2(exported.error.contains(QLatin1String("not a regular file")), qPrintable(exported.error));
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
    }
#endif
}

void TestImporter::infoAndBranchOnTheCommandLine()
{
    const QString kelimport = kelimportPath();
    if (kelimport.isEmpty())
        QSKIP("kelimport is not built beside the tests");
    const QString file = QStringLiteral(VELMORA_DEFAULT_DB);

    QProcess p;
    // --info prints one "key: value" line per property, and each expected line must appear
    // exactly.
    p.start(kelimport, {QStringLiteral("--info"), file});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList info = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const char *line :
         {"user_version: 3", "schema_version: 3", "edition: 中国图书馆分类法（第四版）",
          "main_table_source: coooold/php_clc_parser, src/data.json",
          "main_table_licence: MIT, Copyright (c) 2015 zhangyue", "auxiliary_tables_source: clc-sample.tsv",
          "auxiliary_tables_partial: yes", "rows_main: 45835", "rows_ff8: 0"})
        QVERIFY2(info.contains(QString::fromUtf8(line)), line);
    // imported_at is a UTC time in ISO form ending in Z, and only its shape is checked.
    const QRegularExpression date(QStringLiteral("^imported_at: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    QVERIFY(std::any_of(info.cbegin(), info.cend(), [&](const QString &l) { return date.match(l).hasMatch(); }));
    QVERIFY(std::any_of(info.cbegin(), info.cend(),
                        [](const QString &l) { return l.startsWith(QLatin1String("importer_version: ")); }));

    // K24 files below K23, and its own subclasses do not all begin with "K24".
    QTemporaryDir dir;
    const QString branch = dir.filePath(QStringLiteral("K24.tsv"));
    // The branch is given in lower case as "k24", and K24 is still found.
    p.start(kelimport, {QStringLiteral("--export"), branch, QStringLiteral("--branch"), QStringLiteral("k24"), file});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QFile text(branch);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = text.readAll().split('\n');
    text.close();
    QByteArrayList body;
    for (const QByteArray &line : lines)
        if (!line.isEmpty() && !line.startsWith('#'))
            body << line;
    // K24 and its 43 descendants make 44 lines of classes.
    QCOMPARE(body.size(), 44);
    QVERIFY(body.first().startsWith("K24\t"));
    QSet<QByteArray> codes{"K24"};
    // The fourth cell is the parent code, and it must name a class already written, so every class
    // comes after its parent.
    for (const QByteArray &line : body.mid(1)) {
        const QList<QByteArray> cells = line.split('\t');
        QCOMPARE(cells.size(), 8);
        QVERIFY2(codes.contains(cells[3]), line.constData()); // its parent came before it
        codes.insert(cells[0]);
    }
    // A class of an auxiliary table by its table key and code: 东亚 of table 2,
    // not 辽宁省 of table 3.
    const ExportResult eastAsia = exportTsv(file, branch, databasePassword(), QStringLiteral("ff231"));
    QVERIFY2(eastAsia.ok, qPrintable(eastAsia.error));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray eastAsiaText = text.readAll();
    text.close();
    // The whole line is matched, including its two empty last cells.
    QVERIFY(eastAsiaText.contains("\n31\t东亚\t2\tff23\t1\tff2\t\t\n"));
    QVERIFY(eastAsiaText.contains("\n313\t日本\t3\tff231\t1\tff2\t"));
    QVERIFY(!eastAsiaText.contains("辽宁"));
    // A table is no class.
    p.start(kelimport, {QStringLiteral("--export"), branch, QStringLiteral("--branch"), QStringLiteral("ff2"), file});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY(p.readAllStandardError().contains("no class"));
    // A name ending in .csv gets the CSV the browser exports: every cell as a
    // spreadsheet should show it, no formula run, a first-table code kept.
    const QString csv = dir.filePath(QStringLiteral("all.csv"));
    // The .csv extension selects CSV. The whole file is exported, so up to 120 s is allowed.
    p.start(kelimport, {QStringLiteral("--export"), csv, file});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QByteArray csvText = csvFile.readAll();
    // The header row starts with the UTF-8 byte-order mark, and every line ends in CR LF.
    QVERIFY(csvText.startsWith("\xEF\xBB\xBF分类号,分类名称,级别,上级分类号,分类路径\r\n"));
    // The parent by its own code, the path from the table's title.
    QVERIFY(csvText.contains("\r\n-43,教材、课本,2,-4,一、总论复分表 › -4 教育与普及 › -43 教材、课本\r\n"));
    QVERIFY(csvText.contains("\r\nTP312,"));
    int cells = 0;
    // The header line is skipped, and the CR left by splitting at '\n' is cut off.
    for (const QByteArray &line : csvText.split('\n').mid(1)) {
        // Cells split at commas outside quotes, the quotes taken off.
        QByteArrayList row{QByteArray()};
        bool quoted = false;
        for (const char c : line.endsWith('\r') ? line.chopped(1) : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                row.append(QByteArray());
            else
                row.last().append(c);
        }
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QByteArray &cell = row[c];
            ++cells;
            if (cell.isEmpty())
                continue;
            // No cell may start with '=', '+', '@', a tab or a CR, which are the characters a
            // spreadsheet reads as the start of a formula. A leading '-' is allowed only in the
            // code (column 0) and the parent code (column 3).
            QVERIFY2(!QByteArray("=+@\t\r").contains(cell.front()), line.constData());
            if (cell.front() == '-')
                QVERIFY2(c == 0 || c == 3, line.constData()); // only a code begins with "-"
        }
    }
    // More than 225000 cells, which is 45000 rows times five columns.
    QVERIFY(cells > 45000 * 5);
    // The extension is matched without regard to case, so .CSV also selects CSV.
    const QString k24csv = dir.filePath(QStringLiteral("K24.CSV"));
    p.start(kelimport, {QStringLiteral("--export"), k24csv, QStringLiteral("--branch"), QStringLiteral("k24"), file});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QFile k24(k24csv);
    QVERIFY(k24.open(QIODevice::ReadOnly));
    const QByteArrayList k24Lines = k24.readAll().split('\n');
    // One header line, 44 classes, and the empty piece after the last line end.
    QCOMPARE(k24Lines.size(), 1 + 44 + 1);
    QVERIFY(k24Lines[1].startsWith("K24,"));
    // A name ending in .xlsx gets the workbook the browser exports: the codes
    // text cells, so that "-02" stays "-02".
    const QString general = dir.filePath(QStringLiteral("总论.XLSX"));
    // The branch key is table ff1 followed by the code -0.
    p.start(kelimport,
            {QStringLiteral("--export"), general, QStringLiteral("--branch"), QStringLiteral("ff1-0"), file});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const xlsxread::Sheet sheet = xlsxread::read(general);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // The parent column holds "" for the branch's root, and -0 for its three children.
    QCOMPARE(sheet.column(0), QStringList({"-0", "-02", "-05", "-06"}));
    QCOMPARE(sheet.column(3), QStringList({"", "-0", "-0", "-0"}));
    QCOMPARE(sheet.column(4).value(1), QStringLiteral("一、总论复分表 › -0 理论与方法论 › -02 哲学原理"));
    // From row 1 on, every code is a string cell, so "-02" is not read as a number.
    for (qsizetype r = 1; r < sheet.rows.size(); ++r)
        QCOMPARE(sheet.rows[r].value(0).kind, xlsxread::Cell::String);

    // A branch that names nothing is refused, not taken for the whole file.
    for (const QString &none : {QString(), QStringLiteral("  ")}) {
        const QString whole = dir.filePath(QStringLiteral("whole.tsv"));
        p.start(kelimport, {QStringLiteral("--export"), whole, QStringLiteral("--branch"), none, file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("--branch"));
        QVERIFY(!QFile::exists(whole));
    }
}

// Runs the tests under a QCoreApplication, which kelimportPath needs for applicationDirPath.
QTEST_GUILESS_MAIN(TestImporter)
#include "test_importer.moc"
