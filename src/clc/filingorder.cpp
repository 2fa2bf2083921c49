/*
 * Orders class codes for filing through codeorder::compareInList. Classes from different tables
 * compare by table key first, as plain strings, so "" comes before "ff1".
 */
#include "clc/filingorder.h"

#include "data/codeorder.h"

namespace velmora::filingorder {

int compareCodes(QStringView a, QStringView b)
{
    return codeorder::compareInList(a, b);
}

int compareClasses(QStringView tableA, QStringView codeA, QStringView tableB, QStringView codeB)
{
    if (const int byTable = tableA.compare(tableB); byTable != 0)
        return byTable;
    return codeorder::compareInList(codeA, codeB);
}

} // namespace velmora::filingorder
