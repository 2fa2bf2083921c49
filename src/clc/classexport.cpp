/*
 * Turns a class and every class below it into rows for data tools or spreadsheets. branch picks
 * the rows in depth-first filing order, path builds each row's ancestry text, and cellsOf gives
 * the five cells that csv and the workbook writer share. write picks the format from the file's
 * extension through formatOf.
 */
#include "clc/classexport.h"

#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/classstore.h"

#include "base/csvtext.h"
#include "base/savefile.h"
#include "base/xlsxsheet.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace classexport {

namespace {

constexpr int kMaxPathSteps = 64; // a parent chain that loops ends here

// Indexes into kHeads and into each cellsOf row, so the enum, the head list and the cells must
// keep one order.
enum Column { Code, Name, Level, ParentCode, Path };
const QStringList kHeads{QStringLiteral("分类号"), QStringLiteral("分类名称"), QStringLiteral("级别"),
                         QStringLiteral("上级分类号"), QStringLiteral("分类路径")};

// Each class's cells as they read: code, name, level, the parent's own code
// (none at the top of a table) and path.
QList<QStringList> cellsOf(const ClassIndex &index, const QList<int> &rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const int r : rows) {
        // A parent below 0 marks the top of a table, so the parent cell stays empty.
        const int up = index.parent(r);
        out.append({index.code(r).toString(), index.name(r).toString(), QString::number(index.level(r)),
                    up >= 0 ? index.code(up).toString() : QString(), path(index, r)});
    }
    return out;
}

} // namespace

QList<int> branch(const ClassIndex &index, QStringView key)
{
    // The key is trimmed first, and a key that finds no class gives an empty branch.
    const int root = index.findKey(key.trimmed());
    if (root < 0)
        return {};
    // Each row's subclasses, gathered in one pass over all rows and kept in row order.
    QHash<int, QList<int>> children;
    for (int r = 0; r < index.count(); ++r)
        if (index.parent(r) >= 0)
            children[index.parent(r)].append(r);

    QList<int> out;
    QSet<int> seen;
    QList<int> todo{root};
    // Depth-first with an explicit stack. A row reached again is passed over, so a loop in the
    // parent links cannot repeat rows forever.
    while (!todo.isEmpty()) {
        const int r = todo.takeLast();
        if (seen.contains(r))
            continue; // a parent chain that loops
        seen.insert(r);
        out.append(r);
        QList<int> below = children.value(r);
        // Sorting by filing order puts rows of one code next to each other, which std::unique
        // needs, since it drops only adjacent repeats.
        std::stable_sort(below.begin(), below.end(),
                         [&](int a, int b) { return fileBefore(index.code(a), index.code(b)); });
        // A row the file holds twice is one class.
        const auto same = [&](int a, int b) {
            return index.code(a) == index.code(b) && index.name(a) == index.name(b) && index.level(a) == index.level(b);
        };
        below.erase(std::unique(below.begin(), below.end(), same), below.end());
        // Taken from the back: the first subclass comes next.
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            todo.append(*it);
    }
    return out;
}

QString path(const ClassIndex &index, int row)
{
    QStringList steps;
    QSet<int> seen;
    // Walks from the row up to the top of its table, prepending each step so the top comes first.
    // It stops at a row without a parent, at a row already seen, or after 64 steps.
    for (int r = row; r >= 0 && !seen.contains(r) && steps.size() < kMaxPathSteps; r = index.parent(r)) {
        seen.insert(r);
        steps.prepend(index.code(r).toString() + QLatin1Char(' ') + index.name(r).toString());
    }
    // A row of an auxiliary table (table above 0) gets the table's title as its first step.
    if (row >= 0 && index.table(row) > 0)
        steps.prepend(classnumber::tableTitle(index.table(row)));
    return steps.join(QStringLiteral(" › "));
}

QByteArray csv(const ClassIndex &index, const QList<int> &rows)
{
    using csvtext::Cell;
    // The head row comes first. Codes and parent codes are written as code cells, and the level as
    // it reads.
    QList<QStringList> lines{kHeads};
    lines.reserve(rows.size() + 1);
    for (const QStringList &cells : cellsOf(index, rows))
        lines.append({csvtext::cell(cells[Code], Cell::Code), csvtext::cell(cells[Name]), cells[Level],
                      csvtext::cell(cells[ParentCode], Cell::Code), csvtext::cell(cells[Path])});
    return csvtext::document(lines);
}

Format formatOf(const QString &file)
{
    // The extension is compared case-insensitively: "list.CSV" gives Csv, while "list.xlsx",
    // "list.txt" or no extension gives Xlsx.
    return QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ? Format::Csv
                                                                                            : Format::Xlsx;
}

bool write(const QString &file, const ClassIndex &index, const QList<int> &rows, QString *error)
{
    if (formatOf(file) == Format::Csv)
        return savefile::write(file, csv(index, rows), error);
    const QList<xlsxsheet::Column> columns{
        {kHeads[Code], 16}, {kHeads[Name], 40}, {kHeads[Level], 6, true}, {kHeads[ParentCode], 16}, {kHeads[Path], 80}};
    // The argument after the file name is the first row's code, or the code column's head when
    // rows is empty.
    return xlsxsheet::write(file, rows.isEmpty() ? kHeads[Code] : index.code(rows.first()).toString(), columns,
                            cellsOf(index, rows), error);
}

} // namespace classexport

} // namespace velmora
