#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace velmora {

// Reading a class database back out: what it says of itself, and its classes
// as the importer's own tab-separated text.

struct FileInfo
{
    bool ok = false;
    QString error;
    int schemaVersion = 0;                      // PRAGMA user_version
    QList<std::pair<QString, QString>> entries; // the metadata, in the order written
};

// The layout and metadata of a class database (opened read-only, with its
// password checked, as the program opens it).
FileInfo readFileInfo(const QString &database, const QString &password);

struct ExportResult
{
    bool ok = false;
    QString error;
    int rows = 0;
};

// Writes the classes of database to output as tab-separated UTF-8 text in the
// importer's format (all eight columns, in the file's order, "\n", "\t" and "\\"
// escaped), so that importing it gives the same rows. With a branch, only the
// classes with that code (for auxiliary table N also "ffN" followed by the
// code) and every class below them: such a file imports on its own when the
// branch starts at level 1 (below, its first class's parent is not in it). The output is written anew, never over
// the database itself.
ExportResult exportTsv(const QString &database, const QString &output, const QString &password,
                       const QString &branch = QString());

// Writes the classes of database to output as the browser's grid menu does
// (classexport::write: code, name, level, the parent's code, path), by the
// extension: .csv the CSV for data tools (cells that a spreadsheet would run
// as formulas neutralised), any other a workbook (.xlsx, codes as text
// cells). Every class in the file's order, or a branch as the grid menu
// exports it.
ExportResult exportForSpreadsheets(const QString &database, const QString &output, const QString &password,
                                   const QString &branch = QString());

} // namespace velmora
