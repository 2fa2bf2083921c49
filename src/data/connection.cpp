// Running a statement on a checked handle and reading its rows.
#include "connection_p.h"

#include "classdb.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// Only a non-empty run of letters, digits or underscores that does not begin with a digit passes.
// fieldName strips a prefix only when both sides pass, so "count(b_c.x)" keeps its whole name.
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
    // indexOf finds the first dot. For "a.b.c" the rest "b.c" fails isIdentifier, so the name is
    // kept whole. A leading dot (dot 0) also keeps the name.
    const qsizetype dot = spelled.indexOf(QLatin1Char('.'));
    if (dot > 0 && isIdentifier(QStringView(spelled).left(dot)) && isIdentifier(QStringView(spelled).mid(dot + 1)))
        return spelled.mid(dot + 1);
    return spelled;
}

// A file made elsewhere may hold a text of any length, and laying out a text
// of millions of characters freezes the window: no more of a text is read
// than the importer writes.
QString cappedText(const char *utf8, int bytes)
{
    // No character takes more than four bytes.
    QString text = QString::fromUtf8(utf8, std::min(bytes, classdb::kTextMaxLength * 4));
    // The limit counts UTF-16 units. A cut can split a surrogate pair, so a trailing high
    // surrogate is dropped and no half character remains.
    if (text.size() > classdb::kTextMaxLength) {
        text.truncate(classdb::kTextMaxLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Maps the current row's cell by its storage class: integer as qlonglong, float as double, text
// capped by cappedText, blob copied. Null or any other class gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt *stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
        return QVariant(cappedText(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col)));
    default:
        return QVariant();
    }
}

// Once the handle keeps this many statements, preparedSelect finalizes every one not running
// before adding the next. If many are busy, the list can stay above this count.
constexpr qsizetype kMaxKeptStatements = 64;

} // namespace

bool RowReader::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString RowReader::text(int col) const
{
    // The engine gives numbers as their digits and NULL as a null pointer, which reads as "".
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return utf8 ? cappedText(utf8, sqlite3_column_bytes(m_stmt, col)) : QString();
}

QByteArrayView RowReader::bytes(int col) const
{
    // The same engine text as text(), but uncapped and not copied. It is valid only until the
    // statement steps again or is reset.
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return utf8 ? QByteArrayView(utf8, sqlite3_column_bytes(m_stmt, col)) : QByteArrayView();
}

int RowReader::integer(int col) const
{
    // An integer outside int range reads 0 rather than wrapping. Floats and texts go through
    // text(): " 7 " gives 7, while "3.5" gives 0 because toInt refuses a fraction.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(m_stmt, col);
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value) : 0;
    }
    case SQLITE_NULL:
        return 0;
    default:
        return text(col).trimmed().toInt();
    }
}

Connection::~Connection() = default;

sqlite3_stmt *Connection::preparedSelect(const QByteArray &sql)
{
    if (!m_db)
        throw Error(QStringLiteral("连接已关闭。"));
    // The key is the exact SQL bytes, so the same query spelled with other spacing is prepared and
    // kept again.
    if (sqlite3_stmt *kept = m_handle->statements.value(sql))
        return kept;

    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    // The guard finalizes the statement on every throw below. Only release() at the end hands it
    // to the handle's list.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw Error(detail::engineMessage(m_db));
    // A text of only blanks or comments prepares with SQLITE_OK but yields no statement.
    if (!stmt)
        throw Error(QStringLiteral("SQL 语句无效：没有可执行的语句。"));
    // One statement per text. What follows it may be blanks or a comment only.
    if (tail && *tail) {
        sqlite3_stmt *next = nullptr;
        // The tail is prepared only to see whether it holds another statement. A failure to
        // prepare it also counts as more text.
        const int nextRc = sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
        const bool more = nextRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more)
            throw Error(QStringLiteral("在 SQL 语句结尾之后找到字符。"));
    }
    // Any statement that could write is refused here, whatever else it does.
    if (!sqlite3_stmt_readonly(stmt.get()))
        throw Error(QStringLiteral("只能读取数据：不允许修改数据库。"));

    // The program's own statements are few; searches make one per shape of
    // their conditions. Statements not running now go when the list grows long.
    if (m_handle->statements.size() >= kMaxKeptStatements) {
        // A busy statement has been stepped and not reset: a readRows or forEachRow call, for
        // example one whose visitor runs another query, is still reading it. Finalizing it would
        // pull it from under that loop, so it stays.
        for (auto it = m_handle->statements.begin(); it != m_handle->statements.end();) {
            if (sqlite3_stmt_busy(it.value())) {
                ++it;
            } else {
                sqlite3_finalize(it.value());
                it = m_handle->statements.erase(it);
            }
        }
    }
    m_handle->statements.insert(sql, stmt.get());
    return stmt.release();
}

