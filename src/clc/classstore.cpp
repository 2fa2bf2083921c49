// Every statement the program runs on the class database. Values are bound to
// "?" parameters, never written into a statement's text.
#include "clc/classstore.h"

#include "base/error.h"
#include "clc/classindex.h"
#include "clc/nodescheme.h"
#include "data/apppaths.h"
#include "data/classdb.h"
#include "data/codeorder.h"
#include "data/connection.h"

#include <QVariantList>

#include <algorithm>

namespace velmora {

namespace {

// --- statements ---------------------------------------------------------------

// Names, notes and terms are cut in a statement that keeps rows (DISTINCT) to
// the length the program reads: a file made elsewhere may hold a text of
// millions of characters, and copying it whole (DISTINCT keeps every value it
// compares) would cost a locate seconds and hundreds of megabytes.
static_assert(classdb::kTextMaxLength == 4000, "the statements cut texts at 4000 characters");

constexpr char kMainClasses[] =
    "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay, b_c_csta FROM B_C"
    " WHERE b_c_csta = ? AND b_c_clay = ? AND b_c_cclass = ? ORDER BY b_c_csort";
constexpr char kTableClasses[] =
    "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay, b_c_fcode FROM B_C WHERE b_c_fcode = ?";
constexpr char kFamily[] = "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay FROM B_C"
                           " WHERE b_c_ccod = ? OR b_c_fcode = ? ORDER BY b_c_csort";
// An auxiliary class: the class with the code in the table (its parent code
// begins with the table key); its subclasses name the whole key as their parent.
constexpr char kTableFamily[] = "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay FROM B_C"
                                " WHERE (b_c_ccod = ? AND b_c_fcode LIKE ?) OR b_c_fcode = ? ORDER BY b_c_csort";
constexpr char kParentCode[] = "SELECT b_c_fcode FROM B_C WHERE b_c_ccod = ? LIMIT 1";
constexpr char kTableParentCode[] = "SELECT b_c_fcode FROM B_C WHERE b_c_ccod = ? AND b_c_fcode LIKE ? LIMIT 1";
constexpr char kLookup[] =
    "SELECT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, substr(b_c_ctex, 1, 4000) AS b_c_ctex, substr(b_c_ctit, "
    "1, 4000) AS b_c_ctit, b_c_clay, b_c_csta, b_c_fcode FROM B_C WHERE b_c_ccod = ? ORDER BY b_c_csort";
constexpr char kChildren[] = "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay, b_c_fcode "
                             "FROM B_C WHERE b_c_fcode = ? ORDER BY b_c_csort";
constexpr char kClassesWithCode[] =
    "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay FROM B_C WHERE b_c_ccod = ?";
// The codes from the first to just before the second, in code order: the
// codes that begin with a text, read along the code's index.
constexpr char kCodesBetween[] = "SELECT DISTINCT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay FROM B_C"
                                 " WHERE b_c_ccod >= ? AND b_c_ccod < ? ORDER BY b_c_ccod LIMIT ?";
constexpr char kChain[] =
    "WITH RECURSIVE chain(depth, code, parent, level, name, status) AS ("
    " SELECT 0, b_c_ccod, b_c_fcode, b_c_clay, substr(b_c_cnam, 1, 4000), b_c_csta FROM B_C"
    "  WHERE rowid = (SELECT min(rowid) FROM B_C WHERE b_c_ccod = ?)"
    " UNION ALL"
    " SELECT chain.depth + 1, B_C.b_c_ccod, B_C.b_c_fcode, B_C.b_c_clay, substr(B_C.b_c_cnam, 1, 4000), B_C.b_c_csta"
    "  FROM chain JOIN B_C ON B_C.rowid = (SELECT min(rowid) FROM B_C WHERE b_c_ccod = chain.parent)"
    "  WHERE chain.depth < ? AND chain.parent <> '')"
    " SELECT code, parent, level, name, status FROM chain";

// The same up an auxiliary table: a parent code there is the table's key and
// the parent's code ("ff1-0"); the table's own key ends the chain.
constexpr char kTableChain[] =
    "WITH RECURSIVE chain(depth, code, parent, level, name, status) AS ("
    " SELECT 0, b_c_ccod, b_c_fcode, b_c_clay, substr(b_c_cnam, 1, 4000), b_c_csta FROM B_C"
    "  WHERE rowid = (SELECT min(rowid) FROM B_C WHERE b_c_ccod = ?1 AND b_c_ctable = ?2)"
    " UNION ALL"
    " SELECT chain.depth + 1, B_C.b_c_ccod, B_C.b_c_fcode, B_C.b_c_clay, substr(B_C.b_c_cnam, 1, 4000), B_C.b_c_csta"
    "  FROM chain JOIN B_C ON B_C.rowid = (SELECT min(rowid) FROM B_C"
    "   WHERE b_c_ccod = substr(chain.parent, length(?2) + 1) AND b_c_ctable = ?2)"
    "  WHERE chain.depth < ?3 AND length(chain.parent) > length(?2) AND substr(chain.parent, 1, length(?2)) = ?2)"
    " SELECT code, parent, level, name, status FROM chain";

constexpr char kFileFacts[] = "SELECT key, value FROM kel_meta ORDER BY rowid";
// A search's hits with the auxiliary table each belongs to ("" for the main
// table, stored at import), in filing order: a search by name, and the full
// listing, walk the index B_C_csort without a sort. Rows come as they are,
// repeated rows too, and are made distinct as they are read (DistinctHits):
// a DISTINCT would keep every row it has seen. So the statement keeps no row
// and need not cut the names (only a sort of hits found by code holds them
// until they are read, and reading cuts them).
constexpr char kSearchHead[] = "SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_ctable FROM B_C";

constexpr char kAnyTerms[] = "SELECT 1 FROM B_C WHERE trim(b_c_ctit) <> '' LIMIT 1";

constexpr char kAllClasses[] =
    "SELECT b_c_ccod, substr(b_c_cnam, 1, 4000) AS b_c_cnam, b_c_clay, b_c_fcode, b_c_csta, b_c_cclass, "
    "substr(b_c_ctex, 1, 4000) AS b_c_ctex, substr(b_c_ctit, 1, 4000) AS b_c_ctit FROM B_C";

// A statement's text, without a copy.
template <size_t N>
QByteArray statement(const char (&text)[N])
{
    return QByteArray::fromRawData(text, N - 1);
}

constexpr int kInUse = 1;
constexpr int kTopLevel = 1;
const QString kMainTable = QStringLiteral("baseclass");

// --- rows -----------------------------------------------------------------------

// The rows of a statement, each made into a class by fill.
template <typename Fill>
ClassRows readClasses(Connection &c, const QByteArray &sql, const QVariantList &values, Fill fill)
{
    ClassRows out;
    c.readRows(sql, values, [&](const RowReader &row) { fill(row, out.emplaceBack()); });
    return out;
}

// (code, name, level) in the first three columns.
void codeNameLevel(const RowReader &row, ClassRow &cls)
{
    cls.code = row.text(0);
    cls.name = row.text(1);
    cls.level = row.integer(2);
}

// (code, name, level, parent code).
void withParent(const RowReader &row, ClassRow &cls)
{
    codeNameLevel(row, cls);
    cls.parentCode = row.text(3);
}

// A family read in filing order: the class itself first, then its subclasses.
ClassRows familyInOrder(ClassRows rows, const QString &code)
{
    std::stable_partition(rows.begin(), rows.end(),
                          [&](const ClassRow &r) { return codeorder::compare(r.code, code) == 0; });
    return rows;
}

// A search's hits, each row once: the first of the rows equal in code (without
// regard to letter case, as the code column compares: codeorder::compare),
// name, level and table.
// Rows of one code come together in filing order, so only those are compared.
class DistinctHits
{
public:
    explicit DistinctHits(ClassRows &rows) : m_rows(rows) {}

