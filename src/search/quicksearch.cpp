/*
 * Turns the search bar's field and match-mode names into pieces of an SQL query over table b_c.
 * whereHead gives the WHERE keyword and the column for a field, whereTail gives the comparison for
 * a mode with the text passed through kel::sqlLiteralBody, and searchStatement wraps a joined
 * WHERE text into a distinct select ordered by code. The names must match the strings fields() and
 * matchModes() return exactly; an unknown field or mode yields an empty piece.
 */
#include "search/quicksearch.h"

#include "data/sqltext.h"

namespace QuickSearch {

QStringList fields() { return {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("主题词")}; }

QStringList matchModes()
{
    return {QStringLiteral("完全一致"), QStringLiteral("前方一致"), QStringLiteral("后方一致"),
            QStringLiteral("模糊匹配"), QStringLiteral("不包含")};
}

QString whereHead(const QString &field)
{
    if (field == QStringLiteral("分类号"))
        return QStringLiteral(" where b_c_ccod  ");
    if (field == QStringLiteral("类名"))
        return QStringLiteral(" where b_c_cnam  ");
    if (field == QStringLiteral("主题词"))
        return QStringLiteral(" where B_C_Ctit  ");
    return {};
}

QString whereTail(const QString &mode, const QString &T)
{
    // The body is built once and placed in whichever mode matches; e.g. mode 前方一致 with the text A1
    // gives " like 'A1%'".
    const QString body = kel::sqlLiteralBody(T);
    if (mode == QStringLiteral("完全一致"))
        return QStringLiteral(" ='") + body + QStringLiteral("'");
    if (mode == QStringLiteral("前方一致"))
        return QStringLiteral(" like '") + body + QStringLiteral("%'");
    if (mode == QStringLiteral("后方一致"))
        return QStringLiteral(" like '%") + body + QStringLiteral("'");
    if (mode == QStringLiteral("模糊匹配"))
        return QStringLiteral(" like '%") + body + QStringLiteral("%'");
    // 不包含 is the only negated mode: a row whose column holds the text anywhere is left out.
    if (mode == QStringLiteral("不包含"))
        return QStringLiteral(" not like '%") + body + QStringLiteral("%'");
    return {};
}

QString searchStatement(const QString &WhereStr)
{
    // The WHERE text is placed between the table and ORDER BY as it is, so it has to start with a
    // space, as whereHead's output does.
    return QStringLiteral("select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c") + WhereStr
           + QStringLiteral(" order by b_c_ccod ");
}

QString trimBlanks(const QString &text)
{
    // Only the space character is trimmed, from both ends: "  A1 \t" gives "A1 \t", because the
    // tab stops the backward scan; an all-blank text gives "" once from meets to.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace QuickSearch
