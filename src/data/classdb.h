#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace velmora {

// Layout of the class database file, shared by the data layer and the importer.
namespace classdb {

inline constexpr char kClassTable[] = "B_C";
inline constexpr char kVerifierTable[] = "kel_verifier";
// What the file holds, as (key, value) texts: see the keys below.
inline constexpr char kMetaTable[] = "kel_meta";
inline constexpr int kCodeMaxLength = 50;
// The layout of the file, kept in PRAGMA user_version. 2: the code's sort key
// b_c_csort beside it. 3: the sort key files a range class before the classes
// it spans, and b_c_ctable holds each class's table. A file of an earlier
// layout (user_version 0 declared the code with a collation of this program's
// own) is imported again.
inline constexpr int kSchemaVersion = 3;
inline constexpr char kSortKeyColumn[] = "b_c_csort";
inline constexpr char kTableColumn[] = "b_c_ctable";
// The longest name, note or subject-term text a file holds; the importer
// refuses longer ones, and the program reads no more of a text than this.
inline constexpr int kTextMaxLength = 4000;

// The keys of the metadata table, in the order the importer writes them.
namespace meta {
inline constexpr char kSchemaVersion[] = "schema_version";
inline constexpr char kEdition[] = "edition";
inline constexpr char kMainSource[] = "main_table_source";
inline constexpr char kMainLicence[] = "main_table_licence";
inline constexpr char kAuxiliarySource[] = "auxiliary_tables_source";
inline constexpr char kAuxiliaryPartial[] = "auxiliary_tables_partial"; // "yes" or "no"
inline constexpr char kRows[] = "rows";
inline constexpr char kMainRows[] = "rows_main";
// Followed by the table's digit: "rows_ff1" to "rows_ff8".
inline constexpr char kTableRowsPrefix[] = "rows_ff";
inline constexpr char kImportedAt[] = "imported_at"; // ISO 8601, UTC
inline constexpr char kImporterVersion[] = "importer_version";
} // namespace meta

// The auxiliary table a class belongs to, as b_c_ctable holds it: the table
// its b_c_cclass names ("ff1".."ff8"), else the one its parent code begins
// with, else "" (the main table).
QString tableOf(QStringView tableName, QStringView parentCode);

// Statements that create the empty class table, its indexes, the verifier and
// metadata tables, and mark the file with the schema version.
QString schemaSql();

// A salted, slow hash of the password; the file stores salt, iteration count and
// hash, never the password.
struct Verifier
{
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};
Verifier makeVerifier(const QString &password);
bool checkVerifier(const Verifier &verifier, const QString &password);
QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations);

} // namespace classdb

} // namespace velmora
