#pragma once

#include <QStringView>

struct sqlite3;

namespace velmora {

// Filing order of class codes, as the printed schedules file them.
//
// Codes compare character by character, letters without regard to case. An
// alternative class in square brackets ("[B835]") or a withdrawn class in
// braces ("{B835}") files at the place of the code inside them, just after
// that code written plainly: B835, [B835], {B835}, B8351. Two codes are equal
// only when they are equal without regard to letter case.
namespace codeorder {

// Name of the collation the class code column is declared with.
inline constexpr char kCollationName[] = "CLCORDER";

// <0, 0 or >0; the texts are UTF-8 (a, b need not be terminated).
int compare(const char *a, int aBytes, const char *b, int bBytes);
int compare(QStringView a, QStringView b);
inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

// The code without the brackets or braces around it; the code itself otherwise.
QStringView plainCode(QStringView code);

// The order of the classes of one list (a class's subclasses, a family): as
// compare, except that a range class ("S727/728", "B31/39") files where its
// range begins, before the classes it spans: S726.9, S727/728, S727, S727.1.
// Only for sorting rows already read: the code column's collation stays compare.
int compareInList(QStringView a, QStringView b);

// Makes the collation known on a connection. Every connection that reads or
// writes the class table needs it before its first ordered query on the code.
// Returns the SQLite result code.
int registerCollation(sqlite3 *db);

} // namespace codeorder

} // namespace velmora
