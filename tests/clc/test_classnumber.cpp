// Reading the numbers cataloguers write into their parts: classes, the marks
// of the auxiliary tables, joined and several numbers, letters, range classes
// with their candidates, and what is not understood; and continuing a number
// being typed.
#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/classstore.h"

#include "data/apppaths.h"
#include "fixturedb.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the fault shows only
// through makeFixtureDb in initTestCase or through later comparisons.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(VELMORA_FIXTURE_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The form is "ff<table> <code> <name>", e.g. table 1 and the -43 row give "ff1 -43 教材、课本" as the
// expected strings write it.
QString entryText(const ClassIndex &index, const NumberEntry &e)
{
    return QStringLiteral("ff%1 %2 %3").arg(e.table).arg(index.code(e.row), index.name(e.row));
}

// Entries are a chain through tables joined by " › ", e.g. "ff2 2 中国 › ff3 65 广东省"; digits a
// reading leaves unread follow as " +rest", e.g. "ff2 712 美国 +5".
QString readingText(const ClassIndex &index, const NumberReading &r)
{
    QStringList entries;
    for (const NumberEntry &e : r.entries)
        entries << entryText(index, e);
    return entries.join(QStringLiteral(" › ")) + (r.rest.isEmpty() ? QString() : QStringLiteral(" +") + r.rest);
}

// A part as "kind text", with its class or its readings.
QString partText(const ClassIndex &index, const NumberPart &p)
{
    // The readings are rendered for every part, but only the Auxiliary, Range and Unlisted cases
    // print them, joined by " | ".
    QStringList readings;
    for (const NumberReading &r : p.readings)
        readings << readingText(index, r);
    switch (p.kind) {
    case NumberPart::Kind::Class:
        // A class part shows its text with the name of its own row; Letters, Range and Unlisted
        // instead show the code of p.row, the class they hang from, e.g. "C832.1/.7" for a range.
        return QStringLiteral("class ") + p.text + u' ' + index.name(p.row).toString();
    case NumberPart::Kind::Auxiliary:
        return QStringLiteral("aux ") + p.text + QStringLiteral(" = ") + readings.join(QStringLiteral(" | "));
    case NumberPart::Kind::Colon:
        return QStringLiteral("colon");
    case NumberPart::Kind::Plus:
        return QStringLiteral("plus");
    case NumberPart::Kind::Separator:
        return QStringLiteral("separator");
    case NumberPart::Kind::Recommendation:
        return QStringLiteral("recommended");
    case NumberPart::Kind::Letters:
        return QStringLiteral("letters ") + p.text + QStringLiteral(" after ") + index.code(p.row).toString();
    case NumberPart::Kind::Range:
        return QStringLiteral("range ") + p.text + QStringLiteral(" in ") + index.code(p.row).toString()
               + QStringLiteral(" = ") + readings.join(QStringLiteral(" | "));
    case NumberPart::Kind::Unlisted:
        // p.code is the whole code the data does not hold, e.g. "F127.51", while p.row is the
        // nearest class it was located at.
        return QStringLiteral("unlisted ") + p.code + QStringLiteral(" after ") + index.code(p.row).toString()
               + QStringLiteral(" = ") + readings.join(QStringLiteral(" | "));
    case NumberPart::Kind::Unknown:
        return QStringLiteral("unknown ") + p.text;
    }
    // Reached only if kind holds a value no case names.
    return {};
}

} // namespace

// Every slot reads the one index that initTestCase builds from the number_classes fixture; no slot
// changes it.
class TestClassNumber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parts_data();
    void parts();
    void writtenAsTheTablesWriteIt_data();
    void writtenAsTheTablesWriteIt();
    void describedForTheNotesPane();
    void continuations_data();
    void continuations();
    void builtNumbersReadBack();
    void longTextsReadAsFarAsANumberGoes_data();
    void longTextsReadAsFarAsANumberGoes();

private:
    // Members are destroyed in reverse order, so the index goes first, then the store, and the
    // temporary directory holding the file goes last.
    QTemporaryDir m_tmp;
    std::unique_ptr<ClassStore> m_store;
    std::shared_ptr<const ClassIndex> m_index;
};

void TestClassNumber::initTestCase()
{
    QString error;
    QVERIFY2(makeFixtureDb(m_tmp.path(), fixture(QStringLiteral("number_classes.tsv")), &error), qPrintable(error));
    const DataSource source = dataSourceIn(m_tmp.path(), databasePassword());
    m_store = std::make_unique<ClassStore>(source.file, source.password);
    // The index is taken once for all slots; a null result fails the whole test case at the next
    // check.
    m_index = m_store->index().current();
    QVERIFY(m_index);
}

