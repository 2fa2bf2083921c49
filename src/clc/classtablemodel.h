#pragma once

#include "classstore.h"

#include <QAbstractTableModel>

namespace velmora {

// Classes as a table, one row per class: the class grid of the browser (a
// class with its direct subclasses) and the results of a search.
class ClassTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum ModelColumn { Code, Name, Level, Number };

    enum Role {
        LevelRole = Qt::UserRole + 1, // int
        // The auxiliary table a row's class belongs to ("ff1".."ff8"), "" for the
        // main table: the row's own (ClassRow::table, a search's hits) or the model's.
        TableRole,
        StatusRole, // int, 1 for a class in use
        // True on every cell of the family's head, the class whose subclasses follow it.
        HighlightRole,
    };

    // Family: the class grid; four columns (the number column stays empty),
    // the first row is the family's head and the level is centred.
    // Hits: three columns, every row alike.
    enum class Layout { Family, Hits };

    explicit ClassTableModel(Layout layout, QObject *parent = nullptr);

    Layout layout() const { return m_layout; }

    // Shows the classes (and the columns) in one reset; tableKey as for TableRole.
    void setClasses(const ClassRows &classes, const QString &tableKey = {});
    // No rows; the columns stay.
    void clear() { setClasses({}); }
    // Without columns the table shows no header at all; rows go too, until
    // classes are set again.
    void setColumnsShown(bool shown);
    bool columnsShown() const { return m_columnsShown; }

    const ClassRows &classes() const { return m_classes; }
    const QString &tableKey() const { return m_tableKey; }
    // The class of a row (an empty class for none).
    ClassRow classAt(int row) const;
    ClassRow classAt(const QModelIndex &index) const;
    // The auxiliary table of a row's class, as TableRole ("" for the main table or no row).
    QString tableAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString rowTable(const ClassRow &c) const;

    Layout m_layout;
    bool m_columnsShown = true;
    ClassRows m_classes;
    QString m_tableKey;
};

} // namespace velmora
