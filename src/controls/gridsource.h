#pragma once

#include <QVariant>

// Rows a grid can show without copying them: a query result, for instance.
class GridSource
{
public:
    virtual ~GridSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
};
