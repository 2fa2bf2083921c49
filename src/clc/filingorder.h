#pragma once

#include <QStringView>

namespace velmora {

// The filing order of class codes for the windows' own lists (the program's
// one order, data/codeorder.h, which only this layer sees).
namespace filingorder {

// <0, 0 or >0, as the printed schedules file the two codes.
int compareCodes(QStringView a, QStringView b);

// Classes of several tables: the main table ("") first, then "ff1".."ff8",
// each in filing order.
int compareClasses(QStringView tableA, QStringView codeA, QStringView tableB, QStringView codeB);

} // namespace filingorder

} // namespace velmora
