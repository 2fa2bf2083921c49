// The desk's records as files: bookmarks shared as CSV or JSON, the numbers
// given as CSV or a workbook.
#include "desk/deskfiles.h"

#include "base/csvtext.h"
#include "base/xlsxsheet.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cctype>

namespace velmora::deskfiles {

namespace {

// The value of the "kind" key written at the root of a bookmarks JSON file; reading never checks
// it.
const QString kJsonKind = QStringLiteral("velmora-bookmarks");
// The longest code a bookmark may have, counted in UTF-16 units as QString::size counts them.
constexpr qsizetype kMaxCodeLength = 100;

// The bookmark file's columns: the export's heads, and the plain names a
// file made by hand may use.
enum Column { Code, Name, Path, Note, Table, Added, ColumnCount };
// Both head lists are indexed by Column, so kHeads[Table] and kPlainHeads[Table] name the same
// column; their order is also the export's column order.
const QStringList kHeads{QStringLiteral("分类号"), QStringLiteral("类名"),   QStringLiteral("路径"),
                         QStringLiteral("附注"),   QStringLiteral("复分表"), QStringLiteral("加入时间")};
// These are also the JSON keys: each bookmark object is written and read under these names.
const QStringList kPlainHeads{QStringLiteral("code"), QStringLiteral("name"),  QStringLiteral("path"),
                              QStringLiteral("note"), QStringLiteral("table"), QStringLiteral("added")};

// The first characters that make a spreadsheet take a cell as a formula or as control text;
// plainCell drops an apostrophe only before one of these.
bool startsAsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
           || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

QString timeText(const QDateTime &at)
{
    // The time is moved to a fixed offset from UTC equal to its own, so the ISO text carries that
    // offset along with milliseconds.
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Accepts an empty key or ff1 to ff8: "ff3" passes, while "ff9", "ff" and "FF3" do not.
bool isTableKey(const QString &table)
{
    if (table.isEmpty())
        return true;
    return table.size() == 3 && table.startsWith(QLatin1String("ff")) && table[2] >= QLatin1Char('1')
           && table[2] <= QLatin1Char('8');
}

// A code as a class code may be: not empty, short, without control characters.
bool usableCode(const QString &code)
{
    if (code.isEmpty() || code.size() > kMaxCodeLength)
        return false;
    // Any control character, such as a tab or line break left inside a cell of a hand-made file,
    // makes the code unusable.
    for (const QChar c : code)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// A bookmark read from a file, or none (a row without a usable code or table).
std::optional<Bookmark> bookmarkOf(const QString &code, const QString &name, const QString &path, const QString &note,
                                   const QString &table, const QString &added)
{
    Bookmark b;
    // Only the code and table are trimmed, because they are what gets checked; name, path and note
    // keep their spaces.
    b.code = code.trimmed();
    b.table = table.trimmed();
    if (!usableCode(b.code) || !isTableKey(b.table))
        return std::nullopt;
    b.name = name;
    b.path = path;
    b.note = note;
    // An added time that is missing or not ISO text becomes the moment of reading, so every
    // bookmark kept has a valid time.
    b.added = QDateTime::fromString(added.trimmed(), Qt::ISODate);
    if (!b.added.isValid())
        b.added = QDateTime::currentDateTime();
    return b;
}

// The UTF-8 byte-order mark that editors and spreadsheets put first.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

QByteArrayView withoutMark(const QByteArray &data)
{
    // A view past the 3-byte mark, or over all of data when no mark leads; the view borrows data,
    // so data must outlive it.
    return data.startsWith(kUtf8Mark) ? QByteArrayView(data).sliced(3) : QByteArrayView(data);
}

} // namespace

Format formatOf(const QString &file)
{
    // Only the last suffix counts, and case is ignored: "marks.JSON" is Json, "a.tar.xlsx" is
    // Xlsx, and a name without a dot is Csv.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return Format::Json;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    return Format::Csv;
}

QString plainCell(const QString &cell)
{
    // For example "'=1+2" reads back as "=1+2" and "'-5" as "-5", while "'abc" and a lone "'" stay
    // as they are.
    return cell.size() > 1 && cell[0] == QLatin1Char('\'') && startsAsFormula(cell[1]) ? cell.mid(1) : cell;
}

Format formatOfContent(const QByteArray &data)
{
    const QByteArrayView text = withoutMark(data);
    qsizetype at = 0;
    // Blanks are judged byte by byte and the first other byte decides; data that is empty or all
    // blank counts as CSV.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at < text.size() && (text[at] == '[' || text[at] == '{') ? Format::Json : Format::Csv;
}

QList<QStringList> csvRows(const QString &text, qsizetype maxRows)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    // A leading U+FEFF, a byte-order mark that survived decoding, is skipped so it does not end up
    // in the first head cell.
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        // A blank line is no row.
        if (!(row.size() == 1 && row[0].isEmpty()))
            rows.append(row);
        row.clear();
    };
    // With maxRows set, the loop stops once rows holds maxRows + 1 rows: with maxRows 2 it stops
    // after the third row ends.
    for (; i < text.size() && (maxRows < 0 || rows.size() <= maxRows); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one literal quote, so "a""b" gives a"b; a
                // single quote closes the quoting, and any text after it still joins the cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && !cellStarted) {
            // A quote opens a quoted cell only as a cell's first character; a quote later in a
            // cell, as in ab"c, is kept as text.
            quoted = true;
            cellStarted = true;
        } else if (c == QLatin1Char(',')) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line break, as does a lone CR or LF. Line breaks inside quotes
            // were already kept in the cell by the branch above.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // Text that does not end in a line break still ends its last row, under the same row limit as
    // the loop.
    if ((cellStarted || !cell.isEmpty() || !row.isEmpty()) && (maxRows < 0 || rows.size() <= maxRows))
        endRow();
    return rows;
}

QByteArray bookmarksCsv(const QList<Bookmark> &marks)
{
    QList<QStringList> rows;
    QStringList head;
    for (const QString &h : kHeads)
        head << csvtext::cell(h);
    rows << head;
    // Every cell goes through csvtext::cell; the code column is written with csvtext::Cell::Code.
    for (const Bookmark &b : marks)
        rows << QStringList{csvtext::cell(b.code, csvtext::Cell::Code),
                            csvtext::cell(b.name),
                            csvtext::cell(b.path),
                            csvtext::cell(b.note),
                            csvtext::cell(b.table),
                            csvtext::cell(timeText(b.added))};
    return csvtext::document(rows);
}

QByteArray bookmarksJson(const QList<Bookmark> &marks)
{
    QJsonArray list;
    for (const Bookmark &b : marks)
        list.append(QJsonObject{{kPlainHeads[Code], b.code},
                                {kPlainHeads[Name], b.name},
                                {kPlainHeads[Path], b.path},
                                {kPlainHeads[Note], b.note},
                                {kPlainHeads[Table], b.table},
                                {kPlainHeads[Added], timeText(b.added)}});
    // The list sits under "bookmarks" beside a kind and a version; readBookmarks also accepts a
    // bare array.
    const QJsonObject root{
        {QStringLiteral("kind"), kJsonKind}, {QStringLiteral("version"), 1}, {QStringLiteral("bookmarks"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReadBookmarks readBookmarks(const QByteArray &data, Format format)
{
    ReadBookmarks out;
    // Size is checked before any parsing, so an oversized file is refused whatever its format.
    if (data.size() > kMaxImportBytes) {
        out.error = QStringLiteral("文件太大");
        return out;
    }
    // Each row either adds a bookmark or counts as skipped. Every whole-file error is raised
    // before any row is added.
    const auto add = [&out](std::optional<Bookmark> b) {
        if (b)
            out.marks.append(*b);
        else
            ++out.skipped;
    };

    if (format == Format::Json) {
        QJsonParseError parseError{};
        // A byte-order mark is no part of JSON, but editors write one.
        const QJsonDocument doc = QJsonDocument::fromJson(withoutMark(data).toByteArray(), &parseError);
        if (doc.isNull()) {
            out.error = QStringLiteral("不是有效的 JSON：") + parseError.errorString();
            return out;
        }
        // A root that is an array is the list itself; otherwise the object's "bookmarks" member is
        // taken, and the next check refuses a root where that member is missing or is not an
        // array.
        const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("bookmarks")).toArray();
        if (!doc.isArray() && !doc.object().value(QStringLiteral("bookmarks")).isArray()) {
            out.error = QStringLiteral("文件中没有书签列表");
            return out;
        }
        if (list.size() > kMaxImportMarks) {
            out.error = QStringLiteral("书签太多");
            return out;
        }
        for (const QJsonValue v : list) {
            // An entry that is not an object gives an empty object, hence an empty code, and is
            // counted as skipped; a field that is missing or is not a string reads as empty.
            const QJsonObject o = v.toObject();
            const auto field = [&o](Column c) { return o.value(kPlainHeads[c]).toString(); };
            add(bookmarkOf(field(Code), field(Name), field(Path), field(Note), field(Table), field(Added)));
        }
        return out;
    }

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(data);
    // Any invalid UTF-8 sequence refuses the whole file instead of reading it with replacement
    // characters.
    if (utf8.hasError()) {
        out.error = QStringLiteral("不是 UTF-8 编码的文本");
        return out;
    }
    // The head row, the most bookmarks taken, and one more: enough to refuse
    // a longer file without reading all of it.
    QList<QStringList> rows = csvRows(text, qsizetype(kMaxImportMarks) + 1);
    // The columns by the head row; without one, in the export's order.
    QList<int> at{Code, Name, Path, Note, Table, Added};
    if (!rows.isEmpty()) {
        // The first row counts as a head if it holds any one name from either list; columns it
        // does not name get -1 and read as empty.
        const QStringList head = rows.first();
        bool isHead = false;
        for (int c = 0; c < ColumnCount; ++c) {
            qsizetype found = head.indexOf(kHeads[c]);
            if (found < 0)
                found = head.indexOf(kPlainHeads[c]);
            if (found >= 0)
                isHead = true;
            at[c] = int(found);
        }
        // The search above overwrote at with -1s, so a file without a head is put back into the
        // export's order.
        if (isHead)
            rows.removeFirst();
        else
            at = {Code, Name, Path, Note, Table, Added};
    }
    // This counts data rows only, after the head is removed: 20000 pass and 20001 are refused.
    if (rows.size() > kMaxImportMarks) {
        out.error = QStringLiteral("书签太多");
        return out;
    }
    for (const QStringList &row : std::as_const(rows)) {
        // Cells pass through plainCell, which drops the apostrophe the export put before
        // formula-like text; a short row gives empty cells for the columns it lacks.
        const auto field = [&](Column c) { return at[c] >= 0 ? plainCell(row.value(at[c])) : QString(); };
        add(bookmarkOf(field(Code), field(Name), field(Path), field(Note), field(Table), field(Added)));
    }
    return out;
}

QByteArray givenCsv(const QList<GivenNumber> &numbers)
{
    // The head cells are fixed, and the time is written without an offset, unlike the bookmark
    // export.
    QList<QStringList> rows{{csvtext::cell(QStringLiteral("分类号")), csvtext::cell(QStringLiteral("类名")),
                             csvtext::cell(QStringLiteral("时间"))}};
    for (const GivenNumber &g : numbers)
        rows << QStringList{csvtext::cell(g.number, csvtext::Cell::Code), csvtext::cell(g.name),
                            csvtext::cell(g.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))};
    return csvtext::document(rows);
}

bool writeGivenXlsx(const QString &file, const QList<GivenNumber> &numbers, QString *error)
{
    QList<QStringList> rows;
    rows.reserve(numbers.size());
    for (const GivenNumber &g : numbers)
        rows << QStringList{g.number, g.name, g.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    // The sheet name comes first, then each column's head and its width in xlsxsheet's units.
    return xlsxsheet::write(
        file, QStringLiteral("分类号"),
        {{QStringLiteral("分类号"), 16}, {QStringLiteral("类名"), 48}, {QStringLiteral("时间"), 20}}, rows, error);
}

} // namespace velmora::deskfiles
