/*
 * Builds the path of the class database file, chooses which data file to open, and reads the
 * passwords. chooseDataFile prefers a file named on the command line (found by dataFileArgument),
 * then kel.dat in the user's data folder, then kel.dat beside the program. Each password comes
 * from its environment variable when that is set and not empty, else from a built-in default.
 */
#include "apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

QString buildAppPath(const QString &programDir)
{
    const QChar sep = QDir::separator();
    QString path = programDir;
    // Both the native separator and '/' are stripped before exactly one native separator is added.
    // Example: "/opt/app//" becomes "/opt/app/", and "/" stays "/".
    while (path.endsWith(sep) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += sep;
    return path;
}

DataSource dataSourceIn(const QString &programDir, const QString &password)
{
    return DataSource{buildAppPath(programDir) + QLatin1String(kDataFileName), password};
}

DataFileChoice chooseDataFile(const QString &argument, const QString &userDataDir, const QString &programDir)
{
    if (!argument.isEmpty())
        return {QFileInfo(argument).absoluteFilePath(), DataFileOrigin::Argument};
    if (!userDataDir.isEmpty()) {
        const QString own = QDir(userDataDir).filePath(QLatin1String(kDataFileName));
        // Only an existing regular file counts; a folder with that name is passed over.
        if (QFileInfo(own).isFile())
            return {own, DataFileOrigin::UserFolder};
    }
    return {dataSourceIn(programDir, {}).file, DataFileOrigin::ProgramFolder};
}

QString userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString dataFileArgument(const QStringList &arguments)
{
    const QLatin1String option("--data");
    // Starting at 1 skips the program's own name, and the first match wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // A trailing "--data" with nothing after it is skipped; "--data=" yields an empty name,
        // which chooseDataFile treats as none given.
        if (a == option && i + 1 < arguments.size())
            return arguments[i + 1];
        if (a.startsWith(option + QLatin1Char('=')))
            return a.mid(option.size() + 1);
    }
    return {};
}

QString databasePassword()
{
    const QByteArray fromEnv = qgetenv(kPasswordEnvVar);
    // An empty variable counts as unset.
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
