// Names found as a cataloguer types them: several words along the class path,
// traditional characters, full-width input and pinyin, and the order of the hits.
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/wordmatch.h"

#include "data/apppaths.h"
#include "fixturedb.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// code, name, level, parent code, status, table
const char *kClasses = "T\t工业技术\t1\t\t1\tbaseclass\n"
                       "TN\t无线电电子学、电信技术\t2\tT\t1\tbaseclass\n"
                       "TN91\t通信\t3\tTN\t1\tbaseclass\n"
                       "TN915\t通信网\t4\tTN91\t1\tbaseclass\n"
                       "TN915.08\t网络安全\t5\tTN915\t1\tbaseclass\n"
                       "TP\t自动化技术、计算机技术\t2\tT\t1\tbaseclass\n"
                       "TP3\t计算技术、计算机技术\t3\tTP\t1\tbaseclass\n"
                       "TP39\t计算机的应用\t4\tTP3\t1\tbaseclass\n"
                       "TP393\t计算机网络\t5\tTP39\t1\tbaseclass\n"
                       "[TP393.01]\t计算机网络理论\t6\tTP393\t0\tbaseclass\n"
                       "TP393.0\t一般性问题\t6\tTP393\t1\tbaseclass\n"
                       "TP393.08\t安全技术\t7\tTP393.0\t1\tbaseclass\n"
                       "TP312\tC语言\t5\tTP3\t1\tbaseclass\n"
                       "K\t历史、地理\t1\t\t1\tbaseclass\n"
                       "K2\t中国史\t2\tK\t1\tbaseclass\n"
                       "K24\t隋唐五代\t3\tK2\t1\tbaseclass\n"
                       "K248\t明\t4\tK24\t1\tbaseclass\n"
                       "K297.19\t重庆市\t4\tK2\t1\tbaseclass\n"
                       "K928.42\t长江\t4\tK2\t1\tbaseclass\n"
                       "F\t经济\t1\t\t1\tbaseclass\n"
                       "F832\t中国银行\t2\tF\t1\tbaseclass\n"
                       "J\t艺术\t1\t\t1\tbaseclass\n"
                       "J6\t音乐\t2\tJ\t1\tbaseclass\n"
                       "J7\t舞蹈藝術\t2\tJ\t1\tbaseclass\n"
                       "2\t古代\t1\tff5\t1\tff5\n"
                       "23\t封建社会\t2\tff52\t1\tff5\n"
                       "248\t明\t3\tff523\t1\tff5\n";

} // namespace

// Each data-driven slot runs once per row of its _data partner, and all namesMatching rows search
// the one store that initTestCase builds from kClasses before any row runs.
class TestWordMatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pinyin_data();
    void pinyin();
    void normalized_data();
    void normalized();
    void namesMatching_data();
    void namesMatching();

private:
    // Declared before m_store, so it is destroyed after it: the directory that holds the fixture
    // database stays on disk until the store has gone.
    QTemporaryDir m_tmp;
    std::unique_ptr<ClassStore> m_store;
};

void TestWordMatch::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QString error;
    // A failed build reports its error text as the failure message; the store then opens the file
    // and password that dataSourceIn gives for the same directory.
    QVERIFY2(makeFixtureDb(m_tmp.path(), QString::fromUtf8(kClasses), &error), qPrintable(error));
    const DataSource source = dataSourceIn(m_tmp.path(), databasePassword());
    m_store = std::make_unique<ClassStore>(source.file, source.password);
}

void TestWordMatch::pinyin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("initials");
    // Expected text is in capitals with no separators; initials take one letter per character but
    // keep runs of letters and digits whole.
    QTest::newRow("characters") << "计算机网络"
                                << "JISUANJIWANGLUO"
                                << "JSJWL";
    // Traced: C stays, 语言 gives YUYAN, （ is dropped, 1848 stays, 年 gives NIAN, ） is dropped; the
    // initials keep C and 1848 and add Y, Y and N.
    QTest::newRow("letters and digits stand for themselves, signs go") << "C语言（1848年）"
                                                                       << "CYUYAN1848NIAN"
                                                                       << "CYY1848N";
    QTest::newRow("full-width letters") << "ｘ射线"
                                        << "XSHEXIAN"
                                        << "XSX";
    // Words whose characters read otherwise when alone.
    QTest::newRow("重庆") << "重庆市"
                          << "CHONGQINGSHI"
                          << "CQS";
    QTest::newRow("银行") << "中国银行"
                          << "ZHONGGUOYINHANG"
                          << "ZGYH";
    QTest::newRow("音乐") << "音乐"
                          << "YINYUE"
                          << "YY";
    QTest::newRow("长江") << "长江流域"
                          << "CHANGJIANGLIUYU"
                          << "CJLY";
    // 重量 has no word entry, so 重 takes ZHONG, whereas inside the word 重庆 above it reads CHONG.
    QTest::newRow("no word: each character's first reading") << "重量"
                                                             << "ZHONGLIANG"
                                                             << "ZL";
}

