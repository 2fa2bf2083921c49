#pragma once

#include "base/error.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class ClassStore;

// Every class of the open data file, read once and kept in memory: where a
// class sits (its parent chain) and completion while typing are answered from
// here, without a query per step, and completion reads only the rows its
// look-up lists name. The texts share one buffer; the index holds about
// eleven megabytes for the full classification.
class ClassIndex
{
public:
    int count() const { return int(m_rows.size()); }
    // Whether any class has subject terms (other than blanks).
    bool hasSubjectTerms() const { return m_hasSubjectTerms; }
    QStringView code(int row) const { return text(m_rows[row].code); }
    QStringView name(int row) const { return text(m_rows[row].name); }
    QStringView parentCode(int row) const { return text(m_rows[row].parent); }
    QStringView notes(int row) const { return text(m_rows[row].notes); }
    QStringView terms(int row) const { return text(m_rows[row].terms); }
    int level(int row) const { return m_rows[row].level; }
    int status(int row) const { return m_rows[row].status; }
    // 1 to 8 for a class of auxiliary table N, 0 for the main table.
    int table(int row) const { return m_rows[row].table; }
    // The row of the parent class (b_c_fcode), or -1 at the top of a table and
    // when the parent is not in the file.
    int parent(int row) const { return m_rows[row].parentRow; }

    // The class a tree node key names: a main-table code, or "ffN" followed by
    // a code of auxiliary table N. Letter case does not matter. -1 if none.
    int findKey(QStringView key) const;
    // A class shown by code and name (a grid row): the main-table class with
    // the code, else a class of any table with that code; among several, one
    // with the same name. -1 if none.
    int findShown(QStringView code, QStringView name = {}) const;
    // The class with the code in one table (0 for the main table, N for
    // auxiliary table N), letter case as stored; among several, one with the
    // name. -1 if none.
    int findInTable(int table, QStringView code, QStringView name = {}) const;

    // Completion: at most max classes, best first, one per code and name.
    // Codes that begin with text (brackets around a code are not typed):
    // shorter codes first, then in filing order.
    QList<int> codesStartingWith(QStringView text, int max) const;
    // Names, or subject terms, that contain text: an equal text first, then
    // texts that begin with it, then higher levels and shorter texts.
    QList<int> namesContaining(QStringView text, int max) const;
    QList<int> termsContaining(QStringView text, int max) const;
    // Names as a cataloguer types them (wordmatch::normalized: full width,
    // traditional characters and letter case do not matter). One word matches
    // a name that contains it, or whose pinyin, whole or by initials, does
    // ("jsjwl", "jisuanjiwangluo" for 计算机网络). Several words separated by
    // blanks match a class when each is found so in its name or in the name
    // of one of its ancestors, in any order. Best first: the name equal to
    // the text, beginning with it, holding every word, the words along the
    // path; then classes in use, higher levels, shorter names. max < 0: all.
    QList<int> namesMatching(QStringView text, int max) const;

    // The classes of one table (0 for the main table, N for auxiliary table
    // N) whose code begins with prefix (letter case does not matter), in the
    // order of their codes; every class of the table for an empty prefix.
    QList<int> codesInTable(int table, QStringView prefix) const;
    // The class with the code in one table, as findInTable finds it, in the
    // same look-up as whether any code of the table begins with it (letter
    // case aside): *begins.
    int findCodeBeginning(int table, QStringView code, bool *begins) const;
    // The range classes of the main table ("C832.1/.7", "B993/997"), in
    // filing order.
    const std::vector<qint32> &rangeClasses() const { return m_ranges; }
    // The length of the longest code of any table: no look-up by code needs
    // a longer text.
    qsizetype longestCode() const { return m_longestCode; }

    // Bytes held, for measuring.
    qint64 memoryBytes() const;
    // What each part holds, in bytes: texts, folded, pinyin, rows, orders
    // (look-up orders and subclasses), name grams, term grams.
    QList<std::pair<QString, qint64>> memoryParts() const;

private:
    friend class ClassIndexKeeper;
    // The tests compare the look-ups with the plain scans of every row below.
    friend struct ClassIndexScan;
    bool m_hasSubjectTerms = false;
    // Reads an index from rows: the reader hands each row's cells to the
    // visitor it is given (code, name, level, parent code, status, table,
    // notes, terms). Throws Error.
    using CellVisitor = std::function<void(const QByteArrayView *cells, int count)>;
    static std::shared_ptr<const ClassIndex> read(const std::function<void(const CellVisitor &)> &rows);

