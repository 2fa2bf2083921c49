#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// Builds a class database file (kel.dat) from the classification's source data.
//
// Three kinds of input are read, told apart by their content:
//  - a JSON tree: an array of {"code", "name", "children": [...]} nodes. The level
//    is the depth (top = 1), the parent code the parent's code ("" at the top),
//    the table 'baseclass'. Codes in square brackets (alternate classes) and in
//    braces (withdrawn classes) are kept as printed, with status 0; all others
//    have status 1.
//  - tab-separated UTF-8 text, one class a line, columns: code, name, level,
//    parent code, status, table, notes, subject terms. Lines starting with '#'
//    and blank lines are skipped; notes and subject terms may be left off. In
//    name, notes and subject terms "\n", "\t" and "\\" stand for a line break, a
//    tab and a backslash. Main-table classes of level 1 have an empty parent
//    code. A class of auxiliary table N has the table "ffN"; at its first level
//    (level 1) its parent code is "ffN", deeper down "ffN" followed by its
//    parent's code (class "31" below class "3" of table 2: "ff23").
//
//  - the old program's data file, an Access (Jet 4.0) database (accessfile.h)
//    with the table B_C of the columns b_c_ccod, b_c_cnam, b_c_clay, b_c_ctex,
//    b_c_ctit (these two may be missing), b_c_csta, b_c_cclass, b_c_fcode. Its
//    auxiliary classes are placed in their tables by b_c_cclass where it names
//    one ("ff1" to "ff8"), else by their parent codes: "ffN" at the top of table
//    N, "ffN" and a code (as Velmora stores them), or, as the old program stored
//    them, the parent's own code, looked up one level up; a parent code that
//    stands in several tables there is refused. A NULL note or subject-term
//    text is stored as NULL, an empty one as empty. The file's database
//    password must be none or ImportOptions::accessPassword.
//
// A comment line "# auxiliary tables: partial" in tab-separated text marks its
// auxiliary-table rows as a partial selection; the summary then says so.
//
// A level should be its parent's level plus one; a row where it is not is kept
// as given with a warning naming its line (refused with ImportOptions::strict).
// Rows are kept exactly as the source gives them, duplicates included, except
// what the browser cannot show:
// a code used twice at level 1 of one table, or two there that differ only in
// letter case ("A", "a"), a code that is the key of one of the tree's own
// nodes ("BaseClass", "ffclass", "ff1" to "ff8"), a main-table code that reads
// as an auxiliary class's key ("ff12": class "2" of table ff1), a main-table
// code of level 1 that reads as a number, control or invisible characters
// (U+200B, U+202E, U+2028, ...) in a code, a code that begins or ends with a
// blank (JSON; tab-separated codes are trimmed), lone surrogates, and a name,
// note or subject-term text longer than 4,000 characters are refused, naming
// the line or the JSON node path.
//
// The file also records what it holds (classdb::kMetaTable): the schema
// version, the sources of the main and the auxiliary tables, the rows of each
// table, the import's date and the importer's version.
//
// The file is written anew: it appears complete under its name or not at all.
// The output is either missing or a regular file other than the input;
// anything else is refused.

struct ImportResult
{
    bool ok = false;
    QString error;   // what went wrong, naming the line or the node path
    QString summary; // rows, classes per level, not in use, repeated codes
    int rows = 0;
    QMap<int, int> perLevel;
    int notInUse = 0;              // rows whose status is not 1
    int duplicateCodes = 0;        // codes that occur on more than one row
    int auxiliaryRows = 0;         // rows of the tables ff1 to ff8
    bool auxiliaryPartial = false; // a source marked its auxiliary tables as partial
    int levelAnomalies = 0;        // rows kept although their level is not their parent's plus one
    QStringList warnings;          // one per such row, naming its file and line
};

struct ImportOptions
{
    // Refuse a file with a row whose level is not its parent's plus one,
    // rather than keep the row as given with a warning.
    bool strict = false;
    // A larger input file is refused before it is read: the whole
    // classification takes a few megabytes, and reading one takes several
    // times its size in memory.
    static constexpr qint64 kDefaultMaxInputBytes = qint64(64) * 1024 * 1024;
    qint64 maxInputBytes = kDefaultMaxInputBytes;
    // What the file's metadata says of the main table: where it comes from (by
    // default the input file's name) and under which licence.
    QString mainSource;
    QString mainLicence;
    // The database password an Access input may have (besides none).
    QString accessPassword;
    // Told of the rows of an Access input read so far and the rows its table holds.
    std::function<void(qint64 done, qint64 total)> progress;
};

// One row of the class table.
struct ImportRow
{
    QString code;
    QString name;
    int level = 0;
    QString parentCode;
    int status = 1;
    QString table;
    QString notes;
    QString terms;
    // Null notes or terms are stored as NULL rather than as empty text (an
    // Access source tells the two apart; text sources have no NULL).
    bool keepsNull = false;
};

// Reads a .json file as a JSON tree and any other file as tab-separated text.
ImportResult importFile(const QString &input, const QString &output, const QString &password,
                        const ImportOptions &options = {});
// The classes of input together with the auxiliary-table rows (tables ff1 to
// ff8) of each of auxiliaryInputs; the other rows of those are left out.
ImportResult importFiles(const QString &input, const QStringList &auxiliaryInputs, const QString &output,
                         const QString &password, const ImportOptions &options = {});
ImportResult importTsvText(const QString &tsvText, const QString &output, const QString &password,
                           const ImportOptions &options = {});
ImportResult importJsonText(const QByteArray &json, const QString &output, const QString &password);

// On SIGINT, SIGTERM or SIGHUP the temporary file of an import under way is
// removed and the process ends by the signal. (After SIGKILL the next import
// into the same directory removes it.)
void removeTempFileOnSignals();

// The rows of a source, checked; false with *error set on bad input.
bool parseTsvText(const QString &tsvText, QList<ImportRow> *rows, QString *error, const ImportOptions &options = {},
                  QStringList *warnings = nullptr);
bool parseJsonText(const QByteArray &json, QList<ImportRow> *rows, QString *error);

} // namespace velmora
