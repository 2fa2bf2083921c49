// The class store: the rows each call returns for awkward inputs, that every
// value is data and never SQL, and that its statements find their rows through
// an index on the full classification.
#include "clc/classstore.h"

#include "data/apppaths.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace velmora;

namespace {

// Builds the path from the VELMORA_FIXTURE_DIR directory and the file name, and decodes the
// contents as UTF-8. A fixture that cannot be opened stops the whole test run with qFatal instead
// of failing a single row.
QString readFixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Rows as "field|field;field|field", with the fields the call fills.
QString render(const ClassRows &rows, QString (*fields)(const ClassRow &))
{
    // Each row becomes one string made by the given formatter, and the strings are joined with
    // ';'. With no rows the result is the empty string, which is what every "unknown" row in the
    // data tables expects.
    QStringList out;
    for (const ClassRow &row : rows)
        out << fields(row);
    return out.join(QLatin1Char(';'));
}

// Joins code, name and decimal level with '|'. For example, the TP3 row renders as "TP3|计算技术|3".
// The other formatters build on this one or use the same separator.
QString codeNameLevel(const ClassRow &r)
{
    return QStringList{r.code, r.name, QString::number(r.level)}.join('|');
}
// Appends the parent code as a fourth field. An empty parent leaves a trailing '|'.
QString withParent(const ClassRow &r)
{
    return codeNameLevel(r) + QLatin1Char('|') + r.parentCode;
}
// Appends the status as a number, so a class not in use shows as ...|0 and one in use as ...|1.
QString withStatus(const ClassRow &r)
{
    return codeNameLevel(r) + QLatin1Char('|') + QString::number(r.status);
}
// Empty notes or terms stay as empty fields, which is why an expected row such as
// "TP312|程序语言|||5|1|TP31" has three bars in a row.
QString lookedUp(const ClassRow &r)
{
    return QStringList{r.code,      r.name, r.notes, r.terms, QString::number(r.level), QString::number(r.status),
                       r.parentCode}
        .join('|');
}
// The field order differs from the other formatters: code, parent, level, name, status. A main
// class with no parent therefore renders as "K||1|历史|1".
QString chainStep(const ClassRow &r)
{
    return QStringList{r.code, r.parentCode, QString::number(r.level), r.name, QString::number(r.status)}.join('|');
}
// Used where only the order and set of classes matter: the searches and the filing-order test of
// main classes.
QString codeOnly(const ClassRow &r)
{
    return r.code;
}

// The store of the fixture file (the test's own).
const ClassStore *g_store = nullptr;

// Runs one call of the store by name on its argument.
QString call(const QString &name, const QString &arg)
{
    // g_store is set only in initTestCase, and QtTest runs that slot before any other. Calling
    // this before then would dereference a null pointer.
    const ClassStore &store = *g_store;
    if (name == QLatin1String("mainClasses"))
        return render(store.mainClasses(), withStatus);
    if (name == QLatin1String("tableClasses"))
        return render(store.tableClasses(arg), withParent);
    if (name == QLatin1String("family"))
        return render(store.family(arg), codeNameLevel);
    if (name == QLatin1String("parentCode")) {
        const std::optional<QString> parent = store.parentCode(arg);
        return parent ? *parent : QStringLiteral("<none>");
    }
    if (name == QLatin1String("lookup"))
        return render(store.lookup(arg), lookedUp);
    if (name == QLatin1String("children"))
        return render(store.children(arg), withParent);
    if (name == QLatin1String("classesWithCode")) {
        // No order is asked for.
        ClassRows rows = store.classesWithCode(arg);
        // Sorting by name gives a fixed order to compare against. The two rows for code 3 compare
        // as 亚洲 before 第三表的3.
        std::sort(rows.begin(), rows.end(), [](const ClassRow &a, const ClassRow &b) { return a.name < b.name; });
        return render(rows, codeNameLevel);
    }
    if (name == QLatin1String("chain"))
        return render(store.chain(arg, 1000), chainStep);
    // A misspelt call name in the data table aborts the run, because this function has no value it
    // could return for it.
    qFatal("unknown call %s", qPrintable(name));
}

// The joiner defaults to And. Judging by the expected rows of the and/or cases, a condition's
// joiner ties it to the condition before it.
SearchCondition condition(SearchField field, MatchMode mode, const char *text, Joiner joiner = Joiner::And)
{
    return SearchCondition{field, mode, QString::fromUtf8(text), joiner};
}

} // namespace

