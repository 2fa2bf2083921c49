#include "clc/classnumber.h"

#include "clc/classindex.h"
#include "clc/nodescheme.h"
#include "data/codeorder.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace velmora {

namespace {

using Kind = NumberPart::Kind;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The marks that open a part of an auxiliary table.
bool isAuxMark(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char('=') || c == QLatin1Char('"')
           || c == QLatin1Char('<');
}

// Digits, with the dots that break a long run of them.
bool isDigitText(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return isDigit(c) || c == QLatin1Char('.'); })
           && std::any_of(s.begin(), s.end(), isDigit);
}

qsizetype digitRunEnd(const QString &s, qsizetype from, qsizetype limit)
{
    while (from < limit && (isDigit(s[from]) || s[from] == QLatin1Char('.')))
        ++from;
    return from;
}

// The auxiliary tables a mark names.
QList<int> tablesOfMark(QChar mark)
{
    switch (mark.unicode()) {
    case u'-':
        return {1};
    case u'(':
        return {2};
    case u'=':
        return {4, 5};
    case u'"':
        return {6, 7};
    case u'<':
        return {8};
    default:
        return {};
    }
}

QChar closerOf(QChar mark)
{
    switch (mark.unicode()) {
    case u'(':
        return QLatin1Char(')');
    case u'"':
        return QLatin1Char('"');
    case u'<':
        return QLatin1Char('>');
    default:
        return {};
    }
}

// The entry of a table with the longest code that key begins with; its
// digits left over as the rest. No entry: an empty reading.
NumberReading longestEntry(const ClassIndex &index, int table, const QString &key)
{
    NumberReading reading;
    // Table 一's codes begin with its mark, which names nothing alone.
    const qsizetype shortest = table == 1 ? 2 : 1;
    for (qsizetype length = std::min(key.size(), index.longestCode()); length >= shortest; --length) {
        const int row = index.findInTable(table, QStringView(key).left(length));
        if (row >= 0) {
            reading.entries.append({row, table});
            reading.rest = key.mid(length);
            return reading;
        }
    }
    reading.rest = key;
    return reading;
}

// 2 中国 of table 二 goes on into table 三: (265) is 广东省.
void intoChina(const ClassIndex &index, NumberReading &reading)
{
    if (reading.entries.size() != 1 || reading.entries.first().table != 2 || reading.rest.isEmpty()
        || index.code(reading.entries.first().row) != u"2")
        return;
    const NumberReading china = longestEntry(index, 3, reading.rest);
    if (!china.entries.isEmpty()) {
        reading.entries.append(china.entries);
        reading.rest = china.rest;
    }
}

// How a part of an auxiliary table reads in each table its mark names.
QList<NumberReading> auxReadings(const ClassIndex &index, QChar mark, const QString &digits)
{
    QList<NumberReading> readings;
    for (const int table : tablesOfMark(mark)) {
        NumberReading reading = longestEntry(index, table, table == 1 ? QLatin1Char('-') + digits : digits);
        if (reading.entries.isEmpty())
            continue;
        intoChina(index, reading);
        readings.append(reading);
    }
    return readings;
}

// A range class's span: its first code and its last one written out
// ("C832.1/.7" spans C832.1 to C832.7, "B993/997" B993 to B997,
// "E292/294.9" E292 to E294.9, "P1-093/-097" P1-093 to P1-097).
struct Span
{
    QString first;
    QString last;
    bool valid = false;
};

Span spanOf(QStringView rangeCode)
{
    Span span;
    const QStringView plain = codeorder::plainCode(rangeCode);
    const qsizetype slash = plain.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash + 1 >= plain.size())
        return span;
    const QStringView first = plain.left(slash), tail = plain.mid(slash + 1);
    qsizetype keep = -1;
    if (isDigit(tail[0])) {
        // The last's leading digits stand for as many digits at the end of the first.
        qsizetype digits = 0;
        while (digits < tail.size() && isDigit(tail[digits]))
            ++digits;
        qsizetype run = 0;
        while (run < first.size() && isDigit(first[first.size() - 1 - run]))
            ++run;
        if (run >= digits)
            keep = first.size() - digits;
    } else {
        // ".7" and "-097" take the place of the first's last dot or dash and what follows it.
        keep = first.lastIndexOf(tail[0]);
    }
    if (keep <= 0)
        return span;
    span.first = first.toString();
    span.last = first.left(keep).toString() + tail.toString();
    span.valid = true;
    return span;
}

