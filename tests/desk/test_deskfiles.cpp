// The desk's files: CSV cells a spreadsheet takes as text, bookmarks that read
// back as they were written, files made by hand or by others, and a workbook
// whose codes are strings (the targets a workbook refuses: test_xlsxsheet).
#include "base/csvtext.h"
#include "desk/deskfiles.h"

#include "xlsxread.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::deskfiles;

namespace {

QList<Bookmark> sampleMarks()
{
    // The +08:00 offset only matters as an instant: compareMarks compares seconds since the epoch,
    // so a time read back in another zone still matches.
    const QDateTime added = QDateTime::fromString(QStringLiteral("2024-03-05T09:08:07+08:00"), Qt::ISODate);
    return {
        {0, "K248", "明朝（1368～1644年）", "K 历史 › K2 中国史 › K248 明朝", "", "", added},
        {0, "-43", "中学", "", "=HYPERLINK(\"http://x\")", "ff1", added},
        {0, "I247.5", "新体长篇、中篇小说", "I › I2", "附注, 有逗号\n和换行 \"引号\"", "", added},
        {0, "+1", "@人名", "\t缩进", "'撇号开头", "ff2", added},
    };
}

// Fields are compared one by one rather than as whole structs: the leading field is left out, and
// times count only to the second and regardless of zone.
void compareMarks(const QList<Bookmark> &got, const QList<Bookmark> &want)
{
    // The size is compared first, so a short list makes QCOMPARE return before got[i] could index
    // past its end.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        QCOMPARE(got[i].code, want[i].code);
        QCOMPARE(got[i].name, want[i].name);
        QCOMPARE(got[i].path, want[i].path);
        QCOMPARE(got[i].note, want[i].note);
        QCOMPARE(got[i].table, want[i].table);
        QCOMPARE(got[i].added.toSecsSinceEpoch(), want[i].added.toSecsSinceEpoch());
    }
}

} // namespace

class TestDeskFiles : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadBack_data();
    void cellsReadBack();
    void bookmarksReadBackAsWritten_data();
    void bookmarksReadBackAsWritten();
    void filesMadeElsewhere_data();
    void filesMadeElsewhere();
    void workbookHoldsCodesAsStrings();
    void formatByContent_data();
    void formatByContent();
    void longFileRefusedEarly();
};

// The same texts "=1+1" and "-43" appear once as code cells and once as plain text, so both paths
// of csvtext::cell run on the texts that tell them apart.
void TestDeskFiles::cellsReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("code");
    QTest::newRow("plain code") << "TP312" << true;
    QTest::newRow("auxiliary code") << "-43" << true;
    QTest::newRow("formula") << "=1+1" << false;
    QTest::newRow("formula in the code column") << "=1+1" << true;
    QTest::newRow("plus") << "+86" << false;
    QTest::newRow("at") << "@SUM(A1)" << false;
    QTest::newRow("tab") << "\tx" << false;
    QTest::newRow("carriage return") << "\rx" << false;
    QTest::newRow("minus text") << "-43" << false;
    QTest::newRow("apostrophe") << "'a" << false;
    QTest::newRow("comma") << "a,b" << false;
    QTest::newRow("quotes") << "say \"hi\"" << false;
    QTest::newRow("formula with quotes") << "=\"a\"" << false;
    QTest::newRow("line break") << "一\n二" << false;
}

// One cell is written, a second cell "x" and a CRLF are added, and the line is parsed back;
// plainCell then removes whatever guard the writer added, and the result must be the original
// text.
void TestDeskFiles::cellsReadBack()
{
    QFETCH(QString, text);
    QFETCH(bool, code);
    const QString cell = csvtext::cell(text, code ? csvtext::Cell::Code : csvtext::Cell::Text);
    // The trailing ",x" catches quoting that leaks: an unclosed quote would swallow "x" into one
    // cell, and an unquoted comma such as "a,b" would give three cells instead of two.
    const QList<QStringList> rows = csvRows(cell + QStringLiteral(",x\r\n"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].size(), 2);
    // The comparison is made after plainCell, since the written cell may carry quotes or a guard
    // prefix; the test asks only that reading undoes writing.
    QCOMPARE(plainCell(rows[0][0]), text);
}

// The format enum travels as an int column and is cast back with Format(format) in the test.
void TestDeskFiles::bookmarksReadBackAsWritten_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("CSV") << int(Format::Csv);
    QTest::newRow("JSON") << int(Format::Json);
}

