#pragma once

#include "base/error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

class ClassIndexKeeper;
class DataSession;
class VerifiedPasswords;

// The one way to the class database. A store is bound to one data file (and
// its password): every call opens (or reuses) the checked, read-only handle
// of that file, runs its statement with the values bound, and returns typed
// rows; nothing above this layer sees SQL. A failure is an Error with the
// engine's words.

// One class as the class table stores it. A call fills the fields its rows
// need; the others stay empty (0 for numbers).
struct ClassRow
{
    QString code;
    QString name;
    int level = 0;
    QString parentCode;
    int status = 0;
    QString table; // "baseclass" for the main table; for a search's hits "ff1".."ff8" or "" (the main table)
    QString notes;
    QString terms;

    bool operator==(const ClassRow &) const = default;
};
} // namespace velmora
// Its texts may be moved in memory as bytes: a growing list of rows is moved at once.
Q_DECLARE_TYPEINFO(velmora::ClassRow, Q_RELOCATABLE_TYPE);
namespace velmora {
using ClassRows = QList<ClassRow>;

// What a search looks in and how its text must match.
enum class SearchField { Code, Name, Terms };
enum class MatchMode { Exact, Prefix, Suffix, Contains, Excludes };
enum class Joiner { And, Or };

// One condition of a search. In the like modes "%" and "_" in the text keep
// their meaning as wildcards; quotes are plain characters.
struct SearchCondition
{
    SearchField field = SearchField::Code;
    MatchMode mode = MatchMode::Exact;
    QString text;
    Joiner joiner = Joiner::And; // joins it to the conditions before it; unused for the first

    bool operator==(const SearchCondition &) const = default;
};
// Conditions are joined left to right, "and" binding closer than "or".
using SearchQuery = QList<SearchCondition>;

// A step of a class's chain of parents: code, parent code and level.
using ChainRows = ClassRows;

// The filing order of class codes, the order of every list of classes and of
// the statements that order by code: letters without regard to case, a
// bracketed code just after the same code written plainly, and a range class
// ("S727/728") before the classes it spans.
bool fileBefore(QStringView a, QStringView b);
// The code inside the brackets or braces of an alternate ("[B028]") or
// withdrawn ("{B916}") class; any other code as it is.
QStringView plainClassCode(QStringView code);

// The program makes one store at start-up, for the data file beside it, and
// hands it to the windows and models that read classes; it lives until the
// program ends. A store and everything it keeps (the checked handle, the class
// index) belong to the thread that made it; only ClassStore::Apart reads on
// another thread.
class ClassStore
{
public:
    // A store of the class database in file, opened with password.
    ClassStore(const QString &file, const QString &password);
    // Ends a read of the class index still under way, and waits for it.
    ~ClassStore();
    ClassStore(const ClassStore &) = delete;
    ClassStore &operator=(const ClassStore &) = delete;

    // The data file this store reads.
    const QString &file() const;

    // Opens the file without reading a class: an unusable file reports itself
    // here in the engine's words. Throws Error.
    void check() const;

