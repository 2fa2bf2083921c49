// Filing order of class codes: the comparison itself, and the class database
// ordering and matching codes by it on the program's own connection.

#include "base/error.h"
#include "data/apppaths.h"
#include "data/codeorder.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QTemporaryDir>
#include <QtTest>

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

// The first column of a statement's rows, on the fixture file.
QStringList codes(const char *sql, const QVariantList &values = {})
{
    try {
        const RowTable rows = Connection::open(dataSource())->select(QByteArray(sql), values);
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
    void rangeFilesBeforeWhatItSpans_data();
    void rangeFilesBeforeWhatItSpans();
    void familyFilesInPrintedOrder();
    void resultsDoNotStartWithBracketedCodes();
    void equalityIgnoresCaseOnly();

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
        + row(QStringLiteral("TH73"), QStringLiteral("TH7"), 3);
    QString error;
    QVERIFY2(makeFixtureDb(m_tmp.path(), tsv, &error), qPrintable(error));
    initAppPaths(m_tmp.path());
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

void TestCodeOrder::rangeFilesBeforeWhatItSpans_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    auto add = [](const char *a, const char *b, int expected) {
        QTest::addRow("%s vs %s", a, b) << QString::fromUtf8(a) << QString::fromUtf8(b) << expected;
    };
    // A range class files where its range begins, before the classes it spans.
    add("S727/728", "S727.1", -1);
    add("S727/728", "S727", -1);
    add("S727/728", "[S727]", -1);
    add("S727/728", "S728", -1);
    add("S726.9", "S727/728", -1);
    add("B30", "B31/39", -1);
    add("B31/39", "B312", -1);
    add("[D664.1/.7]", "D664.1", -1);
    add("[D664.1/.7]", "D664", 1);
    // Two ranges from one code, and codes without a range, as in filing order.
    add("B31/38", "B31/39", -1);
    add("b31/39", "B31/39", 0);
    add("B835", "[B835]", -1);
    add("TP3", "TP31", -1);
    add("[TH722]", "TH71", 1);
}

void TestCodeOrder::rangeFilesBeforeWhatItSpans()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(codeorder::compareInList(a, b)), expected);
    QCOMPARE(sign(codeorder::compareInList(b, a)), -expected);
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
                   " ORDER BY b_c_ccod ASC",
                   {"B83", "B83"}),
             (QStringList{"B83", "B83-0", "B832", "B834", "[B835]"}));
    // The drill-down orders the children alone.
    QCOMPARE(codes("SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_fcode = ? ORDER BY b_c_ccod ASC", {"TH7"}),
             (QStringList{"TH71", "{TH721}", "[TH722]", "TH73"}));
}

void TestCodeOrder::resultsDoNotStartWithBracketedCodes()
{
    QCOMPARE(codes("SELECT DISTINCT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? OR b_c_ccod LIKE ? OR b_c_ccod LIKE ?"
                   " ORDER BY b_c_ccod",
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
    QCOMPARE(codes("SELECT b_c_ccod FROM B_C WHERE b_c_ccod LIKE ? ORDER BY b_c_ccod", {"b83%"}),
             (QStringList{"B83", "B83-0", "B832", "B834"}));
}

QTEST_GUILESS_MAIN(TestCodeOrder)
#include "test_codeorder.moc"