void TestClassNumber::parts_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("parts");
    // located is compared as a code string; a negative analysis.located stands for a refusal and
    // is written "".
    QTest::addColumn<QString>("located"); // the class a locate opens, "" for a refusal

    const QString tp312 = QStringLiteral("class TP312 程序语言、算法语言");
    const QString textbooks = QStringLiteral("aux -43 = ff1 -43 教材、课本");

    // The numbers of the issue.
    QTest::newRow("general subdivision") << "TP312-43" << QStringList{tp312, textbooks} << "TP312";
    // O1 is the class and "-62" is read as a mark of table 1, so the shorter class stands with the
    // mark explaining more.
    QTest::newRow("shorter class explaining more")
        << "O1-62" << QStringList{"class O1 数学", "aux -62 = ff1 -62 手册、名录、指南、一览表、年表"} << "O1";
    QTest::newRow("region") << "F299.27(712)" << QStringList{"class F299.27 地方城市经济", "aux (712) = ff2 712 美国"}
                            << "F299.27";
    // The full-width semicolon splits two numbers; the located class is the first number's,
    // K825.2.
    QTest::newRow("two numbers") << "K825.2；E251-53"
                                 << QStringList{"class K825.2 军事", "separator", "class E251 军事教育、军事训练",
                                                "aux -53 = ff1 -53 论文集"}
                                 << "K825.2";
    QTest::newRow("half-width separator")
        << "K825.2;E251" << QStringList{"class K825.2 军事", "separator", "class E251 军事教育、军事训练"} << "K825.2";
    // G40-054 is a class in the data, so it is taken whole rather than as G40 followed by a mark
    // -054.
    QTest::newRow("colon, the longest class")
        << "F08:G40-054" << QStringList{"class F08 各科经济学", "colon", "class G40-054 教育经济学"} << "F08";
    // Each reading of "17" takes only "1" and leaves "7"; after the plus, the lone "3" is not
    // understood but the number is still located at J523.2.
    QTest::newRow("people, union and colon")
        << "J523.2\"17\"+3:G5" << QStringList{"class J523.2 印染",
                                              "aux \"17\" = ff6 1 人种 +7 | ff7 1 汉族 +7",
                                              "plus",
                                              "unknown 3",
                                              "colon",
                                              "class G5 世界各国教育事业"}
        << "J523.2";
    QTest::newRow("recommendation mark") << "G49a" << QStringList{"class G49 教育（推荐符号的样例）", "recommended"}
                                         << "G49";
    // No class C832.65 exists: C832 is the class part, the span .65 falls in range class
    // C832.1/.7, where the number is located, and 65 is offered as a table 3 candidate.
    QTest::newRow("range class with its candidate")
        << "C832.65" << QStringList{"class C832 中国", "range .65 in C832.1/.7 = ff3 65 广东省"} << "C832.1/.7";
    // "35" after B99 falls in B993/997, and both tables 2 and 3 have an entry 35, giving two
    // candidates.
    QTest::newRow("range of whole codes, candidates of two tables")
        << "B9935" << QStringList{"class B99 术数、迷信", "range 35 in B993/997 = ff2 35 南亚 | ff3 35 黑龙江省"}
        << "B993/997";
    QTest::newRow("range, one candidate")
        << "C8371" << QStringList{"class C83 世界各国统计资料", "range 71 in C833/837 = ff2 71 北美洲"} << "C833/837";
    QTest::newRow("letters") << "TP312PY" << QStringList{tp312, "letters PY after TP312"} << "TP312";
    QTest::newRow("full width") << "ＴＰ３１２－４３" << QStringList{tp312, textbooks} << "TP312";
    // Lower case, blanks and full width are folded before reading, so both rows give the same
    // parts as "TP312-43".
    QTest::newRow("lower case and blanks") << " tp 312 - 43 " << QStringList{tp312, textbooks} << "TP312";

    // Exact codes stand as they are.
    QTest::newRow("code with a dash") << "F0-0" << QStringList{"class F0-0 马克思主义政治经济学（总论）"} << "F0-0";
    QTest::newRow("alternate class") << "[B028]" << QStringList{"class [B028] 自然哲学"} << "[B028]";
    QTest::newRow("withdrawn class") << "{D922.59}" << QStringList{"class {D922.59} 其他"} << "{D922.59}";
    // TN121+.1 is a class code, so its plus is not a joiner; the -43 after it is read as a mark.
    QTest::newRow("code with a plus, then a mark")
        << "TN121+.1-43" << QStringList{"class TN121+.1 金属陶瓷管", textbooks} << "TN121+.1";

    // Readings in more than one table, and digits no entry names.
    QTest::newRow("China goes on into table 3")
        << "F299.27(265)" << QStringList{"class F299.27 地方城市经济", "aux (265) = ff2 2 中国 › ff3 65 广东省"}
        << "F299.27";
    // Two readings of "248": table 4 takes only "2" and leaves "48", while table 5 takes all of
    // it.
    QTest::newRow("period of either table")
        << "K825.2=248" << QStringList{"class K825.2 军事", "aux =248 = ff4 2 古代 +48 | ff5 248 明"} << "K825.2";
    QTest::newRow("Chinese quotes") << "TP312“2”" << QStringList{tp312, "aux \"2\" = ff6 2 中国民族 | ff7 2 少数民族"}
                                    << "TP312";
    QTest::newRow("general time and place")
        << "TP312-43<1>" << QStringList{tp312, textbooks, "aux <1> = ff8 1 通用时间（样例）"} << "TP312";
    // The longest entry is taken, 712 out of 7125, and the 5 is left over.
    QTest::newRow("digits left over") << "TP312(7125)" << QStringList{tp312, "aux (7125) = ff2 712 美国 +5"} << "TP312";

    // Digits without a mark after a class below the second level: a code the
    // data does not hold, located at the class, the digits read as
    // candidates of the tables its note names, else of 二 to 五.
    QTest::newRow("a note names the table")
        << "F127.51-54"
        << QStringList{"class F127 地方经济", "unlisted F127.51 after F127 = ff3 51 上海市",
                       "aux -54 = ff1 -54 年鉴、年刊"}
        << "F127";
    // Without a note, the candidates are drawn from tables 2 to 5, but only from tables holding an
    // entry 51: here tables 2 and 3.
    QTest::newRow("no note: tables 2 to 5")
        << "F129.51"
        << QStringList{"class F129 中国经济史", "unlisted F129.51 after F129 = ff2 51 东欧 | ff3 51 上海市"} << "F129";
    // With the dot missing after the third digit, F127 is still found and 51 read as its digits.
    QTest::newRow("dot after the third digit, no dot")
        << "F12751" << QStringList{"class F127 地方经济", "unlisted F12751 after F127 = ff3 51 上海市"} << "F127";
    // The deepest class the number begins with is TP311.1, so only "2" is left to read as
    // candidates.
    QTest::newRow("the deepest class the number begins with")
        << "TP311.12"
        << QStringList{"class TP311.1 程序设计",
                       "unlisted TP311.12 after TP311.1 = ff2 2 中国 | ff4 2 古代 | ff5 2 古代（～1840年）"}
        << "TP311.1";
    // No table has an entry for the digits, so the list after " = " is empty, yet the class is
    // still located.
    QTest::newRow("digits no table names")
        << "I242.49" << QStringList{"class I242.4 章回小说", "unlisted I242.49 after I242.4 = "} << "I242.4";
    // .8 lies beyond C832.1/.7, so it is an unlisted code rather than a range part.
    QTest::newRow("beyond the range") << "C832.8" << QStringList{"class C832 中国", "unlisted C832.8 after C832 = "}
                                      << "C832";
    // A range class's note: the region, then the class imitated.
    QTest::newRow("range with a note, imitating a class")
        << "I712.4" << QStringList{"class I 文学", "range 712.4 in I3/7 = ff2 712 美国 › ff0 I24 小说"} << "I3/7";
    // The region takes 77 and leaves 5; with the imitated class missing, the chain stops at the
    // region.
    QTest::newRow("range with a note, the imitated class missing")
        << "I775" << QStringList{"class I 文学", "range 775 in I3/7 = ff2 77 南美洲 +5"} << "I3/7";
    // Below the second level, what is not understood is explained, not refused.
    QTest::newRow("no entry") << "TP312(99)" << QStringList{tp312, "unknown (99)"} << "TP312";
    // An unclosed mark is not understood, but below the second level the number is still located.
    QTest::newRow("not closed") << "F299.27(71" << QStringList{"class F299.27 地方城市经济", "unknown (71"}
                                << "F299.27";

    // Refused: a broad class with what is not understood, or no class at all.
    QTest::newRow("digits no range holds")
        << "TP9999" << QStringList{"class TP 自动化技术、计算机技术", "unknown 9999"} << "";
    // A main class followed by digits it cannot place is refused: located is "".
    QTest::newRow("main class and digits") << "C99" << QStringList{"class C 社会科学总论", "unknown 99"} << "";
    QTest::newRow("no class") << "XYZ!" << QStringList{"unknown XYZ!"} << "";
    // A mark with no class before it gives only an unknown part.
    QTest::newRow("a table's code alone") << "-43" << QStringList{"unknown -43"} << "";
    // Empty input gives no parts at all.
    QTest::newRow("empty") << "" << QStringList{} << "";
}