    // The shown main classes of level 1 (code, name, level, status), in list order.
    ClassRows mainClasses() const;
    // A table's first level: the classes whose parent code is the table key
    // "ff1".."ff8" (code, name, level, parent code), in file order.
    ClassRows tableClasses(const QString &tableKey) const;
    // The family of a class: the class itself, then every class whose parent
    // code is key (code, name, level), distinct, in list order. An auxiliary
    // class key ("ff2" followed by a code) finds the class with that code in
    // that table.
    ClassRows family(const QString &key) const;
    // The parent code of the first class with the code (an auxiliary class key
    // as in family): nothing when there is no such class. Throws Error
    // when the class has no parent code at all (a null).
    std::optional<QString> parentCode(const QString &key) const;
    // The classes with exactly this code (code, name, notes, terms, level,
    // status, parent code), in code order.
    ClassRows lookup(const QString &code) const;
    // The classes whose parent code is key (code, name, level, parent code),
    // distinct, in list order (fileBefore).
    ClassRows children(const QString &parentKey) const;
    // The distinct classes with exactly this code (code, name, level).
    ClassRows classesWithCode(const QString &code) const;
    // At most max distinct classes whose code begins with prefix as stored
    // (letter case and brackets count), in the order of the codes' bytes
    // (code, name, level): what completion offers before the class index is
    // read.
    ClassRows codesBeginning(const QString &prefix, int max) const;
    // The class and its ancestors through the stored parent codes, nearest
    // first (code, parent code, level, name, status): the first class of a
    // code that occurs more than once, at most maxSteps + 1 rows. The last row
    // is a class without a parent code, or one whose parent code names no class.
    ChainRows chain(const QString &code, int maxSteps) const;
    // The same within auxiliary table tableKey ("ff1".."ff8"), where a parent
    // code is the table's key followed by the parent's code: the first class
    // of the code in the table and its ancestors there, nearest first. The
    // last row's parent code is the table's key when the chain is whole.
    ChainRows tableChain(const QString &tableKey, const QString &code, int maxSteps) const;
    // The classes a search finds (code, name, level, the auxiliary table as
    // "ff1".."ff8" or "" for the main table), distinct, in list order (fileBefore). A code
    // condition also finds alternate and withdrawn classes by the code inside
    // their brackets or braces. An empty query finds every class.
    ClassRows search(const SearchQuery &query) const;

    // Whether any class has subject terms (b_c_ctit not empty).
    bool hasSubjectTerms() const;

    // Every class with every column, in file order, handed to visit one at a
    // time as UTF-8 cells (code, name, level, parent code, status, table,
    // notes, subject terms), without keeping them.
    using CellVisitor = std::function<void(const QByteArrayView *cells, int count)>;
    void forEachClass(const CellVisitor &visit) const;
    // The store's data file, to be read on another thread: on a connection of
    // its own, sharing nothing with the store's other calls but the passwords
    // found right. May be copied to and used on any thread.
    class Apart
    {
    public:
        explicit Apart(const ClassStore &store);
        // As forEachClass. Throws Error.
        void forEachClass(const CellVisitor &visit) const;
        // As fileStamp, for this file.
        QByteArray fileStamp() const;

    private:
        QString m_file;
        QString m_password;
        std::shared_ptr<VerifiedPasswords> m_verified;
    };
    // What the data file says of itself, as the importer wrote it: (key, value)
    // texts in the order written (keys: data/classdb.h, classdb::meta).
    using FileFacts = QList<std::pair<QString, QString>>;
    FileFacts fileFacts() const;
    // The file's layout (PRAGMA user_version).
    int schemaVersion() const;

    // Stands for the data file as it is now: the same token while the file is
    // unchanged, a new one once it was changed or replaced.
    std::shared_ptr<const void> fileToken() const;
    // The data file's name and identity as it is now (device, inode, size,
    // times), without opening it: another stamp once the file was changed or
    // replaced. Empty when the file cannot be looked at.
    QByteArray fileStamp() const;

    // Every class of the file kept in memory, and its read ahead (classindex.h).
    ClassIndexKeeper &index() const { return *m_index; }

    // For measuring: called with every statement the store runs and its
    // values, before it runs; an empty function stops the calls.
    using StatementObserver = std::function<void(const QString &sql, const QVariantList &values)>;
    void setStatementObserver(StatementObserver observer);

    // Several calls in a row, with nothing in between that waits for the user:
    // the file is looked at once, by the first call, while one is alive.
    class Batch
    {
    public:
        explicit Batch(const ClassStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        struct Scope;
        std::unique_ptr<Scope> m_scope;
    };

private:
    // Runs read on a connection of the store's session.
    template <typename Read>
    auto run(Read read) const;

    std::unique_ptr<DataSession> m_session;
    std::unique_ptr<ClassIndexKeeper> m_index;
};

} // namespace velmora
