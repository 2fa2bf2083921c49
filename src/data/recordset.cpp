/*
 * Moves a zero-based cursor over a shared row table; a position equal to the row count is EOF.
 */
#include "recordset.h"

#include "dberror.h"

namespace kel {

// A null row table becomes an empty one, so counts and field lookups never dereference null.
Recordset::Recordset(std::shared_ptr<const RowTable> rows, std::shared_ptr<Connection> connection)
    : m_rows(rows ? std::move(rows) : std::make_shared<const RowTable>())
    , m_connection(std::move(connection))
{
}

void Recordset::MoveFirst()
{
    m_pos = 0;
}

void Recordset::MoveNext()
{
    // Past the last row the cursor stays at EOF.
    if (!isEOF())
        ++m_pos;
}

QVariant Recordset::Fields(const QString &name) const
{
    // Linear, case-insensitive search; with duplicate names the first column wins.
    qsizetype column = -1;
    for (qsizetype i = 0; i < m_rows->names.size(); ++i) {
        if (m_rows->names[i].compare(name, Qt::CaseInsensitive) == 0) {
            column = i;
            break;
        }
    }
    if (column < 0)
        throw DbError(QStringLiteral("项目在此集合中找不到。 (%1)").arg(name));
    if (m_pos < 0 || m_pos >= RecordCount())
        throw DbError(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所要求的操作要求一个当前的记录。"));
    return m_rows->at(m_pos, int(column));
}

} // namespace kel
