// A class with the classes below it, as the grid menu exports it: which rows,
// in which order, each class's parent and path, the CSV for data tools and the
// workbook a spreadsheet reads.
#include "clc/classexport.h"
#include "clc/classindex.h"
#include "clc/classstore.h"

#include "data/apppaths.h"
#include "fixturedb.h"
#include "xlsxread.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// Out of order in the file, a repeated row, a bracketed class, the same codes
// in two auxiliary tables, texts that need quoting, and first-table codes that
// a spreadsheet would take for numbers.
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
                       "31\t辽宁省\t2\tff33\t1\tff3\n"
                       "-0\t理论与方法论\t1\tff1\t1\tff1\n"
                       "-02\t学派与学说\t2\tff1-0\t1\tff1\n"
                       "-4\t教育与普及\t1\tff1\t1\tff1\n"
                       "-43\t教材、课本\t2\tff1-4\t1\tff1\n";

// Renders each row as "code name", so that rows with the same code in different tables, such as 3
// 亚洲 and 3 东北地区, stay apart when compared.
QStringList codesOf(const ClassIndex &index, const QList<int> &rows)
{
    QStringList codes;
    for (const int r : rows)
        codes << index.code(r).toString() + QLatin1Char(' ') + index.name(r).toString();
    return codes;
}

} // namespace

// Checks branch, path, csv and write on a small fixture database that initTestCase builds once;
// branchOfTheFullTable reads the program's default database instead.
class TestClassExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void branch_data();
    void branch();
    void parentAndPath_data();
    void parentAndPath();
    void csvForDataTools();
    void workbookKeepsCodesAsText();
    void branchOfTheFullTable();

private:
    // Declared before m_store, so it is destroyed after the store that reads from it.
    QTemporaryDir m_tmp;
    std::unique_ptr<ClassStore> m_store;
};

void TestClassExport::initTestCase()
{
    QString error;
    // Builds the database in the temporary directory from kClasses, one tab-separated class per
    // line; on failure every test stops with the reported error.
    QVERIFY2(makeFixtureDb(m_tmp.path(), QString::fromUtf8(kClasses), &error), qPrintable(error));
    const DataSource source = dataSourceIn(m_tmp.path(), databasePassword());
    m_store = std::make_unique<ClassStore>(source.file, source.password);
}

void TestClassExport::branch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("rows");

    // A11 comes before A111 and A12 although the file lists A12 first, and [A13] comes last; the
    // A11 row written twice is listed once.
    QTest::newRow("each class before its subclasses, in filing order")
        << "A1" << QStringList{"A1 马克思、恩格斯著作", "A11 选集，文集", "A111 全集", "A12 单行著作", "[A13] 备用"};
    // The key is matched without regard to letter case: a11 finds A11 and its subclass.
    QTest::newRow("letters without regard to case") << "a11" << QStringList{"A11 选集，文集", "A111 全集"};
    QTest::newRow("a class without subclasses") << "A2" << QStringList{"A2 列宁\"著作\", 单行本"};
    // A key of an auxiliary class joins the table name and the code: ff23 is code 3 of table ff2.
    QTest::newRow("auxiliary table 2") << "ff23" << QStringList{"3 亚洲", "31 东亚"};
    QTest::newRow("auxiliary table 3") << "ff33" << QStringList{"3 东北地区", "31 辽宁省"};
    QTest::newRow("no such class") << "A9" << QStringList{};
    // A table's name on its own names no class, so the branch is empty.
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

void TestClassExport::parentAndPath_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("parent"); // the parent's code as the export writes it
    QTest::addColumn<QString>("path");

    // The parent cell holds the code alone, while the path joins every level from the top as code
    // and name separated by ›.
    QTest::newRow("main table") << "A111"
                                << "A11"
                                << "A 马克思主义 › A1 马克思、恩格斯著作 › A11 选集，文集 › A111 全集";
    QTest::newRow("top of the main table") << "A"
                                           << ""
                                           << "A 马克思主义";
    // A top auxiliary class has no parent code, and its path starts with the table's caption
    // instead of a class.
    QTest::newRow("top of an auxiliary table") << "ff23"
                                               << ""
                                               << "二、世界地区表 › 3 亚洲";
    QTest::newRow("auxiliary table 2") << "ff231"
                                       << "3"
                                       << "二、世界地区表 › 3 亚洲 › 31 东亚";
    // Code 31 exists in both ff2 and ff3; the key picks ff3, so the path has to go through 东北地区
    // and not 亚洲.
    QTest::newRow("the same codes in table 3") << "ff331"
                                               << "3"
                                               << "三、中国地区表 › 3 东北地区 › 31 辽宁省";
    QTest::newRow("first table") << "ff1-02"
                                 << "-0"
                                 << "一、总论复分表 › -0 理论与方法论 › -02 学派与学说";
}

void TestClassExport::parentAndPath()
{
    QFETCH(QString, key);
    QFETCH(QString, parent);
    QFETCH(QString, path);
    const std::shared_ptr<const ClassIndex> index = m_store->index().current();
    QVERIFY(index);
    // findKey gives a negative row when nothing matches; the check stops the test before that row
    // is used.
    const int row = index->findKey(key);
    QVERIFY(row >= 0);
    QCOMPARE(classexport::path(*index, row), path);
    // The CSV's fourth cell, the quotes around a cell with a comma taken off.
    const QList<QByteArray> lines = classexport::csv(*index, {row}).split('\n');
    // Lines end in CR LF, so splitting on LF leaves the header, the one row and an empty piece
    // after the last break.
    QCOMPARE(lines.size(), 3);
    // value(3) gives an empty string when the line has fewer than four cells, so a top class
    // compares against "" without going out of range.
    QCOMPARE(QString::fromUtf8(lines[1]).split(QLatin1Char(',')).value(3), parent);
}