    struct Span
    {
        quint32 offset = 0;
        quint32 length = 0;
    };
    struct Row
    {
        Span code, name, parent, notes, terms;
        Span pinyin, initials; // in m_pinyin
        qint32 parentRow = -1;
        qint16 level = 0;
        qint8 status = 0;
        qint8 table = 0;
    };
    QStringView text(Span s) const { return QStringView(m_text).mid(s.offset, s.length); }
    QStringView folded(Span s) const { return QStringView(m_folded).mid(s.offset, s.length); }
    static std::shared_ptr<ClassIndex> read(const QString &connStr);
    Span append(QByteArrayView utf8);
    void link();
    int findKey(int table, QStringView code) const;
    std::vector<qint32>::const_iterator lowerKey(int table, QStringView code) const;
    bool hasKey(qint32 row, int table, QStringView code) const;
    QList<int> best(std::vector<qint32> &candidates, int max, QStringView typed, Span Row::*field) const;
    QList<int> containing(QStringView text, int max, Span Row::*field) const;
    // Whether a word of namesMatching is found in the row's name or pinyin.
    bool wordIn(int row, const QString &word, bool latin) const;
    // The candidates that namesMatching finds, ranked. hits: the words each
    // class finds by its own name (bit i for word i), by row; none when
    // every candidate finds them all.
    QList<int> rankedNames(const QString &whole, qsizetype words, const std::vector<quint32> &hits,
                           const std::vector<qint32> &candidates, int max,
                           std::vector<qint32> *qualified = nullptr) const;
    // The same answers as the look-ups, from every row read in turn: what the
    // look-ups are checked against. rows: where given, only these rows are
    // read (they must hold every class the text finds, and for namesMatching
    // the ancestors of each), and it is given back holding every class found
    // before the list is cut.
    QList<int> scanCodesStartingWith(QStringView text, int max, std::vector<qint32> *rows = nullptr) const;
    QList<int> scanContaining(QStringView text, int max, Span Row::*field, std::vector<qint32> *rows = nullptr) const;
    QList<int> scanNamesMatching(QStringView text, int max, std::vector<qint32> *rows = nullptr) const;
    QStringView pinyinText(Span s) const { return QStringView(m_pinyin).mid(s.offset, s.length); }
    // The names compared in simplified characters (m_folded), then their pinyin.
    void readNames();
    void readNamePinyin();
    void readGrams();

    // The rows whose texts hold a character, or two characters one after the
    // other, as sorted lists of rows kept as their differences in groups of
    // seven bits: the rows that may hold a typed text are found without
    // reading every row.
    class Grams
    {
    public:
        // texts(row, out) gives the texts of one row.
        void build(int rows, const std::function<void(int, std::vector<QStringView> &)> &texts);
        // The rows, in order, whose texts hold each pair of characters of
        // needle one after the other (its character, for a needle of one):
        // every row with a text that contains needle, and maybe others.
        std::vector<qint32> candidates(QStringView needle) const;
        qint64 memoryBytes() const;

    private:
        // Sorted keys (a character, or two: the first in the upper 16 bits)
        // and where each key's rows begin in m_bytes (one more at the end).
        std::vector<quint32> m_charKeys, m_pairKeys;
        std::vector<quint32> m_charStart, m_pairStart;
        std::vector<quint8> m_bytes;
    };

    QString m_text;   // every text, one after another
    QString m_folded; // the same with a to z made upper case
    QString m_pinyin; // the names' pinyin and initials (wordmatch::pinyin)
    std::vector<Row> m_rows;
    std::vector<qint32> m_byKey;  // rows by key (table prefix and code), folded
    std::vector<qint32> m_byCode; // rows by code without brackets, folded
    std::vector<qint32> m_ranges; // the main table's range classes
    qsizetype m_longestCode = 0;
    // The subclasses of each row: m_children[m_childStart[r]] up to
    // m_children[m_childStart[r + 1]].
    std::vector<qint32> m_childStart, m_children;
    Grams m_nameGrams; // names (folded), their pinyin and initials
    Grams m_termGrams; // subject terms (folded)
};

// The class index of one store's data file: read on first use, or ahead on a
// thread of the keeper's own, and kept until the file changes. Its store owns
// it (ClassStore::index()). It belongs to the store's thread: every call runs
// there, and only the read ahead runs on its own thread, which the keeper
// stops and waits for when it is released or goes.
class ClassIndexKeeper : public QObject
{
    Q_OBJECT
public:
    explicit ClassIndexKeeper(const ClassStore &store);
    // The store whose file this keeper reads: what answers while the index is not at hand.
    const ClassStore &store() const { return m_store; }
    // Stops a read ahead under way and waits for its thread.
    ~ClassIndexKeeper() override;

    // The index of the file as it is now, read on first use and kept until the
    // file changes; a read ahead of the same file is waited for and taken
    // rather than the file read again. Nothing (and no message) when the file
    // cannot be read; *failure then tells why. Refused off the keeper's thread
    // (an assertion; where assertions are off, a warning and nothing).
    std::shared_ptr<const ClassIndex> current(std::optional<Error> *failure = nullptr);
    // Starts reading the index on the keeper's own thread, unless the index
    // of the file as it is now is kept or being read: the next current() then
    // takes it. readAheadFinished tells when it is done.
    void readAhead();
    // The index of the file as it is now when it is at hand (kept, or read
    // ahead and done), without reading the file or waiting for the read; else
    // nothing. For tooltips and whatever else runs while a window paints.
    // *failure tells why the file could not be looked at, if so.
    std::shared_ptr<const ClassIndex> ifReady(std::optional<Error> *failure = nullptr);
    // Whether a read ahead is under way.
    bool isReadingAhead() const;
    // Forgets the kept index (the next use reads the file again); a read
    // ahead under way is stopped and waited for.
    void release();

signals:
    // A read ahead has ended: read tells whether it gave the index of the
    // file as it still was when the read ended (not when the read failed or
    // the file changed meanwhile). Not sent for a read that was stopped.
    void readAheadFinished(bool read);

private:
    struct Ahead;
    bool onOwnThread(const char *call) const;
    Ahead *pendingAhead() const;
    void finishReadAhead(const std::shared_ptr<Ahead> &ahead);
    void stopReadAhead();

    const ClassStore &m_store;
    // The kept index: it serves while the store's handle stands for the file
    // (the token), and is known by the file's stamp.
    std::weak_ptr<const void> m_file;
    QByteArray m_stamp;
    std::shared_ptr<const ClassIndex> m_index;
    std::shared_ptr<Ahead> m_ahead;
};

} // namespace velmora
