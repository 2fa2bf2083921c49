// One checked handle kept between connections while the file stays the same.
#include "connection_p.h"

#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace velmora {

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

// The handle of the last file opened. Every call of the class store opens a
// connection, so the checked, locked-down handle is kept for the next one as
// long as the file stays the same; another file or password gets its own.
struct CachedHandle
{
    DataSource source;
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

std::shared_ptr<Connection> Connection::open(const DataSource &source)
{
    // The same data source as the handle at hand names the same file: only the
    // file itself needs a fresh look.
    const bool sameSource = g_cachedHandle.handle && g_cachedHandle.source == source;

    FileIdentity identity;
    std::shared_ptr<Handle> handle;
    // The kept handle serves while the file is unchanged and no other program
    // is changing it now.
    const auto keptHandleServes = [&] {
        if (!sameSource || !identify(source.file, &identity) || !(g_cachedHandle.identity == identity))
            return false;
        detail::checkForWriters(source.file); // throws while another program holds the file
        // A file changed while this one waited is another file.
        return identify(source.file, &identity) && g_cachedHandle.identity == identity;
    };
    if (sameSource && g_scopeDepth > 0 && g_cachedHandle.checkedInScope) {
        handle = g_cachedHandle.handle;
    } else if (keptHandleServes()) {
        handle = g_cachedHandle.handle;
        g_cachedHandle.checkedInScope = g_scopeDepth > 0;
    } else {
        g_cachedHandle = CachedHandle();
        const bool known = identify(source.file, &identity);
        handle = detail::openCheckedHandle(source);
        if (known)
            g_cachedHandle = CachedHandle{source, identity, handle, g_scopeDepth > 0};
    }
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_handle = std::move(handle);
    connection->m_db = connection->m_handle->db;
    connection->m_dataSource = source.file;
    return connection;
}

std::shared_ptr<Connection> Connection::openApart(const DataSource &source)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_handle = detail::openCheckedHandle(source, detail::OpenMode::Apart);
    connection->m_db = connection->m_handle->db;
    connection->m_dataSource = source.file;
    connection->m_observed = false;
    return connection;
}

QByteArray Connection::fileStamp(const QString &path)
{
    FileIdentity id;
    if (!identify(path, &id))
        return {};
    QByteArray stamp;
    for (const qint64 part : {qint64(id.device), qint64(id.inode), qint64(id.size), id.mtimeNs, id.ctimeNs})
        stamp.append(QByteArray::number(part)).append(' ');
    return stamp;
}

void Connection::releaseCachedHandles()
{
    g_cachedHandle = CachedHandle();
}

QString Connection::engineVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}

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

} // namespace velmora