bool spanHolds(const Span &span, QStringView number)
{
    return codeorder::compare(number, span.first) >= 0
           && codeorder::compare(number.left(span.last.size()), span.last) <= 0;
}

// The span's common beginning: what every code inside it begins with.
qsizetype commonLength(const Span &span)
{
    qsizetype common = 0;
    while (common < span.first.size() && common < span.last.size() && span.first[common] == span.last[common])
        ++common;
    return common;
}

// Digits without their dots.
QString undotted(QStringView digits)
{
    QString out;
    out.reserve(digits.size());
    for (const QChar c : digits) {
        if (c != QLatin1Char('.'))
            out += c;
    }
    return out;
}

// The tables whose entries may follow a class's digits without a mark: those
// the class's note names, else 二 to 五. Tables 一 and 八 always take their marks.
QList<int> unmarkedTables(const Instruction &instruction)
{
    if (!instruction.decides())
        return {2, 3, 4, 5};
    QList<int> tables;
    for (const int t : instruction.tables) {
        if (t >= 2 && t <= 7)
            tables << t;
    }
    return tables;
}

// The subclass of an imitated class with the longest code that its code and
// the digits begin ("仿I2分": 4 is I24 小说).
NumberReading imitation(const ClassIndex &index, int imitated, const QString &digits)
{
    NumberReading reading;
    reading.rest = digits;
    for (qsizetype length = std::min(digits.size(), index.longestCode()); length >= 1; --length) {
        const QString code = classnumber::extended(index.code(imitated), QStringView(digits).left(length));
        if (code.isEmpty())
            break;
        const int row = index.findInTable(0, code);
        if (row >= 0) {
            reading.entries.append({row, 0});
            reading.rest = digits.mid(length);
            break;
        }
    }
    return reading;
}

// The candidates for digits that follow a class without a mark: the entry
// each table that may be meant names (what the note names, else 二 to 五),
// and the imitated class's subclass after it. When some name all the
// digits, only those.
QList<NumberReading> candidates(const ClassIndex &index, const QString &digits, const Instruction &instruction)
{
    QList<NumberReading> all;
    for (const int table : unmarkedTables(instruction)) {
        NumberReading reading = longestEntry(index, table, digits);
        if (reading.entries.isEmpty())
            continue;
        intoChina(index, reading);
        if (instruction.imitated >= 0 && !reading.rest.isEmpty()) {
            const NumberReading more = imitation(index, instruction.imitated, reading.rest);
            reading.entries.append(more.entries);
            reading.rest = more.rest;
        }
        all.append(reading);
    }
    if (instruction.imitated >= 0 && instruction.tables.isEmpty()) {
        const NumberReading alone = imitation(index, instruction.imitated, digits);
        if (!alone.entries.isEmpty())
            all.append(alone);
    }
    const bool someWhole = std::any_of(all.begin(), all.end(), [](const NumberReading &r) { return r.rest.isEmpty(); });
    if (someWhole)
        all.removeIf([](const NumberReading &r) { return !r.rest.isEmpty(); });
    return all;
}

// The level below which unmarked digits after a class are read as a code the
// data does not hold, rather than refused: the main classes and their first
// division are too broad to locate a number by.
constexpr int kUnlistedFromLevel = 3;

// The parts read of a text: a number has a handful; a pasted text of
// thousands is read as far as this and the rest named as not read, so that
// reading it, and showing what was read, takes no longer than a short one.
constexpr qsizetype kPartsRead = 100;

class Reader
{
public:
    Reader(const ClassIndex &index, const QString &text) : m_index(index), m_s(text) {}

    NumberAnalysis read()
    {
        NumberAnalysis analysis;
        qsizetype pos = 0;
        const qsizetype n = m_s.size();
        while (pos < n && analysis.parts.size() < kPartsRead) {
            if (m_s[pos] == QLatin1Char(';')) {
                analysis.parts.append(part(Kind::Separator, QStringLiteral("；")));
                ++pos;
                continue;
            }
            qsizetype end = m_s.indexOf(QLatin1Char(';'), pos);
            if (end < 0)
                end = n;
            pos = readNumber(pos, end, analysis.parts);
        }
        // As written: the separator "；", the mark "a" in small letters.
        for (const NumberPart &p : analysis.parts)
            analysis.number += p.text;
        analysis.unread = n - pos;
        analysis.number += m_s.mid(pos).replace(QLatin1Char(';'), QStringLiteral("；"));
        analysis.located = located(analysis.parts);
        return analysis;
    }

private:
    struct Term
    {
        QList<NumberPart> parts;
        qsizetype end = 0;
        qsizetype understood = 0;
        qsizetype unknown = 0;
    };