// A kept statement with its values bound; reset, and its values cleared, when it goes.
struct Connection::BoundStatement
{
    // The comma expression reports the text to the observer before preparing, so even a text that
    // fails to prepare is seen. db is set first, by declaration order.
    BoundStatement(Connection &connection, const QByteArray &sql, const QVariantList &values)
        : db(connection.m_db), stmt((observe(connection, sql, values), connection.preparedSelect(sql)))
    {
        // The count must match exactly: too few or too many values throws before anything is
        // bound.
        if (values.size() != sqlite3_bind_parameter_count(stmt))
            throw Error(QStringLiteral("参数个数不符。"));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            int rc;
            // Only Int and LongLong bind as integers; any other type binds as its string form, so
            // 2.5 binds as the text "2.5". Parameters count from 1, hence i + 1. SQLITE_TRANSIENT
            // makes the engine copy the local text.
            if (value.isNull()) {
                rc = sqlite3_bind_null(stmt, i + 1);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                rc = sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
            } else {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, i + 1, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            if (rc != SQLITE_OK)
                throw Error(detail::engineMessage(db));
        }
    }
    static void observe(const Connection &connection, const QByteArray &sql, const QVariantList &values)
    {
        if (connection.m_observer)
            connection.m_observer(QString::fromUtf8(sql), values);
    }
    ~BoundStatement()
    {
        // The reset ends the run so the kept statement is no longer busy and can run again.
        // Clearing drops the bound texts.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    BoundStatement(const BoundStatement &) = delete;
    BoundStatement &operator=(const BoundStatement &) = delete;

    sqlite3 *db;
    sqlite3_stmt *stmt;
};

RowTable Connection::select(const QByteArray &sql, const QVariantList &values)
{
    const BoundStatement bound(*this, sql, values);
    RowTable table;
    // Names are read before stepping; fieldName turns "b_c.b_c_ccod" into "b_c_ccod".
    const int columns = sqlite3_column_count(bound.stmt);
    for (int c = 0; c < columns; ++c)
        table.names << fieldName(QString::fromUtf8(sqlite3_column_name(bound.stmt, c)));
    int rc;
    while ((rc = sqlite3_step(bound.stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            table.cells.append(columnValue(bound.stmt, c));
    }
    // Any other step result, such as an error or SQLITE_BUSY, throws, and the rows read so far are
    // discarded.
    if (rc != SQLITE_DONE)
        throw Error(detail::engineMessage(m_db));
    return table;
}

void Connection::readRows(const QByteArray &sql, const QVariantList &values,
                          const std::function<void(const RowReader &)> &visit)
{
    const BoundStatement bound(*this, sql, values);
    // One reader serves every row, reading whatever row is current. A visitor must not keep it, or
    // a bytes() view, past its call.
    const RowReader row(bound.stmt);
    int rc;
    while ((rc = sqlite3_step(bound.stmt)) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE)
        throw Error(detail::engineMessage(m_db));
}

void Connection::forEachRow(const QByteArray &sql, const QVariantList &values, const RowVisitor &visit)
{
    const BoundStatement bound(*this, sql, values);
    const int columns = sqlite3_column_count(bound.stmt);
    // Both vectors are reused row after row. A cut text lives in cut[c] until that column is cut
    // again.
    std::vector<QByteArrayView> cells(columns);
    std::vector<QByteArray> cut(columns); // texts longer than the program reads, cut as RowReader cuts them
    int rc;
    while ((rc = sqlite3_step(bound.stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(bound.stmt, c));
            const int bytes = text ? sqlite3_column_bytes(bound.stmt, c) : 0;
            // No character takes fewer bytes than UTF-16 units: a shorter text is never cut.
            if (bytes > classdb::kTextMaxLength) {
                cut[c] = cappedText(text, bytes).toUtf8();
                cells[c] = QByteArrayView(cut[c]);
            } else {
                cells[c] = QByteArrayView(text, bytes);
            }
        }
        // The views point into the engine's buffers or into cut, and are valid only during this
        // call.
        visit(cells.data(), columns);
    }
    if (rc != SQLITE_DONE)
        throw Error(detail::engineMessage(m_db));
}

} // namespace velmora
