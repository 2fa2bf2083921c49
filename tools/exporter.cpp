/*
 * Reads a class database back out in three ways: readFileInfo reports its schema version and its
 * kel_meta entries in stored order, exportTsv rebuilds the importer's tab-separated text from the
 * B_C rows, and exportForSpreadsheets hands the store's class index to classexport. Both exports
 * refuse the target before opening the database, and catch any Error into the result's error text.
 * exportTsv can cut the rows to a branch by following parent codes downward, then writes the whole
 * text in one savefile::write call.
 */
#include "exporter.h"

#include "base/error.h"
#include "base/savefile.h"
#include "clc/classexport.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "data/apppaths.h"
#include "data/classdb.h"
#include "data/connection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <filesystem>
#include <optional>
#include <system_error>

namespace velmora {

namespace {

// Every column is kept as the text read from the database, so level and status pass through to the
// output unparsed.
struct Row
{
    QString code, name, level, parentCode, status, table, notes, terms;
};

// The opposite of the importer's unescaping: a line break, a tab and a
// backslash in a free-text column.
QString escaped(const QString &text)
{
    // Each character is handled once, so a stored backslash followed by n becomes \\n and the
    // importer reads it back as those two characters, not as a line break.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

// Only the exact lower-case names ff1 to ff8 count; "FF1" or "ff9" is the main table.
bool isAuxiliaryTable(const QString &table)
{
    return table.size() == 3 && table.startsWith(QLatin1String("ff")) && table[2] >= QLatin1Char('1')
           && table[2] <= QLatin1Char('8');
}

// The key its subclasses name as their parent code.
QString keyOf(const Row &row)
{
    // The importer stores an auxiliary class's children with the table name before the parent's
    // code. For example, a row of table ff3 with code A1 keys as "ff3a1", and a main-table row A1
    // keys as "a1".
    return (isAuxiliaryTable(row.table) ? row.table + row.code : row.code).toCaseFolded();
}

// The rows of the branch, in the file's order: the classes the code names and
// everything below them.
QList<Row> branchOf(const QList<Row> &rows, const QString &branch)
{
    // The branch is matched case-folded. "A1" picks A1 in every table, while "ff3A1" picks only
    // ff3's A1.
    const QString wanted = branch.toCaseFolded();
    QHash<QString, QList<qsizetype>> children;
    for (qsizetype i = 0; i < rows.size(); ++i)
        children[rows[i].parentCode.toCaseFolded()].append(i);
    QSet<qsizetype> taken;
    QList<qsizetype> todo;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].code.toCaseFolded() == wanted || keyOf(rows[i]) == wanted)
            todo.append(i);
    // The search is depth-first over indices. The taken set both stops loops and keeps a row
    // reached twice from being output twice.
    while (!todo.isEmpty()) {
        const qsizetype i = todo.takeLast();
        if (taken.contains(i))
            continue; // a parent chain that loops
        taken.insert(i);
        todo += children.value(keyOf(rows[i]));
    }
    QList<Row> out;
    // Collecting by a scan of the indices keeps the file's order, not the order of the search.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (taken.contains(i))
            out.append(rows[i]);
    return out;
}

bool sameFile(const QString &a, const QString &b)
{
    std::error_code ec;
    // With an error_code this returns false instead of throwing when either path is missing, so an
    // output that does not exist yet never counts as the database.
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), ec);
}

// Why output may not be written: the database itself, or no regular file.
QString targetRefusal(const QString &database, const QString &output)
{
    if (sameFile(database, output))
        return QStringLiteral("'%1' is the class database itself").arg(output);
    // Any answer from savefile::refusal is reported with this fixed wording; its own text is
    // dropped.
    if (!savefile::refusal(output).isEmpty())
        return QStringLiteral("cannot write '%1': not a regular file").arg(output);
    return {};
}

} // namespace

FileInfo readFileInfo(const QString &database, const QString &password)
{
    FileInfo info;
    try {
        const ConnectionPtr connection = Connection::open(DataSource{database, password});
        info.schemaVersion = connection->handle()->schemaVersion;
        // ORDER BY rowid gives the entries in the order the importer inserted them.
        const RowTable meta = connection->select("SELECT key, value FROM kel_meta ORDER BY rowid");
        for (int r = 0; r < meta.rowCount(); ++r)
            info.entries.append({meta.at(r, 0).toString(), meta.at(r, 1).toString()});
        info.ok = true;
    } catch (const Error &e) {
        info.error = e.description();
    }
    return info;
}