void TestClassExport::csvForDataTools()
{
    const std::shared_ptr<const ClassIndex> index = m_store->index().current();
    QVERIFY(index);
    // mid(1) drops 3 亚洲 from the ff23 branch, leaving 31 东亚, whose parent code 3 is written
    // although its parent is not exported.
    QList<int> rows = classexport::branch(*index, QStringLiteral("A11"));
    rows += classexport::branch(*index, QStringLiteral("A2"));
    rows += classexport::branch(*index, QStringLiteral("ff23")).mid(1);
    rows += classexport::branch(*index, QStringLiteral("ff1-4"));
    // Each line ends in CR LF; a cell with a comma or a quote is put in quotes with its own quotes
    // doubled, as in A2's name and path; -4, a top class, leaves the parent cell empty.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "分类号,分类名称,级别,上级分类号,分类路径\r\n"
                                "A11,选集，文集,3,A1,A 马克思主义 › A1 马克思、恩格斯著作 › A11 选集，文集\r\n"
                                "A111,全集,4,A11,A 马克思主义 › A1 马克思、恩格斯著作 › A11 选集，文集 › A111 全集\r\n"
                                "A2,\"列宁\"\"著作\"\", 单行本\",2,A,\"A 马克思主义 › A2 列宁\"\"著作\"\", 单行本\"\r\n"
                                "31,东亚,2,3,二、世界地区表 › 3 亚洲 › 31 东亚\r\n"
                                "-4,教育与普及,1,,一、总论复分表 › -4 教育与普及\r\n"
                                "-43,教材、课本,2,-4,一、总论复分表 › -4 教育与普及 › -43 教材、课本\r\n";
    QCOMPARE(classexport::csv(*index, rows), expected);

    // A name ending in .csv, in any case, gets the same bytes.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("本类.CSV"));
    QString error;
    // write reports a failure through error, which the check prints.
    QVERIFY2(classexport::write(file, *index, rows, &error), qPrintable(error));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

// What a spreadsheet shows: "-02" and "-43" as written, never the numbers -2
// and -43; the parent's code and the path as in the CSV.
void TestClassExport::workbookKeepsCodesAsText()
{
    const std::shared_ptr<const ClassIndex> index = m_store->index().current();
    QVERIFY(index);
    QList<int> rows = classexport::branch(*index, QStringLiteral("ff1-0"));
    rows += classexport::branch(*index, QStringLiteral("ff1-4"));
    QTemporaryDir dir;
    // The file name without its suffix becomes the sheet's name, checked below.
    const QString file = dir.filePath(QStringLiteral("-0.xlsx"));
    QString error;
    QVERIFY2(classexport::write(file, *index, rows, &error), qPrintable(error));

    const xlsxread::Sheet sheet = xlsxread::read(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.name, QStringLiteral("-0"));
    // The header row and the four classes of the two branches.
    QCOMPARE(sheet.rows.size(), 5);
    QStringList heads;
    for (const xlsxread::Cell &c : sheet.rows[0])
        heads << c.text;
    QCOMPARE(heads, QStringList({"分类号", "分类名称", "级别", "上级分类号", "分类路径"}));
    QCOMPARE(sheet.column(0), QStringList({"-0", "-02", "-4", "-43"}));
    QCOMPARE(sheet.column(2), QStringList({"1", "2", "1", "2"}));
    QCOMPARE(sheet.column(3), QStringList({"", "-0", "", "-4"}));
    QCOMPARE(sheet.column(4).last(), QStringLiteral("一、总论复分表 › -4 教育与普及 › -43 教材、课本"));
    // In every data row each non-empty text cell must be a string, so that -02 and -43 stay as
    // written, and the level in column 2 must be a number.
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const QList<xlsxread::Cell> &row = sheet.rows[r];
        for (const int c : {0, 1, 3, 4})
            if (!row.value(c).text.isEmpty())
                QCOMPARE(row[c].kind, xlsxread::Cell::String);
        QCOMPARE(row[2].kind, xlsxread::Cell::Number); // the level
    }
    // The sheet must hold no formula cell at all.
    QCOMPARE(sheet.count(xlsxread::Cell::Formula), 0);
}

void TestClassExport::branchOfTheFullTable()
{
    // K24 files below K23, and not every class below it begins with "K24".
    const ClassStore full(QStringLiteral(VELMORA_DEFAULT_DB), databasePassword());
    const std::shared_ptr<const ClassIndex> index = full.index().current();
    QVERIFY(index);
    const QList<int> rows = classexport::branch(*index, QStringLiteral("K24"));
    // 44 rows make up K24's branch in that database.
    QCOMPARE(rows.size(), 44);
    QCOMPARE(index->code(rows.first()), QStringLiteral("K24"));
    // Every later row's parent has to be in the set already, which checks both that the row is
    // below K24 and that each parent comes before its subclasses.
    QSet<QString> above{QStringLiteral("K24")};
    for (const int r : rows.mid(1)) {
        QVERIFY2(above.contains(index->parentCode(r).toString()), qPrintable(index->code(r).toString()));
        above.insert(index->code(r).toString());
    }
    QCOMPARE(classexport::path(*index, rows.first()),
             QStringLiteral(
                 "K 历史、地理 › K2 中国史 › K23 封建社会（公元前475~公元1840年） › K24 隋、唐至清前期（581~1840年）"));
}

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestClassExport)
#include "test_classexport.moc"
