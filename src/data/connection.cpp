#include "connection.h"

#include "apppaths.h"
#include "classdb.h"
#include "dberror.h"
#include "sqltext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <sys/stat.h>

namespace kel {

namespace {

// ---------------------------------------------------------------------------
// Messages

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

DbError notFound(const QString &path)
{
    return DbError(QStringLiteral("找不到文件 '%1'。").arg(shownPath(path)));
}

DbError isDirectory(const QString &path)
{
    return DbError(QStringLiteral("'%1' 是一个目录，不是数据库文件。").arg(shownPath(path)));
}

DbError unreadable(const QString &path, const QString &reason)
{
    return DbError(QStringLiteral("无法读取文件 '%1'：%2").arg(shownPath(path), reason));
}

DbError notClassDatabase(const QString &path, const QString &detail = QString())
{
    return DbError(QStringLiteral("文件 '%1' 不是有效的分类数据库").arg(shownPath(path))
                   + (detail.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + detail));
}

DbError wrongPassword()
{
    return DbError(QStringLiteral("密码无效。"));
}

QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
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

enum class HeaderCheck { Ok, NotDatabase };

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
    if (h[18] != 1 || h[19] != 1)
        return HeaderCheck::NotDatabase;
    if (fileSize % pageSize != 0)
        return HeaderCheck::NotDatabase;
    const quint32 pageCount = bigEndian(h + 28, 4);
    const bool countValid = pageCount != 0 && memcmp(h + 24, h + 92, 4) == 0;
    if (countValid && quint64(pageCount) * pageSize > quint64(fileSize))
        return HeaderCheck::NotDatabase; // cut short
    return HeaderCheck::Ok;
}

// ---------------------------------------------------------------------------
// Statements run while the file is checked, before reading is locked down.

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    int prepareResult() const { return m_rc; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

bool isFormatError(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT
           || primary == SQLITE_EMPTY || primary == SQLITE_SCHEMA;
}

[[noreturn]] void failOnEngine(sqlite3 *db, int rc, const QString &path)
{
    if (isFormatError(rc))
        throw notClassDatabase(path);
    throw unreadable(path, engineMessage(db));
}

const char *const kClassColumns[] = {"b_c_ccod", "b_c_cnam",  "b_c_clay",   "b_c_ctex",
                                     "b_c_ctit", "b_c_csta", "b_c_cclass", "b_c_fcode"};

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
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(tables.get(), 0)));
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
            columns.insert(QString::fromUtf8(
                               reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)))
                               .toLower());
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

classdb::Verifier readVerifier(sqlite3 *db, const QString &path)
{
    Statement select(db, "SELECT salt, iterations, hash FROM kel_verifier");
    if (select.prepareResult() != SQLITE_OK)
        failOnEngine(db, select.prepareResult(), path);
    int rc = sqlite3_step(select.get());
    if (rc == SQLITE_DONE)
        throw notClassDatabase(path);
    if (rc != SQLITE_ROW)
        failOnEngine(db, rc, path);
    sqlite3_stmt *s = select.get();
    if (sqlite3_column_type(s, 0) != SQLITE_BLOB || sqlite3_column_type(s, 1) != SQLITE_INTEGER
        || sqlite3_column_type(s, 2) != SQLITE_BLOB)
        throw notClassDatabase(path);
    classdb::Verifier v;
    v.salt = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    const sqlite3_int64 iterations = sqlite3_column_int64(s, 1);
    v.hash = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 2)), sqlite3_column_bytes(s, 2));
    if (v.salt.isEmpty() || v.hash.size() != 32 || iterations < 1 || iterations > 10'000'000)
        throw notClassDatabase(path);
    v.iterations = int(iterations);
    if (sqlite3_step(s) != SQLITE_DONE)
        throw notClassDatabase(path); // one verifier, no more
    return v;
}

// ---------------------------------------------------------------------------
// Password checks are slow on purpose; a successful one is remembered for the
// same file, unchanged, and the same password, so that the many short
// connections of a session stay quick. Only a digest is kept, never the password.

QMutex g_verifiedMutex;
QSet<QByteArray> g_verified;

QByteArray verifiedKey(const QFileInfo &file, const classdb::Verifier &v, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(file.absoluteFilePath().toUtf8());
    h.addData(QByteArray(1, '\0'));
    h.addData(QByteArray::number(file.size()));
    h.addData(QByteArray(1, '\0'));
    h.addData(QByteArray::number(file.lastModified().toMSecsSinceEpoch()));
    h.addData(QByteArray(1, '\0'));
    h.addData(v.salt);
    h.addData(QByteArray::number(v.iterations));
    h.addData(v.hash);
    h.addData(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256));
    return h.result();
}

void checkPassword(const QFileInfo &file, const classdb::Verifier &v, const QString &password)
{
    const QByteArray key = verifiedKey(file, v, password);
    {
        QMutexLocker lock(&g_verifiedMutex);
        if (g_verified.contains(key))
            return;
    }
    if (!classdb::checkVerifier(v, password))
        throw wrongPassword();
    QMutexLocker lock(&g_verifiedMutex);
    g_verified.insert(key);
}

