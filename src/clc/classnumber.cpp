#include "clc/classnumber.h"

#include "clc/classindex.h"
#include "clc/nodescheme.h"
#include "data/codeorder.h"

#include <algorithm>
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
    for (qsizetype length = key.size(); length >= shortest; --length) {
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

// How a part of an auxiliary table reads in each table its mark names.
QList<NumberReading> auxReadings(const ClassIndex &index, QChar mark, const QString &digits)
{
    QList<NumberReading> readings;
    for (const int table : tablesOfMark(mark)) {
        NumberReading reading = longestEntry(index, table, table == 1 ? QLatin1Char('-') + digits : digits);
        if (reading.entries.isEmpty())
            continue;
        // 2 中国 goes on into table 三: (265) is 广东省.
        if (table == 2 && index.code(reading.entries.first().row) == u"2" && !reading.rest.isEmpty()) {
            const NumberReading china = longestEntry(index, 3, reading.rest);
            if (!china.entries.isEmpty()) {
                reading.entries.append(china.entries);
                reading.rest = china.rest;
            }
        }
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

// The candidates for the digits a range class's span adds to its common
// beginning: the entry of tables 二 to 五 each names. When some name all the
// digits, only those.
QList<NumberReading> candidates(const ClassIndex &index, const QString &digits)
{
    QList<NumberReading> all;
    for (int table = 2; table <= 5; ++table) {
        NumberReading reading = longestEntry(index, table, digits);
        if (!reading.entries.isEmpty())
            all.append(reading);
    }
    const bool someWhole = std::any_of(all.begin(), all.end(), [](const NumberReading &r) { return r.rest.isEmpty(); });
    if (someWhole)
        all.removeIf([](const NumberReading &r) { return !r.rest.isEmpty(); });
    return all;
}

class Reader
{
public:
    Reader(const ClassIndex &index, const QString &text) : m_index(index), m_s(text) {}

    NumberAnalysis read()
    {
        NumberAnalysis analysis;
        qsizetype pos = 0;
        const qsizetype n = m_s.size();
        while (pos < n) {
            if (m_s[pos] == QLatin1Char(';')) {
                analysis.parts.append(part(Kind::Separator, QStringLiteral("；")));
                ++pos;
                continue;
            }
            qsizetype end = m_s.indexOf(QLatin1Char(';'), pos);
            if (end < 0)
                end = n;
            readNumber(pos, end, analysis.parts);
            pos = end;
        }
        // As written: the separator "；", the mark "a" in small letters.
        for (const NumberPart &p : analysis.parts)
            analysis.number += p.text;
        const QList<NumberPart> &parts = analysis.parts;
        if (!parts.isEmpty() && parts[0].kind == Kind::Class && (parts.size() == 1 || parts[1].kind != Kind::Unknown))
            analysis.located = parts[0].row;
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

    static NumberPart part(Kind kind, const QString &text, int row = -1)
    {
        NumberPart p;
        p.kind = kind;
        p.text = text;
        p.row = row;
        return p;
    }

    // One number: classes joined by ":" and "+".
    void readNumber(qsizetype pos, qsizetype end, QList<NumberPart> &parts)
    {
        while (pos < end) {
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
            parts.append(term.parts);
            pos = term.end;
        }
    }

    // A class with the parts that follow it. Of the classes the text begins
    // with, the one that leaves the least not understood; among equals the longest.
    Term bestTerm(qsizetype pos, qsizetype end)
    {
        qsizetype limit = m_s.indexOf(QLatin1Char(':'), pos);
        if (limit < 0 || limit > end)
            limit = end;
        Term best;
        qsizetype bestScore = std::numeric_limits<qsizetype>::min();
        for (qsizetype length = limit - pos; length >= 1; --length) {
            const int row = m_index.findInTable(0, QStringView(m_s).mid(pos, length));
            if (row < 0)
                continue;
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
                    readRange(m_s.mid(start, stop - start), digits, term);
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
            const qsizetype close = m_s.indexOf(closer, pos + 1);
            if (close < 0 || close >= limit) {
                appendUnknown(term, m_s.mid(pos, limit - pos));
                return limit;
            }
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

    // Digits straight after a class: a range class's span may hold the number.
    void readRange(const QString &number, const QString &digits, Term &term)
    {
        int found = -1;
        Span foundSpan;
        for (const qint32 r : m_index.rangeClasses()) {
            const QStringView plainRange = codeorder::plainCode(m_index.code(r));
            if (plainRange.isEmpty() || plainRange[0] != number[0])
                continue;
            const Span span = spanOf(m_index.code(r));
            if (!span.valid || !spanHolds(span, number))
                continue;
            // The narrowest span; a class in use before an alternate one.
            const bool plain = codeorder::plainCode(m_index.code(r)).size() == m_index.code(r).size();
            const bool foundPlain =
                found >= 0 && codeorder::plainCode(m_index.code(found)).size() == m_index.code(found).size();
            if (found < 0 || (plain && !foundPlain)
                || (plain == foundPlain && span.first.size() > foundSpan.first.size())) {
                found = r;
                foundSpan = span;
            }
        }
        if (found < 0) {
            appendUnknown(term, digits);
            return;
        }
        // The span's common beginning; the digits after it name the entries.
        qsizetype common = 0;
        while (common < foundSpan.first.size() && common < foundSpan.last.size()
               && foundSpan.first[common] == foundSpan.last[common])
            ++common;
        QString named = number.mid(common);
        named.remove(QLatin1Char('.'));
        NumberPart p = part(Kind::Range, digits, found);
        if (!named.isEmpty())
            p.readings = candidates(m_index, named);
        term.parts.append(p);
        term.understood += digits.size();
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

} // namespace

bool NumberAnalysis::understood() const
{
    return !parts.isEmpty()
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
    lines << QStringLiteral("分类号 %1 的分析：").arg(analysis.number);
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
                         + QStringLiteral("在 %1 %2 的范围内（依表复分，数据中没有复分指示，以下候选仅供参考）")
                               .arg(index.code(p.row), index.name(p.row));
            if (p.readings.isEmpty())
                lines << kIndent + kIndent + QStringLiteral("候选：无（表二至表五中没有相应的类目）");
            for (const NumberReading &r : p.readings) {
                QString tables;
                const QString names = entryName(index, r, &tables);
                lines << kIndent + kIndent + QStringLiteral("候选：") + index.code(r.entries.first().row).toString()
                             + u' ' + names + kGap + tables + restNote(r);
            }
            break;
        case Kind::Unknown:
            lines << head + QStringLiteral("未能识别");
            break;
        }
    }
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

QList<Continuation> continuations(const ClassIndex &index, const QString &typed, int max)
{
    const QString text = folded(typed);
    // The last part: a mark followed by digits alone, not yet closed.
    qsizetype mark = text.size();
    while (mark > 0 && (isDigit(text[mark - 1]) || text[mark - 1] == QLatin1Char('.')))
        --mark;
    if (mark == 0 || max <= 0 || !isAuxMark(text[mark - 1]))
        return {};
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