    // A range class with its span, for the range classes of one main class.
    struct RangeSpan
    {
        int row;
        Span span;
        bool plain; // not an alternate or withdrawn class
    };

    static NumberPart part(Kind kind, const QString &text, int row = -1)
    {
        NumberPart p;
        p.kind = kind;
        p.text = text;
        p.row = row;
        return p;
    }

    // The class a locate opens: the first class, or the range class whose
    // span holds the digits after it; refused when what follows the class is
    // not understood and the class is too broad to stand for the number.
    int located(const QList<NumberPart> &parts) const
    {
        if (parts.isEmpty() || parts[0].kind != Kind::Class)
            return -1;
        const int first = parts[0].row;
        if (parts.size() == 1)
            return first;
        if (parts[1].kind == Kind::Range)
            return parts[1].row;
        if (parts[1].kind != Kind::Unknown || m_index.level(first) >= kUnlistedFromLevel)
            return first;
        return -1;
    }

    // One number: classes joined by ":" and "+". Returns where it stopped:
    // its end, or where the parts read reached their limit.
    qsizetype readNumber(qsizetype pos, qsizetype end, QList<NumberPart> &parts)
    {
        while (pos < end && parts.size() < kPartsRead) {
            const QChar c = m_s[pos];
            if (c == QLatin1Char(':') || c == QLatin1Char('+')) {
                parts.append(part(c == QLatin1Char(':') ? Kind::Colon : Kind::Plus, QString(c)));
                ++pos;
                continue;
            }
            Term term = bestTerm(pos, end);
            if (term.parts.isEmpty()) {
                // No class begins here: up to the next joiner.
                qsizetype stop = pos;
                while (stop < end && m_s[stop] != QLatin1Char(':') && m_s[stop] != QLatin1Char('+'))
                    ++stop;
                appendUnknown(parts, m_s.mid(pos, stop - pos));
                pos = stop;
                continue;
            }
            parts.append(std::move(term.parts));
            pos = term.end;
        }
        return pos;
    }

    // A class with the parts that follow it. Of the classes the text begins
    // with, the one that leaves the least not understood; among equals the
    // longest. The text is read only as far as some code begins so.
    Term bestTerm(qsizetype pos, qsizetype end)
    {
        std::vector<std::pair<qsizetype, int>> classes; // length, row
        for (qsizetype length = 1; pos + length <= end && m_s[pos + length - 1] != QLatin1Char(':'); ++length) {
            bool begins = false;
            const int row = m_index.findCodeBeginning(0, QStringView(m_s).mid(pos, length), &begins);
            if (row >= 0)
                classes.emplace_back(length, row);
            if (!begins)
                break;
        }
        Term best;
        qsizetype bestScore = std::numeric_limits<qsizetype>::min();
        for (auto found = classes.rbegin(); found != classes.rend(); ++found) {
            const auto [length, row] = *found;
            Term term = tail(pos, pos + length, end, row);
            const qsizetype score = length + term.understood - term.unknown;
            if (score > bestScore) {
                bestScore = score;
                best = std::move(term);
            }
        }
        return best;
    }

    Term tail(qsizetype start, qsizetype pos, qsizetype end, int classRow)
    {
        Term term;
        term.parts.append(part(Kind::Class, m_s.mid(start, pos - start), classRow));
        // The parts after a class end where the next class is joined on.
        qsizetype limit = pos;
        while (limit < end && m_s[limit] != QLatin1Char(':') && m_s[limit] != QLatin1Char('+'))
            ++limit;
        const qsizetype classEnd = pos;
        while (pos < limit) {
            const QChar c = m_s[pos];
            const bool first = pos == classEnd;
            if (isAuxMark(c)) {
                pos = readAux(pos, limit, term);
            } else if (isLetter(c)) {
                qsizetype stop = pos;
                while (stop < limit && isLetter(m_s[stop]))
                    ++stop;
                const QString letters = m_s.mid(pos, stop - pos);
                // A lone "a" (a capital once folded) before the end or a mark: the recommendation mark.
                if (letters == u"A" && (stop == limit || isAuxMark(m_s[stop]))) {
                    term.parts.append(part(Kind::Recommendation, QStringLiteral("a")));
                    term.understood += 1;
                } else if (first && isDigit(m_s[classEnd - 1])) {
                    term.parts.append(part(Kind::Letters, letters, classRow));
                    term.understood += letters.size();
                } else {
                    appendUnknown(term, letters);
                }
                pos = stop;
            } else if (isDigit(c) || c == QLatin1Char('.')) {
                const qsizetype stop = digitRunEnd(m_s, pos, limit);
                const QString digits = m_s.mid(pos, stop - pos);
                if (first && isDigitText(digits)) {
                    readDigits(m_s.mid(start, stop - start), digits, classRow, term);
                } else {
                    appendUnknown(term, digits);
                }
                pos = stop;
            } else {
                appendUnknown(term, QString(c));
                ++pos;
            }
        }
        term.end = limit;
        return term;
    }

