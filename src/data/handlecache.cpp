// One checked handle kept between connections while the file stays the same.
#include "connection_p.h"

#include "base/log.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace velmora {

namespace {

// What identifies the file a handle was opened on: a replaced or changed file
// gets a new handle, with every check made again.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0; // changes with the file's permissions too
    bool operator==(const FileIdentity &) const = default;
};

#ifdef Q_OS_WIN
// The volume and the file's index on it, and the times NTFS keeps (in 100 ns).
bool identify(const QString &path, FileIdentity *id)
{
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION about = {};
    FILE_BASIC_INFO times = {};
    const bool ok = ::GetFileInformationByHandle(file, &about)
                    && ::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times)
                    && !(about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    ::CloseHandle(file);
    if (!ok)
        return false;
    id->device = about.dwVolumeSerialNumber;
    id->inode = quint64(about.nFileIndexHigh) << 32 | about.nFileIndexLow;
    id->size = qint64(quint64(about.nFileSizeHigh) << 32 | about.nFileSizeLow);
    id->mtimeNs = times.LastWriteTime.QuadPart * 100;
    id->ctimeNs = times.ChangeTime.QuadPart * 100;
    return true;
}
#else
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
#endif

} // namespace

// The handle of the last file the session opened. Every call of the class
// store opens a connection, so the checked, locked-down handle is kept for the
// next one as long as the file stays the same.
struct DataSession::KeptHandle
{
    FileIdentity identity;
    std::shared_ptr<Connection::Handle> handle;
    bool checkedInScope = false; // the file was looked at in the open FileCheckScope
};

DataSession::DataSession(DataSource source)
    : m_source(std::move(source))
    , m_thread(QThread::currentThread())
    , m_kept(std::make_unique<KeptHandle>())
    , m_verified(std::make_shared<VerifiedPasswords>())
{}

DataSession::~DataSession() = default;

void DataSession::releaseHandle()
{
    *m_kept = KeptHandle();
}

Connection::Handle::~Handle()
{
    for (sqlite3_stmt *stmt : std::as_const(statements))
        sqlite3_finalize(stmt);
    if (db)
        sqlite3_close_v2(db);
}

std::shared_ptr<Connection> Connection::open(DataSession &session)
{
    // The session's state is its thread's alone.
    if (QThread::currentThread() != session.m_thread) {
        qCWarning(lcData) << "a connection to" << session.m_source.file << "was asked for off its session's thread";
        Q_ASSERT_X(false, "Connection::open", "called off the thread of its data session");
        throw Error(QStringLiteral("内部错误：数据连接只能在打开它的线程中使用。"));
    }
    const DataSource &source = session.m_source;
    DataSession::KeptHandle &kept = *session.m_kept;
    const bool inScope = session.m_scopeDepth > 0;

    FileIdentity identity;
    std::shared_ptr<Handle> handle;
    // The kept handle serves while the file is unchanged and no other program
    // is changing it now.
    const auto keptHandleServes = [&] {
        if (!kept.handle || !identify(source.file, &identity) || !(kept.identity == identity))
            return false;
        detail::checkForWriters(source.file, &session.m_heldFile); // throws while another program holds the file
        // A file changed while this one waited is another file.
        return identify(source.file, &identity) && kept.identity == identity;
    };
    if (kept.handle && inScope && kept.checkedInScope) {
        handle = kept.handle;
    } else if (keptHandleServes()) {
        handle = kept.handle;
        kept.checkedInScope = inScope;
    } else {
        kept = DataSession::KeptHandle();
        const bool known = identify(source.file, &identity);
        handle = detail::openCheckedHandle(source, &session.m_heldFile, session.m_verified.get());
        if (known)
            kept = DataSession::KeptHandle{identity, handle, inScope};
    }
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_handle = std::move(handle);
    connection->m_db = connection->m_handle->db;
    connection->m_dataSource = source.file;
    connection->m_observer = session.m_observer;
    return connection;
}

std::shared_ptr<Connection> Connection::open(const DataSource &source)
{
    DataSession once(source);
    return open(once);
}

std::shared_ptr<Connection> Connection::openApart(const DataSource &source,
                                                  const std::shared_ptr<VerifiedPasswords> &verified)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_handle = detail::openCheckedHandle(source, nullptr, verified.get());
    connection->m_db = connection->m_handle->db;
    connection->m_dataSource = source.file;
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

QString Connection::engineVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}

FileCheckScope::FileCheckScope(DataSession &session) : m_session(session)
{
    if (m_session.m_scopeDepth++ == 0)
        m_session.m_kept->checkedInScope = false;
}

FileCheckScope::~FileCheckScope()
{
    if (--m_session.m_scopeDepth == 0)
        m_session.m_kept->checkedInScope = false;
}

} // namespace velmora
