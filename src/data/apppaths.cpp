#include "apppaths.h"

#include <QDir>

QString strAppPath;
QString strConn;

namespace kel {

namespace {

const QString kProviderPart = QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const QString kPasswordPart = QStringLiteral(";Jet OLEDB:Database Password='");

} // namespace

QString buildAppPath(const QString &programDir)
{
    const QChar sep = QDir::separator();
    QString path = programDir;
    while (path.endsWith(sep) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += sep;
    return path;
}

QString buildConnectionString(const QString &appPath, const QString &password)
{
    return kProviderPart + appPath + QLatin1String(kDataFileName) + kPasswordPart + password
           + QLatin1Char('\'');
}

QString databasePassword()
{
    const QByteArray fromEnv = qgetenv(kPasswordEnvVar);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    return QString::fromLatin1(kDefaultDatabasePassword);
}

void initAppPaths(const QString &programDir)
{
    strAppPath = buildAppPath(programDir);
    strConn = buildConnectionString(strAppPath, databasePassword());
}

ConnectionParams parseConnectionString(const QString &connStr)
{
    ConnectionParams params;
    const QString sourceKey = QStringLiteral("Data Source=");
    const QString passwordKey = QStringLiteral(";Jet OLEDB:Database Password=");

    const qsizetype sourceAt = connStr.indexOf(sourceKey, 0, Qt::CaseInsensitive);
    if (sourceAt < 0) {
        params.error = QStringLiteral("连接字符串中没有指定数据源。");
        return params;
    }
    const qsizetype sourceStart = sourceAt + sourceKey.size();
    // The data source runs up to the password part, so that a ';' inside a
    // directory name stays part of the path. Without a password part it ends at
    // the next ';'.
    qsizetype sourceEnd = connStr.indexOf(passwordKey, sourceStart, Qt::CaseInsensitive);
    const bool hasPassword = sourceEnd >= 0;
    if (!hasPassword) {
        sourceEnd = connStr.indexOf(QLatin1Char(';'), sourceStart);
        if (sourceEnd < 0)
            sourceEnd = connStr.size();
    }
    params.dataSource = connStr.mid(sourceStart, sourceEnd - sourceStart).trimmed();
    if (params.dataSource.isEmpty()) {
        params.error = QStringLiteral("连接字符串中没有指定数据源。");
        return params;
    }

    if (hasPassword) {
        QString value = connStr.mid(sourceEnd + passwordKey.size());
        // The password stands between "Password='" and the final "'".
        if (value.startsWith(QLatin1Char('\''))) {
            const qsizetype close = value.lastIndexOf(QLatin1Char('\''));
            value = close > 0 ? value.mid(1, close - 1) : value.mid(1);
        } else {
            const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
            if (semicolon >= 0)
                value.truncate(semicolon);
        }
        params.password = value;
    }
    params.valid = true;
    return params;
}

} // namespace kel
