#pragma once

#include "controls/gridsource.h"
#include "data/recordset.h"

#include <utility>

// Lets a grid show the rows of a query result in place: shared, never copied.
class RowTableSource : public GridSource
{
public:
    explicit RowTableSource(std::shared_ptr<const kel::RowTable> rows) : m_rows(std::move(rows)) {}

    int rowCount() const override { return m_rows->rowCount(); }
    int columnCount() const override { return m_rows->columnCount(); }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return {};
        return m_rows->at(row, column);
    }

private:
    std::shared_ptr<const kel::RowTable> m_rows;
};

// The same for a whole record set. The source holds the record set, and through
// it a connected record set's connection, for as long as the grid is bound to it.
class RecordsetSource : public RowTableSource
{
public:
    explicit RecordsetSource(kel::RecordsetPtr recordset)
        : RowTableSource(recordset->rows()), m_recordset(std::move(recordset)) {}

    const kel::RecordsetPtr &recordset() const { return m_recordset; }

private:
    kel::RecordsetPtr m_recordset;
};
