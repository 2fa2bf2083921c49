// The class database as the class store reaches it: the data file's place,
// statements with bound values, the SQL the engine takes, and what the
// connection refuses to do.

#include "base/error.h"
#include "data/apppaths.h"
#include "data/classdb.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <QElapsedTimer>

#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>

using namespace velmora;

namespace {

// Password the fixture database is built with. appPath and passwordFromEnvironment also expect
// databasePassword() to return exactly this value once the environment variable is unset, so
// changing it means changing that default as well.
const QString kPassword = QStringLiteral("vakremblohsiqet58316");

// Reads a file from the directory fixed at build time by VELMORA_FIXTURE_DIR and returns it as
// UTF-8 text. A file that cannot be opened stops the whole run through qFatal, not just one test,
// because initTestCase builds the shared database from it.
QString readFixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Rows as "cell|cell;cell|cell", null cells as "<null>".
QString render(const RowTable &table)
{
    // Example: rows ("TP3", 3) and ("A", null) render as "TP3|3;A|<null>". An empty table renders
    // as the empty string, which is how the expected strings below spell "no rows".
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            // Null is checked before toString because a null QVariant would become an empty string
            // and look the same as an empty text cell.
            const QVariant &v = table.at(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

// Returns the SHA-256 digest of the whole file, or an empty array for a path that is not a regular
// file or cannot be opened. Tests take it before and after a refused statement or open to show the
// bytes did not change.
QByteArray fileHash(const QString &path)
{
    // The isFile check comes first so that a directory or named pipe in badFiles is never opened.
    // Opening a FIFO for reading can block until a writer appears.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList dirEntries(const QString &dir)
{
    // Hidden entries are included and the list is sorted by name. Journal, -wal or -shm files made
    // beside kel.dat therefore show up when listings taken before and after are compared.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs SQL on a scratch SQLite file, to build files that are not class databases.
void writeRawDb(const QString &path, const char *sql)
{
    // sqlite3_open creates the file if it is missing, so this builds new files and also alters
    // copies of the fixture. QCOMPARE and QVERIFY return only from this helper, so callers check
    // QTest::currentTestFailed afterwards.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied out before sqlite3_free releases it, and the handle is closed before
    // the check, so a failing QVERIFY2 returns without leaking either one.
    const QString message = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Opens a connection and throws it away at once. It returns the thrown error's description, or
// "<opened>" when the open succeeds, so comparing against an expected message fails visibly if an
// open wrongly works. The template takes both DataSource and DataSession.
template <typename Source>
QString describeOpenFailure(Source &source)
{
    try {
        Connection::open(source);
    } catch (const velmora::Error &e) {
        return e.description();
    }
    return QStringLiteral("<opened>");
}

// Needed because the template's Source& cannot bind a temporary such as dataSourceIn(...) or
// DataSource{}. This overload takes those by const reference and forwards them.
QString describeOpenFailure(const DataSource &source)
{
    return describeOpenFailure<const DataSource>(source);
}

} // namespace

// Qt Test runs initTestCase once, before every other slot, to build the fixture that all of them
// share. Each *_data slot supplies rows to the test slot with the same name, which runs once per
// row.
class TestDataLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void appPath_data();
    void appPath();
    void passwordFromEnvironment();

    void boundValuesAreData();
    void statementsAreKeptWithTheHandle();

    void dialect_data();
    void dialect();
    void columnNamesAndTypes();
    void engineErrorsAreDescribed_data();
    void engineErrorsAreDescribed();

    void openDescribesFailures();
    void statementObserver();

    void refusesEverythingButReading_data();
    void refusesEverythingButReading();

    void badFiles_data();
    void badFiles();
    void sideFilesAreNeverRead();
    void writerWhileOpenIsWaitedForOnce();
    void awkwardDirectoryNames_data();
    void awkwardDirectoryNames();
    void passwordCheckFollowsTheFile();
    void oneLookAtTheFilePerScope();
    void sessionOpensOnItsOwnThreadOnly();
    void keyDerivation();

private:
    // Lives as long as the test object and removes the fixture directory with everything in it
    // when destroyed.
    QTemporaryDir m_tmp;
    QString m_dir;       // holds the fixture kel.dat
    DataSource m_source; // to it, with the right password
};

void TestDataLayer::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // The fixture goes into a "prog" subdirectory, not the temporary root, so dirEntries(m_dir)
    // lists kel.dat alone; refusesEverythingButReading compares against exactly that list.
    m_dir = m_tmp.filePath(QStringLiteral("prog"));
    QString error;
    // Built from data_classes.tsv with kPassword. The row count of 18 and every code and name
    // expected in dialect come from that file.
    QVERIFY2(makeFixtureDb(m_dir, readFixture(QStringLiteral("data_classes.tsv")), &error, kPassword),
             qPrintable(error));
    m_source = dataSourceIn(m_dir, kPassword);
}

// ---------------------------------------------------------------------------
// The program directory and its data file

void TestDataLayer::appPath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("appPath");
    // A trailing separator is added once and doubled ones collapse. The root stays "/", so its
    // data file is "/kel.dat" and not "//kel.dat", which is the case the check for "//" guards.
    QTest::newRow("without separator") << "/opt/velmora"
                                       << "/opt/velmora/";
    QTest::newRow("with separator") << "/opt/velmora/"
                                    << "/opt/velmora/";
    QTest::newRow("doubled separator") << "/opt/velmora//"
                                       << "/opt/velmora/";
    QTest::newRow("root") << "/"
                          << "/";
}

void TestDataLayer::appPath()
{
    QFETCH(QString, dir);
    QFETCH(QString, appPath);
    // Cleared first so databasePassword() falls back to its built-in default, which the last
    // comparison expects to equal kPassword. A value left over from passwordFromEnvironment would
    // change the result.
    qunsetenv(kPasswordEnvVar);
    QCOMPARE(buildAppPath(dir), appPath);
    const DataSource source = dataSourceIn(dir, databasePassword());
    QCOMPARE(source.file, appPath + QStringLiteral("kel.dat"));
    QVERIFY(!source.file.contains(QStringLiteral("//")));
    QCOMPARE(source.password, kPassword);
}

void TestDataLayer::passwordFromEnvironment()
{
    // The variable is set, read and unset before anything is compared. A failing QCOMPARE returns
    // early, and this order keeps it from leaving the variable set for later tests.
    qputenv(kPasswordEnvVar, "another-Secret1");
    const QString withEnv = databasePassword();
    qunsetenv(kPasswordEnvVar);
    QCOMPARE(withEnv, QStringLiteral("another-Secret1"));
    QCOMPARE(databasePassword(), kPassword);
}

// ---------------------------------------------------------------------------
// SQL text

void TestDataLayer::boundValuesAreData()
{
    auto connection = Connection::open(m_source);
    const QByteArray byName = "select b_c_ccod from b_c where b_c_cnam = ?";
    // The name contains an apostrophe, so it can only match as a bound value; written into the SQL
    // text it would end the literal.
    QCOMPARE(render(connection->select(byName, {QStringLiteral("Bob's 管理系统")})), QStringLiteral("TP315"));
    // A value is compared, never read as SQL: quotes, comment marks and a
    // second statement find nothing and change nothing.
    for (const char *text : {"' or '1'='1", "x'; delete from b_c; --", "TP3' --"})
        QCOMPARE(render(connection->select(byName, {QString::fromUtf8(text)})), QString());
    // The count is read after the hostile values, showing the delete inside one of them never ran;
    // 18 is the fixture's full row count.
    QCOMPARE(render(connection->select("select count(*) from b_c")), QStringLiteral("18"));
    // Integers are bound as integers, nulls as null.
    QCOMPARE(render(connection->select("select ?, ? is null, typeof(?)", {7, QVariant(), 7})),
             QStringLiteral("7|1|integer"));
    // Every parameter needs its value.
    QVERIFY_THROWS_EXCEPTION(velmora::Error, connection->select(byName));
    // Too many values is refused as well, not silently ignored.
    QVERIFY_THROWS_EXCEPTION(velmora::Error, connection->select(byName, {QStringLiteral("a"), QStringLiteral("b")}));
}

void TestDataLayer::statementsAreKeptWithTheHandle()
{
    // A DataSession keeps one handle across the connections opened from it, and
    // handle()->statements is its list of prepared statements. The size is read before the first
    // select so later growth can be measured against it.
    DataSession session(m_source);
    auto connection = Connection::open(session);
    const QByteArray sql = "select b_c_ccod from b_c where b_c_fcode = ? order by b_c_ccod";
    const qsizetype before = connection->handle()->statements.size();
    QCOMPARE(render(connection->select(sql, {QStringLiteral("TP3")})), QStringLiteral("TP31;TP3_1"));
    // Exactly one statement is added the first time this text runs.
    QCOMPARE(connection->handle()->statements.size(), before + 1);
    // The kept statement runs again with other values, from a new connection too.
    auto again = Connection::open(session);
    // In the fixture the classes whose parent is ff2 are 1 and 3.
    QCOMPARE(render(again->select(sql, {QStringLiteral("ff2")})), QStringLiteral("1;3"));
    QCOMPARE(render(again->select(sql, {QStringLiteral("TP3")})), QStringLiteral("TP31;TP3_1"));
    // The size is unchanged after two more runs on a second connection, so the statement kept by
    // the session was reused rather than prepared again.
    QCOMPARE(again->handle()->statements.size(), before + 1);
    // A statement abandoned half-way is reset for its next run.
    int seen = 0;
    again->forEachRow(sql, {QStringLiteral("TP31")}, [&](const QByteArrayView *, int) { ++seen; });
    QCOMPARE(seen, 7);
    // Many statement shapes: the list is bounded, and each still runs.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(again->select("select ? + " + QByteArray::number(i), {1}).at(0, 0).toInt(), i + 1);
    QVERIFY(again->handle()->statements.size() <= 64);
    QCOMPARE(render(again->select(sql, {QStringLiteral("TP3")})), QStringLiteral("TP31;TP3_1"));
}

// ---------------------------------------------------------------------------
// The SQL the engine takes, on the fixture classes

void TestDataLayer::dialect_data()
{
    // Each row pairs SQL text, written as the class store writes it, with the rendered rows
    // expected. The texts keep len(), mixed-case names, doubled blanks and a missing blank before
    // a quote, so each is accepted exactly as written.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rows");

    QTest::newRow("main classes of level 1")
        << "SELECT  distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_csta  From B_C WHERE b_c_csta=1 and b_c_clay = 1 "
           "and b_c_cclass='baseclass'  ORDER BY b_c_ccod"
        << "A|马克思主义、列宁主义、毛泽东思想、邓小平理论|1|1;T|工业技术|1|1";
    QTest::newRow("first level of a table")
        << "select distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_fcode from b_c where b_c_fcode='ff2' order by b_c_ccod"
        << "1|世界|1|ff2;3|亚洲|1|ff2";
    QTest::newRow("table class by prefixed parent") << "select b_c_ccod from b_c where b_c_fcode='ff23'"
                                                    << "31";
    QTest::newRow("distinct collapses duplicate rows")
        << "select distinct b_c_ccod,b_c_cnam from b_c where b_c_ccod='TP312'"
        << "TP312|程序语言、算法语言";
    QTest::newRow("without distinct both rows") << "select b_c_ccod from b_c where b_c_ccod='TP312'"
                                                << "TP312;TP312";
    // Descending on b_c_csort with limit 1 gives the last child in filing order, here TP316.
    QTest::newRow("limit 1 with order by")
        << "select b_c_ccod from b_c where b_c_fcode='TP31' order by b_c_csort desc limit 1"
        << "TP316";
    QTest::newRow("limit 1 parent lookup") << "select b_c_fcode from b_c where b_c_ccod='TP312' limit 1"
                                           << "TP31";
    // SQLite's built-in function is length(), not len(), so rows using len pass only because the
    // connection supplies that function.
    QTest::newRow("family with len alias")
        << "SELECT distinct b_c_ccod,b_c_cnam,B_C_Clay,b_c_fcode,len(b_c_ccod) as temp1 From B_C "
           "where b_c_fcode='TP311' ORDER BY b_c_ccod asc"
        << "TP311.1|程序设计|6|TP311|7";
    QTest::newRow("class and children")
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='TP3' or  b_c_fcode='TP3'  "
           "ORDER BY b_c_ccod asc"
        << "TP3|计算技术、计算机技术|3;TP31|计算机软件|4;TP3_1|下划线代码|4";
    QTest::newRow("lookup with notes and terms")
        << "SELECT  b_c_ccod,b_c_cnam,b_c_ctex,b_c_ctit,b_c_clay From B_C where b_c_ccod='TP3' ORDER BY b_c_ccod asc"
        << "TP3|计算技术、计算机技术|计算机的总论入此。|计算机;电脑|3";
    QTest::newRow("locate level, shorter codes first")
        << "SELECT distinct b_c_ccod,b_c_cnam,len(b_c_ccod) From B_C WHERE b_c_csta=1 and b_c_ccod like 'TP31%' "
           "and b_c_clay =5  ORDER BY  len(b_c_ccod) asc,b_c_ccod asc"
        << "TP311|程序设计、软件工程|5;TP312|程序语言、算法语言|5;TP315|Bob's 管理系统|5;"
           "TP316|Windows操作系统|5";
    // len counts characters, not UTF-8 bytes. The name of TP3 is ten characters but thirty bytes,
    // and its note is nine characters.
    QTest::newRow("len counts characters")
        << "select len(b_c_cnam), len(b_c_ccod), len(b_c_ctex) from b_c where b_c_ccod='TP3'"
        << "10|3|9";
    QTest::newRow("equals ignores letter case")
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_ccod  ='tp3' order by b_c_ccod "
        << "TP3|计算技术、计算机技术|3";
    QTest::newRow("like ignores letter case")
        << "select distinct b_c_ccod from b_c where b_c_cnam  like '%windows%' order by b_c_ccod "
        << "TP316";
    QTest::newRow("subject terms, capitalised column")
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where B_C_Ctit  like '%电脑%' order by b_c_ccod "
        << "TP3|计算技术、计算机技术|3";
    QTest::newRow("like prefix") << "select b_c_ccod from b_c where b_c_ccod like 'tp31%' order by b_c_ccod"
                                 << "TP31;TP311;TP311.1;TP312;TP312;TP315;TP316";
    QTest::newRow("like suffix") << "select b_c_ccod from b_c where b_c_ccod like '%.1' order by b_c_ccod"
                                 << "TP311.1";
    // In LIKE an underscore matches exactly one character, so 'TP31_' finds the five-character
    // codes. TP31 and TP311.1 have the wrong length, and TP3_1 does not begin with TP31.
    QTest::newRow("underscore is one character")
        << "select b_c_ccod from b_c where b_c_ccod like 'TP31_' order by b_c_ccod"
        << "TP311;TP312;TP312;TP315;TP316";
    // With = the underscore is an ordinary character, so only TP3_1 matches.
    QTest::newRow("underscore as a plain character with =") << "select b_c_ccod from b_c where b_c_ccod = 'TP3_1'"
                                                            << "TP3_1";
    // "not like'%P%'" has no blank before the quote and must still parse; the fixture codes
    // without a P are listed.
    QTest::newRow("not like without blank")
        << "select distinct b_c_ccod from b_c where  b_c_ccod  not like'%P%' order by b_c_ccod"
        << "-0;1;3;31;A;T";
    // LIKE on a null value yields null, so a count of 18 here also means every fixture row has a
    // non-null b_c_ctit.
    QTest::newRow("empty like matches every value") << "select count(*) from b_c where b_c_ctit like '%%'"
                                                    << "18";
    // In the fixture the bracketed and braced codes at level 5 are the ones with status 0.
    QTest::newRow("bare numbers") << "select b_c_ccod from b_c where b_c_csta=0 and B_C_CLAY = 5 order by b_c_ccod"
                                  << "[TP313];{TP314}";
    QTest::newRow("mixed-case table and columns") << "SELECT B_C_CCOD FROM b_C WHERE B_c_Fcode='ff1'"
                                                  << "-0";
    QTest::newRow("numeric code as quoted text") << "select b_c_cnam from b_c where b_c_ccod='31'"
                                                 << "东亚";
    QTest::newRow("no match") << "select b_c_ccod from b_c where b_c_ccod='NOPE'"
                              << "";
    // An SQL null comes back as a null QVariant, which render shows as <null>.
    QTest::newRow("null value") << "select b_c_ccod, null as novalue from b_c where b_c_ccod='A'"
                                << "A|<null>";
    QTest::newRow("search with two conditions")
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where  b_c_ccod  like 'TP3%' and  b_c_cnam  "
           "like '%程序%' order by b_c_ccod "
        << "TP311|程序设计、软件工程|5;TP311.1|程序设计|6;TP312|程序语言、算法语言|5";
}

void TestDataLayer::dialect()
{
    QFETCH(QString, sql);
    QFETCH(QString, rows);
    // A thrown Error becomes a test failure showing its description, instead of an uncaught
    // exception ending the run.
    try {
        auto connection = Connection::open(m_source);
        QCOMPARE(render(connection->select(sql.toUtf8())), rows);
    } catch (const velmora::Error &e) {
        QFAIL(qPrintable(e.description()));
    }
}

void TestDataLayer::columnNamesAndTypes()
{
    auto connection = Connection::open(m_source);
    const RowTable t = connection->select("select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_ccod='TP3'");
    // Names come back spelled as in the select list, not as declared. A qualified b_c.b_c_cnam
    // loses its qualifier, and an expression without an alias is named by its own text.
    QCOMPARE(t.names, (QStringList{"b_c_ccod", "b_c_cnam", "B_C_Clay"}));
    const RowTable spelled = connection->select(
        "select B_C_CCOD, b_c.b_c_cnam, len(b_c_ccod), len(b_c_ccod) as temp1 from b_c where b_c_ccod='T'");
    QCOMPARE(spelled.names, (QStringList{"B_C_CCOD", "b_c_cnam", "len(b_c_ccod)", "temp1"}));
    // Text cells arrive as QString, and integer cells as 64-bit LongLong, matching SQLite's
    // integer type.
    QCOMPARE(t.at(0, 0).typeId(), QMetaType::QString);
    QCOMPARE(t.at(0, 2).typeId(), QMetaType::LongLong);
    QCOMPARE(t.at(0, 2).toInt(), 3);
}

void TestDataLayer::engineErrorsAreDescribed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("lead");     // the description in Chinese
    QTest::addColumn<QString>("fragment"); // the engine's own words after it
    // The apostrophe in Bob's closes the literal early, leaving the rest of the text unparsable.
    QTest::newRow("stray quote")
        << "select distinct b_c_ccod from b_c where b_c_cnam  like '%Bob's%' order by b_c_ccod "
        << "SQL 语句有语法错误："
        << "syntax error";
    QTest::newRow("open literal") << "select b_c_ccod from b_c where b_c_ccod='TP3"
                                  << "SQL 语句有无法识别的字符："
                                  << "unrecognized token";
    QTest::newRow("unknown column") << "select b_c_nothing from b_c"
                                    << "数据表中没有这一列："
                                    << "no such column";
    QTest::newRow("unknown table") << "select * from b_d"
                                   << "数据库中没有这张表："
                                   << "no such table";
    // The pattern is 60000 characters long, above SQLite's default limit of 50000 bytes for a LIKE
    // pattern, so the engine refuses it.
    QTest::newRow("pattern too long")
        << QStringLiteral("select b_c_ccod from b_c where b_c_cnam like '%1'").arg(QString(60000, QLatin1Char('%')))
        << "匹配的内容过长或过于复杂："
        << "LIKE or GLOB pattern too complex";
    // A collation name the connection has not registered.
    QTest::newRow("collation the program lacks") << "select b_c_ccod from b_c order by b_c_ccod collate nothere"
                                                 << "数据文件用到了本程序没有的排序规则："
                                                 << "no such collation sequence: nothere";
    // An empty lead matches every description, so this row only checks that some error mentioning
    // SQL is thrown for empty text.
    QTest::newRow("empty text") << ""
                                << ""
                                << "SQL";
}

void TestDataLayer::engineErrorsAreDescribed()
{
    QFETCH(QString, sql);
    QFETCH(QString, lead);
    QFETCH(QString, fragment);
    auto connection = Connection::open(m_source);
    try {
        connection->select(sql.toUtf8());
        QFAIL("query succeeded");
    } catch (const velmora::Error &e) {
        QVERIFY2(e.description().startsWith(lead), qPrintable(e.description()));
        QVERIFY2(e.description().contains(fragment), qPrintable(e.description()));
    }
}

// ---------------------------------------------------------------------------
// Opening

void TestDataLayer::openDescribesFailures()
{
    QTemporaryDir empty;
    const QString missingPath = empty.filePath(QStringLiteral("kel.dat"));
    // A fresh empty directory gives a path that does not exist. The expected text uses native
    // separators, so on Windows it shows backslashes.
    QCOMPARE(describeOpenFailure(dataSourceIn(empty.path(), kPassword)),
             QStringLiteral("找不到文件 '%1'。").arg(QDir::toNativeSeparators(missingPath)));
    // A near-miss of kPassword, so the refusal shows the verifier compares the whole password.
    QCOMPARE(describeOpenFailure(dataSourceIn(m_dir, QStringLiteral("vakremblohsiqet58317"))),
             QStringLiteral("密码无效。"));
    // A default DataSource names no file and gets its own description before any file is touched.
    QCOMPARE(describeOpenFailure(DataSource{}), QStringLiteral("没有指定数据文件。"));

    ConnectionPtr connection = Connection::open(m_source);
    QVERIFY(connection);
    // dataSource() reports the resolved path of the data file.
    QCOMPARE(connection->dataSource(), QDir(m_dir).filePath(QStringLiteral("kel.dat")));
    // Nothing matched is no failure.
    QCOMPARE(connection->select("select b_c_ccod from b_c where b_c_ccod = ?", {QStringLiteral("NOPE")}).rowCount(), 0);
}

void TestDataLayer::statementObserver()
{
    QStringList seen;
    DataSession session(m_source);
    // Each record is the SQL text, a bar, then the bound values joined by commas, for example
    // "…limit 1|TP3".
    session.setStatementObserver([&](const QString &sql, const QVariantList &values) {
        seen << sql + QLatin1Char('|') + QVariant(values).toStringList().join(QLatin1Char(','));
    });
    auto connection = Connection::open(session);
    const QByteArray parent = "select b_c_fcode from b_c where b_c_ccod = ? limit 1";
    QCOMPARE(render(connection->select(parent, {QStringLiteral("TP3")})), QStringLiteral("TP"));
    // This text fails to prepare but is still reported, with no values, which gives "select '|".
    QVERIFY_THROWS_EXCEPTION(velmora::Error, connection->select("select '"));
    // Another session's connections are not observed.
    Connection::open(m_source)->select(parent, {QStringLiteral("TP")});
    // An empty function switches observing off, so the select right after it is not recorded.
    session.setStatementObserver({});
    Connection::open(session)->select(parent, {QStringLiteral("T")});
    // With their values, failing ones too, and nothing once switched off.
    QCOMPARE(seen, (QStringList{QString::fromUtf8(parent) + QStringLiteral("|TP3"), QStringLiteral("select '|")}));
}

// ---------------------------------------------------------------------------
// Reading only

void TestDataLayer::refusesEverythingButReading_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("insert") << "insert into b_c (b_c_ccod) values ('X')";
    QTest::newRow("update") << "update b_c set b_c_cnam='x'";
    QTest::newRow("delete") << "delete from b_c";
    QTest::newRow("drop") << "drop table b_c";
    QTest::newRow("drop index") << "drop index B_C_ccod";
    QTest::newRow("create") << "create table x (a)";
    QTest::newRow("create temp") << "create temp table x (a)";
    QTest::newRow("create view") << "create temp view v as select * from b_c";
    QTest::newRow("attach") << "attach database ':memory:' as other";
    QTest::newRow("pragma read") << "pragma table_info(b_c)";
    QTest::newRow("pragma journal") << "pragma journal_mode=wal";
    QTest::newRow("pragma query_only") << "pragma query_only=0";
    QTest::newRow("pragma function") << "select * from pragma_table_info('b_c')";
    QTest::newRow("schema table") << "select * from sqlite_master";
    QTest::newRow("schema table, new name") << "select name from sqlite_schema";
    QTest::newRow("verifier") << "select * from kel_verifier";
    QTest::newRow("verifier in a subquery")
        << "select b_c_ccod from b_c where b_c_ccod in (select hash from kel_verifier)";
    // A harmless select followed by a delete must be refused as a whole, not run up to the delete.
    QTest::newRow("second statement") << "select * from b_c; delete from b_c";
    QTest::newRow("two selects") << "select * from b_c; select * from b_c";
    QTest::newRow("vacuum") << "vacuum";
    // vacuum into would write a copy at this path; after the connection closes, the test checks
    // that no such file appeared.
    QTest::newRow("vacuum into") << "vacuum into '/tmp/velmora-copy.dat'";
    QTest::newRow("begin") << "begin";
    QTest::newRow("analyze") << "analyze";
    QTest::newRow("reindex") << "reindex";
}