ExportResult exportTsv(const QString &database, const QString &output, const QString &password, const QString &branch)
{
    ExportResult result;
    // An empty error means the target may be written. This check comes first, so nothing is read
    // for a target that would be refused.
    result.error = targetRefusal(database, output);
    if (!result.error.isEmpty())
        return result;
    QList<Row> rows;
    QHash<QString, QString> meta;
    try {
        const ConnectionPtr connection = Connection::open(DataSource{database, password});
        connection->forEachRow(
            "SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_fcode, b_c_csta, b_c_cclass, b_c_ctex, "
            "b_c_ctit FROM B_C ORDER BY rowid",
            {}, [&](const QByteArrayView *cells, int) {
                auto text = [&](int i) { return QString::fromUtf8(cells[i]); };
                rows.append(Row{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)});
            });
        // The entries go into a hash because they are only looked up by key below.
        const RowTable table = connection->select("SELECT key, value FROM kel_meta");
        for (int r = 0; r < table.rowCount(); ++r)
            meta.insert(table.at(r, 0).toString(), table.at(r, 1).toString());
    } catch (const Error &e) {
        result.error = e.description();
        return result;
    }
    if (!branch.isEmpty()) {
        rows = branchOf(rows, branch);
        if (rows.isEmpty()) {
            result.error = QStringLiteral("no class with the code '%1' in '%2'").arg(branch, database);
            return result;
        }
    }

    QString text;
    // Every header line starts with '#', which the importer skips, so the export imports again as
    // it stands.
    text += QStringLiteral("# Classes of %1%2, exported by kelimport %3 on %4.\n")
                .arg(QFileInfo(database).fileName(),
                     branch.isEmpty() ? QString() : QStringLiteral(" from %1 down").arg(branch),
                     QStringLiteral(VELMORA_VERSION), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    const QString source = meta.value(QLatin1String(classdb::meta::kMainSource));
    if (!source.isEmpty()) {
        const QString licence = meta.value(QLatin1String(classdb::meta::kMainLicence));
        text += QStringLiteral("# main table: %1%2\n")
                    .arg(source, licence.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(licence));
    }
    // The mark the importer reads: the auxiliary tables stay marked as partial.
    if (meta.value(QLatin1String(classdb::meta::kAuxiliaryPartial)) == QLatin1String("yes"))
        text += QStringLiteral("# auxiliary tables: partial\n");
    text += QStringLiteral("# code\tname\tlevel\tparent code\tstatus\ttable\tnotes\tsubject terms\n");
    for (const Row &row : std::as_const(rows)) {
        // Code, level, parent code, status and table go out unescaped, because the importer trims
        // them and never unescapes them.
        text += QStringList{row.code,   escaped(row.name), row.level,          row.parentCode,
                            row.status, row.table,         escaped(row.notes), escaped(row.terms)}
                    .join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }

    QString why;
    if (!savefile::write(output, text.toUtf8(), &why)) {
        result.error = QStringLiteral("cannot write '%1': %2").arg(output, why);
        return result;
    }
    // The count is taken after the branch cut, so it matches the lines written.
    result.rows = int(rows.size());
    result.ok = true;
    return result;
}

ExportResult exportForSpreadsheets(const QString &database, const QString &output, const QString &password,
                                   const QString &branch)
{
    ExportResult result;
    result.error = targetRefusal(database, output);
    if (!result.error.isEmpty())
        return result;
    try {
        const ClassStore store(database, password);
        std::optional<Error> failure;
        // A null index with no failure set still gets a message naming the database.
        const std::shared_ptr<const ClassIndex> index = store.index().current(&failure);
        if (!index) {
            result.error = failure ? failure->description() : QStringLiteral("cannot read '%1'").arg(database);
            return result;
        }
        QList<int> rows;
        if (branch.isEmpty()) {
            rows.reserve(index->count());
            for (int r = 0; r < index->count(); ++r)
                rows.append(r);
        } else {
            // The code as the tree keys it, as written or in capitals.
            rows = classexport::branch(*index, branch.trimmed());
            // A branch that matches nothing as written is tried once more in capitals before it is
            // refused.
            if (rows.isEmpty())
                rows = classexport::branch(*index, branch.trimmed().toUpper());
            if (rows.isEmpty()) {
                result.error = QStringLiteral("no class '%1' in %2").arg(branch, database);
                return result;
            }
        }
        QString why;
        if (!classexport::write(output, *index, rows, &why)) {
            result.error = QStringLiteral("cannot write '%1': %2").arg(output, why);
            return result;
        }
        // The count is the number of index rows passed to classexport::write, whole file or
        // branch.
        result.rows = int(rows.size());
    } catch (const Error &e) {
        result.error = e.description();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace velmora