// ---------------------------------------------------------------------------
// What a query may do once the file is open: read the class table, call
// functions, nothing else.

int authorize(void *, int action, const char *arg1, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
        return SQLITE_OK;
    case SQLITE_READ:
        return arg1 && sqlite3_stricmp(arg1, classdb::kClassTable) == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// len(x): the length of x in characters, as length() counts them.
void lenFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1)
        return;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int(context, sqlite3_value_bytes(argv[0]));
        return;
    default: {
        const auto *text = sqlite3_value_text(argv[0]);
        const int bytes = sqlite3_value_bytes(argv[0]);
        int count = 0;
        for (int i = 0; i < bytes; ++i) {
            if ((text[i] & 0xC0) != 0x80)
                ++count;
        }
        sqlite3_result_int(context, count);
        return;
    }
    }
}

void exec(sqlite3 *db, const char *sql, const QString &path)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOnEngine(db, rc, path);
}

QString readOnlyUri(const QString &absolutePath)
{
    // '?', '#' and '%' in a directory name must not be read as URI syntax.
    return QStringLiteral("file:")
           + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, QByteArrayLiteral("/")))
           + QStringLiteral("?mode=ro");
}

bool isIdentifier(QStringView s)
{
    if (s.isEmpty() || s.front().isDigit())
        return false;
    for (QChar c : s) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// A column written with its table ("b_c.b_c_ccod") is known by its own name.
QString fieldName(const QString &spelled)
{
    const qsizetype dot = spelled.indexOf(QLatin1Char('.'));
    if (dot > 0 && isIdentifier(QStringView(spelled).left(dot))
        && isIdentifier(QStringView(spelled).mid(dot + 1)))
        return spelled.mid(dot + 1);
    return spelled;
}

QVariant columnValue(sqlite3_stmt *stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                          sqlite3_column_bytes(stmt, col)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    default:
        return QVariant();
    }
}

StatementObserver g_statementObserver;

} // namespace

void setStatementObserver(StatementObserver observer)
{
    g_statementObserver = std::move(observer);
}

// Opens and checks the file, and locks the new handle down.
std::shared_ptr<Connection::Handle> Connection::openHandle(const ConnectionParams &params)
{
    const QString &path = params.dataSource;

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
        header = file.read(100);
        if (file.error() != QFile::NoError)
            throw unreadable(path, file.errorString());
    }
    if (checkHeader(header, info.size()) != HeaderCheck::Ok)
        throw notClassDatabase(path);

    auto handle = std::make_shared<Handle>();
    const QByteArray uri = readOnlyUri(QDir::cleanPath(info.absoluteFilePath())).toUtf8();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    handle->db = db; // closed with the handle, also when a check below fails
    if (rc != SQLITE_OK) {
        if (!db)
            throw unreadable(path, QString::fromUtf8(sqlite3_errstr(rc)));
        failOnEngine(db, rc, path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 15 * 1000);

    // The checks read in one transaction: one lock, one look at the file.
    exec(db, "BEGIN", path);
    checkSchema(db, path);
    const classdb::Verifier verifier = readVerifier(db, path);
    exec(db, "COMMIT", path);
    checkPassword(info, verifier, params.password);

    // Lock the connection down: no writes, no attached files, sorting in memory
    // rather than in temporary files, and reading of the class table only.
    exec(db, "PRAGMA query_only = 1", path);
    exec(db, "PRAGMA temp_store = MEMORY", path);
    // Result columns are named as the select list spells them ("B_C_Clay"),
    // not as the table declares them.
    exec(db, "PRAGMA short_column_names = OFF", path);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_create_function_v2(db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, lenFunction, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, authorize, nullptr);
    return handle;
}

Connection::Handle::~Handle()
{
    if (db)
        sqlite3_close_v2(db);
}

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
        handle = openHandle(params);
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

Connection::~Connection() = default;

RowTable Connection::query(const QString &sql)
{
    if (g_statementObserver)
        g_statementObserver(sql);
    if (!m_db)
        throw DbError(QStringLiteral("连接已关闭。"));
    const QByteArray text = rewriteTopClause(sql).toUtf8();

    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw DbError(engineMessage(m_db));
    if (!stmt)
        throw DbError(QStringLiteral("SQL 语句无效：没有可执行的语句。"));

    // One statement per text. What follows it may be blanks or a comment only.
    if (tail && *tail) {
        sqlite3_stmt *next = nullptr;
        const int nextRc = sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
        const bool more = nextRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more)
            throw DbError(QStringLiteral("在 SQL 语句结尾之后找到字符。"));
    }
    if (!sqlite3_stmt_readonly(stmt.get()))
        throw DbError(QStringLiteral("只能读取数据：不允许修改数据库。"));

    RowTable table;
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c)
        table.names << fieldName(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)));
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            table.cells.append(columnValue(stmt.get(), c));
    }
    if (rc != SQLITE_DONE)
        throw DbError(engineMessage(m_db));
    return table;
}

RecordsetPtr Connection::OpenRecordset(const QString &sql)
{
    auto rows = std::make_shared<const RowTable>(query(sql));
    return std::make_shared<Recordset>(std::move(rows), shared_from_this());
}

} // namespace kel
