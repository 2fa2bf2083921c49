// One checked handle kept between connections while the file stays the same.
#include "connection_p.h"

#include "apppaths.h"

#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace kel {

namespace {

// What identifies the file a handle was opened on: a replaced or changed file
// gets a new handle, with every check made again.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0; // changes with the file's permissions too
    bool operator==(const FileIdentity &) const = default;
};

bool identify(const QString &path, FileIdentity *id)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    id->size = st.st_size;
    id->mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    id->ctimeNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return true;
}

// The handle of the last file opened. Every window opens a connection per
// query, so the checked, locked-down handle is kept for the next one as long as
// the file stays the same; a connection string with another file or password
// gets its own.
struct CachedHandle
{
    QString connStr;
    QString dataSource;
    FileIdentity identity;
    std::shared_ptr<Connection::Handle> handle;
    bool checkedInScope = false; // the file was looked at in the open FileCheckScope
};
CachedHandle g_cachedHandle;
int g_scopeDepth = 0;

} // namespace

Connection::Handle::~Handle()
{
    for (sqlite3_stmt *stmt : std::as_const(statements))
        sqlite3_finalize(stmt);
    if (db)
        sqlite3_close_v2(db);
}

std::shared_ptr<Connection> Connection::Open(const QString &connStr)
{
    // The same connection string as the handle at hand names the same file:
    // only the file itself needs a fresh look.
    const bool sameString = g_cachedHandle.handle && g_cachedHandle.connStr == connStr;
    const QString dataSource = sameString ? g_cachedHandle.dataSource : QString();

    FileIdentity identity;
    std::shared_ptr<Handle> handle;
    QString openedSource;
    if (sameString && g_scopeDepth > 0 && g_cachedHandle.checkedInScope) {
        handle = g_cachedHandle.handle;
        openedSource = dataSource;
    } else if (sameString && identify(dataSource, &identity) && g_cachedHandle.identity == identity) {
        handle = g_cachedHandle.handle;
        openedSource = dataSource;
        g_cachedHandle.checkedInScope = g_scopeDepth > 0;
    } else {
        g_cachedHandle = CachedHandle();
        const ConnectionParams params = parseConnectionString(connStr);
        if (!params.valid)
            throw DbError(params.error);
        const bool known = identify(params.dataSource, &identity);
        handle = detail::openCheckedHandle(params);
        if (known)
            g_cachedHandle = CachedHandle{connStr, params.dataSource, identity, handle, g_scopeDepth > 0};
        openedSource = params.dataSource;
    }
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_handle = std::move(handle);
    connection->m_db = connection->m_handle->db;
    connection->m_dataSource = openedSource;
    return connection;
}

void Connection::releaseCachedHandles() { g_cachedHandle = CachedHandle(); }

FileCheckScope::FileCheckScope()
{
    if (g_scopeDepth++ == 0)
        g_cachedHandle.checkedInScope = false;
}

FileCheckScope::~FileCheckScope()
{
    if (--g_scopeDepth == 0)
        g_cachedHandle.checkedInScope = false;
}

} // namespace kel
