#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads back a workbook the program wrote, to check what a spreadsheet will
// see: the first sheet's cells and how each is held. The file is taken apart
// here (zip's central directory, zlib for the deflated parts), so a test
// needs no program of the system.
namespace xlsxread {

struct Cell
{
    enum Kind { None, String, Number, Formula };
    QString text; // a string's text, a number as written; "" for no cell
    Kind kind = None;
};

struct Sheet
{
    QString error; // "" when the workbook could be read
    QString name;  // the first sheet's name
    // Rows from the first, cells by their column (a cell not written is a
    // Cell of kind None).
    QList<QList<Cell>> rows;

    // The texts of one column, below the head row.
    QStringList column(int c) const;
    // The cells of a kind in the whole sheet.
    int count(Cell::Kind kind) const;
};

// The first sheet of the workbook file.
Sheet read(const QString &file);

// One part of a zip file ("xl/sharedStrings.xml"), or nothing (*error says why).
QByteArray zipPart(const QString &file, const QString &name, QString *error = nullptr);

} // namespace xlsxread
