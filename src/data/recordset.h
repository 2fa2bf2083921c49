#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kel {

class Connection;

// The rows of one query result: field names and the cells, row by row.
// Shared between a record set and whatever grid shows it, so binding copies nothing.
struct RowTable
{
    QStringList names;
    QList<QVariant> cells; // row-major, names.size() cells per row
    int rowCount() const { return names.isEmpty() ? 0 : int(cells.size() / names.size()); }
    int columnCount() const { return int(names.size()); }
    const QVariant &at(int row, int col) const { return cells[row * names.size() + col]; }
};

// A query result with an exact record count and a cursor. A disconnected record
// set (from adoClass::GetRecordset) holds no connection; a connected one keeps
// its connection open for as long as it lives.
class Recordset
{
public:
    Recordset(std::shared_ptr<const RowTable> rows, std::shared_ptr<Connection> connection = {});

    int RecordCount() const { return m_rows->rowCount(); }
    bool isEOF() const { return m_pos >= RecordCount(); }
    bool isBOF() const { return m_pos < 0 || RecordCount() == 0; }
    void MoveFirst();
    void MoveNext();
    int position() const { return m_pos; }

    // Value of the named field (case-insensitive) in the current row.
    // Throws DbError for an unknown field or when there is no current row.
    QVariant Fields(const QString &name) const;
    // Same, as text: null reads as "".
    QString text(const QString &name) const { return Fields(name).toString(); }

    const QStringList &fieldNames() const { return m_rows->names; }
    const std::shared_ptr<const RowTable> &rows() const { return m_rows; }
    const std::shared_ptr<Connection> &ActiveConnection() const { return m_connection; }
    bool isConnected() const { return bool(m_connection); }

private:
    std::shared_ptr<const RowTable> m_rows;
    std::shared_ptr<Connection> m_connection;
    int m_pos = 0;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace kel
