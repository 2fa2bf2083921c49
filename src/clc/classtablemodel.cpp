/*
 * Serves a list of class rows to Qt views as a flat table, in one of two layouts. setClasses and
 * setColumnsShown replace the whole content inside one model reset, so views never see a
 * half-changed list. data maps the columns to a row's fields and adds roles for level, table,
 * status and the family's head. A row's table is its own when that is a table key, otherwise the
 * model's. With the columns hidden the column count is 0, so no cell or header has data.
 */
#include "classtablemodel.h"

#include "nodescheme.h"

namespace velmora {

namespace {

// The header texts, blanks included: they set the columns' default widths.
const QString kCodeHeader = QStringLiteral(" 分类号");
const QString kNameHeader = QStringLiteral("                   分类名称");
const QString kLevelHeader = QStringLiteral("级别");
const QString kNumberHeader = QStringLiteral("编号");

} // namespace

ClassTableModel::ClassTableModel(Layout layout, QObject *parent) : QAbstractTableModel(parent), m_layout(layout) {}

void ClassTableModel::setClasses(const ClassRows &classes, const QString &tableKey)
{
    beginResetModel();
    m_columnsShown = true;
    m_classes = classes;
    m_tableKey = tableKey;
    endResetModel();
}

void ClassTableModel::setColumnsShown(bool shown)
{
    // Skips the reset when nothing would change: showing while already shown, or hiding while
    // hidden with no rows left.
    if (shown == m_columnsShown && (shown || m_classes.isEmpty()))
        return;
    beginResetModel();
    m_columnsShown = shown;
    if (!shown) {
        m_classes.clear();
        m_tableKey.clear();
    }
    endResetModel();
}

QString ClassTableModel::rowTable(const ClassRow &c) const
{
    // A search hit carries its own table key, e.g. "ff3"; any other value, "" included, falls back
    // to the key given with setClasses.
    return nodescheme::isTableNodeKey(c.table) ? c.table : m_tableKey;
}

QString ClassTableModel::tableAt(int row) const
{
    return row >= 0 && row < m_classes.size() ? rowTable(m_classes.at(row)) : QString();
}

ClassRow ClassTableModel::classAt(int row) const
{
    return row >= 0 && row < m_classes.size() ? m_classes.at(row) : ClassRow();
}

ClassRow ClassTableModel::classAt(const QModelIndex &index) const
{
    // An index of another model, such as a proxy over this one, gives an empty class rather than a
    // row of this list.
    return index.isValid() && index.model() == this ? classAt(index.row()) : ClassRow();
}

int ClassTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_classes.size());
}

int ClassTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_columnsShown)
        return 0;
    return m_layout == Layout::Family ? 4 : 3;
}

QVariant ClassTableModel::data(const QModelIndex &index, int role) const
{
    // columnCount() is 0 while the columns are hidden, so this test also empties every cell then.
    if (!index.isValid() || index.row() >= m_classes.size() || index.column() >= columnCount())
        return {};
    const ClassRow &c = m_classes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Code:
            return c.code;
        case Name:
            // A hit of an auxiliary table names its table: "明 — 五、中国时代表".
            if (m_layout == Layout::Hits && nodescheme::isTableNodeKey(c.table))
                return nodescheme::withTableTitle(c.name, c.table);
            return c.name;
        case Level:
            return QString::number(c.level);
        default:
            return QString();
        }
    case Qt::TextAlignmentRole:
        if (m_layout == Layout::Family && index.column() == Level)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case LevelRole:
        return c.level;
    case TableRole:
        return rowTable(c);
    case StatusRole:
        return c.status;
    case HighlightRole:
        // Only row 0 of a family, the class whose subclasses follow it, is marked; every cell of
        // that row is.
        return m_layout == Layout::Family && index.row() == 0;
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Code:
        return kCodeHeader;
    case Name:
        return kNameHeader;
    case Level:
        return kLevelHeader;
    default:
        // The fourth section, the number column, exists only in the Family layout.
        return kNumberHeader;
    }
}

Qt::ItemFlags ClassTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace velmora
