#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Keys and texts of the class tree's nodes.
namespace nodescheme {

inline const QString kMainRootKey = QStringLiteral("BaseClass");
inline const QString kMainRootText = QStringLiteral("主表");
inline const QString kAuxRootKey = QStringLiteral("ffclass");
inline const QString kAuxRootText = QStringLiteral("通用复分表");

// The eight general auxiliary tables in tree order: key "ff1".."ff8" and title.
inline QStringList auxTableTitles()
{
    return {QStringLiteral("一、总论复分表"), QStringLiteral("二、世界地区表"),
            QStringLiteral("三、中国地区表"), QStringLiteral("四、国际时代表"),
            QStringLiteral("五、中国时代表"), QStringLiteral("六、世界种族与民族表"),
            QStringLiteral("七、中国民族表"), QStringLiteral("八、通用时间、地点表")};
}
inline QString auxTableKey(int n)
{
    return QStringLiteral("ff%1").arg(n);
}

// The title of auxiliary table "ff1".."ff8"; "" for any other key.
inline QString auxTableTitle(const QString &tableKey)
{
    const QStringList titles = auxTableTitles();
    if (tableKey.size() != 3 || !tableKey.startsWith(QLatin1String("ff")))
        return {};
    const int n = tableKey.at(2).unicode() - '0';
    return n >= 1 && n <= titles.size() ? titles.at(n - 1) : QString();
}

// A class of an auxiliary table named for lists that mix tables: its name,
// a dash and the table's title ("明 — 五、中国时代表").
inline QString withTableTitle(const QString &name, const QString &tableKey)
{
    const QString title = auxTableTitle(tableKey);
    return title.isEmpty() ? name : name + QStringLiteral(" — ") + title;
}

// A key of three characters beginning with "ff" names a table node.
inline bool isTableNodeKey(const QString &key)
{
    const QString k = key.trimmed();
    return k.size() == 3 && k.startsWith(QLatin1String("ff"));
}

// Auxiliary class nodes are keyed "ff1".."ff8" followed by the class code. Such a
// key gives its table key and its class code; any other key gives neither.
inline bool splitAuxClassKey(const QString &key, QString *table, QString *code)
{
    if (key.size() <= 3 || !key.startsWith(QLatin1String("ff")) || key.at(2) < QLatin1Char('1')
        || key.at(2) > QLatin1Char('8'))
        return false;
    *table = key.left(3);
    *code = key.mid(3);
    return true;
}

// The auxiliary table a node key belongs to: "ff1".."ff8" for a table node or
// an auxiliary class key, "" for anything of the main table.
inline QString tableOfKey(const QString &key)
{
    QString table, code;
    if (splitAuxClassKey(key, &table, &code))
        return table;
    return isTableNodeKey(key) ? key.trimmed() : QString();
}

// Tree text of a class node: code, one blank, name.
inline QString classNodeText(const QString &code, const QString &name)
{
    return code + QLatin1Char(' ') + name;
}

} // namespace nodescheme

// The text with full-width letters, digits and signs (Ｋ８２５．６) and the
// ideographic space made half width (K825.6), as a cataloguer means them;
// full-width letters become capitals, as typed letters do.
inline QString halfWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF41 && u <= 0xFF5A) // ａ to ｚ
            c = QChar(char16_t(u - 0xFF41 + 'A'));
        else if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

// The text without leading and trailing blanks (other white space stays): how
// codes typed or read from a grid are taken.
inline QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace velmora
