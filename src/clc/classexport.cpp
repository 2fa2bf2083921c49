#include "clc/classexport.h"

#include "clc/classindex.h"
#include "clc/classstore.h"

#include "base/csvtext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace classexport {

namespace {

constexpr int kMaxPathSteps = 64; // a parent chain that loops ends here

} // namespace

QList<int> branch(const ClassIndex &index, QStringView key)
{
    const int root = index.findKey(key.trimmed());
    if (root < 0)
        return {};
    QHash<int, QList<int>> children;
    for (int r = 0; r < index.count(); ++r)
        if (index.parent(r) >= 0)
            children[index.parent(r)].append(r);

    QList<int> out;
    QSet<int> seen;
    QList<int> todo{root};
    while (!todo.isEmpty()) {
        const int r = todo.takeLast();
        if (seen.contains(r))
            continue; // a parent chain that loops
        seen.insert(r);
        out.append(r);
        QList<int> below = children.value(r);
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
    for (int r = row; r >= 0 && !seen.contains(r) && steps.size() < kMaxPathSteps; r = index.parent(r)) {
        seen.insert(r);
        steps.prepend(index.code(r).toString() + QLatin1Char(' ') + index.name(r).toString());
    }
    return steps.join(QStringLiteral(" › "));
}

QByteArray csv(const ClassIndex &index, const QList<int> &rows)
{
    using csvtext::Cell;
    QList<QStringList> lines{{QStringLiteral("分类号"), QStringLiteral("分类名称"), QStringLiteral("级别"),
                              QStringLiteral("上级分类号"), QStringLiteral("分类路径")}};
    lines.reserve(rows.size() + 1);
    for (const int r : rows)
        lines.append({csvtext::cell(index.code(r).toString(), Cell::Code), csvtext::cell(index.name(r).toString()),
                      QString::number(index.level(r)), csvtext::cell(index.parentCode(r).toString(), Cell::Code),
                      csvtext::cell(path(index, r))});
    return csvtext::document(lines);
}

} // namespace classexport

} // namespace velmora
