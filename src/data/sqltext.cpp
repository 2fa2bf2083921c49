#include "sqltext.h"

namespace kel {

QString sqlLiteralBody(const QString &userText)
{
    QString body = userText;
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return body;
}

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
           || c == QLatin1Char('\n') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads one word at pos (letters, digits, '_'); returns its end.
qsizetype wordEnd(const QString &s, qsizetype pos)
{
    while (pos < s.size() && isWordChar(s[pos]))
        ++pos;
    return pos;
}

qsizetype skipSpaces(const QString &s, qsizetype pos)
{
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    return pos;
}

bool wordIs(const QString &s, qsizetype from, qsizetype to, QLatin1String word)
{
    return to - from == word.size()
           && QStringView(s).mid(from, to - from).compare(word, Qt::CaseInsensitive) == 0;
}

// Scans the whole text once, skipping '...' literals (with '' as an escaped
// quote). Tells whether the text ends inside a literal and where a final ';'
// outside any literal stands (or -1).
struct ScanResult
{
    bool openLiteral = false;
    qsizetype trailingSemicolon = -1;
};

ScanResult scan(const QString &s)
{
    ScanResult r;
    bool inLiteral = false;
    qsizetype lastSignificant = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inLiteral) {
            if (c == QLatin1Char('\'')) {
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\''))
                    ++i;
                else
                    inLiteral = false;
            }
            lastSignificant = i;
            continue;
        }
        if (c == QLatin1Char('\''))
            inLiteral = true;
        if (!isSpace(c))
            lastSignificant = i;
    }
    r.openLiteral = inLiteral;
    // A closed literal ends with a quote, so a final ';' always lies outside one.
    if (!inLiteral && lastSignificant >= 0 && s[lastSignificant] == QLatin1Char(';'))
        r.trailingSemicolon = lastSignificant;
    return r;
}

} // namespace

QString rewriteTopClause(const QString &sql)
{
    const ScanResult scanned = scan(sql);
    if (scanned.openLiteral)
        return sql; // left for the engine to report

    QString text = sql;
    if (scanned.trailingSemicolon >= 0)
        text.truncate(scanned.trailingSemicolon);

    // select [distinct] top N rest
    qsizetype pos = skipSpaces(text, 0);
    qsizetype end = wordEnd(text, pos);
    if (!wordIs(text, pos, end, QLatin1String("select")))
        return text;
    pos = skipSpaces(text, end);
    if (pos == end)
        return text;
    end = wordEnd(text, pos);
    if (wordIs(text, pos, end, QLatin1String("distinct"))) {
        const qsizetype afterDistinct = skipSpaces(text, end);
        if (afterDistinct == end)
            return text;
        pos = afterDistinct;
        end = wordEnd(text, pos);
    }
    if (!wordIs(text, pos, end, QLatin1String("top")))
        return text;
    const qsizetype topStart = pos;
    qsizetype numStart = skipSpaces(text, end);
    if (numStart == end)
        return text;
    qsizetype numEnd = numStart;
    while (numEnd < text.size() && text[numEnd] >= QLatin1Char('0') && text[numEnd] <= QLatin1Char('9'))
        ++numEnd;
    if (numEnd == numStart)
        return text;
    // "top 5 percent" and "top 5x" are not ours to rewrite.
    const qsizetype restStart = skipSpaces(text, numEnd);
    if (restStart == numEnd && restStart < text.size())
        return text;
    const qsizetype nextEnd = wordEnd(text, restStart);
    if (wordIs(text, restStart, nextEnd, QLatin1String("percent")))
        return text;

    const QString count = text.mid(numStart, numEnd - numStart);
    QString rewritten = text.left(topStart) + text.mid(restStart);
    rewritten += QLatin1String(" limit ") + count;
    return rewritten;
}

} // namespace kel