    // A mark of an auxiliary table with its digits (and its closing mark).
    qsizetype readAux(qsizetype pos, qsizetype limit, Term &term)
    {
        const QChar mark = m_s[pos];
        const QChar closer = closerOf(mark);
        qsizetype stop;
        QString digits;
        if (closer.isNull()) {
            stop = digitRunEnd(m_s, pos + 1, limit);
            digits = m_s.mid(pos + 1, stop - pos - 1);
        } else {
            // Looked for before the part's end only: a text of open marks is read once.
            const qsizetype found = QStringView(m_s).mid(pos + 1, limit - pos - 1).indexOf(closer);
            if (found < 0) {
                appendUnknown(term, m_s.mid(pos, limit - pos));
                return limit;
            }
            const qsizetype close = pos + 1 + found;
            stop = close + 1;
            digits = m_s.mid(pos + 1, close - pos - 1);
        }
        const QString text = m_s.mid(pos, stop - pos);
        QList<NumberReading> readings =
            isDigitText(digits) ? auxReadings(m_index, mark, digits) : QList<NumberReading>();
        if (readings.isEmpty()) {
            appendUnknown(term, text);
            return stop;
        }
        qsizetype rest = text.size();
        for (const NumberReading &r : readings)
            rest = std::min(rest, r.rest.size());
        NumberPart p = part(Kind::Auxiliary, text);
        p.readings = std::move(readings);
        term.parts.append(p);
        term.understood += text.size() - rest;
        term.unknown += rest;
        return stop;
    }

    // Digits straight after a class without a mark: a range class's span may
    // hold the number; else, below the broad classes, a code the data does
    // not hold, with what the digits may mean.
    void readDigits(const QString &number, const QString &digits, int classRow, Term &term)
    {
        if (readRange(number, digits, term))
            return;
        if (m_index.level(classRow) < kUnlistedFromLevel) {
            appendUnknown(term, digits);
            return;
        }
        NumberPart p = part(Kind::Unlisted, digits, classRow);
        p.code = number;
        p.instruction = classnumber::instruction(m_index, classRow);
        p.readings = candidates(m_index, undotted(digits), p.instruction);
        term.parts.append(p);
        // Neither understood nor unknown: a class that explains the digits
        // by a mark ("O1" with "-62") goes before a longer one they follow
        // without ("O1-6" with "2").
    }

    // Digits within a range class's span.
    bool readRange(const QString &number, const QString &digits, Term &term)
    {
        const RangeSpan *found = nullptr;
        for (const RangeSpan &r : rangesOf(number[0])) {
            if (!spanHolds(r.span, number))
                continue;
            // The narrowest span; a class in use before an alternate one.
            if (!found || (r.plain && !found->plain)
                || (r.plain == found->plain && r.span.first.size() > found->span.first.size()))
                found = &r;
        }
        if (!found)
            return false;
        // The span's common beginning; the digits after it name the entries.
        const QString named = undotted(QStringView(number).mid(commonLength(found->span)));
        NumberPart p = part(Kind::Range, digits, found->row);
        p.code = number;
        p.instruction = classnumber::instruction(m_index, found->row);
        if (!named.isEmpty())
            p.readings = candidates(m_index, named, p.instruction);
        term.parts.append(p);
        term.understood += digits.size();
        return true;
    }

    // The range classes whose codes begin with a letter, their spans read
    // once per analysis.
    const std::vector<RangeSpan> &rangesOf(QChar letter)
    {
        static const std::vector<RangeSpan> none;
        if (!isLetter(letter))
            return none;
        if (!m_rangesRead) {
            for (const qint32 r : m_index.rangeClasses()) {
                const QStringView plain = codeorder::plainCode(m_index.code(r));
                if (plain.isEmpty() || !isLetter(plain[0]))
                    continue;
                const Span span = spanOf(m_index.code(r));
                if (span.valid)
                    m_ranges[plain[0].unicode() - 'A'].push_back({r, span, plain.size() == m_index.code(r).size()});
            }
            m_rangesRead = true;
        }
        return m_ranges[letter.unicode() - 'A'];
    }

