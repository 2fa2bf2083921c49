// Filing order of class codes: the comparison itself, the sort key that carries
// it into the class database, and the file ordering and matching codes by it,
// on the program's own connection and on a plain SQLite one.

#include "base/error.h"
#include "data/apppaths.h"
#include "data/codeorder.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

using namespace velmora;

namespace {

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// One class per line: code, name, level, parent, status, table.
QString row(const QString &code, const QString &parent, int level, int status = 1)
{
    return QStringList{code,
                       QStringLiteral("类") + code,
                       QString::number(level),
                       parent,
                       QString::number(status),
                       QStringLiteral("baseclass"),
                       QString(),
                       QString()}
               .join(QLatin1Char('\t'))
           + QLatin1Char('\n');
}

// The fixture file, made once for the whole test.
DataSource g_fixture;

// The first column of a statement's rows, on the fixture file.
QStringList codes(const char *sql, const QVariantList &values = {})
{
    try {
        const RowTable rows = Connection::open(g_fixture)->select(QByteArray(sql), values);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.at(r, 0).toString();
        return out;
    } catch (const velmora::Error &e) {
        return {e.description()};
    }
}

} // namespace

class TestCodeOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compare_data();
    void compare();
    void filingOrder_data();
    void filingOrder();
    void familyFilesInPrintedOrder();
    void rangeFilesBeforeWhatItSpansInTheFile_data();
    void rangeFilesBeforeWhatItSpansInTheFile();
    void resultsDoNotStartWithBracketedCodes();
    void equalityIgnoresCaseOnly();
    void sortKeyFilesTheFullTableInListOrder();
    void plainSqliteReadsTheDefaultFile();

private:
    QTemporaryDir m_tmp;
};

void TestCodeOrder::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Rows deliberately out of order in the file.
    const QString tsv =
        row(QStringLiteral("B"), QString(), 1) + row(QStringLiteral("B8"), QStringLiteral("B"), 2)
        + row(QStringLiteral("[B835]"), QStringLiteral("B83"), 4, 0)
        + row(QStringLiteral("B834"), QStringLiteral("B83"), 4) + row(QStringLiteral("B83"), QStringLiteral("B8"), 3)
        + row(QStringLiteral("B832"), QStringLiteral("B83"), 4) + row(QStringLiteral("B83-0"), QStringLiteral("B83"), 4)
        + row(QStringLiteral("T"), QString(), 1) + row(QStringLiteral("TH7"), QStringLiteral("T"), 2)
        + row(QStringLiteral("[TH722]"), QStringLiteral("TH7"), 3, 0)
        + row(QStringLiteral("TH71"), QStringLiteral("TH7"), 3)
        + row(QStringLiteral("{TH721}"), QStringLiteral("TH7"), 3, 0)
        + row(QStringLiteral("TH73"), QStringLiteral("TH7"), 3)
        // A range class and the classes it spans, in the order a search once listed them.
        + row(QStringLiteral("Z"), QString(), 1) + row(QStringLiteral("Z7"), QStringLiteral("Z"), 2)
        + row(QStringLiteral("Z727.1"), QStringLiteral("Z727/728"), 4)
        + row(QStringLiteral("Z727/728"), QStringLiteral("Z7"), 3)
        + row(QStringLiteral("Z728"), QStringLiteral("Z727/728"), 4)
        + row(QStringLiteral("[Z729]"), QStringLiteral("Z7"), 3, 0)
        + row(QStringLiteral("Z727"), QStringLiteral("Z727/728"), 4);
    QString error;
    QVERIFY2(makeFixtureDb(m_tmp.path(), tsv, &error), qPrintable(error));
    g_fixture = dataSourceIn(m_tmp.path(), databasePassword());
}

