#include "windowstate.h"

#include "base/log.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QRect>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QWidget>

#include <sys/stat.h>

#include <cerrno>

namespace velmora {

namespace windowstate {

namespace {

// No screen is larger than this, in pixels or coordinates; a kept value
// beyond it came from no screen.
constexpr qint64 kLargestScreen = 1 << 16;

QString &settingsFile()
{
    static QString file;
    return file;
}

const QString kDialogFolderKey = QStringLiteral("files/lastFolder");

QString keyOf(const QString &window, const QString &key)
{
    return QStringLiteral("windows/") + window + QLatin1Char('/') + key;
}

QString userFile()
{
#ifdef Q_OS_WIN
    // Beside the user's data, in the roaming application data (%APPDATA%\Velmora).
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Velmora.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Velmora/Velmora.conf");
#endif
}

// The file, or none: it is missing or a regular file, and for a write its
// lock is free within kLockWaitMs (QSettings itself waits without end).
std::unique_ptr<QSettings> open(const QString &file, Access access)
{
#ifdef Q_OS_WIN
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || info.isSymLink())) {
#else
    struct stat st
    {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) {
#endif
        qCDebug(lcControls) << "settings left alone: not a regular file" << file;
        return nullptr;
    }
    if (access == Access::Write) {
        // The lock file lies beside the settings, in a folder QSettings would make.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QLockFile lock(file + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
            qCDebug(lcControls) << "settings left alone: their lock is held" << file;
            return nullptr;
        }
        // Free again when this returns, for QSettings to take (or to fail on at once).
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

bool fitsAScreen(const QRect &rect)
{
    const auto within = [](qint64 v) { return v > -kLargestScreen && v < kLargestScreen; };
    return within(rect.left()) && within(rect.top()) && within(rect.right()) && within(rect.bottom())
           && rect.width() > 0 && rect.height() > 0;
}

// Whether Qt's saveGeometry bytes hold places that some screen could show:
// read as QWidget writes them (magic, version, frame and normal rectangles,
// screen, window states, from 2.0 the screen's width, from 3.0 the geometry),
// each number within a screen's reach.
bool geometryFits(const QByteArray &kept)
{
    QDataStream in(kept);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    in >> magic >> major >> minor;
    if (magic != 0x1D9D0CB || major < 1 || major > 3)
        return false;
    QRect frame;
    QRect normal; // none for a window never shown at its normal size
    qint32 screenNumber = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    in >> frame >> normal >> screenNumber >> maximized >> fullScreen;
    if (in.status() != QDataStream::Ok || !fitsAScreen(frame) || !(normal.isNull() || fitsAScreen(normal))
        || screenNumber < -1 || screenNumber >= kLargestScreen)
        return false;
    if (major >= 2) {
        qint32 screenWidth = 0;
        in >> screenWidth;
        if (in.status() != QDataStream::Ok || screenWidth < 0 || screenWidth >= kLargestScreen)
            return false;
    }
    if (major >= 3) {
        QRect geometry;
        in >> geometry;
        if (in.status() != QDataStream::Ok || !fitsAScreen(geometry))
            return false;
    }
    return true;
}

// The pane sizes of QSplitter::saveState's bytes (marker, version, the sizes),
// or none when they do not fit a splitter of panes panes.
QList<int> splitterSizes(const QByteArray &kept, int panes)
{
    QDataStream in(kept);
    in.setVersion(QDataStream::Qt_5_0);
    qint32 marker = 0;
    qint32 version = 0;
    quint32 count = 0;
    in >> marker >> version >> count;
    if (in.status() != QDataStream::Ok || marker != 0xff || version < 0 || version > 1 || count != quint32(panes))
        return {};
    QList<int> sizes;
    qint64 total = 0;
    for (quint32 i = 0; i < count; ++i) {
        qint32 size = 0;
        in >> size;
        if (in.status() != QDataStream::Ok || size < 0 || size >= kLargestScreen)
            return {};
        sizes.append(size);
        total += size;
    }
    return total > 0 ? sizes : QList<int>();
}

} // namespace

std::unique_ptr<QSettings> userSettings(Access access)
{
    return open(userFile(), access);
}

std::unique_ptr<QSettings> settings(Access access)
{
    return open(settingsFile().isEmpty() ? userFile() : settingsFile(), access);
}

void useFile(const QString &path)
{
    settingsFile() = path;
}

QVariant value(const QString &window, const QString &key, const QVariant &fallback)
{
    const auto kept = settings(Access::Read);
    return kept ? kept->value(keyOf(window, key), fallback) : fallback;
}

void setValue(const QString &window, const QString &key, const QVariant &value)
{
    if (const auto kept = settings(Access::Write))
        kept->setValue(keyOf(window, key), value);
}

void save(const QWidget *window, const QString &name)
{
    setValue(name, QStringLiteral("geometry"), window->saveGeometry());
}

bool restore(QWidget *window, const QString &name)
{
    const QByteArray kept = value(name, QStringLiteral("geometry")).toByteArray();
    if (kept.isEmpty())
        return false;
    if (!geometryFits(kept)) {
        qCDebug(lcControls) << "kept geometry dropped: it fits no screen" << name;
        return false;
    }
    return window->restoreGeometry(kept);
}

void saveSplitter(const QSplitter *splitter, const QString &window, const QString &key)
{
    setValue(window, key, splitter->saveState());
}

bool restoreSplitter(QSplitter *splitter, const QString &window, const QString &key)
{
    const QByteArray kept = value(window, key).toByteArray();
    if (kept.isEmpty())
        return false;
    const QList<int> sizes = splitterSizes(kept, splitter->count());
    if (sizes.isEmpty()) {
        qCDebug(lcControls) << "kept splitter dropped: its sizes fit no window" << window << key;
        return false;
    }
    // The sizes alone: the rest of the kept state (handle width, orientation)
    // is the program's to say.
    splitter->setSizes(sizes);
    return true;
}

QString dialogFolder()
{
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const auto usable = [&program](const QString &folder) {
        const QFileInfo info(folder);
        return !folder.isEmpty() && info.isAbsolute() && info.isDir() && info.isWritable()
               && info.canonicalFilePath() != program;
    };
    if (const auto kept = userSettings(Access::Read)) {
        QString last = kept->value(kDialogFolderKey).toString();
        if (usable(last))
            return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return usable(documents) ? documents : QDir::homePath();
}

void keepDialogFolder(const QString &file)
{
    if (file.isEmpty())
        return;
    if (const auto kept = userSettings(Access::Write))
        kept->setValue(kDialogFolderKey, QFileInfo(file).absolutePath());
}

} // namespace windowstate

} // namespace velmora
