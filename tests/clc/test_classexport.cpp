// A class with the classes below it, as the grid menu exports it: which rows,
// in which order, and the CSV a spreadsheet reads.
#include "clc/classexport.h"
#include "clc/classindex.h"
#include "clc/classstore.h"

#include "data/apppaths.h"
#include "fixturedb.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// Out of order in the file, a repeated row, a bracketed class, the same codes
// in two auxiliary tables, and texts that need quoting.
const char *kClasses = "A\t马克思主义\t1\t\t1\tbaseclass\n"
                       "A12\t单行著作\t3\tA1\t1\tbaseclass\n"
                       "A1\t马克思、恩格斯著作\t2\tA\t1\tbaseclass\n"
                       "A111\t全集\t4\tA11\t1\tbaseclass\n"
                       "[A13]\t备用\t3\tA1\t0\tbaseclass\n"
                       "A11\t选集，文集\t3\tA1\t1\tbaseclass\n"
                       "A11\t选集，文集\t3\tA1\t1\tbaseclass\n"
                       "A2\t列宁\"著作\", 单行本\t2\tA\t1\tbaseclass\n"
                       "3\t亚洲\t1\tff2\t1\tff2\n"
                       "31\t东亚\t2\tff23\t1\tff2\n"
                       "3\t东北地区\t1\tff3\t1\tff3\n"
                       "31\t辽宁省\t2\tff33\t1\tff3\n";

QStringList codesOf(const ClassIndex &index, const QList<int> &rows)
{
    QStringList codes;
    for (const int r : rows)
        codes << index.code(r).toString() + QLatin1Char(' ') + index.name(r).toString();
    return codes;
}

} // namespace

class TestClassExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void branch_data();
    void branch();
    void csvForSpreadsheets();
    void branchOfTheFullTable();

private:
    QTemporaryDir m_tmp;
    std::unique_ptr<ClassStore> m_store;
};

void TestClassExport::initTestCase()
{
    QString error;
    QVERIFY2(makeFixtureDb(m_tmp.path(), QString::fromUtf8(kClasses), &error), qPrintable(error));
    const DataSource source = dataSourceIn(m_tmp.path(), databasePassword());
    m_store = std::make_unique<ClassStore>(source.file, source.password);
}

void TestClassExport::branch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("each class before its subclasses, in filing order")
        << "A1" << QStringList{"A1 马克思、恩格斯著作", "A11 选集，文集", "A111 全集", "A12 单行著作", "[A13] 备用"};
    QTest::newRow("letters without regard to case") << "a11" << QStringList{"A11 选集，文集", "A111 全集"};
    QTest::newRow("a class without subclasses") << "A2" << QStringList{"A2 列宁\"著作\", 单行本"};
    QTest::newRow("auxiliary table 2") << "ff23" << QStringList{"3 亚洲", "31 东亚"};
    QTest::newRow("auxiliary table 3") << "ff33" << QStringList{"3 东北地区", "31 辽宁省"};
    QTest::newRow("no such class") << "A9" << QStringList{};
    QTest::newRow("a table is no class") << "ff2" << QStringList{};
}

void TestClassExport::branch()
{
    QFETCH(QString, key);
    QFETCH(QStringList, rows);
    const std::shared_ptr<const ClassIndex> index = m_store->index().current();
    QVERIFY(index);
    QCOMPARE(codesOf(*index, classexport::branch(*index, key)), rows);
}

void TestClassExport::csvForSpreadsheets()
{
    const std::shared_ptr<const ClassIndex> index = m_store->index().current();
    QVERIFY(index);
    QList<int> rows = classexport::branch(*index, QStringLiteral("A11"));
    rows += classexport::branch(*index, QStringLiteral("A2"));
    rows += classexport::branch(*index, QStringLiteral("ff23")).mid(1);
    const QByteArray expected = "\xEF\xBB\xBF"
                                "分类号,分类名称,级别,上级分类号,分类路径\r\n"
                                "A11,选集，文集,3,A1,A 马克思主义 › A1 马克思、恩格斯著作 › A11 选集，文集\r\n"
                                "A111,全集,4,A11,A 马克思主义 › A1 马克思、恩格斯著作 › A11 选集，文集 › A111 全集\r\n"
                                "A2,\"列宁\"\"著作\"\", 单行本\",2,A,\"A 马克思主义 › A2 列宁\"\"著作\"\", 单行本\"\r\n"
                                "31,东亚,2,ff23,3 亚洲 › 31 东亚\r\n";
    QCOMPARE(classexport::csv(*index, rows), expected);
}

void TestClassExport::branchOfTheFullTable()
{
    // K24 files below K23, and not every class below it begins with "K24".
    const ClassStore full(QStringLiteral(VELMORA_DEFAULT_DB), databasePassword());
    const std::shared_ptr<const ClassIndex> index = full.index().current();
    QVERIFY(index);
    const QList<int> rows = classexport::branch(*index, QStringLiteral("K24"));
    QCOMPARE(rows.size(), 44);
    QCOMPARE(index->code(rows.first()), QStringLiteral("K24"));
    QSet<QString> above{QStringLiteral("K24")};
    for (const int r : rows.mid(1)) {
        QVERIFY2(above.contains(index->parentCode(r).toString()), qPrintable(index->code(r).toString()));
        above.insert(index->code(r).toString());
    }
    QCOMPARE(classexport::path(*index, rows.first()),
             QStringLiteral(
                 "K 历史、地理 › K2 中国史 › K23 封建社会（公元前475~公元1840年） › K24 隋、唐至清前期（581~1840年）"));
}

QTEST_GUILESS_MAIN(TestClassExport)
#include "test_classexport.moc"
