#include "fixturedb.h"

#include "data/apppaths.h"
#include "importer.h"

#include <QDir>

using namespace velmora;

bool makeFixtureDb(const QString &dir, const QString &tsvText, QString *error, const QString &password)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create directory '%1'").arg(dir);
        return false;
    }
    const velmora::ImportResult result =
        velmora::importTsvText(tsvText, QDir(dir).filePath(QLatin1String(velmora::kDataFileName)),
                               password.isEmpty() ? velmora::databasePassword() : password);
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}
