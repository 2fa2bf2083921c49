// The data file is looked at before the engine reads it, then opened read-only
// and its tables checked.
#include "connection_p.h"

#include "apppaths.h"
#include "classdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace detail {

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// ---------------------------------------------------------------------------
// The file header, checked before the engine sees the file, so that a file of
// another kind, or one cut short, is named as such.

quint32 bigEndian(const uchar *p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

enum class HeaderCheck { Ok, NotDatabase, WriteAheadLog, CutShort };

HeaderCheck checkHeader(const QByteArray &header, qint64 fileSize)
{
    static const char magic[] = "SQLite format 3";
    if (header.size() < 100 || memcmp(header.constData(), magic, sizeof magic) != 0)
        return HeaderCheck::NotDatabase;
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    quint32 pageSize = bigEndian(h + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return HeaderCheck::NotDatabase;
    // Read and write versions: 1 is a rollback journal, 2 is WAL. A WAL file
    // cannot be read without creating files beside it, so it is refused.
    if (h[18] == 2 && h[19] == 2)
        return HeaderCheck::WriteAheadLog;
    if (h[18] != 1 || h[19] != 1)
        return HeaderCheck::NotDatabase;
    if (fileSize % pageSize != 0)
        return HeaderCheck::CutShort;
    const quint32 pageCount = bigEndian(h + 28, 4);
    const bool countValid = pageCount != 0 && memcmp(h + 24, h + 92, 4) == 0;
    if (countValid && quint64(pageCount) * pageSize > quint64(fileSize))
        return HeaderCheck::CutShort;
    return HeaderCheck::Ok;
}

bool isFormatError(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT || primary == SQLITE_EMPTY
           || primary == SQLITE_SCHEMA;
}

const char *const kClassColumns[] = {"b_c_ccod", "b_c_cnam", "b_c_clay",   "b_c_ctex",
                                     "b_c_ctit", "b_c_csta", "b_c_cclass", "b_c_fcode"};

// The checked file is opened as one that does not change: the engine then
// reads that file alone, never a journal or WAL file beside it, creates none,
// and takes no locks. A file changed or replaced later is another file to the
// handle cache, and is opened and checked anew.
QString readOnlyUri(const QString &absolutePath)
{
    // '?', '#' and '%' in a directory name must not be read as URI syntax.
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, QByteArrayLiteral("/")))
           + QStringLiteral("?mode=ro&immutable=1");
}

// Without locks of its own the program still waits for a writer of another
// program: one that holds the file (SQLite's pending byte, or its shared range
// for writing) is waited for, a little, before the file is refused as locked.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr int kLockWaitMs = 2000;
constexpr int kLockPollMs = 20;

#ifdef Q_OS_WIN
// SQLite for Windows locks the same bytes with LockFileEx, and a writer's lock
// is exclusive: a shared lock of ours, at once taken back, fails while it is held.
// Windows byte-range locks bind every other handle, this process's too.
bool heldByWriter(int fd)
{
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE)
        return false;
    for (const auto &[start, length] : {std::pair{kPendingByte, off_t(1)}, std::pair{kSharedFirst, kSharedSize}}) {
        OVERLAPPED at = {};
        at.Offset = DWORD(start);
        if (!::LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, DWORD(length), 0, &at))
            return ::GetLastError() == ERROR_LOCK_VIOLATION;
        ::UnlockFileEx(file, 0, DWORD(length), 0, &at);
    }
    return false;
}
#else
bool heldByWriter(int fd)
{
    for (const auto &[start, length] : {std::pair{kPendingByte, off_t(1)}, std::pair{kSharedFirst, kSharedSize}}) {
        struct flock probe = {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        // Open file description locks see the locks of this process's other
        // descriptors too.
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            return true;
    }
    return false;
}
#endif

Error fileInUse(const QString &path, bool waited)
{
    return Error(unreadable(path, describeEngineError(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY))))
                     .description(),
                 Error::Cause::FileInUse, waited);
}

// *heldFile: the file another program was still changing after the wait.
// Until that program lets go, an open of it looks once and fails at once: no
// action waits again, and the user, told once, is not kept waiting for the
// same news.
void waitForWriters(int fd, const QString &path, QString *heldFile)
{
    if (!heldFile->isEmpty() && *heldFile == path) {
        if (heldByWriter(fd))
            throw fileInUse(path, false);
        heldFile->clear();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (heldByWriter(fd)) {
        if (waited.elapsed() >= kLockWaitMs) {
            *heldFile = path;
            throw fileInUse(path, true);
        }
        QThread::msleep(kLockPollMs);
    }
}

} // namespace

void checkForWriters(const QString &path, QString *heldFile)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return; // what is wrong with the file is told by the open that follows
    waitForWriters(file.handle(), path, heldFile);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return; // what is wrong with the file is told by the open that follows
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        waitForWriters(fd, path, heldFile);
#endif
}

