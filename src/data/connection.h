#pragma once

#include "apppaths.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class QThread;

namespace velmora {

class DataSession;
class VerifiedPasswords;

// For measuring: called with every SQL text a connection is asked to run and
// the values bound to it, before it runs.
using StatementObserver = std::function<void(const QString &sql, const QVariantList &values)>;

// The rows of one query result: column names and the cells, row by row.
struct RowTable
{
    QStringList names;
    QList<QVariant> cells; // row-major, names.size() cells per row
    int rowCount() const { return names.isEmpty() ? 0 : int(cells.size() / names.size()); }
    int columnCount() const { return int(names.size()); }
    const QVariant &at(int row, int col) const { return cells[row * names.size() + col]; }
};

// One row of a running statement, read column by column.
class RowReader
{
public:
    explicit RowReader(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    bool isNull(int col) const;
    // The value as text (a number as its digits; null as ""), no longer than
    // the longest text the program reads.
    QString text(int col) const;
    // The value's UTF-8 text as the engine holds it, valid until the next row
    // (null reads as empty): to look at a short text without making a QString.
    QByteArrayView bytes(int col) const;
    // The value as a number: a text after trimming blanks; 0 for anything that
    // is no number or does not fit.
    int integer(int col) const;

private:
    sqlite3_stmt *m_stmt;
};

// An open, read-only connection to the class database.
//
// The file is opened read-only, checked to be a class database, and its
// password verifier checked. Only reads of the class table are allowed on it;
// len() is known, and text columns compare without regard to letter case.
class Connection
{
public:
    // Opens the session's data source, on the handle the session keeps while
    // the file is unchanged; throws Error with a description the user can
    // read. Runs on the session's thread only: anywhere else it is refused
    // (an assertion, and a warning and an Error where assertions are off).
    static std::shared_ptr<Connection> open(DataSession &session);
    // Opens source once, on a session of its own that is gone after this
    // open (a tool's one look, a check). Throws Error.
    static std::shared_ptr<Connection> open(const DataSource &source);
    // The same, on a handle of its own that no other connection shares, so
    // that another thread may read with it. A session's verified passwords,
    // when given, spare it the slow check. Its statements are not reported to
    // a statement observer. Throws Error.
    static std::shared_ptr<Connection> openApart(const DataSource &source,
                                                 const std::shared_ptr<VerifiedPasswords> &verified = {});
    // What identifies the file as it is now (device, inode, size and times):
    // a changed or replaced file gives another stamp. Empty when the file
    // cannot be looked at.
    static QByteArray fileStamp(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one SELECT with its values bound in order to its "?" parameters (a
    // QString as text, an integer as an integer, a null QVariant as null) and
    // returns every row. A statement is prepared once per file handle and kept
    // for the next call. Throws Error.
    RowTable select(const QByteArray &sql, const QVariantList &values = {});
    // The same, handing the rows to visit one at a time, each cell as UTF-8
    // text (null reads as empty) no longer than the longest text the program
    // reads, without keeping them.
    using RowVisitor = std::function<void(const QByteArrayView *cells, int count)>;
    void forEachRow(const QByteArray &sql, const QVariantList &values, const RowVisitor &visit);

    // The same, handing each row to visit as it is read, to be taken apart
    // column by column without an intermediate copy.
    void readRows(const QByteArray &sql, const QVariantList &values,
                  const std::function<void(const RowReader &)> &visit);

    const QString &dataSource() const { return m_dataSource; }

    // The version of the database engine the program runs with.
    static QString engineVersion();

    // An open, checked SQLite handle; connections on the same unchanged file share one.
    struct Handle
    {
        sqlite3 *db = nullptr;
        // The program's statements, prepared on first use and kept with the handle.
        QHash<QByteArray, sqlite3_stmt *> statements;
        // The file's layout (PRAGMA user_version), read when it was checked.
        int schemaVersion = 0;
        ~Handle();
    };
    // Shared by every connection on the same unchanged file; a changed or
    // replaced file gets a new one.
    std::shared_ptr<const Handle> handle() const { return m_handle; }

private:
    Connection() = default;
    struct BoundStatement;
    // The kept statement for sql, prepared on first use. Throws Error.
    sqlite3_stmt *preparedSelect(const QByteArray &sql);
    std::shared_ptr<Handle> m_handle;
    sqlite3 *m_db = nullptr;
    QString m_dataSource;
    StatementObserver m_observer; // the session's, when it has one
};

using ConnectionPtr = std::shared_ptr<Connection>;

// The passwords found right, each for a file as it was then (only digests are
// kept, never a password). Password checks are slow on purpose: a session
// remembers its successes so that its many short connections stay quick. It
// is shared with the session's reads apart, on other threads.
class VerifiedPasswords
{
public:
    bool contains(const QByteArray &key) const;
    void insert(const QByteArray &key);

private:
    mutable QMutex m_mutex;
    QSet<QByteArray> m_keys;
};

// The program's way to one data source, and everything its connections keep
// between calls: the checked handle while the file is unchanged, the scopes
// of one look at the file, the file another program was last found changing,
// the passwords found right, and the statement observer. The class store
// makes one and is its only user; it belongs to the thread that made it,
// where its connections are opened (Connection::open checks).
class DataSession
{
public:
    explicit DataSession(DataSource source);
    ~DataSession();
    DataSession(const DataSession &) = delete;
    DataSession &operator=(const DataSession &) = delete;

    const DataSource &source() const { return m_source; }
    const std::shared_ptr<VerifiedPasswords> &verifiedPasswords() const { return m_verified; }
    // Called for the statements of the connections opened from now on; an
    // empty function stops the calls.
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }
    // Closes the handle kept between connections (the next open checks the file anew).
    void releaseHandle();

private:
    friend class Connection;
    friend class FileCheckScope;
    struct KeptHandle; // handlecache.cpp
    DataSource m_source;
    QThread *m_thread;
    std::unique_ptr<KeptHandle> m_kept;
    int m_scopeDepth = 0;
    // The file another program was still changing after the wait: until it
    // lets go, an open looks once and fails at once (datafile.cpp).
    QString m_heldFile;
    std::shared_ptr<VerifiedPasswords> m_verified;
    StatementObserver m_observer;
};

// One step of the program that runs several queries in a row, with nothing in
// between that waits for the user: while such a scope is open the data file is
// looked at once, by the session's first open, and its later opens trust that
// look. Outside a scope every open looks at the file.
class FileCheckScope
{
public:
    explicit FileCheckScope(DataSession &session);
    ~FileCheckScope();
    FileCheckScope(const FileCheckScope &) = delete;
    FileCheckScope &operator=(const FileCheckScope &) = delete;

private:
    DataSession &m_session;
};

} // namespace velmora