// Registering SearchQuery lets it be used as a column type in QTest::addColumn and read back with
// QFETCH.
Q_DECLARE_METATYPE(velmora::SearchQuery)

class TestClassStore : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot feeds the slot of the same name, and initTestCase runs once before all of
    // them.
    void initTestCase();
    void rows_data();
    void rows();
    void mainClassesInFilingOrderWhateverTheirRowOrder();
    void searches_data();
    void searches();
    void unusableFileIsReportedInTheEnginesWords();
    void statementsUseAnIndexOnTheFullTable();

private:
    // Holds the fixture database for the life of the test object. The directory is removed when
    // the object is destroyed.
    QTemporaryDir m_tmp;
    // Owns the store that g_store points at, so g_store is valid only while this member lives.
    std::unique_ptr<ClassStore> m_store;
};

void TestClassStore::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QString error;
    // The fixture database is written from store_classes.tsv into the temporary directory. Any
    // error text is printed if building it fails.
    QVERIFY2(makeFixtureDb(m_tmp.path(), readFixture(QStringLiteral("store_classes.tsv")), &error), qPrintable(error));
    const velmora::DataSource source = velmora::dataSourceIn(m_tmp.path(), velmora::databasePassword());
    m_store = std::make_unique<ClassStore>(source.file, source.password);
    // Set last, after the store exists, so that call() never sees a half-built store.
    g_store = m_store.get();
}

