/*
 * Builds an in-memory index of the classes the store's rows hold and answers look-ups on it: exact
 * keys, code prefixes, texts containing a string, and names matching several words, ranked for
 * completion lists. All texts sit in one string addressed by Spans, with a folded copy of the same
 * layout and a separate pinyin string. Two sorted row orders, child lists, and per-character and
 * per-pair row lists speed up the searches. ClassIndexKeeper holds the index for the store's
 * current file and can read the next one on a worker thread, handing it over only while the file's
 * stamp still matches.
 */
#include "clc/classindex.h"

#include "base/log.h"
#include "clc/classstore.h"
#include "clc/wordmatch.h"
#include "data/codeorder.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>

namespace velmora {

namespace {

// Full-width letters, digits and signs as half-width ones, then a to z as A to Z.
char16_t foldedUnit(char16_t c)
{
    // Full-width forms U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E, so U+FF41 (full-width
    // a) becomes 'a' and then 'A'. Each unit maps to exactly one unit.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = char16_t(c - 0xFEE0);
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

QString foldedText(QStringView s)
{
    // The result has the same length as s, unit for unit. m_folded depends on this, since it is
    // addressed with the same Spans as m_text.
    QString out = s.toString();
    for (QChar &c : out)
        c = QChar(foldedUnit(c.unicode()));
    return out;
}

// Compares unit by unit after folding. When one text is a prefix of the other, the shorter sorts
// first, so "tp" sorts before "TP3" and "a1" equals "A1".
int compareFolded(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = foldedUnit(a[i].unicode()), cb = foldedUnit(b[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// True when s begins with prefix under folding; a prefix longer than s never matches.
bool startsFolded(QStringView s, QStringView prefix)
{
    return s.size() >= prefix.size() && compareFolded(s.left(prefix.size()), prefix) == 0;
}

// Bounds the ancestor walk in rankedNames.
constexpr int kMaxPathSteps = 1000;
constexpr int kNameSample = 500; // names looked at to tell the script of a file

// Leading spaces are skipped, and std::from_chars reads the digits that follow and ignores what
// comes after them, so " 12x" gives 12. No digits, or a number outside int's range, gives 0.
int toInt(QByteArrayView v)
{
    int value = 0;
    const char *begin = v.data(), *end = v.data() + v.size();
    while (begin < end && *begin == ' ')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() ? value : 0;
}

// "ff1" to "ff8": the table's number; 0 for anything else.
int tableNumber(QStringView s)
{
    // Exactly three units with lower-case "ff": "ff3" gives 3, while "FF3", "ff9" and "ff30" give
    // 0.
    if (s.size() == 3 && s.startsWith(u"ff") && s[2] >= u'1' && s[2] <= u'8')
        return s[2].unicode() - u'0';
    return 0;
}

} // namespace

// rows is called once with a visitor, which it calls for each class row. Once all rows are in, the
// index is squeezed, folded, linked, given converted names and pinyin, and then its look-up lists,
// in that order, since each step reads what the one before wrote.
std::shared_ptr<const ClassIndex> ClassIndex::read(const std::function<void(const CellVisitor &)> &rows)
{
    const StepTimer timing("read the class index");
    std::shared_ptr<ClassIndex> index(new ClassIndex);
    index->m_rows.reserve(1024);
    rows([&](const QByteArrayView *cells, int count) {
        // A row with fewer than 8 cells is dropped. No more rows are taken once their number would
        // not fit in qint32, the type of every row number in the orders.
        if (count < 8 || index->m_rows.size() >= size_t(std::numeric_limits<qint32>::max()))
            return;
        Row row;
        row.code = index->append(cells[0]);
        row.name = index->append(cells[1]);
        // Level and status are clamped to the ranges of their narrow fields instead of wrapping.
        row.level = qint16(std::clamp(toInt(cells[2]), -32768, 32767));
        row.parent = index->append(cells[3]);
        row.status = qint8(std::clamp(toInt(cells[4]), -128, 127));
        // At most 16 bytes of the table cell are read, as Latin-1; tableNumber gives 0 for
        // anything but "ff1" to "ff8".
        const QString table =
            QString::fromLatin1(cells[5].first(std::min<qsizetype>(cells[5].size(), 16))); // "baseclass" or "ffN"
        row.table = qint8(tableNumber(table));
        row.notes = index->append(cells[6]);
        row.terms = index->append(cells[7]);
        // Becomes true once any row's term cell holds a character other than a blank, and then
        // stays true.
        index->m_hasSubjectTerms =
            index->m_hasSubjectTerms || std::any_of(cells[7].begin(), cells[7].end(), [](char c) { return c != ' '; });
        // A table named otherwise: the parent code tells ("ffN" in front).
        if (row.table == 0 && table.compare(QLatin1String("baseclass"), Qt::CaseInsensitive) != 0)
            row.table = qint8(tableNumber(index->text(row.parent).left(3)));
        index->m_rows.push_back(row);
    });
    timing.mark("rows read");
    // Spans hold offsets, not pointers, so squeezing the text and the rows invalidates none of
    // them.
    index->m_text.squeeze();
    index->m_rows.shrink_to_fit();
    // The folded copy is taken of the whole text at once, after every row is appended; readNames
    // later overwrites name stretches of it in place.
    index->m_folded = foldedText(index->m_text);
    // link compares with compareFolded on the raw text, so it does not need the converted names.
    index->link();
    timing.mark("linked");
    index->readNames();
    timing.mark("names read");
    // The look-up lists read the folded names and the pinyin, so they come after readNames, which
    // fills both.
    index->readGrams();
    timing.mark("look-up lists built");
    return index;
}

ClassIndex::Span ClassIndex::append(QByteArrayView utf8)
{
    Span s;
    // Offsets and lengths count UTF-16 units of m_text, not bytes of the cell.
    s.offset = quint32(m_text.size());
    // Codes, levels and parent codes are plain ASCII: no decoding needed.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; }))
        m_text.append(QLatin1StringView(utf8.data(), utf8.size()));
    else
        m_text.append(QString::fromUtf8(utf8));
    s.length = quint32(m_text.size() - s.offset);
    return s;
}

// Sorts the look-up orders and finds every class's parent.
void ClassIndex::link()
{
    // Both orders start as the identity and are then sorted.
    const int n = count();
    m_byKey.resize(n);
    m_byCode.resize(n);
    for (int i = 0; i < n; ++i)
        m_byKey[i] = m_byCode[i] = i;
    // m_byKey is ordered by table, then by folded code. The stable sort keeps rows with an equal
    // key in file order, so lowerKey finds the earliest of them.
    std::stable_sort(m_byKey.begin(), m_byKey.end(), [this](qint32 a, qint32 b) {
        if (table(a) != table(b))
            return table(a) < table(b);
        return compareFolded(code(a), code(b)) < 0;
    });
    // m_byCode ignores the table: it is ordered by folded plain code, with ties broken by
    // codeorder::less on the full code. codesStartingWith searches it by the plain-code comparison
    // alone, which agrees with this order.
    std::stable_sort(m_byCode.begin(), m_byCode.end(), [this](qint32 a, qint32 b) {
        const int c = compareFolded(codeorder::plainCode(code(a)), codeorder::plainCode(code(b)));
        return c != 0 ? c < 0 : codeorder::less(code(a), code(b));
    });
    // Collects, in key order, the main-table rows whose plain code holds a slash.
    for (const qint32 r : m_byKey) {
        if (table(r) == 0 && codeorder::plainCode(code(r)).contains(QLatin1Char('/')))
            m_ranges.push_back(r);
    }
    m_ranges.shrink_to_fit();
    // The greatest code length in UTF-16 units over all rows.
    for (const Row &row : m_rows)
        m_longestCode = std::max<qsizetype>(m_longestCode, row.code.length);
    // A parent code is looked up as a key in the main table first, then in the row's own table. A
    // row of table 3 with parent "-02" tries findKey(0, "-02"), then findKey(3, "-02"), and gets
    // -1 when neither finds it. An empty parent code, or one that is exactly "ff1" to "ff8", marks
    // the top of a table and skips the look-up.
    for (Row &row : m_rows) {
        const QStringView parentCode = text(row.parent);
        if (parentCode.isEmpty() || tableNumber(parentCode) != 0)
            continue; // the top of a table
        int found = findKey(parentCode);
        if (found < 0 && row.table != 0)
            found = findKey(row.table, parentCode);
        row.parentRow = found;
    }
    // The subclasses of each class, in the order of the rows.
    m_childStart.assign(size_t(n) + 1, 0);
    for (const Row &row : m_rows)
        if (row.parentRow >= 0)
            ++m_childStart[size_t(row.parentRow) + 1];
    for (int i = 0; i < n; ++i)
        m_childStart[size_t(i) + 1] += m_childStart[size_t(i)];
    m_children.resize(size_t(m_childStart[size_t(n)]));
    // next is each parent's fill position. Walking the rows in order keeps each child list in row
    // order.
    std::vector<qint32> next(m_childStart.begin(), m_childStart.end() - 1);
    for (int i = 0; i < n; ++i)
        if (m_rows[size_t(i)].parentRow >= 0)
            m_children[size_t(next[size_t(m_rows[size_t(i)].parentRow)]++)] = i;
}

// Finds the first position in m_byKey not ordered before (tableNo, codeText), using the comparison
// link sorted by; the 0 passed as the value is never read.
std::vector<qint32>::const_iterator ClassIndex::lowerKey(int tableNo, QStringView codeText) const
{
    return std::lower_bound(m_byKey.begin(), m_byKey.end(), 0, [&](qint32 r, int) {
        if (table(r) != tableNo)
            return table(r) < tableNo;
        return compareFolded(code(r), codeText) < 0;
    });
}

// Equal table and folded-equal code, so "a1" is a key of the row coded "A1".
bool ClassIndex::hasKey(qint32 row, int tableNo, QStringView codeText) const
{
    return table(row) == tableNo && compareFolded(code(row), codeText) == 0;
}

int ClassIndex::findKey(int tableNo, QStringView codeText) const
{
    const auto it = lowerKey(tableNo, codeText);
    // The first row with the key in m_byKey, which the stable sort makes the earliest in the file;
    // -1 when there is none.
    return it != m_byKey.end() && hasKey(*it, tableNo, codeText) ? *it : -1;
}

int ClassIndex::findKey(QStringView key) const
{
    // "ff3-02" splits into table 3 and code "-02". "ff3" itself, at three units, and any other
    // text are looked up as main-table codes.
    if (key.size() > 3 && tableNumber(key.left(3)) != 0)
        return findKey(tableNumber(key.left(3)), key.mid(3));
    return findKey(0, key);
}

int ClassIndex::findShown(QStringView codeText, QStringView nameText) const
{
    // An empty code after trimming finds nothing.
    const QStringView trimmed = codeText.trimmed();
    if (trimmed.isEmpty())
        return -1;
    // The main table first, then the auxiliary tables in order; among classes
    // with the code, the first with the name shown, else the first.
    int first = -1;
    // Tables 0 to 8 are searched in turn, and a row whose name equals nameText is returned at
    // once; a null nameText takes the first row. When the main table has the code but not the
    // name, its first row wins over any auxiliary table. Otherwise the result is the first row
    // with the code in any table, or -1.
    for (int t = 0; t <= 8; ++t) {
        for (auto it = lowerKey(t, trimmed); it != m_byKey.end() && hasKey(*it, t, trimmed); ++it) {
            if (nameText.isNull() || name(*it) == nameText)
                return *it;
            if (first < 0)
                first = *it;
        }
        if (t == 0 && first >= 0)
            return first;
    }
    return first;
}

int ClassIndex::findInTable(int tableNo, QStringView codeText, QStringView nameText) const
{
    int first = -1;
    for (auto it = lowerKey(tableNo, codeText); it != m_byKey.end() && hasKey(*it, tableNo, codeText); ++it) {
        // Unlike findKey, the code must also equal codeText exactly, so "a1" is passed over for a
        // row coded "A1" even though the keys match under folding.
        if (code(*it) != codeText)
            continue;
        if (nameText.isNull() || name(*it) == nameText)
            return *it;
        if (first < 0)
            first = *it;
    }
    return first;
}

QList<int> ClassIndex::codesInTable(int tableNo, QStringView prefix) const
{
    QList<int> rows;
    // Codes with a folded prefix form one stretch of m_byKey starting at lowerKey(prefix), so the
    // walk stops at the first row of another table or without the prefix. An empty prefix gives
    // every row of the table.
    for (auto it = lowerKey(tableNo, prefix);
         it != m_byKey.end() && table(*it) == tableNo && startsFolded(code(*it), prefix); ++it)
        rows.append(*it);
    return rows;
}

// *begins, which must not be null, tells whether any code of the table begins with codeText under
// folding. The result is the row whose code equals codeText exactly, else -1. With codes "A1" and
// "A12", "A1" gives true and the A1 row, "A" gives true and -1, and "a1" gives true and -1.
int ClassIndex::findCodeBeginning(int tableNo, QStringView codeText, bool *begins) const
{
    auto it = lowerKey(tableNo, codeText);
    *begins = it != m_byKey.end() && table(*it) == tableNo && startsFolded(code(*it), codeText);
    for (; *begins && it != m_byKey.end() && hasKey(*it, tableNo, codeText); ++it) {
        if (code(*it) == codeText)
            return *it;
    }
    return -1;
}

namespace {
// A candidate of a completion list with its sort key, worked out once.
struct Ranked
{
    // Packed so that one unsigned compare orders by every criterion, with the weightier fields in
    // the higher bits.
    quint32 rank; // smaller is better
    qint32 row;
};

// Better rank first; equal ranks in filing order of their codes.
auto rankOrder(const ClassIndex &index)
{
    // Ties fall to codeorder::compare and then to the row number, so the order is total and a list
    // comes out the same each time.
    return [&index](const Ranked &a, const Ranked &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const int c = codeorder::compare(index.code(a.row), index.code(b.row));
        return c != 0 ? c < 0 : a.row < b.row;
    };
}
} // namespace

// Ranks each candidate, then takes up to max of them best first, passing over any whose code and
// name were already taken. field names the text ranked (names or terms), and a null field ranks by
// plain code. The callers here pass only candidates that contain or begin with typed.
QList<int> ClassIndex::best(std::vector<qint32> &candidates, int max, QStringView typed, Span Row::*field) const
{
    // Sort keys worked out once per candidate.
    std::vector<Ranked> ranked;
    ranked.reserve(candidates.size());
    for (qint32 r : candidates) {
        // The folded text is what the callers matched against, so its length is comparable with
        // typed's.
        const QStringView t = field ? folded(m_rows[r].*field) : codeorder::plainCode(code(r));
        const quint32 unused = status(r) == 1 ? 0 : 1;
        quint32 rank;
        if (field) {
            // Equal, then beginning with the text, then containing it; classes
            // in use; higher levels; shorter texts.
            const quint32 match = t.size() == typed.size() ? 0 : (startsFolded(t, typed) ? 1 : 2);
            rank = match << 28 | unused << 27 | quint32(std::clamp(level(r), 0, 255)) << 19
                   | quint32(std::min<qsizetype>(t.size(), 0x7ffff));
        } else {
            // Codes: shorter first (the class typed, then its next level), in use first.
            rank = quint32(std::min<qsizetype>(t.size(), 0x7ff)) << 20 | unused << 19;
        }
        // For codes, "TP3" in use ranks 3 << 20 = 3145728 and "TP31" not in use ranks 4 << 20 | 1
        // << 19 = 4718592, so the shorter code comes first; the level plays no part here.
        ranked.push_back({rank, r});
    }
    const auto better = rankOrder(*this);
    QList<int> out;
    size_t sorted = 0;
    size_t i = 0;
    // Sorts in stretches of 2 * max past what is already sorted, and sorts another stretch only
    // once repeats have used this one up. Everything before sorted is no worse than anything after
    // it, so taking rows in index order gives the best first.
    while (out.size() < max && i < ranked.size()) {
        if (i == sorted) {
            // Sort the next stretch only: most lists need the first few alone.
            const size_t upto = std::min(ranked.size(), sorted + size_t(max) * 2);
            std::partial_sort(ranked.begin() + sorted, ranked.begin() + upto, ranked.end(), better);
            sorted = upto;
        }
        const qint32 r = ranked[i++].row;
        // Each row is compared against every row already taken, so a class listed twice under the
        // same code and name shows once.
        const bool repeated =
            std::any_of(out.begin(), out.end(), [&](int o) { return code(o) == code(r) && name(o) == name(r); });
        if (!repeated)
            out.append(r);
    }
    return out;
}

// Prefix completion for codes. A prefix that is empty after trimming, or a max of 0 or less, gives
// an empty list.
QList<int> ClassIndex::codesStartingWith(QStringView typed, int max) const
{
    const QStringView prefix = codeorder::plainCode(typed.trimmed());
    if (prefix.isEmpty() || max <= 0)
        return {};
    // The rows whose folded plain code begins with the prefix form one stretch of m_byCode, which
    // is sorted by folded plain code first; the walk stops at the first row that does not match.
    auto it = std::lower_bound(m_byCode.begin(), m_byCode.end(), 0,
                               [&](qint32 r, int) { return compareFolded(codeorder::plainCode(code(r)), prefix) < 0; });
    std::vector<qint32> candidates;
    for (; it != m_byCode.end() && startsFolded(codeorder::plainCode(code(*it)), prefix); ++it)
        candidates.push_back(*it);
    return best(candidates, max, prefix, nullptr);
}

namespace {
// The rows a scan reads: those given, else all.
std::vector<qint32> rowsToRead(const std::vector<qint32> *rows, int count)
{
    // A copy of the rows given, or else every row number from 0 to count - 1.
    if (rows)
        return *rows;
    std::vector<qint32> all(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r)
        all[size_t(r)] = r;
    return all;
}
} // namespace

// Reads rows one by one instead of using the sorted order. When rows is given, only those rows are
// read, and afterwards it holds every row that matched, not only the max returned, so passing it
// back with a longer text reads just those.
QList<int> ClassIndex::scanCodesStartingWith(QStringView typed, int max, std::vector<qint32> *rows) const
{
    const QStringView prefix = codeorder::plainCode(typed.trimmed());
    if (prefix.isEmpty() || max <= 0)
        return {};
    std::vector<qint32> candidates;
    for (const qint32 r : rowsToRead(rows, count()))
        if (startsFolded(codeorder::plainCode(code(r)), prefix))
            candidates.push_back(r);
    if (rows)
        *rows = candidates;
    return best(candidates, max, prefix, nullptr);
}

// The gram lists only narrow the rows: a row can hold every character pair of the needle without
// holding the needle, and the name lists also cover pinyin. So each candidate's own field is
// checked, and any field other than terms uses the name lists.
QList<int> ClassIndex::containing(QStringView typed, int max, Span Row::*field) const
{
    if (typed.isEmpty() || max <= 0)
        return {};
    const QString needle = foldedText(typed);
    // The rows that may hold the text, then the ones that do.
    std::vector<qint32> candidates = (field == &Row::terms ? m_termGrams : m_nameGrams).candidates(needle);
    // The length test skips searching fields shorter than the needle.
    std::erase_if(candidates, [&](qint32 r) {
        const Span s = m_rows[size_t(r)].*field;
        return s.length < quint32(needle.size()) || folded(s).indexOf(needle) < 0;
    });
    return best(candidates, max, needle, field);
}

QList<int> ClassIndex::scanContaining(QStringView typed, int max, Span Row::*field, std::vector<qint32> *rows) const
{
    if (typed.isEmpty() || max <= 0)
        return {};
    const QString needle = foldedText(typed);
    std::vector<qint32> candidates;
    for (const qint32 r : rowsToRead(rows, count())) {
        const Span s = m_rows[size_t(r)].*field;
        if (s.length >= quint32(needle.size()) && folded(s).indexOf(needle) >= 0)
            candidates.push_back(r);
    }
    if (rows)
        *rows = candidates;
    return best(candidates, max, needle, field);
}

QList<int> ClassIndex::namesContaining(QStringView typed, int max) const
{
    return containing(typed, max, &Row::name);
}

QList<int> ClassIndex::termsContaining(QStringView typed, int max) const
{
    return containing(typed, max, &Row::terms);
}

void ClassIndex::readNames()
{
    // Names in traditional characters are compared in simplified ones, as the
    // typed text is: all names go through the converter at once. A name whose
    // length the conversion changes keeps its characters.
    const QChar separator(0x1F); // no name holds it, or the names are not converted
    // A file is written in one script: when a sample of its names is simplified
    // already, so is the rest, and the converter need not read them all.
    QString sample;
    // About kNameSample names are spread evenly over the rows. With 60000 rows the step is 120;
    // with fewer than 500 rows the step is 1 and every name is sampled.
    for (int r = 0; r < count(); r += std::max(1, count() / kNameSample))
        sample.append(text(m_rows[size_t(r)].name)).append(separator);
    // When the conversion leaves the sample as it is, no name is converted and only the pinyin is
    // read.
    if (wordmatch::simplified(sample) == sample)
        return readNamePinyin();
    QString names;
    names.reserve(m_text.size() / 2);
    for (const Row &row : m_rows)
        names.append(text(row.name)).append(separator);
    const QString converted = wordmatch::simplified(names);
    // The converted names are used only when something changed and both texts hold one separator
    // per row, so that the i-th stretch belongs to row i.
    if (converted != names && names.count(separator) == count() && converted.count(separator) == count()) {
        qsizetype from = 0;
        for (const Row &row : m_rows) {
            const qsizetype end = converted.indexOf(separator, from);
            if (end < 0)
                break;
            const QStringView name = QStringView(converted).mid(from, end - from);
            // A converted name of the same length is folded and written over the name's stretch of
            // m_folded, at the offsets its Span gives in m_text. A name whose length changed keeps
            // its folded original.
            if (name.size() == qsizetype(row.name.length))
                for (qsizetype i = 0; i < name.size(); ++i)
                    m_folded[qsizetype(row.name.offset) + i] = QChar(foldedUnit(name[i].unicode()));
            from = end + 1;
        }
    }
    // The pinyin is read whether or not names were converted.
    readNamePinyin();
}

void ClassIndex::readNamePinyin()
{
    QString full, initials;
    m_pinyin.reserve(m_text.size());
    for (Row &row : m_rows) {
        // Each row's full pinyin and initials go one after the other into m_pinyin, and the row's
        // two Spans point at them.
        wordmatch::pinyin(text(row.name), &full, &initials);
        row.pinyin = {quint32(m_pinyin.size()), quint32(full.size())};
        m_pinyin += full;
        row.initials = {quint32(m_pinyin.size()), quint32(initials.size())};
        m_pinyin += initials;
    }
    m_pinyin.squeeze();
}

bool ClassIndex::wordIn(int r, const QString &word, bool latin) const
{
    const Row &row = m_rows[size_t(r)];
    // A word is found in the folded name, and a Latin word also in the full pinyin or the
    // initials.
    return (row.name.length >= quint32(word.size()) && folded(row.name).indexOf(word) >= 0)
           || (latin && (pinyinText(row.pinyin).indexOf(word) >= 0 || pinyinText(row.initials).indexOf(word) >= 0));
}

QList<int> ClassIndex::namesMatching(QStringView typed, int max) const
{
    // The typed text is normalized, trimmed and split into words. No words, or a max of 0, gives
    // an empty list; a negative max goes on to rankedNames, which then lists every match.
    const QString whole = wordmatch::normalized(typed.toString()).trimmed();
    const QStringList words = wordmatch::words(whole);
    if (words.isEmpty() || max == 0)
        return {};
    const int n = count();
    const qsizetype w = words.size();
    // The classes each word finds by their own name, in order, and for
    // several words which words each class finds: bit i for word i.
    std::vector<quint32> hits;
    // hits is kept only for several words. When empty, it tells rankedNames that every candidate
    // holds the one word.
    if (w >= 2)
        hits.assign(size_t(n), 0);
    // At most 32 words are checked, one bit each in a quint32; any further words are not looked
    // for.
    const qsizetype checked = std::min<qsizetype>(w, 32);
    std::vector<std::vector<qint32>> found(static_cast<size_t>(checked));
    for (qsizetype i = 0; i < checked; ++i) {
        const QString &word = words[i];
        const bool latin = wordmatch::isLatinWord(word);
        std::vector<qint32> &rows = found[size_t(i)];
        // Gram candidates for the word, kept only where wordIn confirms it; the lists stay in
        // ascending row order.
        rows = m_nameGrams.candidates(word);
        std::erase_if(rows, [&](qint32 r) { return !wordIn(r, word, latin); });
        if (rows.empty())
            return {}; // a word that no name holds
        if (!hits.empty())
            for (const qint32 r : rows)
                hits[size_t(r)] |= quint32(1) << i;
    }
    if (w < 2)
        return rankedNames(whole, w, hits, found.front(), max);
    // Several words: a class found has the word found least often in its
    // name or in one of its ancestors' names, so it is below one of that
    // word's classes.
    const auto fewest =
        std::min_element(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.size() < b.size(); });
    std::vector<qint32> candidates;
    // seen stops a row reached from two starting rows, or through a loop in the child lists, from
    // being added twice.
    std::vector<bool> seen(size_t(n), false);
    std::vector<qint32> stack;
    for (const qint32 top : *fewest) {
        if (seen[size_t(top)])
            continue;
        seen[size_t(top)] = true;
        stack.push_back(top);
        while (!stack.empty()) {
            const qint32 r = stack.back();
            stack.pop_back();
            candidates.push_back(r);
            for (qint32 c = m_childStart[size_t(r)]; c < m_childStart[size_t(r) + 1]; ++c) {
                const qint32 child = m_children[size_t(c)];
                if (!seen[size_t(child)]) {
                    seen[size_t(child)] = true;
                    stack.push_back(child);
                }
            }
        }
    }
    return rankedNames(whole, w, hits, candidates, max);
}

// Like namesMatching, but reads the rows given (or all rows) one by one instead of using the gram
// lists.
QList<int> ClassIndex::scanNamesMatching(QStringView typed, int max, std::vector<qint32> *rows) const
{
    const QString whole = wordmatch::normalized(typed.toString()).trimmed();
    const QStringList words = wordmatch::words(whole);
    if (words.isEmpty() || max == 0)
        return {};
    const int n = count();
    const qsizetype w = words.size();
    const std::vector<qint32> reading = rowsToRead(rows, n);
    // hits spans every row of the index, though only the rows read get bits.
    std::vector<quint32> hits(size_t(n), 0);
    const qsizetype checked = std::min<qsizetype>(w, 32);
    for (qsizetype i = 0; i < checked; ++i) {
        const QString &word = words[i];
        const bool latin = wordmatch::isLatinWord(word);
        for (const qint32 r : reading)
            if (wordIn(r, word, latin))
                hits[size_t(r)] |= quint32(1) << i;
    }
    // Every checked word's bit. With 32 words the mask is all ones, since shifting a quint32 by 32
    // is undefined.
    const quint32 all = checked == 32 ? ~quint32(0) : (quint32(1) << checked) - 1;
    quint32 anywhere = 0;
    for (const quint32 h : hits)
        anywhere |= h;
    // If some word is in no row read, no class can match, so the list is empty and so is *rows.
    if (anywhere != all) {
        if (rows)
            rows->clear();
        return {};
    }
    // rows goes on as qualified, so it ends up holding every row that ranked.
    return rankedNames(whole, w, hits, reading, max, rows);
}

// Match 0 when the folded name, full pinyin or initials equals the whole text; 1 when one of them
// begins with it; 2 for all words in the name otherwise; 3 for words spread over the name and its
// ancestors' names. The rank then packs the match, the unused bit, the level and the name length
// as best does.
QList<int> ClassIndex::rankedNames(const QString &whole, qsizetype w, const std::vector<quint32> &hits,
                                   const std::vector<qint32> &candidates, int max, std::vector<qint32> *qualified) const
{
    const qsizetype checked = std::min<qsizetype>(w, 32);
    const quint32 all = checked == 32 ? ~quint32(0) : (quint32(1) << checked) - 1;
    std::vector<Ranked> ranked;
    for (const qint32 r : candidates) {
        // With hits empty, each candidate already holds the single word.
        quint32 found = hits.empty() ? all : hits[size_t(r)];
        quint32 match = 2; // every word in the name
        if (found != all) {
            // One word alone is looked for in the name only; several along the path too.
            if (w < 2)
                continue;
            // Parent links may loop in a broken file: a path is never longer than this.
            int steps = 0;
            // Ancestors' bits are added until every word is covered. A row still not covered at
            // the top, or after kMaxPathSteps steps, is dropped.
            for (int p = parent(r); p >= 0 && found != all && steps < kMaxPathSteps; p = parent(p), ++steps)
                found |= hits[size_t(p)];
            if (found != all)
                continue;
            match = 3;
        } else {
            const QStringView name = folded(m_rows[r].name);
            const QStringView full = pinyinText(m_rows[r].pinyin), initials = pinyinText(m_rows[r].initials);
            if (name == whole || full == whole || initials == whole)
                match = 0;
            else if (name.startsWith(whole) || full.startsWith(whole) || initials.startsWith(whole))
                match = 1;
        }
        const quint32 unused = status(r) == 1 ? 0 : 1;
        const quint32 rank = match << 28 | unused << 27 | quint32(std::clamp(level(r), 0, 255)) << 19
                             | quint32(std::min<quint32>(m_rows[r].name.length, 0x7ffff));
        ranked.push_back({rank, r});
    }
    // qualified gets every ranked row in candidate order, before sorting and before repeats are
    // passed over.
    if (qualified) {
        qualified->clear();
        for (const Ranked &k : ranked)
            qualified->push_back(k.row);
    }
    const auto better = rankOrder(*this);
    // A negative max sorts and lists every row, with no repeats passed over. Otherwise only the
    // best 4 * max are sorted, which leaves room for repeated code and name pairs.
    const size_t limit = max < 0 ? ranked.size() : std::min(ranked.size(), size_t(max) * 4);
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(limit), ranked.end(), better);
    QList<int> out;
    QSet<QString> shown;
    for (size_t i = 0; i < limit && (max < 0 || out.size() < max); ++i) {
        const qint32 r = ranked[i].row;
        // One entry per code and name in a list of a few.
        if (max >= 0) {
            // Code and name joined by a tab make one key per entry.
            const QString key = code(r).toString() + QLatin1Char('\t') + name(r).toString();
            if (shown.contains(key))
                continue;
            shown.insert(key);
        }
        out.append(r);
    }
    return out;
}

qint64 ClassIndex::memoryBytes() const
{
    qint64 bytes = 0;
    for (const auto &part : memoryParts())
        bytes += part.second;
    return bytes;
}

QList<std::pair<QString, qint64>> ClassIndex::memoryParts() const
{
    // Counts allocated capacity, not size; a QString takes two bytes per UTF-16 unit.
    const auto ints = [](const auto &v) { return qint64(v.capacity()) * qint64(sizeof(v[0])); };
    return {{QStringLiteral("texts"), qint64(m_text.capacity()) * 2},
            {QStringLiteral("folded"), qint64(m_folded.capacity()) * 2},
            {QStringLiteral("pinyin"), qint64(m_pinyin.capacity()) * 2},
            {QStringLiteral("rows"), qint64(m_rows.capacity() * sizeof(Row))},
            {QStringLiteral("orders"),
             ints(m_byKey) + ints(m_byCode) + ints(m_ranges) + ints(m_childStart) + ints(m_children)},
            {QStringLiteral("name grams"), m_nameGrams.memoryBytes()},
            {QStringLiteral("term grams"), m_termGrams.memoryBytes()}};
}

void ClassIndex::readGrams()
{
    // The name lists index the folded name, the full pinyin and the initials as three separate
    // texts, and the term lists the folded terms. Both read what readNames wrote.
    m_nameGrams.build(count(), [this](int r, std::vector<QStringView> &texts) {
        const Row &row = m_rows[size_t(r)];
        texts.assign({folded(row.name), pinyinText(row.pinyin), pinyinText(row.initials)});
    });
    m_termGrams.build(
        count(), [this](int r, std::vector<QStringView> &texts) { texts.assign({folded(m_rows[size_t(r)].terms)}); });
}

// --- the look-up lists ----------------------------------------------------------

namespace {

// Marks an empty slot. Real keys use at most 33 bits, so none equals it.
constexpr quint64 kNoGram = ~quint64(0);
constexpr quint64 kPairGram = quint64(1) << 32; // a pair's key is marked so, a character's is not

// The groups of seven bits a difference of rows takes.
quint32 groupsOf(quint32 v)
{
    quint32 n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Keys and their lists while they are built: an open-addressing table.
struct GramSlot
{
    // kNoGram while the slot is free.
    quint64 key = kNoGram;
    quint32 bytes = 0; // the list's size, then where its next row goes
    qint32 last = -1;  // the list's last row
};

class GramTable
{
public:
    // The slot count starts at 1024 and only doubles, so it stays a power of two, as find's mask
    // needs.
    GramTable() : m_slots(1024) {}
    GramSlot &at(quint64 key)
    {
        // Grows before a new key could fill more than half the slots, so a probe always meets a
        // free slot and find ends.
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        // find gives the key's slot, or the free slot where it goes; a free slot is claimed and
        // counted.
        GramSlot &slot = find(m_slots, key);
        if (slot.key == kNoGram) {
            slot.key = key;
            ++m_used;
        }
        return slot;
    }
    // A key already in the table.
    GramSlot &existing(quint64 key) { return find(m_slots, key); }
    std::vector<GramSlot> &entries() { return m_slots; }

private:
    // Multiplies the key by a fixed odd constant and takes the bits from 20 up as the first slot,
    // then probes linearly, wrapping by the mask, until it meets the key or a free slot.
    static GramSlot &find(std::vector<GramSlot> &table, quint64 key)
    {
        const size_t mask = table.size() - 1;
        for (size_t i = size_t((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;; i = (i + 1) & mask)
            if (table[i].key == key || table[i].key == kNoGram)
                return table[i];
    }
    void grow()
    {
        // Every used slot, with its list size and last row, is placed again in a table of twice
        // the size.
        std::vector<GramSlot> bigger(m_slots.size() * 2);
        for (const GramSlot &s : m_slots)
            if (s.key != kNoGram)
                find(bigger, s.key) = s;
        m_slots = std::move(bigger);
    }
    std::vector<GramSlot> m_slots;
    size_t m_used = 0;
};

} // namespace

// Builds each key's list of rows as difference-encoded bytes in m_bytes, in two passes over the
// same texts. Characters are slots indexed by their UTF-16 unit; pairs of neighbouring units go in
// the GramTable. Between the passes the keys are laid out (characters by unit, then pairs by key),
// and each key gets its start in m_bytes.
void ClassIndex::Grams::build(int rows, const std::function<void(int, std::vector<QStringView> &)> &texts)
{
    // Characters by their code, pairs in a table.
    std::vector<GramSlot> chars(0x10000);
    GramTable pairs;
    std::vector<QStringView> rowTexts;
    // Twice over the rows: the size of each list, then the lists. A key met
    // again in the same row is passed over.
    const auto eachGram = [&](bool counting, const auto &visit) {
        for (int r = 0; r < rows; ++r) {
            // Pairs are taken within one text only, never across two texts of a row.
            texts(r, rowTexts);
            for (const QStringView t : rowTexts) {
                for (qsizetype i = 0; i < t.size(); ++i) {
                    const char16_t c = t[i].unicode();
                    visit(chars[c], r);
                    if (i + 1 < t.size()) {
                        const quint64 key = kPairGram | quint64(c) << 16 | t[i + 1].unicode();
                        // While counting, at() adds a pair; while writing, every pair has been
                        // added already, so existing() finds it.
                        visit(counting ? pairs.at(key) : pairs.existing(key), r);
                    }
                }
            }
        }
    };
    // Counting pass: a row already counted for this key is passed over. The first difference is
    // taken from -1, so rows 0 and 3 give differences 1 and 3, one byte each, and a later row 200
    // gives 197, two bytes.
    eachGram(true, [](GramSlot &slot, int r) {
        if (slot.last == r)
            return;
        slot.bytes += groupsOf(quint32(r - slot.last));
        slot.last = r;
    });
    std::vector<GramSlot *> keys;
    for (size_t c = 0; c < chars.size(); ++c) {
        // A character used in any row gets its unit as key. chars is indexed by unit, so these
        // come out in key order without a sort.
        if (chars[c].last >= 0) {
            chars[c].key = c;
            keys.push_back(&chars[c]);
        }
    }
    const size_t charCount = keys.size();
    for (GramSlot &slot : pairs.entries())
        if (slot.key != kNoGram)
            keys.push_back(&slot);
    // Pairs are sorted by key, so candidates can binary-search them.
    std::sort(keys.begin() + qsizetype(charCount), keys.end(),
              [](const GramSlot *a, const GramSlot *b) { return a->key < b->key; });
    quint32 offset = 0;
    m_charKeys.reserve(charCount);
    m_charStart.reserve(charCount + 1);
    m_pairKeys.reserve(keys.size() - charCount);
    m_pairStart.reserve(keys.size() - charCount + 1);
    // A key is cut to 32 bits when stored: a pair loses its kPairGram bit and keeps unit << 16 |
    // next unit, the form candidates looks up.
    for (size_t k = 0; k < keys.size(); ++k) {
        GramSlot *slot = keys[k];
        // The character starts get their closing entry before the first pair. Each start list ends
        // up one entry longer than its keys, so list i ends at start i + 1.
        if (k == charCount)
            m_charStart.push_back(offset); // the last character's list ends here
        (k < charCount ? m_charKeys : m_pairKeys).push_back(quint32(slot->key));
        (k < charCount ? m_charStart : m_pairStart).push_back(offset);
        // bytes turns from the list's size into its start, the write position for the second pass.
        // Sizes 2 and 5 give starts 0 and 2, and offset ends at 7.
        offset += std::exchange(slot->bytes, offset);
        // last goes back to -1 so that the second pass takes the same differences.
        slot->last = -1;
    }
    // With no pairs the loop never reached charCount, so the characters' closing entry goes here.
    if (keys.size() == charCount)
        m_charStart.push_back(offset);
    m_pairStart.push_back(offset);
    m_bytes.resize(offset);
    eachGram(false, [this](GramSlot &slot, int r) {
        if (slot.last == r)
            return;
        auto d = quint32(r - slot.last);
        // Seven bits per byte, lowest first, with the top bit set on every byte but the last: 300
        // is written as 0xAC, 0x02.
        while (d >= 0x80) {
            m_bytes[slot.bytes++] = quint8(d & 0x7F) | 0x80;
            d >>= 7;
        }
        m_bytes[slot.bytes++] = quint8(d);
        slot.last = r;
    });
}

// Rows that may contain the needle. A single unit reads its character list and a longer needle
// reads every pair of neighbouring units; a key with no list means no row can hold the needle.
// Only the shortest list and up to three more are intersected, so callers check each row
// themselves.
std::vector<qint32> ClassIndex::Grams::candidates(QStringView needle) const
{
    struct List
    {
        quint32 begin, end;
    };
    std::vector<List> lists;
    const auto add = [&](const std::vector<quint32> &keys, const std::vector<quint32> &starts, quint32 key) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it == keys.end() || *it != key)
            return false;
        const size_t i = size_t(it - keys.begin());
        // starts[i + 1] is in range thanks to each start list's closing entry.
        lists.push_back({starts[i], starts[i + 1]});
        return true;
    };
    if (needle.isEmpty())
        return {};
    if (needle.size() == 1) {
        if (!add(m_charKeys, m_charStart, needle[0].unicode()))
            return {};
    } else {
        for (qsizetype i = 0; i + 1 < needle.size(); ++i)
            if (!add(m_pairKeys, m_pairStart, quint32(needle[i].unicode()) << 16 | needle[i + 1].unicode()))
                return {};
    }
    // The shortest list, narrowed by the next few.
    std::sort(lists.begin(), lists.end(), [](List a, List b) { return a.end - a.begin < b.end - b.begin; });
    // Adds up the differences from -1, so rows come out ascending: the bytes 0x01, 0x03 give rows
    // 0 and 3.
    const auto decode = [this](List list, const auto &visit) {
        qint32 row = -1;
        for (quint32 p = list.begin; p < list.end;) {
            quint32 d = 0;
            for (int shift = 0;; shift += 7) {
                const quint8 b = m_bytes[p++];
                d |= quint32(b & 0x7F) << shift;
                if (!(b & 0x80))
                    break;
            }
            row += qint32(d);
            visit(row);
        }
    };
    std::vector<qint32> rows;
    decode(lists.front(), [&](qint32 r) { rows.push_back(r); });
    constexpr size_t kNarrowing = 4;
    // Both lists ascend, so each further list is merged in one pass, keeping only rows found in
    // both; the loop stops once nothing is left.
    for (size_t l = 1; l < std::min(lists.size(), kNarrowing) && !rows.empty(); ++l) {
        size_t kept = 0, i = 0;
        decode(lists[l], [&](qint32 r) {
            while (i < rows.size() && rows[i] < r)
                ++i;
            if (i < rows.size() && rows[i] == r)
                rows[kept++] = rows[i++];
        });
        rows.resize(kept);
    }
    return rows;
}

qint64 ClassIndex::Grams::memoryBytes() const
{
    // Capacities in bytes; m_bytes takes one byte per element.
    const auto ints = [](const std::vector<quint32> &v) { return qint64(v.capacity()) * qint64(sizeof(quint32)); };
    return qint64(m_bytes.capacity()) + ints(m_charKeys) + ints(m_pairKeys) + ints(m_charStart) + ints(m_pairStart);
}

// --- the keeper ---------------------------------------------------------------

namespace {

// Thrown through a read ahead that was asked to stop.
struct Stopped
{};

} // namespace

// An index being read on the keeper's thread. The thread writes index and
// read; the keeper reads them once it has waited for the thread.
struct ClassIndexKeeper::Ahead
{
    QByteArray stamp; // the file as it was when the read began
    // Set by stopReadAhead on the keeper's thread and read by the worker at each row, hence
    // atomic.
    std::atomic<bool> stop{false};
    std::shared_ptr<const ClassIndex> index;
    // True only when the read finished and the file's stamp was unchanged at its end.
    bool read = false;
    bool taken = false; // current() has taken what it read
    std::unique_ptr<QThread> thread;
};

ClassIndexKeeper::ClassIndexKeeper(const ClassStore &store) : m_store(store) {}

ClassIndexKeeper::~ClassIndexKeeper()
{
    stopReadAhead();
}

// The keeper's own thread is the one its QObject lives in. A call from any other thread is logged,
// asserts in debug builds, and gets false.
bool ClassIndexKeeper::onOwnThread(const char *call) const
{
    if (QThread::currentThread() == thread())
        return true;
    qCWarning(lcClc) << call << "was called off the thread of its class store";
    Q_ASSERT_X(false, call, "called off the thread of its class store");
    return false;
}

// A read ahead that current() has not yet taken.
ClassIndexKeeper::Ahead *ClassIndexKeeper::pendingAhead() const
{
    return m_ahead && !m_ahead->taken ? m_ahead.get() : nullptr;
}

bool ClassIndexKeeper::isReadingAhead() const
{
    return pendingAhead() && !m_ahead->thread->isFinished();
}

std::shared_ptr<const ClassIndex> ClassIndexKeeper::current(std::optional<Error> *failure)
{
    if (!onOwnThread("ClassIndexKeeper::current")) {
        if (failure)
            *failure = Error(QStringLiteral("内部错误：分类索引只能在其所属的线程中使用。"));
        return {};
    }
    try {
        const std::shared_ptr<const void> file = m_store.fileToken();
        // m_file is locked for the comparison, so the index is reused only while the store hands
        // out the same file token it was read from.
        if (m_index && m_file.lock() == file)
            return m_index;
        const QByteArray stamp = m_store.fileStamp();
        // An index read ahead serves while the file is the one it read.
        if (Ahead *ahead = pendingAhead()) {
            // Blocks until the worker is done; the read is marked taken whatever it gave.
            ahead->thread->wait();
            ahead->taken = true;
            std::shared_ptr<const ClassIndex> index = std::exchange(ahead->index, {});
            // An index read ahead is used only if its stamp matches the file's stamp now;
            // otherwise it is dropped and the file is read here.
            if (index && ahead->stamp == stamp) {
                m_file = file;
                m_stamp = stamp;
                m_index = std::move(index);
                return m_index;
            }
            // A failure there is met again below and told from here.
        }
        // The old index goes before the new one is read.
        m_file.reset();
        m_stamp.clear();
        m_index.reset();
        // The read runs on the caller's thread. An Error thrown meanwhile leaves no index, since
        // the old one is already gone.
        std::shared_ptr<const ClassIndex> index =
            ClassIndex::read([this](const ClassIndex::CellVisitor &visit) { m_store.forEachClass(visit); });
        m_file = file;
        m_stamp = stamp;
        m_index = index;
        return index;
    } catch (const Error &e) {
        // Without the index, tooltips show no path and the search box offers no list.
        qCDebug(lcClc) << "class index not read:" << e.description();
        // failure, when given, receives the error, and the caller gets an empty pointer.
        if (failure)
            *failure = e;
        return {};
    }
}

// Starts no read of its own while no read ahead has finished: it returns the index for the current
// file, or lets current() take a finished read ahead. If that read's stamp no longer matches,
// current() reads the file itself.
std::shared_ptr<const ClassIndex> ClassIndexKeeper::ifReady(std::optional<Error> *failure)
{
    if (!onOwnThread("ClassIndexKeeper::ifReady"))
        return {};
    try {
        const std::shared_ptr<const void> file = m_store.fileToken();
        if (m_index && m_file.lock() == file)
            return m_index;
        if (pendingAhead() && m_ahead->thread->isFinished())
            return current(failure);
    } catch (const Error &e) {
        // Not at hand.
        if (failure)
            *failure = e;
    }
    return {};
}

void ClassIndexKeeper::readAhead()
{
    if (!onOwnThread("ClassIndexKeeper::readAhead"))
        return;
    // The worker reads through file, a ClassStore::Apart made from the store and copied into the
    // thread's function.
    const ClassStore::Apart file(m_store);
    const QByteArray stamp = file.fileStamp();
    // No new read starts while one is pending, when the store gives an empty stamp, or when the
    // index held is already for this stamp.
    if (pendingAhead() || stamp.isEmpty() || (m_index && m_stamp == stamp))
        return;
    // Shared, so that the finished handler can keep a weak reference and tell whether this read is
    // still the pending one.
    auto ahead = std::make_shared<Ahead>();
    ahead->stamp = stamp;
    // The keeper waits for the thread before the read's state goes.
    Ahead *state = ahead.get();
    // The thread gets a raw pointer, so it owns no share of the state.
    ahead->thread.reset(QThread::create([state, file] {
        try {
            state->index = ClassIndex::read([&](const ClassIndex::CellVisitor &visit) {
                file.forEachClass([&](const QByteArrayView *cells, int count) {
                    // Checked before each row; throwing Stopped unwinds out of forEachClass and
                    // ClassIndex::read.
                    if (state->stop.load(std::memory_order_relaxed))
                        throw Stopped();
                    visit(cells, count);
                });
            });
        } catch (const Error &e) {
            // A failed or stopped read leaves read false.
            qCDebug(lcClc) << "class index not read ahead:" << e.description();
            return;
        } catch (const Stopped &) {
            qCDebug(lcClc) << "class index read ahead stopped";
            return;
        }
        // A file changed while it was read is read again when it is needed.
        if (file.fileStamp() == state->stamp)
            state->read = true;
        else
            state->index.reset();
    }));
    ahead->thread->setObjectName(QStringLiteral("class index"));
    // The handler runs on the keeper's thread, the thread of its context object. By then the Ahead
    // may be gone or replaced, and the weak reference lets finishReadAhead tell.
    connect(ahead->thread.get(), &QThread::finished, this,
            [this, weak = std::weak_ptr<Ahead>(ahead)] { finishReadAhead(weak.lock()); });
    m_ahead = std::move(ahead);
    m_ahead->thread->start();
}

void ClassIndexKeeper::finishReadAhead(const std::shared_ptr<Ahead> &ahead)
{
    // A read stopped or replaced meanwhile is not told of.
    if (!ahead || ahead != m_ahead)
        return;
    // finished is emitted while the thread is still winding up, so it is waited for.
    ahead->thread->wait();
    // A result current() already took has no further use; one not yet taken stays pending for
    // current() or ifReady().
    if (ahead->taken)
        m_ahead.reset();
    // The signal carries whether the read gave an index for the unchanged file.
    emit readAheadFinished(ahead->read);
}

void ClassIndexKeeper::stopReadAhead()
{
    if (!m_ahead)
        return;
    // Blocks until the worker checks stop at its next row, or ends.
    m_ahead->stop = true;
    m_ahead->thread->wait();
    m_ahead.reset();
}

void ClassIndexKeeper::release()
{
    if (!onOwnThread("ClassIndexKeeper::release"))
        return;
    // Stops any read ahead and drops the index with its file token and stamp, so the next
    // current() reads the file again.
    stopReadAhead();
    m_file.reset();
    m_stamp.clear();
    m_index.reset();
}

} // namespace velmora
