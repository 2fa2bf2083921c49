#pragma once

#include "desk/desk.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

// The desk's records as files a team shares or a spreadsheet opens: the
// bookmarks as CSV or JSON (written and read back), the numbers given as CSV
// or .xlsx. Every file is UTF-8; a CSV file starts with a byte-order mark, for
// spreadsheets.
namespace deskfiles {

enum class Format { Csv, Json, Xlsx };
// By the file's extension (.json, .xlsx; anything else is CSV).
Format formatOf(const QString &file);
// A bookmarks file by what it holds: JSON when its first character other
// than a blank (after a byte-order mark) opens a list or an object, else CSV.
Format formatOfContent(const QByteArray &data);

// A cell as read back: the apostrophe that writing put before a cell a
// spreadsheet would run as a formula (csvtext::cell) is dropped.
QString plainCell(const QString &cell);
// The rows of a CSV text (quotes, doubled quotes, line breaks inside quotes;
// a byte-order mark at the start is passed over). maxRows >= 0: reading stops
// once one row more than that has been read.
QList<QStringList> csvRows(const QString &text, qsizetype maxRows = -1);

QByteArray bookmarksCsv(const QList<Bookmark> &marks);
QByteArray bookmarksJson(const QList<Bookmark> &marks);

// What reading a shared bookmarks file came to.
struct ReadBookmarks
{
    QList<Bookmark> marks;
    int skipped = 0; // rows without a usable code or table
    QString error;   // the file as a whole could not be read ("" when it could)
};
// A file larger than this, or with more bookmarks, is refused.
inline constexpr qint64 kMaxImportBytes = qint64(16) * 1024 * 1024;
inline constexpr int kMaxImportMarks = 20000;
// format: Csv or Json. CSV columns are found by the head row (the export's
// own heads, or code, name, path, note, table, added); without one they are
// taken in the export's order.
ReadBookmarks readBookmarks(const QByteArray &data, Format format);

// The numbers given: code, name, time.
QByteArray givenCsv(const QList<GivenNumber> &numbers);

// Writes the numbers as an .xlsx workbook (xlsxsheet: every cell a string,
// the whole file or nothing; a target that is no regular file refused).
bool writeGivenXlsx(const QString &file, const QList<GivenNumber> &numbers, QString *error);

} // namespace deskfiles

} // namespace velmora