void TestClassStore::rows_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");

    // Only main classes with status 1 are listed. The format is code|name|level|status.
    QTest::newRow("main classes in use, in code order") << "mainClasses"
                                                        << ""
                                                        << "A|马克思主义|1|1;K|历史|1|1;T|工业技术|1|1";

    QTest::newRow("a table's first level") << "tableClasses"
                                           << "ff2"
                                           << "1|世界|1|ff2;3|亚洲|1|ff2";
    QTest::newRow("unknown table") << "tableClasses"
                                   << "ff9"
                                   << "";
    // The quote and the always-true comparison are matched as part of the key, so no table matches
    // and no rows come back.
    QTest::newRow("a key with a quote") << "tableClasses"
                                        << "ff2' or '1'='1"
                                        << "";

    // The class comes first, then its subclasses. The bracketed [TP313] files between TP312 and
    // TP315, going by the code inside the brackets.
    QTest::newRow("family: class, then distinct subclasses in filing order")
        << "family"
        << "TP31"
        << "TP31|计算机软件|4;TP311|程序设计|5;TP312|程序语言|5;[TP313]|汇编程序|5;TP315|Bob's 管理系统|5;"
           "TP316|100% 兼容|5";
    // TPX1 is listed although its code does not begin with TP3, so family does not select by code
    // prefix alone.
    QTest::newRow("family: letter case does not matter")
        << "family"
        << "tp3"
        << "TP3|计算技术|3;TP31|计算机软件|4;TP3_1|下划线代码|4;TPX1|并非下划线|4";
    QTest::newRow("family: an underscore is a plain character") << "family"
                                                                << "TP3_1"
                                                                << "TP3_1|下划线代码|4";
    // A literal '%' matches no code here, whereas a wildcard would have matched all of TP3's
    // family.
    QTest::newRow("family: a percent sign is a plain character") << "family"
                                                                 << "TP3%"
                                                                 << "";
    QTest::newRow("family: a bracketed code") << "family"
                                              << "[tp313]"
                                              << "[TP313]|汇编程序|5";
    // Key ff23 yields code 3 of table ff2 and its subclass 31, but not the code 3 that the next
    // row finds in ff3.
    QTest::newRow("family: an auxiliary key finds the code in its table") << "family"
                                                                          << "ff23"
                                                                          << "3|亚洲|1;31|东亚|2";
    QTest::newRow("family: the same code in another table") << "family"
                                                            << "ff33"
                                                            << "3|第三表的3|1";
    // The leading blank is not trimmed, so " TP3" matches nothing.
    QTest::newRow("family: blanks around a code are part of it") << "family"
                                                                 << " TP3"
                                                                 << "";
    QTest::newRow("family: quotes are data") << "family"
                                             << "TP3' or b_c_ccod like '%"
                                             << "";
    QTest::newRow("family: unknown code") << "family"
                                          << "NOPE"
                                          << "";

    QTest::newRow("parent of a class") << "parentCode"
                                       << "TP312"
                                       << "TP31";
    // K24's parent is K23, not K2: the parent comes from the stored parent field, not from
    // shortening the code.
    QTest::newRow("parent not by prefix") << "parentCode"
                                          << "K24"
                                          << "K23";
    QTest::newRow("parent of an auxiliary class") << "parentCode"
                                                  << "ff23"
                                                  << "ff2";
    QTest::newRow("parent in the other table") << "parentCode"
                                               << "ff33"
                                               << "ff3";
    QTest::newRow("parent of an unknown code") << "parentCode"
                                               << "NOPE"
                                               << "<none>";
    QTest::newRow("parent of a quoted code") << "parentCode"
                                             << "TP312'--"
                                             << "<none>";

    QTest::newRow("lookup with notes and terms") << "lookup"
                                                 << "TP3"
                                                 << "TP3|计算技术|计算机的总论入此。|计算机;电脑|3|1|TP";
    // lookup returns the stored duplicate twice, whereas classesWithCode for the same code returns
    // it once.
    QTest::newRow("lookup keeps duplicate rows") << "lookup"
                                                 << "TP312"
                                                 << "TP312|程序语言|||5|1|TP31;TP312|程序语言|||5|1|TP31";
    // A numeric class's parent is the auxiliary key ff23, the same key that children accepts.
    QTest::newRow("lookup of a numeric code") << "lookup"
                                              << "31"
                                              << "31|东亚|||2|1|ff23";
    QTest::newRow("lookup of a class not in use") << "lookup"
                                                  << "[TP313]"
                                                  << "[TP313]|汇编程序|||5|0|TP31";

    QTest::newRow("children in filing order")
        << "children"
        << "TP31"
        << "TP311|程序设计|5|TP31;TP312|程序语言|5|TP31;[TP313]|汇编程序|5|TP31;TP315|Bob's 管理系统|5|TP31;"
           "TP316|100% 兼容|5|TP31";
    QTest::newRow("children of a table") << "children"
                                         << "ff2"
                                         << "1|世界|1|ff2;3|亚洲|1|ff2";
    QTest::newRow("children of an auxiliary key") << "children"
                                                  << "ff23"
                                                  << "31|东亚|2|ff23";
    QTest::newRow("children of a leaf") << "children"
                                        << "TP311"
                                        << "";

    QTest::newRow("a code in two tables") << "classesWithCode"
                                          << "3"
                                          << "3|亚洲|1;3|第三表的3|1";
    QTest::newRow("a duplicated row once") << "classesWithCode"
                                           << "tp312"
                                           << "TP312|程序语言|5";
    QTest::newRow("an unknown code") << "classesWithCode"
                                     << "TP3_"
                                     << "";

    // The chain climbs from the class to the main class, whose parent field is empty.
    QTest::newRow("chain up to a main class") << "chain"
                                              << "K24"
                                              << "K24|K23|3|隋唐五代|1;K23|K2|3|封建社会|1;K2|K|2|中国史|1;K||1|历史|1";
    // Only one step appears: the parent ff23 is a key and not a class row, so the climb stops
    // there.
    QTest::newRow("chain ends where a parent names no class") << "chain"
                                                              << "31"
                                                              << "31|ff23|2|东亚|1";
    QTest::newRow("chain of an unknown code") << "chain"
                                              << "K2'"
                                              << "";
}