// ---------------------------------------------------------------------------
// Messages

Error notFound(const QString &path)
{
    return Error(QStringLiteral("找不到文件 '%1'。").arg(shownPath(path)));
}

Error isDirectory(const QString &path)
{
    return Error(QStringLiteral("'%1' 是一个目录，不是数据库文件。").arg(shownPath(path)));
}

Error unreadable(const QString &path, const QString &reason)
{
    return Error(QStringLiteral("无法读取文件 '%1'：%2").arg(shownPath(path), reason));
}

Error notClassDatabase(const QString &path, const QString &detail)
{
    return Error(QStringLiteral("文件 '%1' 不是有效的分类数据库").arg(shownPath(path))
                 + (detail.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + detail));
}

Error madeByEarlierImporter(const QString &path)
{
    return Error(QStringLiteral("文件 '%1' 由旧版导入程序生成，缺少本程序的分类号排列键，本程序不能按分类顺序读取它。\n"
                                "请用本版的 kelimport 从源数据重新导入：kelimport 源数据文件 '%1'")
                     .arg(shownPath(path)));
}

Error madeByLaterImporter(const QString &path, int version)
{
    return Error(
        QStringLiteral("文件 '%1' 的格式（%2）比本程序能读取的格式（%3）新，本程序不能读取它。请使用新版的 Velmora。")
            .arg(shownPath(path))
            .arg(version)
            .arg(classdb::kSchemaVersion));
}

Error wrongPassword()
{
    return Error(QStringLiteral("密码无效。"));
}

QString engineMessage(sqlite3 *db)
{
    return describeEngineError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

QString describeEngineError(int code, const QString &engineText)
{
    // Errors the engine reports under its general code, told apart by its words.
    static const struct
    {
        const char *words;
        const char *description;
    } byWords[] = {
        {"LIKE or GLOB pattern too complex", "匹配的内容过长或过于复杂"},
        {"syntax error", "SQL 语句有语法错误"},
        {"unrecognized token", "SQL 语句有无法识别的字符"},
        {"incomplete input", "SQL 语句不完整"},
        {"no such column", "数据表中没有这一列"},
        {"no such table", "数据库中没有这张表"},
        {"no such function", "没有这个函数"},
        {"not authorized", "不允许执行此操作"},
        {"string or blob too big", "文本或数据过长"},
        {"too many SQL variables", "SQL 语句中的参数过多"},
        {"Expression tree is too large", "SQL 语句过于复杂"},
        {"database is locked", "另一个程序正在修改数据文件"},
        {"no such collation sequence", "数据文件用到了本程序没有的排序规则"},
    };
    static const struct
    {
        int code;
        const char *description;
    } byCode[] = {
        {SQLITE_BUSY, "另一个程序正在修改数据文件"},
        {SQLITE_LOCKED, "数据表已被锁定"},
        {SQLITE_NOMEM, "内存不足"},
        {SQLITE_READONLY, "数据库只能读取"},
        {SQLITE_INTERRUPT, "操作已中断"},
        {SQLITE_IOERR, "读写数据库文件时出错"},
        {SQLITE_CORRUPT, "数据库文件已损坏"},
        {SQLITE_FULL, "磁盘已满"},
        {SQLITE_CANTOPEN, "无法打开数据库文件"},
        {SQLITE_TOOBIG, "文本或数据过长"},
        {SQLITE_MISMATCH, "数据类型不符"},
        {SQLITE_AUTH, "不允许执行此操作"},
        {SQLITE_RANGE, "参数序号超出范围"},
        {SQLITE_NOTADB, "文件不是数据库"},
    };
    QString description;
    for (const auto &w : byWords)
        if (engineText.contains(QLatin1String(w.words), Qt::CaseInsensitive)) {
            description = QString::fromUtf8(w.description);
            break;
        }
    if (description.isEmpty())
        for (const auto &c : byCode)
            if ((code & 0xff) == c.code) {
                description = QString::fromUtf8(c.description);
                break;
            }
    if (description.isEmpty())
        return engineText;
    return engineText.isEmpty() ? description + QStringLiteral("。") : description + QStringLiteral("：") + engineText;
}

[[noreturn]] void failOnEngine(sqlite3 *db, int rc, const QString &path)
{
    if (isFormatError(rc))
        throw notClassDatabase(path);
    throw unreadable(path, engineMessage(db));
}

void exec(sqlite3 *db, const char *sql, const QString &path)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOnEngine(db, rc, path);
}

