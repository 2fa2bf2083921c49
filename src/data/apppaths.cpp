#include "apppaths.h"

#include <QDir>

namespace velmora {

namespace {

QString g_appPath;
DataSource g_dataSource;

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

void initAppPaths(const QString &programDir)
{
    g_appPath = buildAppPath(programDir);
    g_dataSource = dataSourceIn(programDir, databasePassword());
}

const QString &appPath()
{
    return g_appPath;
}

const DataSource &dataSource()
{
    return g_dataSource;
}

void setDataSource(const DataSource &source)
{
    g_dataSource = source;
}

} // namespace velmora
