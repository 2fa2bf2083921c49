#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora::accessfile {

// The old program's data file: an Access (Jet 4.0) database holding the table
// B_C. Its rows are read through libmdb, with what libmdb does not check
// checked here: the format's version, the database password (libmdb never
// reads it), a file cut short (libmdb reads what it finds and ends as at a
// normal end), texts read from their stored bytes (libmdb turns characters
// outside the BMP into '?', reads NULL and an empty text alike, and cuts long
// memos at its bind size).

// Jet and ACE files begin with the same signature; the version byte tells them apart.
bool isAccessFile(const QByteArray &head);

// The database password stored in the header page of a Jet 4.0 file ("" when
// it has none); nullopt when the header is too short to hold one. Never
// printed or logged by the importer.
std::optional<QString> storedPassword(const QByteArray &file);

// One row of B_C as stored: a missing value (NULL) is nullopt, and an empty
// text is an empty string.
struct Row
{
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<int> level;
    std::optional<QString> notes;
    std::optional<QString> terms;
    std::optional<int> status;
    std::optional<QString> table;
    std::optional<QString> parentCode;
};

struct ReadOptions
{
    // The passwords a file may have besides none: the configured one, or the
    // one given with --password.
    QString password;
    // Told of the rows read so far and the rows the table holds.
    std::function<void(qint64 done, qint64 total)> progress;
};

// Every row of B_C in file order; false with *error set when the file is not a
// readable Jet 4.0 file with that table, has another password, or is cut short.
bool readClasses(const QByteArray &file, const ReadOptions &options, QList<Row> *rows, QString *error);

// The text of a Text or Memo value as stored: UCS-2 little-endian, or Jet's
// compressed form (FF FE, then runs of one byte a character switched with 00
// to runs of two). Exposed for the tests.
QString decodeText(const unsigned char *data, qsizetype size);

} // namespace velmora::accessfile
