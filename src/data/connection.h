#pragma once

#include "recordset.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kel {

// An open, read-only connection to the class database.
//
// The connection string is parsed for its data source and password; the file is
// opened read-only, checked to be a class database, and its password verifier
// checked. Only reads of the class table are allowed on it. SQL texts are taken
// as the windows build them: "top N" is turned into a limit, len() is known, and
// text columns compare without regard to letter case.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    // Opens the database; throws DbError with a description the user can read.
    static std::shared_ptr<Connection> Open(const QString &connStr);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one SELECT and returns every row. Throws DbError.
    RowTable query(const QString &sql);
    // Runs one of the program's own SELECTs with its values bound in order to
    // its "?" parameters (a QString as text, an integer as an integer, a null
    // QVariant as null). The statement is prepared once per file handle and
    // kept. Throws DbError.
    RowTable select(const char *sql, const QVariantList &values = {});
    // The same, handing the rows to visit one at a time as UTF-8 cells.
    void forEachRow(const char *sql, const QVariantList &values, const std::function<void(const QByteArrayView *cells, int count)> &visit);
    // A connected record set over the result: it keeps this connection alive.
    RecordsetPtr OpenRecordset(const QString &sql);
    // Runs one SELECT and hands its rows to visit one at a time, each cell as
    // UTF-8 text (null reads as empty), without keeping them. Throws DbError.
    using RowVisitor = std::function<void(const QByteArrayView *cells, int count)>;
    void forEachRow(const QString &sql, const RowVisitor &visit);

    int ConnectionTimeout = 15; // seconds; kept for callers that set it
    const QString &dataSource() const { return m_dataSource; }

    // Closes the handle kept between connections (the next Open checks the file anew).
    static void releaseCachedHandles();

    // An open, checked SQLite handle; connections on the same unchanged file share one.
    struct Handle
    {
        sqlite3 *db = nullptr;
        // The program's statements, prepared on first use and kept with the handle.
        QHash<QByteArray, sqlite3_stmt *> statements;
        ~Handle();
    };
    // Shared by every connection on the same unchanged file; a changed or
    // replaced file gets a new one.
    std::shared_ptr<const Handle> handle() const { return m_handle; }

private:
    Connection() = default;
    struct StatementDeleter
    {
        void operator()(sqlite3_stmt *stmt) const;
    };
    using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    // One read-only statement from the text, as query() takes it. Throws DbError.
    StatementPtr prepareSelect(const QString &sql);
    // The kept statement for sql with values bound; reset when the guard goes.
    struct BoundStatement;
    sqlite3_stmt *preparedSelect(const char *sql);
    std::shared_ptr<Handle> m_handle;
    sqlite3 *m_db = nullptr;
    QString m_dataSource;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// One step of the program that runs several queries in a row, with nothing in
// between that waits for the user: while such a scope is open the data file is
// looked at once, by the first Open, and later Opens on the same connection
// string trust that look. Outside a scope every Open looks at the file.
class FileCheckScope
{
public:
    FileCheckScope();
    ~FileCheckScope();
    FileCheckScope(const FileCheckScope &) = delete;
    FileCheckScope &operator=(const FileCheckScope &) = delete;
};

// For measuring: called with every SQL text a connection is asked to run, as
// the caller built it, before it runs. An empty function stops the calls.
using StatementObserver = std::function<void(const QString &sql)>;
void setStatementObserver(StatementObserver observer);

} // namespace kel