void TestDataLayer::refusesEverythingButReading()
{
    QFETCH(QString, sql);
    const QString file = QDir(m_dir).filePath(QStringLiteral("kel.dat"));
    // Digest and listing are taken before the connection exists, so the later checks show nothing
    // was written and no journal or temporary file was left behind.
    const QByteArray before = fileHash(file);
    const QStringList entries = dirEntries(m_dir);
    {
        auto connection = Connection::open(m_source);
        QVERIFY_THROWS_EXCEPTION(velmora::Error, connection->select(sql.toUtf8()));
        // The connection still reads afterwards.
        QCOMPARE(render(connection->select("select count(*) from b_c")), QStringLiteral("18"));
    }
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-copy.dat")));
    QCOMPARE(fileHash(file), before);
    QCOMPARE(dirEntries(m_dir), entries);
    // Also shows the fixture directory held kel.dat alone from the start, so an equal listing
    // really means no side files.
    QCOMPARE(entries, QStringList{QStringLiteral("kel.dat")});
}

// ---------------------------------------------------------------------------
// Files that are not class databases

void TestDataLayer::badFiles_data()
{
    // The description column is compared in full; badFiles fills %1 with the native path wherever
    // it appears.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description"); // %1 is the path
    QTest::newRow("empty") << "empty"
                           << "文件 '%1' 不是有效的分类数据库。";
    QTest::newRow("random bytes") << "random"
                                  << "文件 '%1' 不是有效的分类数据库。";
    QTest::newRow("text file") << "text"
                               << "文件 '%1' 不是有效的分类数据库。";
    QTest::newRow("truncated") << "truncated"
                               << "文件 '%1' 不是有效的分类数据库：文件不完整，末尾被截去了。";
    QTest::newRow("directory") << "directory"
                               << "'%1' 是一个目录，不是数据库文件。";
    QTest::newRow("no B_C") << "noclasses"
                            << "文件 '%1' 不是有效的分类数据库：缺少表 B_C。";
    QTest::newRow("B_C without b_c_fcode") << "nocolumn"
                                           << "文件 '%1' 不是有效的分类数据库：表 B_C 缺少列 b_c_fcode。";
    // A missing or empty verifier table gets the same plain description as random bytes, with no
    // detail added.
    QTest::newRow("no verifier") << "noverifier"
                                 << "文件 '%1' 不是有效的分类数据库。";
    QTest::newRow("empty verifier") << "emptyverifier"
                                    << "文件 '%1' 不是有效的分类数据库。";
    // The code declared with the earlier importer's own collation, and no sort key.
    QTest::newRow("made by the earlier importer")
        << "earlier"
        << "文件 '%1' 由旧版导入程序生成，缺少本程序的分类号排列键，本程序不能按分类顺序读取它。\n"
           "请用本版的 kelimport 从源数据重新导入：kelimport 源数据文件 '%1'";
    // A sort key that filed range classes after the classes they span, and no table column.
    QTest::newRow("made before ranges filed first")
        << "layout2"
        << "文件 '%1' 由旧版导入程序生成，缺少本程序的分类号排列键，本程序不能按分类顺序读取它。\n"
           "请用本版的 kelimport 从源数据重新导入：kelimport 源数据文件 '%1'";
    QTest::newRow("WAL mode") << "wal"
                              << "文件 '%1' 不是有效的分类数据库：它处于 WAL 日志模式，只读时无法读取。"
                                 "请先用 sqlite3 执行 PRAGMA journal_mode=DELETE。";
    QTest::newRow("a later layout") << "later"
                                    << "文件 '%1' 的格式（99）比本程序能读取的格式（3）新，本程序不能读取它。"
                                       "请使用新版的 Velmora。";
#ifndef Q_OS_WIN // Windows has no FIFOs
    QTest::newRow("named pipe") << "fifo"
                                << "文件 '%1' 不是有效的分类数据库。";
#endif
    // Refused at once, not after minutes of hashing.
    QTest::newRow("verifier with ten million rounds") << "slowverifier"
                                                      << "密码无效。";
    // Waited for a little, then refused, in the user's words.
    QTest::newRow("locked by another program") << "locked"
                                               << "无法读取文件 '%1'：另一个程序正在修改数据文件：database is locked";
}

