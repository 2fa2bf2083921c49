#pragma once

#include "connection.h"
#include "recordset.h"

#include <QString>

// The shared way of fetching rows: a fresh connection per call, the whole result
// in memory, and no record set (nullptr) on any failure, without a message.
class adoClass
{
public:
    kel::RecordsetPtr GetRecordset(const QString &strSQL);
    // The description of the last failure of GetRecordset, for diagnostics only.
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

namespace kel {

// A connected record set on its own new connection (throws DbError).
RecordsetPtr openConnectedRecordset(const QString &connStr, const QString &sql);
// The probe connection: opened and held, without a query, so that an unusable
// database reports itself in the engine's words (throws DbError).
ConnectionPtr openProbeConnection(const QString &connStr, int timeoutSeconds = 15);

} // namespace kel