    static void appendUnknown(QList<NumberPart> &parts, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (!parts.isEmpty() && parts.last().kind == Kind::Unknown)
            parts.last().text += text;
        else
            parts.append(part(Kind::Unknown, text));
    }

    static void appendUnknown(Term &term, const QString &text)
    {
        appendUnknown(term.parts, text);
        term.unknown += text.size();
    }

    const ClassIndex &m_index;
    const QString &m_s;
    bool m_rangesRead = false;
    std::array<std::vector<RangeSpan>, 26> m_ranges;
};

QString entryName(const ClassIndex &index, const NumberReading &reading, QString *tables)
{
    QStringList names, titles;
    for (const NumberEntry &e : reading.entries) {
        names << index.name(e.row).toString();
        titles << classnumber::tableTitle(e.table);
    }
    *tables = titles.join(QStringLiteral(" › "));
    return names.join(QStringLiteral(" › "));
}

QString restNote(const NumberReading &reading)
{
    return reading.rest.isEmpty() ? QString() : QStringLiteral("（其后的“%1”未能识别）").arg(reading.rest);
}

const QString kIndent = QStringLiteral("   ");
const QString kGap = QStringLiteral("   ");
// The characters of a number, or of a part not understood, shown in the
// pane: a pasted text of thousands is named by its beginning.
constexpr qsizetype kTextShown = 200;

QString shortened(const QString &text)
{
    return text.size() <= kTextShown ? text
                                     : text.left(kTextShown) + QStringLiteral("…（共 %1 个字符）").arg(text.size());
}

// "表二至表五", or the tables a note names ("表三"), and the class it imitates.
QString sourcesText(const ClassIndex &index, const Instruction &instruction)
{
    static const QString numerals = QStringLiteral("一二三四五六七八");
    if (!instruction.decides())
        return QStringLiteral("表二至表五");
    QStringList sources;
    for (const int t : unmarkedTables(instruction))
        sources << QStringLiteral("表") + numerals[t - 1];
    if (instruction.imitated >= 0)
        sources << QStringLiteral("仿 %1 分").arg(index.code(instruction.imitated));
    return sources.join(QStringLiteral("、"));
}

// Where the candidates come from, as the pane says it.
QString sourceNote(const ClassIndex &index, const Instruction &instruction)
{
    if (!instruction.decides())
        return QStringLiteral("数据中没有复分指示，以下候选取自表二至表五，仅供参考");
    return QStringLiteral("据 %1 的注释“%2”，以下候选取自%3")
        .arg(index.code(instruction.row), instruction.words, sourcesText(index, instruction));
}

void describeCandidates(const ClassIndex &index, const NumberPart &p, QStringList &lines)
{
    if (p.readings.isEmpty())
        lines << kIndent + kIndent
                     + QStringLiteral("候选：无（%1中没有相应的类目）").arg(sourcesText(index, p.instruction));
    for (const NumberReading &r : p.readings) {
        QString tables;
        const QString names = entryName(index, r, &tables);
        lines << kIndent + kIndent + QStringLiteral("候选：") + index.code(r.entries.first().row).toString() + u' '
                     + names + kGap + tables + restNote(r);
    }
}