void TestWordMatch::pinyin()
{
    QFETCH(QString, name);
    QFETCH(QString, full);
    QFETCH(QString, initials);
    // Both start empty, so whatever they hold after the call came from wordmatch::pinyin.
    QString f, i;
    wordmatch::pinyin(name, &f, &i);
    QCOMPARE(f, full);
    QCOMPARE(i, initials);
}

// normalized maps traditional characters to simplified ones, full-width forms to ASCII and letters
// to capitals, and leaves simplified text and its spaces as typed.
void TestWordMatch::normalized_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("traditional characters") << "計算機網絡"
                                            << "计算机网络";
    // The full-width stop and the ideographic space become a plain stop and a plain space, and the
    // lower-case ｊｓｊ ends as JSJ.
    QTest::newRow("full width") << "Ｋ８２５．６　ｊｓｊ"
                                << "K825.6 JSJ";
    QTest::newRow("letters in capitals") << "jisuanji"
                                         << "JISUANJI";
    QTest::newRow("simplified stays") << "网络 安全"
                                      << "网络 安全";
}

void TestWordMatch::normalized()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(wordmatch::normalized(typed), expected);
}

void TestWordMatch::namesMatching_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("codes"); // all hits, best first
    // Several words: each in the name or in an ancestor's name, any order;
    // every word in the name before words along the path.
    QTest::newRow("two words") << "网络 安全"
                               << "TN915.08 TP393.08";
    // In either order, TN915.08 网络安全 holds both words in its own name and comes first; TP393.08
    // 安全技术 holds 安全 and finds 网络 only in its ancestor TP393 计算机网络.
    QTest::newRow("two words, the other order") << "安全 网络"
                                                << "TN915.08 TP393.08";
    // K248 明 finds 历史 in its root K; 248 明 in the ff5 table has no ancestor with 历史, so it drops
    // out.
    QTest::newRow("a word of an ancestor") << "明 历史"
                                           << "K248";
    QTest::newRow("blanks around and between") << "  明   历史 "
                                               << "K248";
    // One word is looked for in names only: equal, then beginning, then containing.
    QTest::newRow("one word") << "计算机网络"
                              << "TP393 [TP393.01]";
    // No name equals 计算机; TP39, TP393 and [TP393.01] begin with it and so precede TP and TP3,
    // which only contain it.
    QTest::newRow("in use before higher levels") << "计算机"
                                                 << "TP39 TP393 [TP393.01] TP TP3";
    // Both names equal 明; 248 sits at level 3 and K248 at level 4, so 248 comes first.
    QTest::newRow("a word of an auxiliary table, higher level first") << "明"
                                                                      << "248 K248";
    QTest::newRow("traditional") << "計算機網絡"
                                 << "TP393 [TP393.01]";
    // jsjwl becomes JSJWL and equals the initials of 计算机网络; the initials of 计算机网络理论 begin with it,
    // so that name follows.
    QTest::newRow("initials") << "jsjwl"
                              << "TP393 [TP393.01]";
    QTest::newRow("full pinyin") << "jisuanjiwangluo"
                                 << "TP393 [TP393.01]";
    // Found only through the word reading CHONGQING of 重庆, as the pinyin rows show.
    QTest::newRow("pinyin of a polyphone word") << "chongqing"
                                                << "K297.19";
    QTest::newRow("initials of a polyphone word") << "cj"
                                                  << "K928.42";
    // Each word may meet a different form of the same name: yinhang its pinyin, 中国 its characters.
    QTest::newRow("pinyin and characters") << "yinhang 中国"
                                           << "F832";
    QTest::newRow("音乐") << "yinyue"
                          << "J6";
    QTest::newRow("letters in a name") << "C语"
                                       << "TP312";
    // Every word must match, so the unknown 量子 empties the list although 网络 alone would find
    // names.
    QTest::newRow("nothing") << "量子 网络"
                             << "";
    // A name in traditional characters is found by simplified or traditional ones.
    QTest::newRow("traditional name, simplified text") << "舞蹈艺术"
                                                       << "J7";
    // J 艺术 equals 藝術 once both are normalized and so ranks before J7, whose name only contains it.
    QTest::newRow("traditional name, traditional text") << "藝術"
                                                        << "J J7";
}

void TestWordMatch::namesMatching()
{
    QFETCH(QString, typed);
    QFETCH(QString, codes);
    // QVERIFY ends the row before any use if current() gives no index.
    const auto index = m_store->index().current();
    QVERIFY(index);
    QStringList found;
    // A limit of -1 must yield every hit, since the row's codes list them all.
    for (const int r : index->namesMatching(typed, -1))
        found << index->code(r).toString();
    QCOMPARE(found.join(QLatin1Char(' ')), codes);
    // A short list is the head of the whole one.
    QStringList first;
    for (const int r : index->namesMatching(typed, 1))
        first << index->code(r).toString();
    // For the empty row mid(0, 1) is empty too, so a limit of 1 must also return nothing there.
    QCOMPARE(first, found.mid(0, 1));
}

// Nothing here uses widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestWordMatch)
#include "test_wordmatch.moc"
