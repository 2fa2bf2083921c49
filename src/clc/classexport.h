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
// name, joined by " › ", after the table's title for an auxiliary table
// ("一、总论复分表 › -0 理论与方法论 › -02 哲学原理").
QString path(const ClassIndex &index, int row);

// The rows as comma-separated UTF-8 text (csvtext: a byte-order mark, cells
// that a spreadsheet would run as formulas neutralised, codes such as "-43"
// kept): a head row, then code, name, level, the parent's code (empty at the
// top of a table) and path.
QByteArray csv(const ClassIndex &index, const QList<int> &rows);

enum class Format {
    Csv,  // for data tools: every cell exact
    Xlsx, // for spreadsheets: codes and names as text cells
};
// By the file's extension: .csv, else a workbook.
Format formatOf(const QString &file);

// Writes the rows to file in its format (formatOf): the CSV above, or a
// workbook of the same columns, every cell but the level a string cell (so
// "-02" stays "-02"). The whole file or nothing (savefile); on a failure,
// error (if given) says why.
bool write(const QString &file, const ClassIndex &index, const QList<int> &rows, QString *error = nullptr);

} // namespace classexport

} // namespace velmora
