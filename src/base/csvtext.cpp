/*
 * Writes CSV for spreadsheets: cell() first guards text that would run as a formula, then quotes
 * it when needed, and document() joins cells exactly as given.
 */
#include "csvtext.h"

#include <QRegularExpression>

namespace velmora::csvtext {

namespace {

bool runsAsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// "-43", "-0", "-49", "-1/-9": the first table's codes, and nothing that a
// spreadsheet could take for a sum.
bool isMinusCode(const QString &text)
{
    // A minus, digits with an optional decimal part, then optionally "/" and a second such number
    // that may have its own minus, as in "-1/-9".
    static const QRegularExpression code(QStringLiteral("^-[0-9]+(\\.[0-9]+)?(/-?[0-9]+(\\.[0-9]+)?)?$"));
    return code.match(text).hasMatch();
}

} // namespace

QString cell(const QString &text, Cell kind)
{
    QString out = text;
    // The apostrophe goes on before quoting, so it lands inside the quotes: "=1,2" becomes "'=1,2"
    // and then "\"'=1,2\"". A Code cell such as "-43+1" fails the pattern and still gets one.
    if (runsAsFormula(out) && !(kind == Cell::Code && isMinusCode(out)))
        out.prepend(QLatin1Char('\''));
    if (!out.contains(QLatin1Char(',')) && !out.contains(QLatin1Char('"')) && !out.contains(QLatin1Char('\n'))
        && !out.contains(QLatin1Char('\r')))
        return out;
    // Example: a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QByteArray document(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        text += row.join(QLatin1Char(','));
        text += QLatin1String("\r\n");
    }
    // The UTF-8 byte-order mark goes first; every row, the last one too, ends in CR LF, and no
    // rows give the mark alone.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace velmora::csvtext
