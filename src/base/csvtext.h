#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// Comma-separated text that spreadsheets open as it was written.
namespace csvtext {

enum class Cell {
    Text, // anything a person or a data file wrote
    Code, // a class code: one of the first table's codes begins with "-" ("-43")
};

// A cell as written to the file. A cell that a spreadsheet would run as a
// formula (beginning with "=", "+", "-", "@", a tab or a CR) gets a leading
// apostrophe, as the OWASP guidance on CSV injection says; a class code that
// begins with "-" and reads as one ("-43", "-0", "-1/-9") is written as it is.
// A cell holding a comma, a quote or a line break goes in quotes, a quote
// doubled.
QString cell(const QString &text, Cell kind = Cell::Text);

// Whole lines: a byte-order mark (so that spreadsheets read the Chinese
// texts as UTF-8), then each row's cells joined by commas, lines ending in CR LF.
// The cells are written as given: make them with cell().
QByteArray document(const QList<QStringList> &rows);

} // namespace csvtext

} // namespace velmora