void TestClassStore::rows()
{
    QFETCH(QString, call);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    try {
        QCOMPARE(::call(call, arg), expected);
    } catch (const velmora::Error &e) {
        QFAIL(qPrintable(e.description()));
    }
}

// The store here is built from its own database, so the fixture's rows play no part.
void TestClassStore::mainClassesInFilingOrderWhateverTheirRowOrder()
{
    // The main classes stored in another order than they file in (K, not in use,
    // among them), each with a subclass.
    QTemporaryDir dir;
    QString tsv;
    // Columns are code, name, level, parent, status and a last field. Each main class gets a
    // level-2 subclass whose parent is that class.
    for (const QString code : {"Q", "R", "T", "K", "L", "S", "X"}) {
        // K is the only main class with status 0, so it must be left out of the result.
        const QString status = code == QLatin1String("K") ? QStringLiteral("0") : QStringLiteral("1");
        tsv += QStringList{code, "类", "1", "", status, "baseclass"}.join('\t') + '\n';
        tsv += QStringList{code + '1', "子类", "2", code, "1", "baseclass"}.join('\t') + '\n';
    }
    QString error;
    QVERIFY2(makeFixtureDb(dir.path(), tsv, &error), qPrintable(error));
    const velmora::DataSource source = velmora::dataSourceIn(dir.path(), velmora::databasePassword());
    const ClassStore store(source.file, source.password);
    // Inserted as Q,R,T,K,L,S,X, the classes must come back sorted by code, with K dropped and no
    // subclass included.
    QCOMPARE(render(store.mainClasses(), codeOnly), QStringLiteral("L;Q;R;S;T;X"));
}