void TestClassNumber::parts()
{
    QFETCH(QString, number);
    QFETCH(QStringList, parts);
    QFETCH(QString, located);

    const NumberAnalysis analysis = classnumber::analyse(*m_index, number);
    QStringList seen;
    for (const NumberPart &p : analysis.parts)
        seen << partText(*m_index, p);
    QCOMPARE(seen, parts);
    // A negative located must not reach index.code, so it is mapped to "" first.
    QCOMPARE(analysis.located >= 0 ? m_index->code(analysis.located).toString() : QString(), located);
}

void TestClassNumber::writtenAsTheTablesWriteIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The half-width separator is written full width and letters are upper-cased.
    QTest::newRow("separator and lower case") << "k825.2;e251-53"
                                              << "K825.2；E251-53";
    // The recommendation mark keeps its lower case even though the class letters are upper-cased.
    QTest::newRow("recommendation mark") << "G49a"
                                         << "G49a";
    QTest::newRow("full width, blanks") << " ＴＰ３１２ －４３ "
                                        << "TP312-43";
    QTest::newRow("Chinese quotes") << "TP312“2”"
                                    << "TP312\"2\"";
    // Text that is not understood is still folded to upper case as typed.
    QTest::newRow("not understood as typed, folded") << "tp9999x"
                                                     << "TP9999X";
}

