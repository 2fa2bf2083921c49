#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// A workbook of one sheet for spreadsheets (.xlsx, through libxlsxwriter):
// what a spreadsheet should show as written, a code such as "-02" or "1"
// included, goes in as text.
namespace xlsxsheet {

struct Column
{
    QString head;
    double width = 12;   // in characters, as spreadsheets count a column's width
    bool number = false; // a cell that reads as a whole number is written as a number
};

// Writes the rows below a head row in bold that stays in view. Every cell is a
// string cell (no number, no formula: "-43", "007" and "=A1" stay as written)
// but for whole numbers in a number column; a text longer than a cell may
// hold is cut. The sheet's name is name without the characters a sheet name
// may not hold, at most 31 characters. The workbook is made in the system's
// temporary folder and written to target through savefile: the whole file or
// nothing, only over a missing or regular file. On a failure, error (if given)
// says why.
bool write(const QString &target, const QString &name, const QList<Column> &columns, const QList<QStringList> &rows,
           QString *error = nullptr);

} // namespace xlsxsheet

} // namespace velmora