// A number whose last class is followed by digits without a mark, continued
// by the entries the digits may begin: within a range class's span
// ("C832.6": C832.65 广东省, a candidate), or after a class whose note names
// its tables ("F127.5": F127.51 上海市). A class with such a note alone
// offers the entries of its tables.
QList<classnumber::Continuation> digitContinuations(const ClassIndex &index, const QString &text, int max)
{
    if (text.isEmpty() || !(isDigit(text.back()) || text.back() == QLatin1Char('.')))
        return {};
    // Only the last class matters: the text after the last joiner is read
    // (after the last "+" unless it belongs to a code, as in TN121+.1).
    const qsizetype joined = std::max(text.lastIndexOf(QLatin1Char(';')), text.lastIndexOf(QLatin1Char(':'))) + 1;
    const qsizetype plus = text.lastIndexOf(QLatin1Char('+')) + 1;
    const auto lastClass = [](const QList<NumberPart> &parts) -> qsizetype {
        if (parts.isEmpty())
            return -1;
        const qsizetype at = parts.last().kind == Kind::Class ? parts.size() - 1 : parts.size() - 2;
        if (at < 0 || parts[at].kind != Kind::Class
            || std::any_of(parts.begin(), parts.end(), [](const NumberPart &p) { return p.kind == Kind::Unknown; }))
            return -1;
        return at;
    };
    qsizetype from = plus > joined ? plus : joined;
    NumberAnalysis analysis = Reader(index, text.mid(from)).read();
    qsizetype classAt = lastClass(analysis.parts);
    if (classAt < 0 && from != joined) {
        from = joined;
        analysis = Reader(index, text.mid(from)).read();
        classAt = lastClass(analysis.parts);
    }
    if (classAt < 0)
        return {};
    const QList<NumberPart> &parts = analysis.parts;
    const NumberPart &last = parts.last();
    QString before = text.left(from);
    for (const NumberPart &p : parts.first(classAt))
        before += p.text;
    Instruction told;
    QString named;
    std::function<QString(const QString &)> numberWith;
    if (last.kind == Kind::Range) {
        told = last.instruction;
        const Span span = spanOf(index.code(last.row));
        named = undotted(QStringView(last.code).mid(commonLength(span)));
        const int range = last.row;
        numberWith = [&index, range](const QString &entry) { return classnumber::inRange(index, range, entry); };
    } else if (last.kind == Kind::Unlisted || last.kind == Kind::Class) {
        const int classRow = last.row;
        told = classnumber::instruction(index, classRow);
        if (told.tables.isEmpty())
            return {};
        if (last.kind == Kind::Unlisted)
            named = undotted(last.text);
        numberWith = [&index, classRow](const QString &entry) {
            return classnumber::extended(index.code(classRow), entry);
        };
    } else {
        return {};
    }
    const bool candidate = !told.decides();
    // Shorter entries first, the tables in order among equals.
    std::vector<std::pair<int, int>> found; // row, table
    for (const int table : unmarkedTables(told)) {
        for (const int row : index.codesInTable(table, named))
            found.emplace_back(row, table);
    }
    std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
        return index.code(a.first).size() < index.code(b.first).size();
    });
    QList<classnumber::Continuation> out;
    for (const auto &[row, table] : found) {
        if (out.size() >= max)
            break;
        const QString number = numberWith(index.code(row).toString());
        if (number.isEmpty())
            continue;
        QString meaning = nodescheme::withTableTitle(index.name(row).toString(), nodescheme::auxTableKey(table));
        if (candidate)
            meaning += QStringLiteral("（候选）");
        out.append({before + number, meaning});
    }
    return out;
}

} // namespace

bool NumberAnalysis::understood() const
{
    return !parts.isEmpty() && unread == 0
           && std::none_of(parts.begin(), parts.end(), [](const NumberPart &p) { return p.kind == Kind::Unknown; });
}

namespace classnumber {

QString folded(const QString &typed)
{
    QString out = halfWidth(typed);
    qsizetype kept = 0;
    for (QChar c : out) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
            continue;
        case 0x201C: // “
        case 0x201D: // ”
            c = QLatin1Char('"');
            break;
        default:
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
            break;
        }
        out[kept++] = c;
    }
    out.truncate(kept);
    return out;
}

NumberAnalysis analyse(const ClassIndex &index, const QString &typed)
{
    const QString text = folded(typed);
    return Reader(index, text).read();
}

QString tableTitle(int table)
{
    if (table <= 0)
        return nodescheme::kMainRootText;
    return nodescheme::auxTableTitle(nodescheme::auxTableKey(table));
}