void TestClassNumber::writtenAsTheTablesWriteIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QCOMPARE(classnumber::analyse(*m_index, typed).number, written);
}

void TestClassNumber::describedForTheNotesPane()
{
    const NumberAnalysis ranged = classnumber::analyse(*m_index, QStringLiteral("c832.65;K825.2=248"));
    const QStringList lines = classnumber::describe(*m_index, ranged);
    // The header echoes the number as written: the lower-case c becomes C and ';' becomes '；'.
    QCOMPARE(lines.first(), QStringLiteral("分类号 C832.65；K825.2=248 的分析："));
    // Each part with code, name and table; the candidate marked as one,
    // never on the line of the range class as a fact.
    QVERIFY(lines.contains(QStringLiteral("   C832   中国   主表")));
    // Part lines are indented by three blanks and candidate or alternative lines by six; a match
    // must be past index 0, the header.
    const qsizetype range =
        lines.indexOf(QRegularExpression(QStringLiteral("^   \\.65   在 C832\\.1/\\.7 各地区统计资料 的范围内.*")));
    QVERIFY2(range > 0, qPrintable(lines.join(u'\n')));
    // The candidate's name must not appear on the range line itself, only on the line after it.
    QVERIFY(!lines[range].contains(QStringLiteral("广东省")));
    QCOMPARE(lines[range + 1], QStringLiteral("      候选：65 广东省   三、中国地区表"));
    // Two readings: the second on a line of its own, with what it leaves over.
    const qsizetype period = lines.indexOf(QStringLiteral("   =248   古代   四、国际时代表（其后的“48”未能识别）"));
    QVERIFY2(period > 0, qPrintable(lines.join(u'\n')));
    // The second reading of =248 follows on its own line, after the one that leaves "48" unread.
    QCOMPARE(lines[period + 1], QStringLiteral("      或：明   五、中国时代表"));

    // A code the data does not hold: said so, with the nearest class, then
    // what decided the candidates; what is not understood, said so.
    const QStringList unlisted = classnumber::describe(
        *m_index, classnumber::analyse(*m_index, QStringLiteral("F127.51-54；TP311.12；TP312(99)")));
    const qsizetype f127 = unlisted.indexOf(QStringLiteral(
        "   .51   F127.51 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：F127 地方经济"));
    QVERIFY2(f127 > 0, qPrintable(unlisted.join(u'\n')));
    // The two lines after the unlisted code name the note that chose table 3, then the candidate
    // from it.
    QCOMPARE(unlisted.mid(f127 + 1, 2),
             (QStringList{"      “51”若是依表复分：据 F127 的注释“依中国地区表分”，以下候选取自表三",
                          "      候选：51 上海市   三、中国地区表"}));
    const qsizetype tp311 = unlisted.indexOf(
        QRegularExpression(QStringLiteral("^   2   TP311\\.12 不在本分类数据中.*TP311\\.1 程序设计$")));
    QVERIFY2(tp311 > 0, qPrintable(unlisted.join(u'\n')));
    // Without a note, the line says the candidates come from tables 2 to 5 and are only for
    // reference.
    QCOMPARE(unlisted[tp311 + 1],
             QStringLiteral("      “2”若是依表复分：数据中没有复分指示，以下候选取自表二至表五，仅供参考"));
    // What is not understood comes last.
    QCOMPARE(unlisted.last(), QStringLiteral("   未能识别：(99)"));
}

