#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// The order of class codes, as the printed schedules file them.
//
// Codes compare character by character, letters without regard to case. An
// alternative class in square brackets ("[B835]") or a withdrawn class in
// braces ("{B835}") files at the place of the code inside them, just after
// that code written plainly: B835, [B835], {B835}, B8351. Two codes are equal
// only when they are equal without regard to letter case.
//
// Two orders share that equality. compareInList is the filing order: every
// list the program shows and every ordered statement (through sortKey) files
// by it, and a range class ("Z727/728") files where its range begins, before
// the classes it spans. compare is the look-up order, the plain order of the
// texts: the codes that begin with a text stand together there from the first
// that is not less than it, so sorted lists are searched by it (binary
// searches for a code or a beginning, a range's span); nothing is shown in it.
namespace codeorder {

// The look-up order: <0, 0 or >0; the texts are UTF-8 (a, b need not be terminated).
int compare(const char *a, int aBytes, const char *b, int bBytes);
int compare(QStringView a, QStringView b);
inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

// The code without the brackets or braces around it; the code itself otherwise.
QStringView plainCode(QStringView code);

// The filing order: as compare, except that a range class ("Z727/728",
// "B31/39") files where its range begins, before the classes it spans:
// Z726.9, Z727/728, Z727, Z727.1, Z728; two ranges from one code by where they
// end (B31/38, B31/39). Equal exactly when compare says equal.
int compareInList(QStringView a, QStringView b);

// The code's sort key, stored beside it in the class table (b_c_csort): keys
// compare byte by byte (SQLite's BINARY) in the order compareInList gives the
// codes, so any SQLite tool files codes by ORDER BY b_c_csort. It is the code
// where it files (a range's first code) with its letters in upper case and
// without brackets or braces, then U+0001, the rest of the range and U+0001
// again for a range or U+0002 for any other code, then U+0001 for a code in
// brackets or U+0002 for one in braces. The marks sort before every character
// a code may hold (codes hold no control characters).
QString sortKey(QStringView code);

} // namespace codeorder

} // namespace velmora
