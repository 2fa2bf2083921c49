#pragma once

#include "controls/gridsource.h"
#include "data/recordset.h"

#include <utility>

// Lets a grid show a record set's rows in place. The source holds the record
// set, and through it a connected record set's connection, for as long as the
// grid is bound to it.
class RecordsetSource : public GridSource
{
public:
    explicit RecordsetSource(kel::RecordsetPtr recordset)
        : m_recordset(std::move(recordset)), m_rows(m_recordset->rows().get()) {}

    int rowCount() const override { return m_rows->rowCount(); }
    int columnCount() const override { return m_rows->columnCount(); }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return {};
        return m_rows->at(row, column);
    }
    const kel::RecordsetPtr &recordset() const { return m_recordset; }

private:
    kel::RecordsetPtr m_recordset;
    const kel::RowTable *m_rows;
};
