// Every statement the program runs on the class database, text for text: the
// windows' queries are matched by these texts, blanks included, and a quote in
// a value must never end its literal.
#include "clc/queries.h"

#include <QtTest>

#include <functional>
#include <map>

namespace {

using Routine = std::function<QString(const QString &)>;

// The data rows name a routine by string. This map turns each name into a call taking one string
// argument, and routines that take no argument ignore it. The static table is built once, on the
// first call, and shared by every row.
const std::map<QString, Routine> &routines()
{
    static const std::map<QString, Routine> table = {
        {"mainClassesSql", [](const QString &) { return clc::mainClassesSql(); }},
        {"allClassesSql", [](const QString &) { return clc::allClassesSql(); }},
        {"auxTableClassesSql", clc::auxTableClassesSql},
        {"familySql", clc::familySql},
        {"fatherFamilySql", clc::fatherFamilySql},
        {"parentCodeSql", clc::parentCodeSql},
        {"classLookupSql", clc::classLookupSql},
        {"childClassesSql", clc::childClassesSql},
        {"classExistsSql", clc::classExistsSql},
        // "steps|code"
        {"classChainSql",
         [](const QString &arg) {
             // For example, "1000|R1'2" splits at the first bar into steps 1000 and code "R1'2".
             // The code part keeps any later bars.
             const qsizetype bar = arg.indexOf(QLatin1Char('|'));
             return clc::classChainSql(arg.mid(bar + 1), arg.left(bar).toInt());
         }},
        {"searchSql", clc::searchSql},
        // "field|mode|text": a whole quick search condition
        {"quickWhere",
         [](const QString &arg) {
             // The argument must hold two bars, so that parts[2] exists. The head (from the field)
             // and the tail (from mode and text) are concatenated. For example, a code field with
             // an exact match on TP3 gives " where b_c_ccod   ='TP3'".
             const QStringList parts = arg.split(QLatin1Char('|'));
             return clc::quickWhereHead(parts[0]) + clc::quickWhereTail(parts[1], parts[2]);
         }},
    };
    return table;
}

using Rows = std::array<clc::Condition, 3>;

} // namespace

// Registering the three-row array as a metatype lets it travel as a QTest data column in
// advancedWhere_data.
Q_DECLARE_METATYPE(Rows)

class TestQueries : public QObject
{
    Q_OBJECT

private slots:
    void statement_data();
    void statement();
    void advancedWhere_data();
    void advancedWhere();
    void listsMatchTheirFragments();
};

