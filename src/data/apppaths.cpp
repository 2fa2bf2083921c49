#include "apppaths.h"

#include <QDir>

namespace velmora {

QString buildAppPath(const QString &programDir)
{
    const QChar sep = QDir::separator();
    QString path = programDir;
    while (path.endsWith(sep) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += sep;
    return path;
}

DataSource dataSourceIn(const QString &programDir, const QString &password)
{
    return DataSource{buildAppPath(programDir) + QLatin1String(kDataFileName), password};
}

QString databasePassword()
{
    const QByteArray fromEnv = qgetenv(kPasswordEnvVar);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    return QString::fromLatin1(kDefaultDatabasePassword);
}

QString accessPassword()
{
    const QByteArray fromEnv = qgetenv(kAccessPasswordEnvVar);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    return QString::fromLatin1(kDefaultAccessPassword);
}

} // namespace velmora