// A pasted text of tens of thousands of parts is read as far as a number
// goes, and the rest named as not read: the class located, the number kept
// whole as written.
void TestClassNumber::longTextsReadAsFarAsANumberGoes_data()
{
    QTest::addColumn<QString>("joiner");
    QTest::addColumn<int>("kind");
    QTest::newRow("plus") << "+" << int(NumberPart::Kind::Plus);
    QTest::newRow("colon") << ":" << int(NumberPart::Kind::Colon);
    QTest::newRow("separator") << "；" << int(NumberPart::Kind::Separator);
}

// The text grows by the joiner and a "B" while it stays within 32767 characters; with a
// one-character joiner that is 1 + 2×16383 = 32767 characters.
void TestClassNumber::longTextsReadAsFarAsANumberGoes()
{
    QFETCH(QString, joiner);
    QFETCH(int, kind);
    QString text = QStringLiteral("B");
    while (text.size() + joiner.size() + 1 <= 32767)
        text += joiner + u'B';
    const NumberAnalysis analysis = classnumber::analyse(*m_index, text);
    // parts[1] is the first joiner, so the kind checks that reading began before it stopped.
    QCOMPARE(int(analysis.parts[1].kind), kind);
    QCOMPARE(analysis.number, text);
    // More than 30000 characters left unread shows the analysis stopped early, which makes the
    // number not understood.
    QVERIFY(analysis.unread > 30000);
    QVERIFY(!analysis.understood());
    QCOMPARE(m_index->code(analysis.located), QStringLiteral("B"));
    const QStringList lines = classnumber::describe(*m_index, analysis);
    // The description stays bounded however long the input: under 300 lines, and a header under
    // 300 characters.
    QVERIFY(lines.size() < 300);
    QVERIFY(lines.first().size() < 300);
    QCOMPARE(lines.last(), QStringLiteral("   ……其后的 %1 个字符未作分析").arg(analysis.unread));

    // Open marks and long digit runs are read once too.
    for (const QString &tailText : {QString(16000, u'('), QString(16000, u'4')}) {
        // 16000 open parentheses or digits after a mark still leave TP312 as the first part and
        // the located class; only the result is checked, not the time taken.
        const NumberAnalysis marks = classnumber::analyse(*m_index, QStringLiteral("TP312-") + tailText);
        QCOMPARE(marks.parts.first().kind, NumberPart::Kind::Class);
        QCOMPARE(m_index->code(marks.located), QStringLiteral("TP312"));
    }
}