void TestClassStore::searches_data()
{
    QTest::addColumn<SearchQuery>("query");
    QTest::addColumn<QString>("codes");

    using F = SearchField;
    using M = MatchMode;
    QTest::newRow("code equal, any letter case") << SearchQuery{condition(F::Code, M::Exact, "tp3")} << "TP3";
    QTest::newRow("code equal, bracketed") << SearchQuery{condition(F::Code, M::Exact, "[tp313]")} << "[TP313]";
    // A leading blank is kept in search values as it is in family.
    QTest::newRow("code equal, blanks kept") << SearchQuery{condition(F::Code, M::Exact, " TP3")} << "";
    // A code condition sees the code inside the brackets of an alternate class too.
    QTest::newRow("code prefix") << SearchQuery{condition(F::Code, M::Prefix, "TP31")}
                                 << "TP31;TP311;TP312;[TP313];TP315;TP316";
    QTest::newRow("code equal, typed without brackets")
        << SearchQuery{condition(F::Code, M::Exact, "tp313")} << "[TP313]";
    QTest::newRow("code suffix inside brackets") << SearchQuery{condition(F::Code, M::Suffix, "313")} << "[TP313]";
    QTest::newRow("code prefix inside brackets, and a name")
        << SearchQuery{condition(F::Code, M::Prefix, "TP313"), condition(F::Name, M::Contains, "汇编")} << "[TP313]";
    QTest::newRow("code prefix inside brackets, or a code")
        << SearchQuery{condition(F::Code, M::Exact, "A"), condition(F::Code, M::Prefix, "TP313", Joiner::Or),
                       condition(F::Name, M::Contains, "程序")}
        << "A;[TP313]";
    // In a search '_' matches any one character, unlike in family. TP3_ matches TP31 and TP3_1,
    // but not TP3 (too short) or TPX1.
    QTest::newRow("an underscore stands for one character")
        << SearchQuery{condition(F::Code, M::Prefix, "TP3_")} << "TP31;TP311;TP312;[TP313];TP315;TP316;TP3_1";
    // Suffix matching compares the end of the whole code, so Z727.1 and the one-character code 1
    // both match.
    QTest::newRow("code suffix") << SearchQuery{condition(F::Code, M::Suffix, "1")}
                                 << "1;31;TP31;TP311;TP3_1;TPX1;Z727.1";
    QTest::newRow("a percent sign stands for any text")
        << SearchQuery{condition(F::Name, M::Contains, "100%")} << "TP316";
    QTest::newRow("name with a quote") << SearchQuery{condition(F::Name, M::Exact, "Bob's 管理系统")} << "TP315";
    QTest::newRow("terms with a quote") << SearchQuery{condition(F::Terms, M::Contains, "O'Brien")} << "TP315";
    // The quote is matched as text, so no name contains it and nothing comes back.
    QTest::newRow("a quote cannot end the value") << SearchQuery{condition(F::Name, M::Contains, "' or '1'='1")} << "";
    QTest::newRow("a comment mark is data") << SearchQuery{condition(F::Code, M::Exact, "TP3'--")} << "";
    // Classes without terms have the empty text: they contain nothing.
    QTest::newRow("terms not containing")
        << SearchQuery{condition(F::Terms, M::Excludes, "计算机")}
        << "-0;1;3;3;31;A;K;K2;K23;K24;T;TP;TP31;TP311;TP312;[TP313];TP315;TP316;TP3_1;TPX1;Z;Z7;Z727/728;Z727.1;Z728;"
           "[Z729]";
    // This gives the same result as the next row, whatever the order of the conditions: the rows
    // show And grouped before Or, (TP31 prefix and 程序) or A.
    QTest::newRow("and binds closer than or")
        << SearchQuery{condition(F::Code, M::Prefix, "TP31"), condition(F::Name, M::Contains, "程序"),
                       condition(F::Code, M::Exact, "A", Joiner::Or)}
        << "A;TP311;TP312;[TP313]";
    QTest::newRow("or, then and") << SearchQuery{condition(F::Code, M::Exact, "A"),
                                                 condition(F::Code, M::Prefix, "TP31", Joiner::Or),
                                                 condition(F::Name, M::Contains, "程序")}
                                  << "A;TP311;TP312;[TP313]";
    // The two rows differ in table and name, so both are kept even though their code is the same.
    QTest::newRow("one code in two tables") << SearchQuery{condition(F::Code, M::Exact, "3")} << "3;3";
    // A range class files before the classes it spans (a search once listed
    // Z7, Z727.1, Z727/728, Z728, [Z729]); a repeated row is listed once.
    QTest::newRow("code prefix, a range class")
        << SearchQuery{condition(F::Code, M::Prefix, "Z7")} << "Z7;Z727/728;Z727.1;Z728;[Z729]";
    QTest::newRow("code suffix, a range class") << SearchQuery{condition(F::Code, M::Suffix, "728")} << "Z727/728;Z728";
    QTest::newRow("name containing, a range class")
        << SearchQuery{condition(F::Name, M::Contains, "目录")} << "Z7;Z727/728;Z727.1;Z728;[Z729]";
    // Containing nothing: every class with a name, each once.
    QTest::newRow("name containing nothing")
        << SearchQuery{condition(F::Name, M::Contains, "")}
        << "-0;1;3;3;31;A;K;K2;K23;K24;T;TP;TP3;TP31;TP311;TP312;[TP313];TP315;TP316;TP3_1;TPX1;Z;Z7;Z727/728;"
           "Z727.1;Z728;[Z729]";
}

void TestClassStore::searches()
{
    QFETCH(SearchQuery, query);
    QFETCH(QString, codes);
    // After each row, an empty query must also return 27 rows, the distinct classes of the
    // fixture.
    try {
        QCOMPARE(render(m_store->search(query), codeOnly), codes);
    } catch (const velmora::Error &e) {
        QFAIL(qPrintable(e.description()));
    }
    // Without conditions a search lists every distinct class.
    QCOMPARE(m_store->search({}).size(), 27);
}