    void read(const RowReader &row)
    {
        ClassRow &hit = m_rows.emplaceBack();
        hit.code = row.text(0);
        if (m_runStart < m_rows.size() - 1 && codeorder::compare(hit.code, m_rows.at(m_runStart).code) != 0)
            m_runStart = m_rows.size() - 1;
        hit.name = row.text(1);
        hit.level = row.integer(2);
        hit.table = tableText(row);
        for (qsizetype i = m_runStart; i < m_rows.size() - 1; ++i) {
            const ClassRow &seen = m_rows.at(i);
            if (seen.level == hit.level && seen.name == hit.name && seen.table == hit.table) {
                m_rows.removeLast();
                return;
            }
        }
    }

private:
    // "ff1".."ff8" or "": shared texts, not one per row.
    static QString tableText(const RowReader &row)
    {
        static const QString kTables[] = {QString(),
                                          QStringLiteral("ff1"),
                                          QStringLiteral("ff2"),
                                          QStringLiteral("ff3"),
                                          QStringLiteral("ff4"),
                                          QStringLiteral("ff5"),
                                          QStringLiteral("ff6"),
                                          QStringLiteral("ff7"),
                                          QStringLiteral("ff8")};
        const QByteArrayView bytes = row.bytes(3);
        if (bytes.isEmpty())
            return kTables[0];
        if (bytes.size() == 3 && bytes.startsWith("ff") && bytes[2] >= '1' && bytes[2] <= '8')
            return kTables[bytes[2] - '0'];
        return row.text(3);
    }