QStringList describe(const ClassIndex &index, const NumberAnalysis &analysis)
{
    QStringList lines;
    lines << QStringLiteral("分类号 %1 的分析：").arg(shortened(analysis.number));
    for (const NumberPart &p : analysis.parts) {
        const QString head = kIndent + p.text + kGap;
        switch (p.kind) {
        case Kind::Class:
            lines << head + index.name(p.row).toString() + kGap + tableTitle(0);
            break;
        case Kind::Auxiliary:
            for (qsizetype i = 0; i < p.readings.size(); ++i) {
                QString tables;
                const QString names = entryName(index, p.readings[i], &tables);
                const QString reading = names + kGap + tables + restNote(p.readings[i]);
                lines << (i == 0 ? head + reading : kIndent + kIndent + QStringLiteral("或：") + reading);
            }
            break;
        case Kind::Colon:
            lines << head + QStringLiteral("冒号组配：与其后的类目相关");
            break;
        case Kind::Plus:
            lines << head + QStringLiteral("联合符号：与其后的类目合并");
            break;
        case Kind::Separator:
            lines << head + QStringLiteral("分隔符号：其后为另一个分类号");
            break;
        case Kind::Recommendation:
            lines << head + QStringLiteral("推荐符号");
            break;
        case Kind::Letters:
            lines << head + QStringLiteral("字母扩展：附在 %1 之后").arg(index.code(p.row));
            break;
        case Kind::Range:
            lines << head
                         + QStringLiteral("在 %1 %2 的范围内（依表复分，%3）")
                               .arg(index.code(p.row), index.name(p.row), sourceNote(index, p.instruction));
            describeCandidates(index, p, lines);
            break;
        case Kind::Unlisted:
            lines << head
                         + QStringLiteral(
                               "%1 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：%2 %3")
                               .arg(p.code, index.code(p.row), index.name(p.row));
            lines
                << kIndent + kIndent
                       + QStringLiteral("“%1”若是依表复分：%2").arg(undotted(p.text), sourceNote(index, p.instruction));
            describeCandidates(index, p, lines);
            break;
        case Kind::Unknown:
            lines << kIndent + QStringLiteral("未能识别：") + shortened(p.text);
            break;
        }
    }
    if (analysis.unread > 0)
        lines << kIndent + QStringLiteral("……其后的 %1 个字符未作分析").arg(analysis.unread);
    return lines;
}

QString withEntry(const QString &classCode, int table, const QString &entryCode)
{
    switch (table) {
    case 1:
        return classCode + (entryCode.startsWith(QLatin1Char('-')) ? entryCode : QLatin1Char('-') + entryCode);
    case 2:
        return classCode + QLatin1Char('(') + entryCode + QLatin1Char(')');
    case 3:
        return classCode + QStringLiteral("(2") + entryCode + QLatin1Char(')');
    case 4:
    case 5:
        return classCode + QLatin1Char('=') + entryCode;
    case 6:
    case 7:
        return classCode + QLatin1Char('"') + entryCode + QLatin1Char('"');
    case 8:
        return classCode + QLatin1Char('<') + entryCode + QLatin1Char('>');
    default:
        return classCode;
    }
}

QString extended(QStringView classCode, QStringView digits)
{
    qsizetype letters = 0;
    while (letters < classCode.size() && isLetter(classCode[letters]))
        ++letters;
    if (letters == 0)
        return {};
    QString run;
    for (const QStringView part : {classCode.mid(letters), digits}) {
        for (const QChar c : part) {
            if (isDigit(c))
                run += c;
            else if (c != QLatin1Char('.'))
                return {};
        }
    }
    QString out = classCode.left(letters).toString();
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            out += QLatin1Char('.');
        out += run[i];
    }
    return out;
}

QString inRange(const ClassIndex &index, int rangeRow, QStringView digits)
{
    const Span span = spanOf(index.code(rangeRow));
    if (!span.valid || digits.isEmpty())
        return {};
    const QString code = extended(QStringView(span.first).left(commonLength(span)), digits);
    return !code.isEmpty() && spanHolds(span, code) ? code : QString();
}

Instruction instruction(const ClassIndex &index, int row)
{
    Instruction found;
    found.row = row;
    if (row < 0 || index.notes(row).isEmpty())
        return found;
    // "依中国地区表分", "依世界种族与民族表分", "仿I2分"; the tables by the words of their titles.
    static const QRegularExpression said(
        QStringLiteral("依([^，。；,;、\\s依]{1,12}?)表分|仿\\s*([A-Z]{1,2}[0-9][0-9.]*)\\s*分"));
    struct Title
    {
        const char16_t *words;
        int table;
    };
    static constexpr std::array<Title, 8> kTitles{{{u"总论", 1},
                                                   {u"世界地区", 2},
                                                   {u"中国地区", 3},
                                                   {u"国际时代", 4},
                                                   {u"中国时代", 5},
                                                   {u"中国民族", 7},
                                                   {u"民族", 6},
                                                   {u"时间、地点", 8}}};
    QStringList words;
    const QString notes = index.notes(row).toString();
    for (auto it = said.globalMatch(notes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(2)) {
            const int imitated = index.findInTable(0, m.capturedView(2));
            if (imitated < 0 || found.imitated >= 0)
                continue;
            found.imitated = imitated;
        } else {
            const QStringView title = m.capturedView(1);
            const auto t = std::find_if(kTitles.begin(), kTitles.end(),
                                        [&](const Title &x) { return title.contains(QStringView(x.words)); });
            if (t == kTitles.end() || found.tables.contains(t->table))
                continue;
            found.tables << t->table;
        }
        // The note's sentence that says so, as it stands.
        const auto isStop = [](QChar c) {
            return c == u'。' || c == u'；' || c == QLatin1Char(';') || c == QLatin1Char('\n');
        };
        qsizetype from = m.capturedStart(0), to = m.capturedEnd(0);
        while (from > 0 && !isStop(notes[from - 1]))
            --from;
        while (to < notes.size() && !isStop(notes[to]))
            ++to;
        const QString sentence = notes.mid(from, to - from).trimmed();
        if (!words.contains(sentence))
            words << sentence;
    }
    found.words = words.join(QStringLiteral("；"));
    return found;
}