void TestDataLayer::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    // Each row gets its own temporary directory holding one kel.dat, so rows cannot affect each
    // other or the shared fixture.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kel.dat"));
    const QString good = QDir(m_dir).filePath(QStringLiteral("kel.dat"));
    // Has every column the class store reads, but no kel_verifier table.
    const char *classTable = "CREATE TABLE B_C (b_c_ccod TEXT, b_c_cnam TEXT, b_c_clay INTEGER, b_c_ctex TEXT, "
                             "b_c_ctit TEXT, b_c_csta INTEGER, b_c_cclass TEXT, b_c_fcode TEXT);";

    // A failing QVERIFY here returns only from the lambda; the currentTestFailed check after setup
    // catches it.
    auto writeBytes = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (kind == QLatin1String("empty")) {
        writeBytes({});
    } else if (kind == QLatin1String("random")) {
        // Bytes come from a fixed formula rather than a random generator, so every run writes the
        // same file.
        QByteArray bytes(8192, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        writeBytes(bytes);
    } else if (kind == QLatin1String("text")) {
        writeBytes("A\t马克思主义\t1\t\t1\tbaseclass\n");
    } else if (kind == QLatin1String("truncated")) {
        // A valid file cut to half its length, so its opening pages are real and only the end is
        // missing.
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        writeBytes(all.left(all.size() / 2));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("noclasses")) {
        writeRawDb(path,
                   "CREATE TABLE other (a); CREATE TABLE kel_verifier (salt BLOB, iterations INTEGER, hash BLOB);");
    } else if (kind == QLatin1String("nocolumn")) {
        // The table is named b_c and its code column is upper case. SQLite names ignore case, so
        // the check gets past the table and reports the missing b_c_fcode.
        writeRawDb(path, "CREATE TABLE b_c (B_C_CCOD TEXT, b_c_cnam TEXT, b_c_clay INTEGER, b_c_ctex TEXT, "
                         "b_c_ctit TEXT, b_c_csta INTEGER, b_c_cclass TEXT);"
                         "CREATE TABLE kel_verifier (salt BLOB, iterations INTEGER, hash BLOB);");
    } else if (kind == QLatin1String("noverifier")) {
        writeRawDb(path, classTable);
    } else if (kind == QLatin1String("emptyverifier")) {
        // One text holding two CREATE statements; sqlite3_exec runs them in turn, leaving the
        // verifier table empty.
        writeRawDb(path,
                   (QByteArray(classTable) + "CREATE TABLE kel_verifier (salt BLOB, iterations INTEGER, hash BLOB);")
                       .constData());
    } else if (kind == QLatin1String("earlier")) {
        QVERIFY(QFile::copy(good, path));
        // Owner write is granted so SQLite can change the copy, whatever permissions it carried
        // over from the fixture.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Orders by memcmp over the shorter length, then by length, so "B8" files before "B83". It
        // is registered on this handle only, so the table and index declared with CLCORDER can be
        // created and filled here.
        const auto byBytes = [](void *, int na, const void *a, int nb, const void *b) {
            const int c = memcmp(a, b, size_t(std::min(na, nb)));
            return c != 0 ? c : na - nb;
        };
        sqlite3_create_collation(db, "CLCORDER", SQLITE_UTF8, nullptr, byBytes);
        // Rebuilds B_C with the code declared COLLATE CLCORDER and without the current sort-key
        // column, rebuilds the code index, and sets user_version to 0.
        const int rc =
            sqlite3_exec(db,
                         "CREATE TABLE B_C_old (b_c_ccod TEXT COLLATE CLCORDER, b_c_cnam TEXT COLLATE NOCASE, "
                         "b_c_clay INTEGER, b_c_ctex TEXT COLLATE NOCASE, b_c_ctit TEXT COLLATE NOCASE, b_c_csta "
                         "INTEGER, b_c_cclass TEXT COLLATE NOCASE, b_c_fcode TEXT COLLATE NOCASE);"
                         "INSERT INTO B_C_old SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_ctex, b_c_ctit, b_c_csta, "
                         "b_c_cclass, b_c_fcode FROM B_C; DROP TABLE B_C; ALTER TABLE B_C_old RENAME TO B_C;"
                         "CREATE INDEX B_C_ccod ON B_C (b_c_ccod); PRAGMA user_version = 0;",
                         nullptr, nullptr, nullptr);
        // The handle is closed before rc is checked, so a failing QCOMPARE does not leak it.
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    } else if (kind == QLatin1String("layout2")) {
        QVERIFY(QFile::copy(good, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        // Drops the sort-key index and the b_c_ctable column and marks the file as layout 2.
        writeRawDb(path, "DROP INDEX B_C_csort; ALTER TABLE B_C DROP COLUMN b_c_ctable; PRAGMA user_version = 2;");
    } else if (kind == QLatin1String("later")) {
        QVERIFY(QFile::copy(good, path));
        // Only user_version changes, so nothing but the stated layout number is newer.
        writeRawDb(path, "PRAGMA user_version = 99;");
#ifndef Q_OS_WIN
    } else if (kind == QLatin1String("fifo")) {
        // Owner read and write; no writer ever opens this pipe.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("wal")) {
        QVERIFY(QFile::copy(good, path));
        // SQLite stores WAL mode in the file header, so it stays after close. The -wal and -shm
        // files are removed so the open meets only the file's own mode.
        writeRawDb(path, "PRAGMA journal_mode=WAL;");
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    } else if (kind == QLatin1String("slowverifier")) {
        QVERIFY(QFile::copy(good, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        // The verifier's iteration count is raised to ten million. The expected result is a quick
        // password refusal, and the four-second bound below fails this row if the full derivation
        // runs.
        writeRawDb(path, "UPDATE kel_verifier SET iterations = 10000000;");
    } else if (kind == QLatin1String("locked")) {
        QVERIFY(QFile::copy(good, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
    // Setup checks, including those inside writeBytes and writeRawDb, return only from their own
    // function. This stops the test before it opens a half-built file.
    if (QTest::currentTestFailed())
        return;
    // Held until the function returns and then destroyed, releasing the file; only the locked row
    // takes it.
    std::unique_ptr<WriterLock> writer;
    if (kind == QLatin1String("locked")) {
        writer = std::make_unique<WriterLock>(path);
        QVERIFY(writer->locked());
    }

    // Taken after the lock is in place, so any side file the lock itself makes is part of the
    // baseline and not counted against the open.
    const QStringList entries = dirEntries(dir.path());
    const QByteArray before = fileHash(path);
    const DataSource source = dataSourceIn(dir.path(), kPassword);
    // arg is called only when the text has a placeholder, so the password description is compared
    // exactly as written.
    const QString expected =
        description.contains(QLatin1String("%1")) ? description.arg(QDir::toNativeSeparators(path)) : description;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(describeOpenFailure(source), expected);
    // The bound covers both the slow verifier and the short wait on a locked file.
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QStringLiteral("refused after %1 ms").arg(timer.elapsed())));
    // Asked again, the file is looked at again and refused the same way.
    QCOMPARE(describeOpenFailure(source), expected);
    // The refused opens left no new entries and did not change a byte.
    QCOMPARE(dirEntries(dir.path()), entries);
    QCOMPARE(fileHash(path), before);
}

void TestDataLayer::writerWhileOpenIsWaitedForOnce()
{
    // Another program starts changing the file while the program has it open.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kel.dat"));
    QVERIFY(QFile::copy(QDir(m_dir).filePath(QStringLiteral("kel.dat")), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const DataSource source = dataSourceIn(dir.path(), kPassword);
    const QByteArray count = "select count(*) from b_c";
    // One session serves every open below, so what it notes about waiting on the first refusal
    // carries over to later ones.
    DataSession session(source);
    // The count is read before the writer appears, then compared after release to show reading
    // resumes unchanged.
    const int rows = Connection::open(session)->select(count).at(0, 0).toInt();
    QVERIFY(rows > 0);

    WriterLock writer(path);
    QVERIFY(writer.locked());
    const QString described =
        QStringLiteral("无法读取文件 '%1'：另一个程序正在修改数据文件：database is locked").arg(path);
    // The first open waits a little, then tells; while the writer holds the
    // file, later opens fail at once with the same words.
    for (const bool waited : {true, false, false}) {
        try {
            Connection::open(session);
            QFAIL("opened while another program holds the file");
        } catch (const velmora::Error &e) {
            QCOMPARE(e.description(), described);
            QCOMPARE(e.cause(), velmora::Error::Cause::FileInUse);
            QCOMPARE(e.waited(), waited);
        }
    }
    // Once it lets go, reading goes on.
    writer.release();
    QCOMPARE(Connection::open(session)->select(count).at(0, 0).toInt(), rows);
}

void TestDataLayer::sideFilesAreNeverRead()
{
    // Another tool left a WAL file beside kel.dat, with pages of a changed copy.
    QTemporaryDir dir, elsewhere;
    const QString path = dir.filePath(QStringLiteral("kel.dat"));
    const QString good = QDir(m_dir).filePath(QStringLiteral("kel.dat"));
    const QString copy = elsewhere.filePath(QStringLiteral("kel.dat"));
    QVERIFY(QFile::copy(good, path));
    QVERIFY(QFile::copy(good, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
    // With automatic checkpoints off, the changed page exists only in the -wal file. That file is
    // copied while the handle is still open, because closing the last connection checkpoints the
    // WAL and deletes it.
    QCOMPARE(sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                          "UPDATE B_C SET b_c_cnam = '别处的页' WHERE b_c_ccod = 'T';",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QVERIFY(QFile::copy(copy + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    sqlite3_close(db);

    const QStringList entries = dirEntries(dir.path());
    QCOMPARE(entries, (QStringList{QStringLiteral("kel.dat"), QStringLiteral("kel.dat-wal")}));
    const DataSource source = dataSourceIn(dir.path(), kPassword);
    // The name read is the original from kel.dat, not the one in the foreign -wal, and the listing
    // afterwards shows the -wal was neither removed nor joined by a -shm.
    QCOMPARE(render(Connection::open(source)->select("select b_c_cnam from b_c where b_c_ccod='T'")),
             QStringLiteral("工业技术"));
    QCOMPARE(dirEntries(dir.path()), entries);
}

void TestDataLayer::awkwardDirectoryNames_data()
{
    QTest::addColumn<QString>("name");
    // These rows fail wherever the path is read as a URI, where '?', '#' and '%20' mean something,
    // or where it is placed into SQL text.
    QTest::newRow("question mark, hash, percent") << "a?b#c%20d";
    QTest::newRow("blanks and Chinese") << "中图法 数据";
    QTest::newRow("semicolon and quote") << "x;y'z";
}

void TestDataLayer::awkwardDirectoryNames()
{
    QFETCH(QString, name);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(name);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(
        QFile::copy(QDir(m_dir).filePath(QStringLiteral("kel.dat")), QDir(dir).filePath(QStringLiteral("kel.dat"))));
    const DataSource source = dataSourceIn(dir, kPassword);
    QCOMPARE(render(Connection::open(source)->select("select b_c_ccod from b_c where b_c_ccod='T'")),
             QStringLiteral("T"));
    QCOMPARE(dirEntries(dir), QStringList{QStringLiteral("kel.dat")});
    // A missing file in such a directory is named as it is.
    QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("kel.dat"))));
    // The expected path is the one built, with no percent-decoding of "%20" and no change to
    // quotes or semicolons.
    QCOMPARE(describeOpenFailure(source),
             QStringLiteral("找不到文件 '%1'。").arg(QDir(dir).filePath(QStringLiteral("kel.dat"))));
}

void TestDataLayer::passwordCheckFollowsTheFile()
{
    // A password accepted for one file is not taken for the file that replaces it.
    QTemporaryDir tmp;
    const QString tsv = QStringLiteral("A\t马克思主义\t1\t\t1\tbaseclass\n");
    // A one-row database made under first-pw; no error text is requested.
    QVERIFY(makeFixtureDb(tmp.path(), tsv, nullptr, QStringLiteral("first-pw")));
    const DataSource first = dataSourceIn(tmp.path(), QStringLiteral("first-pw"));
    const DataSource second = dataSourceIn(tmp.path(), QStringLiteral("second-pw"));
    QVERIFY(Connection::open(first));
    QCOMPARE(describeOpenFailure(second), QStringLiteral("密码无效。"));

    // Rebuilt in place under second-pw, so each source's result shows the check is made against
    // the file now present, not what was learned from the old one.
    QVERIFY(makeFixtureDb(tmp.path(), tsv, nullptr, QStringLiteral("second-pw")));
    QVERIFY(Connection::open(second));
    QCOMPARE(describeOpenFailure(first), QStringLiteral("密码无效。"));
}

void TestDataLayer::oneLookAtTheFilePerScope()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("kel.dat"));
    QVERIFY(makeFixtureDb(tmp.path(), QStringLiteral("A\t马克思主义\t1\t\t1\tbaseclass\n"), nullptr, kPassword));
    DataSession conn(dataSourceIn(tmp.path(), kPassword));
    QVERIFY(Connection::open(conn));
    {
        // Inside a scope, the first open from the session looks at the file and later opens,
        // including those in nested scopes, rely on that look.
        const velmora::FileCheckScope scope(conn);
        QVERIFY(Connection::open(conn)); // the one look of this scope
        QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
        // Later opens in the same scope trust it and read the file as it was.
        const velmora::FileCheckScope nested(conn);
        QCOMPARE(Connection::open(conn)->select("select b_c_ccod from b_c").rowCount(), 1);
    }
    // Outside the scope the file is looked at again, and found missing.
    QVERIFY(describeOpenFailure(conn).startsWith(QStringLiteral("找不到文件")));
    {
        // A scope whose first open fails does not trust anything after it.
        const velmora::FileCheckScope scope(conn);
        // A failed first look is not remembered as success. The second open looks again, and once
        // the file is restored the next open in the same scope finds it.
        QVERIFY(describeOpenFailure(conn).startsWith(QStringLiteral("找不到文件")));
        QVERIFY(describeOpenFailure(conn).startsWith(QStringLiteral("找不到文件")));
        QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
        QVERIFY(Connection::open(conn));
    }
}

void TestDataLayer::sessionOpensOnItsOwnThreadOnly()
{
#ifndef QT_NO_DEBUG
    // In debug builds an open off the session's thread trips an assertion, so the check can only
    // run with assertions off.
    QSKIP("assertions are on: an open off the session's thread stops the program");
#else
    // The session's kept handle and notes are its thread's alone: an open
    // from another thread is refused and logged, and nothing is shared.
    DataSession session(m_source);
    QVERIFY(Connection::open(session));
    // The warning is declared as expected, so logging it does not fail the test; the text is
    // matched as a regular expression.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off its session's thread")));
    QString refused;
    // The lambda runs on a new thread, and wait() joins it, so refused is written before it is
    // read.
    std::unique_ptr<QThread> other(QThread::create([&] { refused = describeOpenFailure(session); }));
    other->start();
    QVERIFY(other->wait());
    QVERIFY2(refused.startsWith(QStringLiteral("内部错误")), qPrintable(refused));
    // The refusal left the session usable from its own thread.
    QVERIFY(Connection::open(session));
#endif
}

void TestDataLayer::keyDerivation()
{
    // PBKDF2-HMAC-SHA256 reference values.
    QCOMPARE(classdb::deriveKey(QStringLiteral("password"), "salt", 1).toHex(),
             QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
    QCOMPARE(classdb::deriveKey(QStringLiteral("password"), "salt", 4096).toHex(),
             QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));

    // Each verifier gets a 16-byte salt and at least 10000 rounds, and its hash must not contain
    // the password's UTF-8 bytes.
    const classdb::Verifier v = classdb::makeVerifier(QStringLiteral("密码 pw"));
    QCOMPARE(v.salt.size(), 16);
    QVERIFY(v.iterations >= 10000);
    QVERIFY(!v.hash.contains(QStringLiteral("密码 pw").toUtf8()));
    QVERIFY(classdb::checkVerifier(v, QStringLiteral("密码 pw")));
    // Differs only in the case of one letter, so the check is case-sensitive; an empty password is
    // refused too.
    QVERIFY(!classdb::checkVerifier(v, QStringLiteral("密码 pW")));
    QVERIFY(!classdb::checkVerifier(v, QString()));
    // Two verifiers for the same password get different salts.
    QVERIFY(classdb::makeVerifier(QStringLiteral("密码 pw")).salt != v.salt);
}

// Makes main with a QCoreApplication and no GUI. The moc output is included because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataLayer)
#include "test_datalayer.moc"
