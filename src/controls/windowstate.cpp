#include "windowstate.h"

#include <QSettings>
#include <QWidget>

namespace velmora {

namespace windowstate {

namespace {

QString &settingsFile()
{
    static QString file;
    return file;
}

QString keyOf(const QString &window, const QString &key)
{
    return QStringLiteral("windows/") + window + QLatin1Char('/') + key;
}

} // namespace

std::unique_ptr<QSettings> settings()
{
    if (!settingsFile().isEmpty())
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

void useFile(const QString &path)
{
    settingsFile() = path;
}

QVariant value(const QString &window, const QString &key, const QVariant &fallback)
{
    return settings()->value(keyOf(window, key), fallback);
}

void setValue(const QString &window, const QString &key, const QVariant &value)
{
    settings()->setValue(keyOf(window, key), value);
}

void save(const QWidget *window, const QString &name)
{
    setValue(name, QStringLiteral("geometry"), window->saveGeometry());
}

bool restore(QWidget *window, const QString &name)
{
    const QByteArray kept = value(name, QStringLiteral("geometry")).toByteArray();
    return !kept.isEmpty() && window->restoreGeometry(kept);
}

} // namespace windowstate

} // namespace velmora