    ClassRows &m_rows;
    qsizetype m_runStart = 0;
};

// --- searches ---------------------------------------------------------------------

const char *columnOf(SearchField field)
{
    switch (field) {
    case SearchField::Code:
        return "b_c_ccod";
    case SearchField::Name:
        return "b_c_cnam";
    case SearchField::Terms:
        return "b_c_ctit";
    }
    return "b_c_ccod";
}

// The comparison of a mode, and the value it is bound to. The like patterns
// are whole values, so that a prefix can be looked up in an index.
const char *matchOf(MatchMode mode)
{
    switch (mode) {
    case MatchMode::Exact:
        return " = ?";
    case MatchMode::Prefix:
    case MatchMode::Suffix:
    case MatchMode::Contains:
        return " LIKE ?";
    case MatchMode::Excludes:
        return " NOT LIKE ?";
    }
    return " = ?";
}

QString valueOf(MatchMode mode, const QString &text)
{
    const QChar any = QLatin1Char('%');
    switch (mode) {
    case MatchMode::Exact:
        return text;
    case MatchMode::Prefix:
        return text + any;
    case MatchMode::Suffix:
        return any + text;
    case MatchMode::Contains:
    case MatchMode::Excludes:
        return any + text + any;
    }
    return text;
}

// Whether a code condition must look inside brackets and braces: equality,
// prefix and suffix see the brackets; a text contained in the code is
// contained in the code inside them (and missing from both) alike.
bool bracketsMatter(MatchMode mode)
{
    return mode == MatchMode::Exact || mode == MatchMode::Prefix || mode == MatchMode::Suffix;
}

// The parent codes of a table's classes begin with its key ("ff1".."ff8").
QString tablePattern(const QString &tableKey)
{
    return tableKey + QLatin1Char('%');
}

} // namespace

bool fileBefore(QStringView a, QStringView b)
{
    return codeorder::compareInList(a, b) < 0;
}

QStringView plainClassCode(QStringView code)
{
    return codeorder::plainCode(code);
}

ClassStore::ClassStore(const QString &file, const QString &password)
    : m_session(std::make_unique<DataSession>(DataSource{file, password}))
    , m_index(std::make_unique<ClassIndexKeeper>(*this))
{}

// The index goes first: it stops its read ahead and waits for it.
ClassStore::~ClassStore()
{
    m_index.reset();
}

const QString &ClassStore::file() const
{
    return m_session->source().file;
}

template <typename Read>
auto ClassStore::run(Read read) const
{
    const ConnectionPtr connection = Connection::open(*m_session);
    return read(*connection);
}

void ClassStore::setStatementObserver(StatementObserver observer)
{
    m_session->setStatementObserver(std::move(observer));
}

void ClassStore::check() const
{
    run([](Connection &) { return 0; });
}

ClassRows ClassStore::mainClasses() const
{
    return run([](Connection &c) {
        return readClasses(c, statement(kMainClasses), {kInUse, kTopLevel, kMainTable},
                           [](const RowReader &row, ClassRow &cls) {
                               codeNameLevel(row, cls);
                               cls.status = row.integer(3);
                           });
    });
}

ClassRows ClassStore::tableClasses(const QString &tableKey) const
{
    return run([&](Connection &c) { return readClasses(c, statement(kTableClasses), {tableKey}, withParent); });
}

ClassRows ClassStore::family(const QString &key) const
{
    return run([&](Connection &c) {
        QString table, code;
        if (nodescheme::splitAuxClassKey(key, &table, &code))
            return familyInOrder(
                readClasses(c, statement(kTableFamily), {code, tablePattern(table), key}, codeNameLevel), code);
        return familyInOrder(readClasses(c, statement(kFamily), {key, key}, codeNameLevel), key);
    });
}

std::optional<QString> ClassStore::parentCode(const QString &key) const
{
    return run([&](Connection &c) -> std::optional<QString> {
        QString table, code;
        const RowTable rows = nodescheme::splitAuxClassKey(key, &table, &code)
                                  ? c.select(statement(kTableParentCode), {code, tablePattern(table)})
                                  : c.select(statement(kParentCode), {key});
        if (rows.rowCount() != 1)
            return std::nullopt;
        if (rows.at(0, 0).isNull())
            throw Error(QStringLiteral("分类 %1 的上级分类号为空值。").arg(code.isEmpty() ? key : code));
        return rows.at(0, 0).toString();
    });
}

ClassRows ClassStore::lookup(const QString &code) const
{
    return run([&](Connection &c) {
        return readClasses(c, statement(kLookup), {code}, [](const RowReader &row, ClassRow &cls) {
            cls.code = row.text(0);
            cls.name = row.text(1);
            cls.notes = row.text(2);
            cls.terms = row.text(3);
            cls.level = row.integer(4);
            cls.status = row.integer(5);
            cls.parentCode = row.text(6);
        });
    });
}

ClassRows ClassStore::children(const QString &parentKey) const
{
    return run([&](Connection &c) { return readClasses(c, statement(kChildren), {parentKey}, withParent); });
}

ClassRows ClassStore::classesWithCode(const QString &code) const
{
    return run([&](Connection &c) { return readClasses(c, statement(kClassesWithCode), {code}, codeNameLevel); });
}

ClassRows ClassStore::codesBeginning(const QString &prefix, int max) const
{
    if (prefix.isEmpty() || max <= 0)
        return {};
    // Every code that begins with prefix sorts below prefix followed by the last character there is.
    const QString end = prefix + QString::fromUcs4(U"\U0010FFFF");
    return run([&](Connection &c) {
        return readClasses(c, statement(kCodesBetween), {prefix, end, max}, codeNameLevel);
    });
}

ChainRows ClassStore::chain(const QString &code, int maxSteps) const
{
    return run([&](Connection &c) {
        return readClasses(c, statement(kChain), {code, maxSteps}, [](const RowReader &row, ClassRow &cls) {
            cls.code = row.text(0);
            cls.parentCode = row.text(1);
            cls.level = row.integer(2);
            cls.name = row.text(3);
            cls.status = row.integer(4);
        });
    });
}

ChainRows ClassStore::tableChain(const QString &tableKey, const QString &code, int maxSteps) const
{
    return run([&](Connection &c) {
        return readClasses(c, statement(kTableChain), {code, tableKey, maxSteps},
                           [](const RowReader &row, ClassRow &cls) {
                               cls.code = row.text(0);
                               cls.parentCode = row.text(1);
                               cls.level = row.integer(2);
                               cls.name = row.text(3);
                               cls.status = row.integer(4);
                           });
    });
}

ClassRows ClassStore::search(const SearchQuery &query) const
{
    // The statement's shape follows the conditions; their texts are bound.
    QByteArray sql = kSearchHead;
    QVariantList values;
    for (qsizetype i = 0; i < query.size(); ++i) {
        const SearchCondition &condition = query[i];
        sql += i == 0 ? " WHERE " : condition.joiner == Joiner::Or ? " OR " : " AND ";
        // Containing nothing is having a text at all (what LIKE '%%' matches),
        // not a pattern to try on every row: the full listing.
        if (condition.mode == MatchMode::Contains && condition.text.isEmpty()) {
            sql += columnOf(condition.field);
            sql += " IS NOT NULL";
            continue;
        }
        const QString value = valueOf(condition.mode, condition.text);
        if (condition.field == SearchField::Code && bracketsMatter(condition.mode)) {
            // "[B028]" and "{B916}" are found by the code inside them too.
            const QByteArray match = QByteArray(columnOf(condition.field)) + matchOf(condition.mode);
            sql += "(" + match + " OR " + match + " OR " + match + ")";
            values << value << QLatin1Char('[') + value + QLatin1Char(']')
                   << QLatin1Char('{') + value + QLatin1Char('}');
            continue;
        }
        sql += columnOf(condition.field);
        sql += matchOf(condition.mode);
        values.append(value);
    }
    sql += " ORDER BY b_c_csort";
    return run([&](Connection &c) {
        ClassRows hits;
        DistinctHits distinct(hits);
        c.readRows(sql, values, [&](const RowReader &row) { distinct.read(row); });
        return hits;
    });
}

bool ClassStore::hasSubjectTerms() const
{
    return run([](Connection &c) { return c.select(statement(kAnyTerms), {}).rowCount() > 0; });
}

void ClassStore::forEachClass(const CellVisitor &visit) const
{
    run([&](Connection &c) {
        c.forEachRow(statement(kAllClasses), {}, visit);
        return 0;
    });
}

ClassStore::Apart::Apart(const ClassStore &store)
    : m_file(store.m_session->source().file)
    , m_password(store.m_session->source().password)
    , m_verified(store.m_session->verifiedPasswords())
{}

void ClassStore::Apart::forEachClass(const CellVisitor &visit) const
{
    const ConnectionPtr connection = Connection::openApart(DataSource{m_file, m_password}, m_verified);
    connection->forEachRow(statement(kAllClasses), {}, visit);
}

QByteArray ClassStore::Apart::fileStamp() const
{
    const QByteArray identity = Connection::fileStamp(m_file);
    return identity.isEmpty() ? identity : m_file.toUtf8() + '\n' + identity;
}

ClassStore::FileFacts ClassStore::fileFacts() const
{
    return run([](Connection &c) {
        FileFacts facts;
        c.readRows(statement(kFileFacts), {}, [&](const RowReader &row) { facts.append({row.text(0), row.text(1)}); });
        return facts;
    });
}

int ClassStore::schemaVersion() const
{
    return run([](Connection &c) { return c.handle()->schemaVersion; });
}

std::shared_ptr<const void> ClassStore::fileToken() const
{
    return run([](Connection &c) { return std::shared_ptr<const void>(c.handle()); });
}

QByteArray ClassStore::fileStamp() const
{
    return Apart(*this).fileStamp();
}

struct ClassStore::Batch::Scope
{
    explicit Scope(DataSession &session) : scope(session) {}
    FileCheckScope scope;
};

ClassStore::Batch::Batch(const ClassStore &store) : m_scope(std::make_unique<Scope>(*store.m_session)) {}

ClassStore::Batch::~Batch() = default;

} // namespace velmora
