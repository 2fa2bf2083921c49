/*
 * Shows a fixed list of class rows in a grid through the GridSource interface: column 0 holds the
 * code, column 1 the name and column 2 the level. The rows are taken once, when the source is
 * constructed.
 */
#pragma once

#include "clc/classstore.h"
#include "controls/gridsource.h"

#include <utility>

// Lets a grid show classes as code, name and level, one row per class.
class ClassRowSource : public GridSource
{
public:
    explicit ClassRowSource(clc::ClassRows rows) : m_rows(std::move(rows)) {}

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return 3; }
    QVariant value(int row, int column) const override
    {
        // A row outside the list gives an empty QVariant, as does any column past 2.
        if (row < 0 || row >= rowCount())
            return {};
        const clc::ClassRow &c = m_rows[row];
        switch (column) {
        case 0:
            return c.code;
        case 1:
            return c.name;
        case 2:
            return c.level;
        default:
            return {};
        }
    }

private:
    clc::ClassRows m_rows;
};