void TestClassStore::unusableFileIsReportedInTheEnginesWords()
{
    // The file name lies in an empty temporary directory, so the file cannot exist.
    QTemporaryDir empty;
    const QString missing = empty.filePath(QStringLiteral("kel.dat"));
    const ClassStore store(missing, velmora::databasePassword());
    // Wrapping the calls lets one try/catch check that each of the three calls throws the same
    // error.
    for (const auto &run : std::initializer_list<std::function<void()>>{
             [&] { store.check(); }, [&] { store.mainClasses(); },
             [&] { store.search({condition(SearchField::Name, MatchMode::Contains, "x")}); }}) {
        try {
            run();
            QFAIL("a missing file was read");
        } catch (const velmora::Error &e) {
            // The message must name the file with native separators, as the database engine
            // reports it.
            QCOMPARE(e.description(), QStringLiteral("找不到文件 '%1'。").arg(QDir::toNativeSeparators(missing)));
        }
    }
    // The fixture store still works after another store has failed on a missing file.
    m_store->check();
}

void TestClassStore::statementsUseAnIndexOnTheFullTable()
{
    // Runs against the default database, not the fixture, and fails early if that file is absent.
    const QString file = QStringLiteral(VELMORA_DEFAULT_DB);
    QVERIFY2(QFile::exists(file), qPrintable(file));

    struct Ran
    {
        QString sql;
        QVariantList values;
    };
    QList<Ran> ran;
    ClassStore store(file, velmora::databasePassword());
    // The observer records each statement's SQL and bound values. It is cleared before the local
    // list goes out of scope.
    store.setStatementObserver([&](const QString &sql, const QVariantList &values) { ran << Ran{sql, values}; });
    store.mainClasses();
    store.tableClasses(QStringLiteral("ff3"));
    store.family(QStringLiteral("Q95"));
    store.family(QStringLiteral("ff21"));
    store.parentCode(QStringLiteral("Q95.2"));
    store.parentCode(QStringLiteral("ff21"));
    store.lookup(QStringLiteral("Q95"));
    store.children(QStringLiteral("Q95"));
    store.classesWithCode(QStringLiteral("Q95.27"));
    store.chain(QStringLiteral("Q95.27"), 1000);
    for (const MatchMode mode : {MatchMode::Exact, MatchMode::Prefix})
        store.search({SearchCondition{SearchField::Code, mode, QStringLiteral("TP3")}});
    store.setStatementObserver({});
    // Twelve calls are made: ten store calls and two code searches. The count of recorded
    // statements must equal them.
    QCOMPARE(ran.size(), 12);

    // The name and subject-term searches, and code searches by suffix or
    // content, must read every row; nothing else may.
    auto connection = velmora::Connection::open(velmora::DataSource{file, velmora::databasePassword()});
    for (const Ran &r : std::as_const(ran)) {
        // Asks the engine to plan each recorded statement with the same bound values. The last
        // column of each plan row holds the step's detail text.
        const velmora::RowTable plan = connection->select("EXPLAIN QUERY PLAN " + r.sql.toUtf8(), r.values);
        QStringList details;
        for (int row = 0; row < plan.rowCount(); ++row)
            details << plan.at(row, plan.columnCount() - 1).toString();
        const QString text = details.join(QLatin1String(" / "));
        // Some step must use an index, and no step may be a bare table scan. "SEARCH B_C USING
        // INDEX ..." passes, and "SCAN B_C USING ..." passes through the lookahead, but a plain
        // "SCAN B_C" fails.
        QVERIFY2(text.contains(QLatin1String("USING")) && !text.contains(QRegularExpression("SCAN B_C(?! USING)")),
                 qPrintable(r.sql + QLatin1String(" -> ") + text));
    }
}

// Generates a main without a GUI application. The moc include supplies the meta-object code for
// the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestClassStore)
#include "test_classstore.moc"