void TestDeskFiles::bookmarksReadBackAsWritten()
{
    QFETCH(int, format);
    const QList<Bookmark> marks = sampleMarks();
    const QByteArray data = Format(format) == Format::Csv ? bookmarksCsv(marks) : bookmarksJson(marks);
    if (Format(format) == Format::Csv) {
        // The byte-order mark is checked on the raw bytes, before the text decoded from them is
        // split into rows.
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        // No cell of it starts as a formula, but a code of the first table.
        for (const QStringList &row : csvRows(QString::fromUtf8(data)))
            for (const QString &cell : row)
                QVERIFY2(cell.isEmpty() || cell == QLatin1String("-43")
                             || !QStringLiteral("=+-@\t\r").contains(cell[0]),
                         qPrintable(cell));
    }
    // The file is read with the format it was written in, not by detection; formatByContent covers
    // detection.
    const ReadBookmarks read = readBookmarks(data, Format(format));
    QCOMPARE(read.error, QString());
    QCOMPARE(read.skipped, 0);
    compareMarks(read.marks, marks);
}

// Each row is a file the program did not write: the codes expected in order, how many data rows
// are skipped, and whether the whole file is refused with an error.
void TestDeskFiles::filesMadeElsewhere_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<bool>("refused");
    const int csv = int(Format::Csv), json = int(Format::Json);

    // The first row names no column, so K248 is read as data; a row with four cells is read by
    // position, code first.
    QTest::newRow("CSV without a head row")
        << QByteArray("K248,明朝\nTP312,程序语言,,附注\n") << csv << QStringList{"K248", "TP312"} << 0 << false;
    // Heads are matched by name, so with "note,table,code" the code comes from the third cell; an
    // empty table is accepted.
    QTest::newRow("CSV heads in another order") << QByteArray("note,table,code\r\n备注,ff1,-43\r\n,,H316\r\n") << csv
                                                << QStringList{"-43", "H316"} << 0 << false;
    // The row with an empty code and the row with table ff9 are skipped (2); K24 with an empty
    // table is kept.
    QTest::newRow("CSV rows without a usable code or table")
        << QByteArray("分类号,类名,路径,附注,复分表\n,无号\nK248,明朝,,,ff9\nK24,明清,,,\n") << csv
        << QStringList{"K24"} << 2 << false;
    // Tables ff1 to ff8 are each accepted, and the repeated code "1" is kept twice: duplicates are
    // not merged.
    QTest::newRow("CSV a class of each table")
        << QByteArray("code,table\nK248,\n-43,ff1\n712,ff2\n65,ff3\n5,ff4\n248,ff5\n1,ff6\n2,ff7\n1,ff8\n") << csv
        << QStringList{"K248", "-43", "712", "65", "5", "248", "1", "2", "1"} << 0 << false;
    // ff0, ff10 and a bare "ff" are each skipped, giving 3; only the ff8 row passes.
    QTest::newRow("CSV tables outside 一 to 八")
        << QByteArray("code,table\n1,ff0\n1,ff10\n1,ff\n2,ff8\n") << csv << QStringList{"2"} << 3 << false;
    // Bytes that are not valid UTF-8 refuse the file as a whole instead of skipping a row, so
    // skipped stays 0.
    QTest::newRow("CSV not UTF-8") << QByteArray("K248,\xC3\xF7\xB3\xAF\xFF\n") << csv << QStringList() << 0 << true;
    // A bare top-level array is read like the "bookmarks" list of an object, and missing note or
    // table members are allowed.
    QTest::newRow("JSON bare list") << QByteArray(R"([{"code":"K248","note":"n"},{"code":"H316","table":"ff3"}])")
                                    << json << QStringList{"K248", "H316"} << 0 << false;
    // A numeric code is skipped rather than turned into text, leaving only K248.
    QTest::newRow("JSON code not a text")
        << QByteArray(R"({"bookmarks":[{"code":248},{"code":"K248"}]})") << json << QStringList{"K248"} << 1 << false;
    QTest::newRow("JSON without bookmarks") << QByteArray(R"({"kind":"other"})") << json << QStringList() << 0 << true;
    QTest::newRow("JSON broken") << QByteArray(R"([{"code":"K248")") << json << QStringList() << 0 << true;
    // The JSON escapes put a NUL and a tab inside the codes; both rows are skipped but the file is
    // not refused.
    QTest::newRow("code with a control character")
        << QByteArray("[{\"code\":\"K2\\u000048\"},{\"code\":\"K2\\t48\"}]") << json << QStringList() << 2 << false;
}

// A file counts as refused exactly when error is non-empty; a refused file must also yield no
// codes and no skipped rows.
void TestDeskFiles::filesMadeElsewhere()
{
    QFETCH(QByteArray, data);
    QFETCH(int, format);
    QFETCH(QStringList, codes);
    QFETCH(int, skipped);
    QFETCH(bool, refused);
    const ReadBookmarks read = readBookmarks(data, Format(format));
    QCOMPARE(!read.error.isEmpty(), refused);
    QStringList got;
    for (const Bookmark &b : read.marks)
        got << b.code;
    QCOMPARE(got, codes);
    QCOMPARE(read.skipped, skipped);
}