void TestCodeOrder::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    auto add = [](const char *a, const char *b, int expected) {
        QTest::addRow("%s vs %s", a, b) << QString::fromUtf8(a) << QString::fromUtf8(b) << expected;
    };
    // The B83 family as the schedules print it.
    add("B83", "B83-0", -1);
    add("B83-0", "B832", -1);
    add("B832", "B834", -1);
    add("B834", "[B835]", -1);
    add("[B835]", "B83", 1);
    // A bracketed or braced code files just after the plain one, before what extends it.
    add("B835", "[B835]", -1);
    add("[B835]", "{B835}", -1);
    add("B835", "{B835}", -1);
    add("[B835]", "B8351", -1);
    add("{B835}", "B8351", -1);
    add("[TH722]", "TH71", 1);
    add("[TH722]", "TH73", -1);
    add("{D924.37}", "D924.4", -1);
    add("[D664.1/.7]", "D664.1", 1);
    // Letters without regard to case; equal only when equal that way.
    add("b83", "B83", 0);
    add("tp311.1", "TP311.1", 0);
    add("[b835]", "[B835]", 0);
    add("{tp3}", "{TP3}", 0);
    add("tp3", "TP31", -1);
    add("a", "B", -1);
    add("Z", "a", 1);
    // Unclosed or lone brackets are ordinary characters.
    add("[B835", "B835", 1);
    add("[]", "[", -1);
    add("", "A", -1);
    add("", "", 0);
    // Other characters keep their own order; names of more than one byte in UTF-8.
    add("S435.111.3+11", "S435.111.3", 1);
    add("B31/39", "B311", -1);
    add("K2中", "K2", 1);
}

void TestCodeOrder::filingOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    auto add = [](const char *a, const char *b, int expected) {
        QTest::addRow("%s vs %s", a, b) << QString::fromUtf8(a) << QString::fromUtf8(b) << expected;
    };
    // A range class files where its range begins, before the classes it spans:
    // Z7, Z727/728, Z727, Z727.1, Z728, [Z729].
    add("Z7", "Z727/728", -1);
    add("Z727/728", "Z727", -1);
    add("Z727/728", "Z727.1", -1);
    add("Z727/728", "[Z727]", -1);
    add("Z727/728", "Z728", -1);
    add("Z727.1", "Z728", -1);
    add("Z728", "[Z729]", -1);
    add("Z726.9", "Z727/728", -1);
    add("B30", "B31/39", -1);
    add("B31/39", "B31", -1);
    add("B31/39", "B312", -1);
    add("B3", "B31/39", -1);
    add("[D664.1/.7]", "D664.1", -1);
    add("[D664.1/.7]", "D664", 1);
    add("D664.1/.7", "[D664.1/.7]", -1);
    add("[D664.1/.7]", "{D664.1/.7}", -1);
    // Two ranges from one code by where they end; letter case does not matter.
    add("B31/38", "B31/39", -1);
    add("B31/39", "B31/391", -1);
    add("b31/39", "B31/39", 0);
    add("E3/7", "e3/7", 0);
    // Codes without a range file as compare files them.
    add("B835", "[B835]", -1);
    add("[B835]", "{B835}", -1);
    add("{B835}", "B8351", -1);
    add("TP3", "TP31", -1);
    add("[TH722]", "TH71", 1);
    add("B83-0", "B832", -1);
    add("S435.111.3+11", "S435.111.3", 1);
    add("K2中", "K2", 1);
    // A slash that begins a code makes no range.
    add("/7", "/", 1);
    add("", "A", -1);
}

void TestCodeOrder::filingOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(codeorder::compareInList(a, b)), expected);
    QCOMPARE(sign(codeorder::compareInList(b, a)), -expected);
    // The two orders hold the same codes equal.
    QCOMPARE(codeorder::compare(a, b) == 0, expected == 0);
    // The stored keys, compared byte by byte as SQLite's BINARY does, agree.
    const QByteArray ka = codeorder::sortKey(a).toUtf8(), kb = codeorder::sortKey(b).toUtf8();
    QCOMPARE(sign(ka.compare(kb)), expected);
}

void TestCodeOrder::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(codeorder::compare(a, b)), expected);
    QCOMPARE(sign(codeorder::compare(b, a)), -expected);
    // SQLite compares UTF-8; the program compares UTF-16: one order.
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    QCOMPARE(sign(codeorder::compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), expected);
}

