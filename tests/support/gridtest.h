#pragma once
// Reading the class grids the way a user sees them: rows from 0, texts as shown.

#include "clc/classtablemodel.h"

#include <QAbstractItemView>
#include <QStringList>

namespace velmora::gridtest {

inline int rows(const QAbstractItemView *view)
{
    return view->model()->rowCount();
}
inline int columns(const QAbstractItemView *view)
{
    return view->model()->columnCount();
}

inline QString cell(const QAbstractItemView *view, int row, int col)
{
    return view->model()->index(row, col).data().toString();
}

inline QString header(const QAbstractItemView *view, int col)
{
    return view->model()->headerData(col, Qt::Horizontal).toString();
}

// The texts of one column, top to bottom.
inline QStringList column(const QAbstractItemView *view, int col)
{
    QStringList cells;
    for (int r = 0; r < rows(view); ++r)
        cells << cell(view, r, col);
    return cells;
}

// The current row, -1 for none.
inline int currentRow(const QAbstractItemView *view)
{
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

// Whether a cell is marked as its family's head.
inline bool highlighted(const QAbstractItemView *view, int row, int col)
{
    return view->model()->index(row, col).data(velmora::ClassTableModel::HighlightRole).toBool();
}

} // namespace velmora::gridtest
