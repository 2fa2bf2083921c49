/*
 * GetRecordset opens a connection for each query, copies every row into an in-memory table and
 * returns a record set over it; on any exception it stores a description in m_lastError and
 * returns nullptr instead. The kel helpers open their connection the same way but let DbError
 * reach the caller.
 */
#include "adoclass.h"

#include "apppaths.h"
#include "dberror.h"

kel::RecordsetPtr adoClass::GetRecordset(const QString &strSQL)
{
    // Cleared first, so lastError describes only this call.
    m_lastError.clear();
    try {
        kel::ConnectionPtr connection = kel::Connection::Open(strConn);
        auto rows = std::make_shared<const kel::RowTable>(connection->query(strSQL));
        // The connection is released here; the record set holds only its rows.
        return std::make_shared<kel::Recordset>(std::move(rows));
    } catch (const kel::DbError &e) {
        m_lastError = e.description();
    } catch (const std::exception &e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        m_lastError = QStringLiteral("未知错误。");
    }
    return nullptr;
}

namespace kel {

RecordsetPtr openConnectedRecordset(const QString &connStr, const QString &sql)
{
    return Connection::Open(connStr)->OpenRecordset(sql);
}

ConnectionPtr openProbeConnection(const QString &connStr, int timeoutSeconds)
{
    ConnectionPtr connection = Connection::Open(connStr);
    connection->ConnectionTimeout = timeoutSeconds;
    return connection;
}

} // namespace kel