void TestCodeOrder::familyFilesInPrintedOrder()
{
    // A class and its subclasses, as the detail view lists them.
    QCOMPARE(codes("SELECT DISTINCT b_c_ccod, b_c_cnam, b_c_clay FROM B_C WHERE b_c_ccod = ? OR b_c_fcode = ?"
                   " ORDER BY b_c_csort",
                   {"B83", "B83"}),
             (QStringList{"B83", "B83-0", "B832", "B834", "[B835]"}));
    // The drill-down orders the children alone.
    QCOMPARE(codes("SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_fcode = ? ORDER BY b_c_csort", {"TH7"}),
             (QStringList{"TH71", "{TH721}", "[TH722]", "TH73"}));
}

void TestCodeOrder::rangeFilesBeforeWhatItSpansInTheFile_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("codes");
    const char *beginning = "SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? OR b_c_ccod LIKE ?"
                            " OR b_c_ccod LIKE ? ORDER BY b_c_csort";
    // A search for the codes that begin with Z7 once listed Z7, Z727.1, Z727/728, Z728, [Z729].
    QTest::newRow("codes beginning with Z7") << beginning << QVariantList{"Z7%", "[Z7%", "{Z7%"}
                                             << QStringList{"Z7", "Z727/728", "Z727", "Z727.1", "Z728", "[Z729]"};
    QTest::newRow("codes beginning with Z727")
        << beginning << QVariantList{"Z727%", "[Z727%", "{Z727%"} << QStringList{"Z727/728", "Z727", "Z727.1"};
    QTest::newRow("codes ending in 728") << "SELECT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? ORDER BY b_c_csort"
                                         << QVariantList{"%728"} << QStringList{"Z727/728", "Z728"};
    QTest::newRow("a family") << "SELECT b_c_ccod FROM B_C WHERE b_c_ccod = ? OR b_c_fcode = ? ORDER BY b_c_csort"
                              << QVariantList{"Z7", "Z7"} << QStringList{"Z7", "Z727/728", "[Z729]"};
    QTest::newRow("the classes a range spans") << "SELECT b_c_ccod FROM B_C WHERE b_c_fcode = ? ORDER BY b_c_csort"
                                               << QVariantList{"Z727/728"} << QStringList{"Z727", "Z727.1", "Z728"};
}

void TestCodeOrder::rangeFilesBeforeWhatItSpansInTheFile()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, codes);
    QCOMPARE(::codes(sql.toUtf8().constData(), values), codes);
    // As the program files them in memory.
    QStringList filed = codes;
    std::stable_sort(filed.begin(), filed.end(),
                     [](const QString &a, const QString &b) { return codeorder::compareInList(a, b) < 0; });
    QCOMPARE(filed, codes);
}

void TestCodeOrder::resultsDoNotStartWithBracketedCodes()
{
    QCOMPARE(codes("SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? OR b_c_ccod LIKE ? OR b_c_ccod LIKE ?"
                   " ORDER BY b_c_csort",
                   {"T%", "[T%", "{T%"}),
             (QStringList{"T", "TH7", "TH71", "{TH721}", "[TH722]", "TH73"}));
}

void TestCodeOrder::equalityIgnoresCaseOnly()
{
    auto find = [](const QString &code) { return codes("SELECT b_c_ccod FROM B_C WHERE b_c_ccod = ?", {code}); };
    QCOMPARE(find(QStringLiteral("b83-0")), QStringList{"B83-0"});
    QCOMPARE(find(QStringLiteral("[b835]")), QStringList{"[B835]"});
    QCOMPARE(find(QStringLiteral("B835")), QStringList());
    QCOMPARE(find(QStringLiteral("th721")), QStringList());
    // A prefix search still finds codes whatever their letter case.
    QCOMPARE(codes("SELECT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? ORDER BY b_c_csort", {"b83%"}),
             (QStringList{"B83", "B83-0", "B832", "B834"}));
}

