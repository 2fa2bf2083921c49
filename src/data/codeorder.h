#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Filing order of class codes, as the printed schedules file them.
//
// Codes compare character by character, letters without regard to case. An
// alternative class in square brackets ("[B835]") or a withdrawn class in
// braces ("{B835}") files at the place of the code inside them, just after
// that code written plainly: B835, [B835], {B835}, B8351. Two codes are equal
// only when they are equal without regard to letter case.
namespace codeorder {

// <0, 0 or >0; the texts are UTF-8 (a, b need not be terminated).
int compare(const char *a, int aBytes, const char *b, int bBytes);
int compare(QStringView a, QStringView b);
inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

// The code without the brackets or braces around it; the code itself otherwise.
QStringView plainCode(QStringView code);

// The code's sort key, stored beside it in the class table (b_c_csort): keys
// compare byte by byte (SQLite's BINARY) in the order compare() gives the
// codes, so any SQLite tool files codes by ORDER BY b_c_csort. It is the code
// with its letters in upper case and without brackets or braces, followed by
// U+0001 for a code in brackets or U+0002 for one in braces: these sort before
// every character a code may hold (codes hold no control characters).
QString sortKey(QStringView code);

// The order of the classes of one list (a class's subclasses, a family): as
// compare, except that a range class ("S727/728", "B31/39") files where its
// range begins, before the classes it spans: S726.9, S727/728, S727, S727.1.
// Only for sorting rows already read: the code column's collation stays compare.
int compareInList(QStringView a, QStringView b);

} // namespace codeorder

} // namespace velmora
