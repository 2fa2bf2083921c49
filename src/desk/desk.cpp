// The cataloguer's desk: a small SQLite file of the user's own, written a
// change at a time.
#include "desk/desk.h"

#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <sqlite3.h>

#include <limits>

namespace velmora {

namespace {

// Joined to the AppDataLocation folder by defaultFile() to make the user's desk path.
const QString kFileName = QStringLiteral("desk.sqlite");
// SQLite's name for a private database held in memory. open() falls back to it when no file can be
// used, and openFile() skips its file-type and link checks for this name.
const char *const kMemory = ":memory:";
// What a record keeps of a text: a name, a path or a note as long as the
// class data file ever holds one.
constexpr qsizetype kTextMax = 4000;
// Passed to sqlite3_busy_timeout, so a statement that meets a lock waits up to this many
// milliseconds before failing with SQLITE_BUSY.
constexpr int kBusyWaitMs = 2000; // another running copy of the program writing

// Run as one piece inside openFile's BEGIN IMMEDIATE on a new file. seen's primary key (tbl, code)
// is what addSeen's upsert conflicts on, and bookmark's UNIQUE (tbl, code) is what the DO NOTHING
// inserts rely on.
const char *const kSchema = R"(
CREATE TABLE seen (
    code TEXT NOT NULL,
    tbl  TEXT NOT NULL,
    name TEXT NOT NULL,
    seq  INTEGER NOT NULL,
    at   INTEGER NOT NULL,
    PRIMARY KEY (tbl, code)
);
CREATE INDEX seen_by_seq ON seen (seq);
CREATE TABLE bookmark (
    id    INTEGER PRIMARY KEY,
    code  TEXT NOT NULL,
    tbl   TEXT NOT NULL,
    name  TEXT NOT NULL,
    path  TEXT NOT NULL,
    note  TEXT NOT NULL,
    added INTEGER NOT NULL,
    UNIQUE (tbl, code)
);
CREATE TABLE given (
    id     INTEGER PRIMARY KEY,
    number TEXT NOT NULL,
    name   TEXT NOT NULL,
    at     INTEGER NOT NULL
);
CREATE INDEX given_by_at ON given (at);
)";

// Cuts to kTextMax UTF-16 units. If the cut splits a surrogate pair, the lone high surrogate is
// dropped as well, so the result never ends with half a character. For example, 4001 units whose
// unit at index 3999 is a high surrogate come out as 3999 units.
QString capped(const QString &text)
{
    if (text.size() <= kTextMax)
        return text;
    QString out = text.left(kTextMax);
    if (out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// sqlite3_open_v2 can leave the handle null when it cannot allocate one, hence the fixed text for
// a null db.
QString sqliteError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// With extended result codes on, a code carries extra bits above the low byte, so only its primary
// code is compared. These three mean the file's contents are bad, which open() answers by setting
// the file aside.
bool isDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// One run of a kept statement with its values bound to its ? parameters.
class Query
{
public:
    // prepared is the code from preparing the statement. If it failed, every bind and next() does
    // nothing, so callers chain their binds and check once at run() or next(). The statement
    // belongs to Db's cache, not to the Query.
    Query(sqlite3 *db, sqlite3_stmt *stmt, int prepared) : m_db(db), m_stmt(stmt), m_rc(prepared) {}
    // The statement stays cached, so it is reset and unbound rather than finalized. That leaves it
    // ready for the next Query on the same SQL, as in importBookmarks, where each loop pass gets a
    // fresh Query.
    ~Query()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Parameters are numbered from 1 in call order, so binds must follow the order of the ? marks.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies at the end
    // of this block.
    Query &bind(const QString &text)
    {
        if (ok()) {
            const QByteArray utf8 = text.toUtf8();
            m_rc = sqlite3_bind_text(m_stmt, ++m_param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Query &bind(qint64 value)
    {
        if (ok())
            m_rc = sqlite3_bind_int64(m_stmt, ++m_param, value);
        return *this;
    }
    // The next row; false at the end or on failure (ok() tells which).
    bool next()
    {
        if (!ok())
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // SQLITE_DONE becomes SQLITE_OK, so ok() stays true after a normal end. Any other code is
        // kept for rc() and error().
        m_rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        return false;
    }
    bool run()
    {
        while (next()) {
        }
        return ok();
    }
    QString text(int col) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    // A null statement counts as failure even with SQLITE_OK, since preparing can succeed without
    // yielding a statement.
    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    int rc() const { return m_rc; }
    // This is the handle's last message, so it must be read before another statement runs on the
    // same handle.
    QString error() const { return sqliteError(m_db); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    int m_rc;
    int m_param = 0;
};

} // namespace

// The open handle and its statements, each prepared once.
class Desk::Db
{
public:
    ~Db()
    {
        // Every cached statement is finalized before the handle is closed, so the close is not
        // left waiting on open statements.
        for (sqlite3_stmt *s : std::as_const(m_statements))
            sqlite3_finalize(s);
        sqlite3_close_v2(handle);
    }

    sqlite3_stmt *statement(const char *sql, int *rc)
    {
        // The cache is keyed by the address of the SQL text, not its content: each string literal
        // maps to one prepared statement. A failed prepare leaves a null entry, so the next call
        // prepares again.
        sqlite3_stmt *&s = m_statements[sql];
        *rc = SQLITE_OK;
        if (!s)
            *rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return s;
    }

    // A kept statement, ready for its values.
    Query query(const char *sql)
    {
        int rc = SQLITE_OK;
        sqlite3_stmt *s = statement(sql, &rc);
        return Query(handle, s, rc);
    }

    // Runs statements without values (the schema, transactions, pragmas).
    int exec(const char *sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // Owned by this Db and closed in its destructor; it stays null if sqlite3_open_v2 could not
    // allocate one.
    sqlite3 *handle = nullptr;

private:
    QHash<const char *, sqlite3_stmt *> m_statements;
};

// Does no file work; the file is opened on first use through open().
Desk::Desk(const QString &file, QObject *parent) : QObject(parent), m_file(file) {}

Desk::~Desk() = default;

QString Desk::defaultFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kFileName);
}

bool Desk::isOpen() const
{
    return m_db != nullptr;
}

bool Desk::open()
{
    // Tries only once per Desk. After a failed first attempt, later calls return false at once
    // without touching the disk.
    if (m_db || m_triedOpen)
        return m_db != nullptr;
    m_triedOpen = true;

    QString problem;
    bool foreign = false;
    const QFileInfo info(m_file);
    QDir().mkpath(info.absolutePath());
    if (openFile(m_file, &problem, &foreign)) {
        // Resets to Kind::Opened with no reason or movedTo.
        m_opening = {};
    } else if (!problem.isEmpty()) {
        // Damaged or another program's: kept aside, never written over.
        setAside(problem, foreign);
    } else {
        // Failed with no problem named, for a cause such as a missing write right. The file is
        // left where it is.
        m_opening.kind = Opening::Kind::NotKept;
        m_opening.reason = m_lastError;
    }
    // Reached after NotKept, or after setAside could not rename the file or start a new one.
    if (!m_db) {
        // Nowhere to keep them: the records last for this session.
        QString ignored;
        // setAside may already have set NotKept with its own, fuller reason. That reason is kept
        // over the generic m_lastError.
        if (m_opening.kind != Opening::Kind::NotKept) {
            m_opening.kind = Opening::Kind::NotKept;
            m_opening.reason = m_lastError;
        }
        // If even the memory database fails, m_db stays null. open() then returns false, and every
        // other method returns early.
        openFile(QString::fromLatin1(kMemory), &ignored, &foreign);
    }
    if (m_opening.kind != Opening::Kind::Opened)
        qCWarning(lcDesk).noquote() << "desk" << m_file << "not used as it was:" << m_opening.reason
                                    << m_opening.movedTo;
    // Emitted only on the first call, since later calls return at the top.
    emit opened(m_opening);
    return m_db != nullptr;
}

// Opens file as the desk. Returns false with *problem saying why when the
// file is damaged or not the desk's (*foreign), and with *problem empty when
// it cannot be used for another reason (m_lastError: no room, no right to
// write, held by another program).
bool Desk::openFile(const QString &file, QString *problem, bool *foreign)
{
    *foreign = false;
    problem->clear();
    // A fresh Db for each attempt. On an early return it is destroyed, closing the handle and any
    // statements prepared so far.
    auto db = std::make_unique<Db>();
    const QFileInfo info(file);
    // A folder or device at the path counts as foreign, so setAside renames it out of the way.
    if (file != QLatin1String(kMemory) && info.exists() && !info.isFile()) {
        *problem = QStringLiteral("不是普通文件");
        *foreign = true;
        return false;
    }
    // A link would have the desk's tables written into a file elsewhere.
    if (file != QLatin1String(kMemory) && info.isSymLink()) {
        *problem = QStringLiteral("是指向其他文件的链接");
        *foreign = true;
        return false;
    }
    // OPEN_CREATE turns a missing file into an empty database, which the all-zero check below
    // treats as new. NOMUTEX leaves the handle unlocked by SQLite, matching the one-thread rule in
    // the header.
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db->handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = sqliteError(db->handle);
        return false;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    sqlite3_busy_timeout(db->handle, kBusyWaitMs);

    // Sorts a failing code. Damage codes fill *problem, so the file is set aside. Any other code
    // only sets m_lastError and leaves *problem empty, which open() takes as NotKept.
    const auto damaged = [&](int code) {
        if (isDamage(code)) {
            *problem = QStringLiteral("文件已损坏（") + sqliteError(db->handle) + QStringLiteral("）");
            return true;
        }
        m_lastError = sqliteError(db->handle);
        return false;
    };
    // Reads the first column of the first row. A statement that ends without a row gives
    // SQLITE_ERROR.
    const auto pragmaInt = [&](const char *sql, qint64 *value) {
        Query q = db->query(sql);
        if (q.next()) {
            *value = q.integer(0);
            return SQLITE_OK;
        }
        return q.ok() ? SQLITE_ERROR : q.rc();
    };

    qint64 appId = 0, layout = 0, objects = 0;
    for (const auto &[sql, value] :
         {std::pair{"PRAGMA application_id", &appId}, std::pair{"PRAGMA user_version", &layout},
          std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
        rc = pragmaInt(sql, value);
        if (rc != SQLITE_OK) {
            damaged(rc);
            return false;
        }
    }

    // All three zero means a file just created or an empty database. A file with tables but both
    // marks zero fails the next test, because its id is not kApplicationId, and so counts as
    // foreign.
    if (appId == 0 && layout == 0 && objects == 0) {
        // A new file (or an empty one): the desk's own from now on.
        db->exec("PRAGMA journal_mode=WAL");
        // The schema and both marks are written in one transaction, so a file gets all of them or
        // none. One left half-made would read as new next time. The journal mode is set first,
        // because it cannot change inside a transaction.
        const QByteArray create = QByteArrayLiteral("BEGIN IMMEDIATE;") + kSchema + QByteArray("PRAGMA application_id=")
                                  + QByteArray::number(kApplicationId) + QByteArray(";PRAGMA user_version=")
                                  + QByteArray::number(kLayout) + QByteArray(";COMMIT;");
        rc = db->exec(create.constData());
        if (rc != SQLITE_OK) {
            // The cause is read before the rollback, which has words of its own.
            damaged(rc);
            db->exec("ROLLBACK");
            return false;
        }
    } else if (appId != kApplicationId || layout != kLayout) {
        *foreign = true;
        *problem = appId == kApplicationId
                       ? QStringLiteral("文件格式（%1）不是本程序所用的格式（%2）").arg(layout).arg(kLayout)
                       : QStringLiteral("不是本程序的文件");
        // The right id with another user_version gives the message naming both layouts; any other
        // id gives the generic not-ours message.
        return false;
    } else {
        // quick_check yields the single row "ok" when it finds nothing wrong; otherwise its first
        // row describes a problem.
        Query check = db->query("PRAGMA quick_check");
        if (!check.next()) {
            damaged(check.rc());
            return false;
        }
        if (check.text(0) != QLatin1String("ok")) {
            *problem = QStringLiteral("文件已损坏（") + check.text(0) + QStringLiteral("）");
            return false;
        }
        db->exec("PRAGMA journal_mode=WAL");
    }
    // A kill loses nothing committed; only a power cut may take the last change.
    db->exec("PRAGMA synchronous=NORMAL");
    // Every statement the desk runs must prepare on its tables, or the file is not what it claims.
    for (const char *sql : {"SELECT code, tbl, name, seq, at FROM seen LIMIT 0",
                            "SELECT id, code, tbl, name, path, note, added FROM bookmark LIMIT 0",
                            "SELECT id, number, name, at FROM given LIMIT 0"}) {
        // Preparing these checks that every column the desk uses exists. A file with the right
        // marks but altered tables is treated as damaged. The prepared statements stay in the
        // cache.
        int prepared = SQLITE_OK;
        db->statement(sql, &prepared);
        if (prepared != SQLITE_OK) {
            *problem = QStringLiteral("文件已损坏（") + sqliteError(db->handle) + QStringLiteral("）");
            return false;
        }
    }
    // Only a fully checked handle becomes m_db, so isOpen() is false until here.
    m_db = std::move(db);
    return true;
}

void Desk::setAside(const QString &why, bool foreign)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // If that name is taken, even by a dangling link, "-2", "-3" and so on are appended to the
    // stamp until a free name is found.
    QString target = m_file + (foreign ? QStringLiteral(".foreign-") : QStringLiteral(".damaged-")) + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = m_file + (foreign ? QStringLiteral(".foreign-") : QStringLiteral(".damaged-")) + stamp
                 + QLatin1Char('-') + QString::number(n);
    // If the rename fails, the file stays untouched and the desk falls back to memory. open()
    // keeps this reason because the kind is already NotKept.
    if (!QFile::rename(m_file, target)) {
        m_opening.kind = Opening::Kind::NotKept;
        m_opening.reason = why + QStringLiteral("，且无法改名：") + QDir::toNativeSeparators(m_file);
        m_lastError = m_opening.reason;
        return;
    }
    // Its journal goes with it, so that the new file never takes it for its own.
    for (const char *companion : {"-wal", "-shm", "-journal"}) {
        const QString from = m_file + QLatin1String(companion);
        // Failures to rename these files are not checked.
        if (QFileInfo::exists(from))
            QFile::rename(from, target + QLatin1String(companion));
    }
    m_opening.kind = Opening::Kind::SetAside;
    m_opening.movedTo = target;
    m_opening.reason = why;
    QString problem;
    bool again = false;
    // The path is free now, so a new desk is tried there. If that also fails, the reason carries
    // both causes.
    if (!openFile(m_file, &problem, &again)) {
        m_opening.kind = Opening::Kind::NotKept;
        m_opening.reason = why + QStringLiteral("；新文件也无法建立：") + (problem.isEmpty() ? m_lastError : problem);
    }
}

bool Desk::fail(const QString &what)
{
    // Returns false so that callers can write "return fail(...)".
    m_lastError = what;
    qCWarning(lcDesk).noquote() << "desk" << m_file << what;
    return false;
}

namespace {

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(sqlite3 *db) : m_db(db)
    {
        // IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy wait,
        // rather than partway through the work. The destructor rolls back any transaction not
        // committed, so every early return undoes it.
        m_begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction()
    {
        if (m_begun)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool begun() const { return m_begun; }
    bool commit()
    {
        if (!m_begun)
            return false;
        // Cleared first so the destructor never issues a second ROLLBACK.
        m_begun = false;
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        // The cause, before the rollback replaces it with its own words.
        m_failure = sqliteError(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Why the work failed: what COMMIT met, else the engine's last error.
    QString failure() const { return m_failure.isEmpty() ? sqliteError(m_db) : m_failure; }

private:
    sqlite3 *m_db;
    bool m_begun = false;
    QString m_failure;
};

QDateTime timeOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

qint64 msOf(const QDateTime &at)
{
    // An invalid time stands for now, as the header promises for added.
    return (at.isValid() ? at : QDateTime::currentDateTime()).toMSecsSinceEpoch();
}

} // namespace

bool Desk::addSeen(const DeskClass &shown, const QDateTime &at)
{
    if (shown.code.trimmed().isEmpty() || !open())
        return false;
    Transaction t(m_db->handle);
    // Both a new class and one seen again get seq = max + 1, which moves it to the front.
    Query upsert = m_db->query("INSERT INTO seen (code, tbl, name, seq, at)"
                               " VALUES (?, ?, ?, (SELECT coalesce(max(seq), 0) + 1 FROM seen), ?)"
                               " ON CONFLICT (tbl, code) DO UPDATE SET name = excluded.name, seq = excluded.seq,"
                               " at = excluded.at");
    upsert.bind(capped(shown.code)).bind(shown.table).bind(capped(shown.name)).bind(msOf(at));
    if (!t.begun() || !upsert.run())
        return fail(QStringLiteral("classes seen not kept: ") + upsert.error());
    // Keeps the kSeenMax highest seq values. For example, with seq 1..200 filled, a new class gets
    // 201 and seq 1 is deleted. The upsert and the prune commit together or not at all.
    Query prune = m_db->query("DELETE FROM seen WHERE seq NOT IN (SELECT seq FROM seen ORDER BY seq DESC LIMIT ?)");
    prune.bind(qint64(kSeenMax));
    if (!prune.run() || !t.commit())
        return fail(QStringLiteral("classes seen not kept: ") + t.failure());
    emit seenChanged();
    return true;
}

QList<SeenClass> Desk::seen()
{
    QList<SeenClass> out;
    if (!open())
        return out;
    // Columns are ordered to match SeenClass: code, name, table, time.
    Query q = m_db->query("SELECT code, name, tbl, at FROM seen ORDER BY seq DESC LIMIT ?");
    q.bind(qint64(kSeenMax));
    while (q.next())
        out.append(SeenClass{q.text(0), q.text(1), q.text(2), timeOf(q.integer(3))});
    if (!q.ok())
        fail(QStringLiteral("classes seen not read: ") + q.error());
    return out;
}

Desk::Added Desk::addBookmark(const Bookmark &mark)
{
    if (mark.code.trimmed().isEmpty() || !open())
        return Added::Failed;
    Query q = m_db->query("INSERT INTO bookmark (code, tbl, name, path, note, added) VALUES (?, ?, ?, ?, ?, ?)"
                          " ON CONFLICT (tbl, code) DO NOTHING");
    q.bind(capped(mark.code))
        .bind(mark.table)
        .bind(capped(mark.name))
        .bind(capped(mark.path))
        .bind(capped(mark.note))
        .bind(msOf(mark.added));
    if (!q.run()) {
        fail(QStringLiteral("bookmark not kept: ") + q.error());
        return Added::Failed;
    }
    // Read right after the insert on the same handle: zero rows changed means (tbl, code) was
    // already bookmarked. The insert runs without a Transaction, so it commits on its own.
    if (sqlite3_changes(m_db->handle) == 0)
        return Added::AlreadyThere;
    emit bookmarksChanged();
    return Added::Added;
}

QList<Bookmark> Desk::bookmarks()
{
    QList<Bookmark> out;
    if (!open())
        return out;
    Query q = m_db->query("SELECT id, code, tbl, name, path, note, added FROM bookmark ORDER BY added, id");
    while (q.next())
        out.append(Bookmark{q.integer(0), q.text(1), q.text(3), q.text(4), q.text(5), q.text(2), timeOf(q.integer(6))});
    if (!q.ok())
        fail(QStringLiteral("bookmarks not read: ") + q.error());
    return out;
}

bool Desk::isBookmarked(const QString &code, const QString &table)
{
    if (!open())
        return false;
    Query q = m_db->query("SELECT 1 FROM bookmark WHERE tbl = ? AND code = ?");
    q.bind(table).bind(code);
    // True only when a row exists; a failed query also reads as not bookmarked.
    return q.next();
}

bool Desk::setNote(qint64 id, const QString &note)
{
    if (!open())
        return false;
    // An unknown id changes no row, yet the call still succeeds and emits.
    Query q = m_db->query("UPDATE bookmark SET note = ? WHERE id = ?");
    q.bind(capped(note)).bind(id);
    if (!q.run())
        return fail(QStringLiteral("note not kept: ") + q.error());
    emit bookmarksChanged();
    return true;
}

bool Desk::removeBookmark(qint64 id)
{
    if (!open())
        return false;
    Query q = m_db->query("DELETE FROM bookmark WHERE id = ?");
    q.bind(id);
    if (!q.run())
        return fail(QStringLiteral("bookmark not removed: ") + q.error());
    emit bookmarksChanged();
    return true;
}

int Desk::importBookmarks(const QList<Bookmark> &marks)
{
    if (!open())
        return -1;
    // A single transaction for the whole list: any failed insert returns early and the Transaction
    // destructor rolls back every insert before it.
    Transaction t(m_db->handle);
    if (!t.begun()) {
        fail(QStringLiteral("bookmarks not imported: ") + sqliteError(m_db->handle));
        return -1;
    }
    int added = 0;
    for (const Bookmark &mark : marks) {
        if (mark.code.trimmed().isEmpty())
            continue;
        Query q = m_db->query("INSERT INTO bookmark (code, tbl, name, path, note, added) VALUES (?, ?, ?, ?, ?, ?)"
                              " ON CONFLICT (tbl, code) DO NOTHING");
        q.bind(capped(mark.code))
            .bind(mark.table)
            .bind(capped(mark.name))
            .bind(capped(mark.path))
            .bind(capped(mark.note))
            .bind(msOf(mark.added));
        if (!q.run()) {
            fail(QStringLiteral("bookmarks not imported: ") + q.error());
            return -1;
        }
        // Each insert adds 1, or 0 when (tbl, code) was already there, so the total counts only
        // new bookmarks.
        added += sqlite3_changes(m_db->handle);
    }
    if (!t.commit()) {
        fail(QStringLiteral("bookmarks not imported: ") + t.failure());
        return -1;
    }
    if (added > 0)
        emit bookmarksChanged();
    return added;
}

bool Desk::addGiven(const QString &number, const QString &name, const QDateTime &at)
{
    if (number.trimmed().isEmpty() || !open())
        return false;
    Transaction t(m_db->handle);
    Query q = m_db->query("INSERT INTO given (number, name, at) VALUES (?, ?, ?)");
    q.bind(capped(number)).bind(capped(name)).bind(msOf(at));
    if (!t.begun() || !q.run())
        return fail(QStringLiteral("number given not kept: ") + q.error());
    // Keeps the rows whose id lies within kGivenMax of the newest. With a newest id of 100050,
    // every id up to 50 is deleted.
    Query prune = m_db->query("DELETE FROM given WHERE id <= (SELECT max(id) FROM given) - ?");
    prune.bind(qint64(kGivenMax));
    if (!prune.run() || !t.commit())
        return fail(QStringLiteral("number given not kept: ") + t.failure());
    emit givenChanged();
    return true;
}

QList<GivenNumber> Desk::given(const QDateTime &since)
{
    QList<GivenNumber> out;
    if (!open())
        return out;
    Query q = m_db->query("SELECT id, number, name, at FROM given WHERE at >= ? ORDER BY at DESC, id DESC");
    // An invalid time binds the smallest qint64, so every row passes at >= ?.
    q.bind(since.isValid() ? since.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    while (q.next())
        out.append(GivenNumber{q.integer(0), q.text(1), q.text(2), timeOf(q.integer(3))});
    if (!q.ok())
        fail(QStringLiteral("numbers given not read: ") + q.error());
    return out;
}

} // namespace velmora