// Each row names a routine, its single argument and the exact statement expected. The comparison
// is by string, so doubled blanks and letter case count as much as the SQL itself.
void TestQueries::statement_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");

    QTest::newRow("main classes") << "mainClassesSql" << ""
        << "SELECT  distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_csta  From B_C WHERE b_c_csta=1 and "
           "b_c_clay = 1 and b_c_cclass='baseclass'  ORDER BY b_c_ccod";
    QTest::newRow("every class, for the class index") << "allClassesSql" << ""
        << "select b_c_ccod,b_c_cnam,b_c_clay,b_c_fcode,b_c_csta,b_c_cclass,b_c_ctex,b_c_ctit from B_C";
    QTest::newRow("aux table") << "auxTableClassesSql" << "ff3"
        << "select distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_fcode from b_c where b_c_fcode='ff3'";

    QTest::newRow("family") << "familySql" << "TP3"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='TP3' or "
           "b_c_fcode='TP3'  ORDER BY b_c_ccod asc";
    // A single quote inside a value is doubled, so X'K becomes 'X''K' and the literal is not
    // closed early.
    QTest::newRow("family, quote") << "familySql" << "X'K"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='X''K' or "
           "b_c_fcode='X''K'  ORDER BY b_c_ccod asc";
    // Here "ff231" is split into table ff2 and code "31". The code is then matched only among
    // classes whose parent code starts with "ff2", and children are still found by the whole key.
    QTest::newRow("family, auxiliary class") << "familySql" << "ff231"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where (b_c_ccod='31' and "
           "b_c_fcode like 'ff2%') or b_c_fcode='ff231'  ORDER BY b_c_ccod asc";
    // The code after "ff8" is a lone quote, so it is written as four quotes: an opening quote, a
    // doubled quote, and a closing quote.
    QTest::newRow("family, auxiliary class with a quote") << "familySql" << "ff8'"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where (b_c_ccod='''' and "
           "b_c_fcode like 'ff8%') or b_c_fcode='ff8'''  ORDER BY b_c_ccod asc";
    // A 9 in the table digit is out of range, so "ff91" takes the plain form used for main
    // classes.
    QTest::newRow("family, table number out of range") << "familySql" << "ff91"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='ff91' or "
           "b_c_fcode='ff91'  ORDER BY b_c_ccod asc";
    QTest::newRow("father family") << "fatherFamilySql" << "TP"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='TP' or  "
           "b_c_fcode='TP'  ORDER BY b_c_ccod asc";
    QTest::newRow("father family, auxiliary class") << "fatherFamilySql" << "ff23"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where (b_c_ccod='3' and "
           "b_c_fcode like 'ff2%') or  b_c_fcode='ff23'  ORDER BY b_c_ccod asc";
    // A bare table key has no code after the table digit, so it also takes the plain form.
    // fatherFamilySql keeps two blanks after "or" in every form.
    QTest::newRow("father family, table") << "fatherFamilySql" << "ff2"
        << "SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='ff2' or  "
           "b_c_fcode='ff2'  ORDER BY b_c_ccod asc";
    QTest::newRow("parent code") << "parentCodeSql" << "O'1"
        << "select top 1 b_c_fcode from b_c where b_c_ccod='O''1'";
    // "ff3'1" yields code "'1", quoted as '''1', and the lookup is limited to table ff3.
    QTest::newRow("parent code, auxiliary class") << "parentCodeSql" << "ff3'1"
        << "select top 1 b_c_fcode from b_c where b_c_ccod='''1' and b_c_fcode like 'ff3%'";

    QTest::newRow("lookup") << "classLookupSql" << "TP31"
        << "SELECT  b_c_ccod,b_c_cnam,b_c_ctex,b_c_ctit,b_c_clay From B_C where b_c_ccod='TP31' "
           "ORDER BY b_c_ccod asc";
    QTest::newRow("children") << "childClassesSql" << "ff23"
        << "SELECT distinct b_c_ccod,b_c_cnam,B_C_Clay,b_c_fcode,len(b_c_ccod) as temp1 From B_C "
           "where b_c_fcode='ff23' ORDER BY b_c_ccod asc";
    QTest::newRow("children, quote") << "childClassesSql" << "X'K"
        << "SELECT distinct b_c_ccod,b_c_cnam,B_C_Clay,b_c_fcode,len(b_c_ccod) as temp1 From B_C "
           "where b_c_fcode='X''K' ORDER BY b_c_ccod asc";

    QTest::newRow("exists") << "classExistsSql" << "S435.111.3+11"
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_ccod = 'S435.111.3+11'";
    // The walk starts at the first row with the code (lowest rowid) and repeatedly joins to the
    // first row whose code equals the current parent. It stops when the parent is empty or when
    // depth reaches the step count, 1000 here.
    QTest::newRow("class chain, quote") << "classChainSql" << "1000|R1'2"
        << "WITH RECURSIVE chain(depth,code,parent,level) AS (SELECT 0,b_c_ccod,b_c_fcode,b_c_clay FROM B_C "
           "WHERE rowid=(SELECT min(rowid) FROM B_C WHERE b_c_ccod='R1''2') UNION ALL SELECT chain.depth+1,"
           "B_C.b_c_ccod,B_C.b_c_fcode,B_C.b_c_clay FROM chain JOIN B_C ON B_C.rowid=(SELECT min(rowid) FROM B_C "
           "WHERE b_c_ccod=chain.parent) WHERE chain.depth<1000 AND chain.parent<>'') SELECT code,parent,level "
           "FROM chain";

    // searchSql pastes the condition in as given. An empty argument leaves no where clause, but
    // the trailing blank after the order by stays.
    QTest::newRow("search") << "searchSql" << " where b_c_ccod   ='A'"
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_ccod   ='A' order by b_c_ccod ";
    QTest::newRow("search, no condition") << "searchSql" << ""
        << "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c order by b_c_ccod ";
    QTest::newRow("quick, code equal") << "quickWhere" << "分类号|完全一致|TP3"
        << " where b_c_ccod   ='TP3'";
    QTest::newRow("quick, name prefix") << "quickWhere" << "类名|前方一致|计算"
        << " where b_c_cnam   like '计算%'";
    QTest::newRow("quick, terms suffix") << "quickWhere" << "主题词|后方一致|学"
        << " where B_C_Ctit   like '%学'";
    QTest::newRow("quick, contains with a quote") << "quickWhere" << "类名|模糊匹配|O'K"
        << " where b_c_cnam   like '%O''K%'";
    // Pattern characters in the value are not escaped, so "T_%" is wrapped as '%T_%%' and keeps
    // its wildcards.
    QTest::newRow("quick, not contains keeps patterns") << "quickWhere" << "分类号|不包含|T_%"
        << " where b_c_ccod   not like '%T_%%'";
    // An unknown field and an unknown mode both give empty fragments, so the joined condition is
    // empty.
    QTest::newRow("quick, unknown entries") << "quickWhere" << "编号|相似|A" << "";
}

void TestQueries::statement()
{
    QFETCH(QString, routine);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const auto it = routines().find(routine);
    QVERIFY2(it != routines().end(), qPrintable(routine));
    QCOMPARE(it->second(argument), expected);
}

void TestQueries::advancedWhere_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("expected");

    const QString code = QStringLiteral("分类号"), name = QStringLiteral("分类名"), terms = QStringLiteral("主题词");
    // A Condition holds field, mode, joiner and value in that order. The first row's joiner is
    // never used.
    QTest::newRow("one row")
        << Rows{clc::Condition{code, "前方一致", "", "TP3"}, {}, {}} << int(clc::Built::Condition)
        << " where  b_c_ccod  like 'TP3%'";
    // Values are trimmed and quotes doubled. The terms row is written "not like'" with no blank,
    // and that text is expected exactly.
    QTest::newRow("three rows, and / or, trimmed, quote")
        << Rows{clc::Condition{code, "完全一致", "", "A"}, clc::Condition{name, "模糊匹配", "与", " 计'算 "},
                clc::Condition{terms, "不包含", "或", "哲学"}}
        << int(clc::Built::Condition)
        << " where  b_c_ccod  = 'A' and  b_c_cnam  like '%计''算%' or  b_c_ctit  not like'%哲学%'";
    QTest::newRow("first row empty: the joiner of the second is dropped")
        << Rows{clc::Condition{code, "完全一致", "", ""}, clc::Condition{name, "后方一致", "或", "学"}, {}}
        << int(clc::Built::Condition) << " where  b_c_cnam  like '%学'";
    // When no row has a value, the result is NoCondition and empty text. Unknown modes and joiners
    // instead give UnknownEntry, also with empty text.
    QTest::newRow("nothing filled") << Rows{} << int(clc::Built::NoCondition) << "";
    QTest::newRow("unknown mode")
        << Rows{clc::Condition{code, "相似", "", "A"}, {}, {}} << int(clc::Built::UnknownEntry) << "";
    QTest::newRow("unknown joiner")
        << Rows{clc::Condition{code, "完全一致", "", "A"}, clc::Condition{name, "完全一致", "并且", "B"}, {}}
        << int(clc::Built::UnknownEntry) << "";
}

void TestQueries::advancedWhere()
{
    QFETCH(Rows, rows);
    QFETCH(int, outcome);
    QFETCH(QString, expected);
    // built is preset to Condition so that the NoCondition and UnknownEntry rows prove
    // advancedWhere actually writes the outcome.
    clc::Built built = clc::Built::Condition;
    QCOMPARE(clc::advancedWhere(rows, &built), expected);
    QCOMPARE(int(built), outcome);
}

// Every entry a list offers builds a piece of SQL.
void TestQueries::listsMatchTheirFragments()
{
    for (const QString &field : clc::quickSearchFields())
        QVERIFY2(!clc::quickWhereHead(field).isEmpty(), qPrintable(field));
    for (const QString &mode : clc::quickMatchModes())
        QVERIFY2(!clc::quickWhereTail(mode, QStringLiteral("x")).isEmpty(), qPrintable(mode));
    for (const QString &field : clc::advancedFields())
        for (const QString &mode : clc::advancedModes())
            for (const QString &joiner : clc::advancedJoiners()) {
                // Starting from NoCondition means a pass shows advancedWhere set Condition. The
                // second row puts every joiner into use, not just every field and mode.
                clc::Built built = clc::Built::NoCondition;
                clc::advancedWhere(Rows{clc::Condition{field, mode, "", "a"}, clc::Condition{field, mode, joiner, "b"}, {}},
                                   &built);
                QCOMPARE(int(built), int(clc::Built::Condition));
            }
}

// Only strings are built here, so QTEST_GUILESS_MAIN runs the slots with a core application and no
// GUI.
QTEST_GUILESS_MAIN(TestQueries)
#include "test_queries.moc"
