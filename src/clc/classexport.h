#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace velmora {

class ClassIndex;

// A class with every class below it, written out for spreadsheets.
namespace classexport {

// The class a tree key names (a main-table code, or "ffN" followed by a code
// of auxiliary table N) and the classes below it, as rows of the index: each
// class before its subclasses, the subclasses in filing order, a class shown
// twice with the same code, name and level once. Empty when the key names no
// class.
QList<int> branch(const ClassIndex &index, QStringView key);

// Where a class sits: each step from the top of its table down as code and
// name, joined by " › ".
QString path(const ClassIndex &index, int row);

// The rows as comma-separated UTF-8 text (csvtext: a byte-order mark, cells
// that a spreadsheet would run as formulas neutralised): a head row, then code,
// name, level, parent code (as the file stores it) and path.
QByteArray csv(const ClassIndex &index, const QList<int> &rows);

} // namespace classexport

} // namespace velmora