// What a bookmarks file holds decides how it is read: a byte-order mark
// and blanks before a JSON list or object do not make it CSV.
void TestDeskFiles::formatByContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("codes");
    const int csv = int(Format::Csv), json = int(Format::Json);
    const QByteArray list = R"([{"code":"K248"}])";
    QTest::newRow("JSON") << list << json << QStringList{"K248"};
    // Only the byte-order mark stands before "[", and the content still reads as JSON.
    QTest::newRow("JSON after a byte-order mark") << QByteArray("\xEF\xBB\xBF") + list << json << QStringList{"K248"};
    QTest::newRow("JSON object after a mark and blanks")
        << QByteArray("\xEF\xBB\xBF \r\n{\"bookmarks\":[{\"code\":\"H316\"}]}") << json << QStringList{"H316"};
    // With the mark followed by a Chinese head row the content is CSV, and the head row itself
    // does not become a bookmark.
    QTest::newRow("CSV after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF分类号,类名\nK248,明朝\n") << csv << QStringList{"K248"};
}

// Detection is checked, then the data is read with the detected format, so a wrong guess would
// also show as wrong codes.
void TestDeskFiles::formatByContent()
{
    QFETCH(QByteArray, data);
    QFETCH(int, format);
    QFETCH(QStringList, codes);
    QCOMPARE(int(formatOfContent(data)), format);
    QStringList got;
    for (const Bookmark &b : readBookmarks(data, formatOfContent(data)).marks)
        got << b.code;
    QCOMPARE(got, codes);
}

// A file of millions of rows is refused without reading them all: the
// rows are read only one past the limit.
void TestDeskFiles::longFileRefusedEarly()
{
    // The file is filled with "K248" rows without passing kMaxImportBytes, so the refusal below
    // comes from the number of rows, not the size.
    QByteArray data("code\n");
    const QByteArray row("K248\n");
    data.reserve(kMaxImportBytes);
    while (data.size() + row.size() <= kMaxImportBytes)
        data += row;
    const ReadBookmarks read = readBookmarks(data, Format::Csv);
    QCOMPARE(read.error, QStringLiteral("书签太多"));
    // csvRows given a limit of 10 stops at 11 rows, one past the limit, which is enough to tell
    // that the file is too long.
    QCOMPARE(csvRows(QString::fromUtf8(data), 10).size(), 11);

    // At the limit itself, every row is taken.
    QByteArray atLimit("code\n");
    // The codes K0, K1, … are all different, exactly kMaxImportMarks of them after the head row.
    for (int i = 0; i < kMaxImportMarks; ++i)
        atLimit += "K" + QByteArray::number(i) + '\n';
    const ReadBookmarks whole = readBookmarks(atLimit, Format::Csv);
    QCOMPARE(whole.error, QString());
    // The head row is not counted: kMaxImportMarks data rows give exactly kMaxImportMarks marks.
    QCOMPARE(whole.marks.size(), kMaxImportMarks);
}

// Codes that look like numbers, a negative number or a formula are written to a workbook and read
// back as text, and no temporary file may remain next to it.
void TestDeskFiles::workbookHoldsCodesAsStrings()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("今日给号.xlsx"));
    // The time has no zone, so it is local and must come back as the same wall-clock text in
    // column 2.
    const QDateTime at = QDateTime::fromString(QStringLiteral("2024-03-05T09:08:07"), Qt::ISODate);
    QString error;
    QVERIFY2(
        writeGivenXlsx(file, {{0, "-43", "中学", at}, {0, "1", "=SUM(A1)", at}, {0, "TP312", "程序语言", at}}, &error),
        qPrintable(error));
    // Nothing left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"今日给号.xlsx"});

    const xlsxread::Sheet sheet = xlsxread::read(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // rows.value(0) is used rather than rows[0], so an empty sheet fails the comparison instead of
    // indexing out of range.
    QCOMPARE(sheet.rows.value(0).size(), 3);
    QCOMPARE(sheet.rows[0][0].text, QStringLiteral("分类号"));
    QCOMPARE(sheet.column(0), QStringList({"-43", "1", "TP312"}));
    QCOMPARE(sheet.column(1), QStringList({"中学", "=SUM(A1)", "程序语言"}));
    // column() gives the three data rows below the head row; with the head row that makes 4 rows
    // of 3 cells, the 12 string cells counted below.
    QCOMPARE(sheet.column(2), QStringList(3, QStringLiteral("2024-03-05 09:08:07")));
    // Every cell a string: no number, no formula.
    QCOMPARE(sheet.count(xlsxread::Cell::String), 12);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDeskFiles)

#include "test_deskfiles.moc"