Statement::Statement(sqlite3 *db, const char *sql)
{
    m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// ---------------------------------------------------------------------------
// The tables

void checkSchema(sqlite3 *db, const QString &path)
{
    bool hasClassTable = false;
    bool hasVerifierTable = false;
    {
        Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (tables.prepareResult() != SQLITE_OK)
            failOnEngine(db, tables.prepareResult(), path);
        int rc;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables.get(), 0)));
            if (name.compare(QLatin1String(classdb::kClassTable), Qt::CaseInsensitive) == 0)
                hasClassTable = true;
            else if (name.compare(QLatin1String(classdb::kVerifierTable), Qt::CaseInsensitive) == 0)
                hasVerifierTable = true;
        }
        if (rc != SQLITE_DONE)
            failOnEngine(db, rc, path);
    }
    if (!hasClassTable)
        throw notClassDatabase(path, QStringLiteral("缺少表 B_C。"));

    QSet<QString> columns;
    {
        Statement info(db, "PRAGMA table_info(\"B_C\")");
        if (info.prepareResult() != SQLITE_OK)
            failOnEngine(db, info.prepareResult(), path);
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
            columns.insert(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))).toLower());
        if (rc != SQLITE_DONE)
            failOnEngine(db, rc, path);
    }
    for (const char *column : kClassColumns) {
        if (!columns.contains(QLatin1String(column)))
            throw notClassDatabase(path, QStringLiteral("表 B_C 缺少列 %1。").arg(QLatin1String(column)));
    }
    if (!hasVerifierTable)
        throw notClassDatabase(path);
}

int checkFormat(sqlite3 *db, const QString &path)
{
    int version = 0;
    {
        Statement pragma(db, "PRAGMA user_version");
        if (pragma.prepareResult() != SQLITE_OK)
            failOnEngine(db, pragma.prepareResult(), path);
        if (sqlite3_step(pragma.get()) == SQLITE_ROW)
            version = sqlite3_column_int(pragma.get(), 0);
    }
    // The lists are filed by the sort key; a file without it, or with an
    // earlier key, cannot be read in order.
    Statement key(db, "SELECT b_c_csort, b_c_ctable FROM B_C LIMIT 0");
    if (version < classdb::kSchemaVersion || key.prepareResult() != SQLITE_OK)
        throw madeByEarlierImporter(path);
    // A later layout may mean what this program cannot know.
    if (version > classdb::kSchemaVersion)
        throw madeByLaterImporter(path, version);
    return version;
}

// ---------------------------------------------------------------------------
// Opening

std::shared_ptr<Connection::Handle> openCheckedHandle(const DataSource &source, QString *heldFile,
                                                      VerifiedPasswords *verified)
{
    const QString &path = source.file;
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("没有指定数据文件。"));

    QFileInfo info(path);
    if (!info.exists())
        throw notFound(path);
    if (info.isDir())
        throw isDirectory(path);
    if (!info.isFile()) // a pipe or a device: never read, it could block
        throw notClassDatabase(path);
    QByteArray header;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw unreadable(path, file.errorString());
        // A read apart on another thread neither waits nor marks the file
        // held: the program's own next open does, and tells the user.
        if (!heldFile) {
            if (heldByWriter(file.handle()))
                throw fileInUse(path, false);
        } else {
            waitForWriters(file.handle(), path, heldFile);
        }
        header = file.read(100);
        if (file.error() != QFile::NoError)
            throw unreadable(path, file.errorString());
    }
    switch (checkHeader(header, info.size())) {
    case HeaderCheck::Ok:
        break;
    case HeaderCheck::WriteAheadLog:
        throw notClassDatabase(path, QStringLiteral("它处于 WAL 日志模式，只读时无法读取。"
                                                    "请先用 sqlite3 执行 PRAGMA journal_mode=DELETE。"));
    case HeaderCheck::CutShort:
        throw notClassDatabase(path, QStringLiteral("文件不完整，末尾被截去了。"));
    case HeaderCheck::NotDatabase:
        throw notClassDatabase(path);
    }

    auto handle = std::make_shared<Connection::Handle>();
    const QByteArray uri = readOnlyUri(QDir::cleanPath(info.absoluteFilePath())).toUtf8();
    sqlite3 *db = nullptr;
    // A handle is used by one thread at a time (the program's own on the
    // window thread, a handle apart on its reading thread): SQLite need not
    // lock it around every call.
    const int rc =
        sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    handle->db = db; // closed with the handle, also when a check below fails
    if (rc != SQLITE_OK) {
        if (!db)
            throw unreadable(path, QString::fromUtf8(sqlite3_errstr(rc)));
        failOnEngine(db, rc, path);
    }
    sqlite3_extended_result_codes(db, 1);

    // The checks read in one transaction: one look at the file.
    exec(db, "BEGIN", path);
    checkSchema(db, path);
    const classdb::Verifier verifier = readVerifier(db, path);
    handle->schemaVersion = checkFormat(db, path);
    exec(db, "COMMIT", path);
    checkPassword(info, verifier, source.password, verified);

    lockDown(db, path);
    return handle;
}

} // namespace detail

} // namespace velmora