void TestClassNumber::continuations_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");

    // The mark being typed is offered itself, then its longer entries in code order.
    QTest::newRow("general subdivision") << "TP312-4"
                                         << QStringList{"TP312-4 教育与普及 — 一、总论复分表",
                                                        "TP312-41 教学法、教学参考书 — 一、总论复分表",
                                                        "TP312-43 教材、课本 — 一、总论复分表",
                                                        "TP312-44 习题、试题及题解 — 一、总论复分表",
                                                        "TP312-49 普及读物 — 一、总论复分表"};
    // The offered numbers close the parenthesis left open in the typed text.
    QTest::newRow("region, parenthesis open")
        << "F299.27(71"
        << QStringList{"F299.27(71) 北美洲 — 二、世界地区表", "F299.27(711) 加拿大 — 二、世界地区表",
                       "F299.27(712) 美国 — 二、世界地区表"};
    QTest::newRow("China into table 3") << "F299.27(26"
                                        << QStringList{"F299.27(26) 中南地区 — 三、中国地区表",
                                                       "F299.27(265) 广东省 — 三、中国地区表"};
    // Both period tables hold entries beginning with 2, so entries of table 4 and table 5 are
    // listed together.
    QTest::newRow("period of either table")
        << "K825.2=2"
        << QStringList{"K825.2=2 古代 — 四、国际时代表", "K825.2=2 古代（～1840年） — 五、中国时代表",
                       "K825.2=24 封建社会 — 五、中国时代表", "K825.2=248 明 — 五、中国时代表"};
    // Full-width input is offered back half width, continuing the last mark only.
    QTest::newRow("after a complete part, full width")
        << "ＴＰ３１２－４３（７１１" << QStringList{"TP312-43(711) 加拿大 — 二、世界地区表"};
    QTest::newRow("people, quote open") << "TP312\""
                                        << QStringList{"TP312\"1\" 人种 — 六、世界种族与民族表",
                                                       "TP312\"1\" 汉族 — 七、中国民族表",
                                                       "TP312\"2\" 中国民族 — 六、世界种族与民族表",
                                                       "TP312\"2\" 少数民族 — 七、中国民族表"};
    // A closed mark, a text with no mark, a number not understood, a mark with no class before it,
    // and a mark after a joiner all offer nothing.
    QTest::newRow("quote closed") << "TP312\"1\"" << QStringList{};
    QTest::newRow("no mark") << "TP312" << QStringList{};
    QTest::newRow("not understood before the mark") << "TP9999-4" << QStringList{};
    QTest::newRow("no class before the mark") << "-4" << QStringList{};
    QTest::newRow("after a joiner") << "F08:-4" << QStringList{};

    // Digits without a mark: within a range's span, candidates of 二 to 五;
    // after a class whose note names its table, that table's entries.
    QTest::newRow("inside a range's span")
        << "C832.6"
        << QStringList{"C832.6 大洋洲 — 二、世界地区表（候选）", "C832.6 中南地区 — 三、中国地区表（候选）",
                       "C832.6 现代（1919～1949年） — 五、中国时代表（候选）",
                       "C832.65 广东省 — 三、中国地区表（候选）"};
    // Lower case is folded, and the class's note limits the offers to table 3.
    QTest::newRow("after a class its note divides")
        << "f127.5" << QStringList{"F127.5 华东地区 — 三、中国地区表", "F127.51 上海市 — 三、中国地区表"};
    // With no digits typed, the table 3 entries are offered with shorter codes first: .3, .5, .6,
    // then .35, .51, .65.
    QTest::newRow("a class its note divides")
        << "F127" << QStringList{"F127.3 东北地区 — 三、中国地区表", "F127.5 华东地区 — 三、中国地区表",
                                 "F127.6 中南地区 — 三、中国地区表", "F127.35 黑龙江省 — 三、中国地区表",
                                 "F127.51 上海市 — 三、中国地区表",  "F127.65 广东省 — 三、中国地区表"};
    // F129.5 lies in no range span and F129 has no note, so nothing is offered.
    QTest::newRow("no note, no table") << "F129.5" << QStringList{};
}

void TestClassNumber::continuations()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    QStringList seen;
    for (const classnumber::Continuation &c : classnumber::continuations(*m_index, typed, 20))
        seen << c.number + u' ' + c.meaning;
    QCOMPARE(seen, offered);
    // The limit passed is a cap: asking for 2 never returns more.
    QVERIFY(classnumber::continuations(*m_index, typed, 2).size() <= 2);
}

// A number built with an entry of each table reads back as that entry.
void TestClassNumber::builtNumbersReadBack()
{
    for (int table = 1; table <= 8; ++table) {
        // An empty prefix lists every entry of the table; tables 1 to 8 must each have at least
        // one.
        const QList<int> entries = m_index->codesInTable(table, {});
        QVERIFY(!entries.isEmpty());
        for (const int row : entries) {
            const QString number =
                classnumber::withEntry(QStringLiteral("TP312"), table, m_index->code(row).toString());
            const NumberAnalysis analysis = classnumber::analyse(*m_index, number);
            // A built number must read as exactly the class and one mark part.
            QVERIFY2(analysis.parts.size() == 2, qPrintable(number));
            bool found = false;
            for (const NumberReading &r : analysis.parts[1].readings)
                found = found || (r.rest.isEmpty() && r.entries.last().row == row);
            QVERIFY2(found, qPrintable(number));
        }
    }
}

QTEST_MAIN(TestClassNumber)
#include "test_classnumber.moc"