void TestCodeOrder::sortKeyFilesTheFullTableInListOrder()
{
    // Every code of the data file the build makes, with the key the importer stored, in the key's order.
    QStringList stored;
    QList<QByteArray> keys;
    {
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(
            [] {
                sqlite3 *h = nullptr;
                sqlite3_open_v2(VELMORA_DEFAULT_DB, &h, SQLITE_OPEN_READONLY, nullptr);
                return h;
            }(),
            sqlite3_close);
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(db.get(), "SELECT b_c_ccod, b_c_csort FROM B_C ORDER BY b_c_csort", -1, &stmt, nullptr),
            SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            stored << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            keys << QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, 1)),
                               sqlite3_column_bytes(stmt, 1));
        }
        sqlite3_finalize(stmt);
    }
    QVERIFY(stored.size() > 40000);
    QVERIFY(std::count_if(stored.cbegin(), stored.cend(), [](const QString &c) { return c.contains('/'); }) > 100);
    // The file's order is the list order: each key is the code's, and each
    // code files after the one before it, equal only when the keys are.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (keys[i] != codeorder::sortKey(stored[i]).toUtf8())
            QFAIL(qPrintable(QStringLiteral("the key of %1").arg(stored[i])));
        if (i > 0 && sign(codeorder::compareInList(stored[i - 1], stored[i])) != sign(keys[i - 1].compare(keys[i])))
            QFAIL(qPrintable(QStringLiteral("%1, %2").arg(stored[i - 1], stored[i])));
    }

    // The list order of the codes with their bracketed, braced and lower-case
    // forms, sorted in memory, is the order of their keys.
    QStringList all = stored;
    const qsizetype plain = all.size();
    for (qsizetype i = 0; i < plain; i += 7)
        all << QLatin1Char('[') + all[i] + QLatin1Char(']') << QLatin1Char('{') + all[i] + QLatin1Char('}')
            << all[i].toLower();
    std::sort(all.begin(), all.end(),
              [](const QString &a, const QString &b) { return codeorder::compareInList(a, b) < 0; });
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QByteArray before = codeorder::sortKey(all[i - 1]).toUtf8();
        const QByteArray after = codeorder::sortKey(all[i]).toUtf8();
        if (sign(before.compare(after)) != sign(codeorder::compareInList(all[i - 1], all[i])))
            QFAIL(qPrintable(QStringLiteral("%1, %2").arg(all[i - 1], all[i])));
    }
}

void TestCodeOrder::plainSqliteReadsTheDefaultFile()
{
    // Another tool opens the file with nothing of this program registered.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(VELMORA_DEFAULT_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(db, sqlite3_close);
    auto column = [&](const char *sql) {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (rc != SQLITE_DONE)
            out << QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return out;
    };
    QCOMPARE(column("select b_c_ccod from B_C where b_c_ccod='K24'"), QStringList{"K24"});
    QCOMPARE(column("select b_c_ccod from B_C where b_c_ccod='k24'"), QStringList{"K24"});
    QCOMPARE(column("select b_c_ccod from B_C where b_c_ccod = 'B83' or b_c_fcode = 'B83' order by b_c_csort"),
             (QStringList{"B83", "B83-0", "B832", "B834", "[B835]"}));
    QCOMPARE(column("select b_c_ccod from B_C where b_c_ccod like 'b83-0%' order by b_c_csort"),
             (QStringList{"B83-0", "B83-02", "B83-05", "B83-06", "B83-061", "B83-062", "B83-064", "B83-066", "B83-069",
                          "B83-09"}));
    QCOMPARE(column("select b_c_ccod from B_C where b_c_fcode = 'K2' order by b_c_csort desc limit 1"),
             QStringList{"K29"});
    QCOMPARE(column("select distinct b_c_ccod from B_C where b_c_fcode = 'S72' order by b_c_csort"),
             (QStringList{"S721", "S722", "S723", "S724", "S725", "S727/728", "S727", "S728"}));
    // The schema names no collation SQLite lacks.
    QCOMPARE(column("select count(*) from sqlite_master where sql like '%CLCORDER%'"), QStringList{"0"});
    QCOMPARE(column("pragma user_version"), QStringList{"3"});
}

QTEST_GUILESS_MAIN(TestCodeOrder)
#include "test_codeorder.moc"