Forms formsWithEntry(const ClassIndex &index, int classRow, const Instruction &told, const QString &number, int table,
                     int entryRow)
{
    Forms forms;
    const QString entry = index.code(entryRow).toString();
    if (classRow < 0) {
        forms.marked = withEntry(number, table, entry);
        return forms;
    }
    const bool unmarked = unmarkedTables(told).contains(table);
    const bool isRange = codeorder::plainCode(index.code(classRow)).contains(QLatin1Char('/'));
    if (isRange) {
        if (unmarked)
            forms.direct = inRange(index, classRow, entry);
        return forms;
    }
    // Table 三's entries go straight after a class as they are (F127.65),
    // with a mark inside 2 中国 of table 二 (F127(265)).
    if (unmarked)
        forms.direct = extended(number, entry);
    if (!told.decides() || !unmarked)
        forms.marked = withEntry(number, table, entry);
    return forms;
}

QList<Continuation> continuations(const ClassIndex &index, const QString &typed, int max)
{
    const QString text = folded(typed);
    // The last part: a mark followed by digits alone, not yet closed.
    qsizetype mark = text.size();
    while (mark > 0 && (isDigit(text[mark - 1]) || text[mark - 1] == QLatin1Char('.')))
        --mark;
    if (max <= 0)
        return {};
    if (mark == 0 || !isAuxMark(text[mark - 1]))
        return digitContinuations(index, text, max);
    --mark;
    const QChar m = text[mark];
    // A quote that closes a part opens none.
    if (m == QLatin1Char('"') && text.left(mark).count(QLatin1Char('"')) % 2 != 0)
        return {};
    const QString before = text.left(mark), digits = text.mid(mark + 1);
    const NumberAnalysis head = Reader(index, before).read();
    if (!head.understood() || head.parts.last().kind == Kind::Colon || head.parts.last().kind == Kind::Plus
        || head.parts.last().kind == Kind::Separator
        || std::none_of(head.parts.begin(), head.parts.end(),
                        [](const NumberPart &p) { return p.kind == Kind::Class; }))
        return {};

    struct Found
    {
        int row;
        int table;
        qsizetype length; // of the digits the entry adds
    };
    std::vector<Found> found;
    for (const int table : tablesOfMark(m)) {
        const QString prefix = table == 1 ? QLatin1Char('-') + digits : digits;
        for (const int row : index.codesInTable(table, prefix))
            found.push_back({row, table, index.code(row).size()});
        // Table 三 goes on from 2 中国 of table 二: (26 continues with 6 中南地区 and the rest.
        if (table == 2 && digits.startsWith(QLatin1Char('2')))
            for (const int row : index.codesInTable(3, QStringView(digits).mid(1)))
                found.push_back({row, 3, index.code(row).size() + 1});
    }
    // Shorter first; the same code of two tables side by side.
    std::stable_sort(found.begin(), found.end(), [&](const Found &a, const Found &b) {
        if (a.length != b.length)
            return a.length < b.length;
        if (const int c = codeorder::compareInList(index.code(a.row), index.code(b.row)); c != 0)
            return c < 0;
        return a.table < b.table;
    });
    QList<Continuation> out;
    for (const Found &f : found) {
        if (out.size() >= max)
            break;
        const QString entry = index.code(f.row).toString();
        out.append({withEntry(before, f.table, entry),
                    nodescheme::withTableTitle(index.name(f.row).toString(), nodescheme::auxTableKey(f.table))});
    }
    return out;
}

} // namespace classnumber

} // namespace velmora
