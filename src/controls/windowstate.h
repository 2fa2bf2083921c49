#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class QSplitter;
class QWidget;

namespace velmora {

// What the program keeps of its windows between runs, in the user's own
// settings: a window's size, place and maximised state under its name, and
// any value of its own (splitters, the zoom).
//
// Nothing kept is trusted: a value read back that does not fit the screen and
// the window is dropped for the default. A settings file that is there but is
// not a regular file (a FIFO, a device, a folder) is left alone and the
// defaults are used, and a write waits at most kLockWaitMs for the file's lock
// (another program writing it, or a lock left behind), then is left out.
namespace windowstate {

constexpr int kLockWaitMs = 100;

enum class Access { Read, Write };

// The user's own settings file (~/.config/Velmora/Velmora.conf), whatever the
// running program is called; none when it may not be used now.
std::unique_ptr<QSettings> userSettings(Access access);
// The settings the window state is kept in: the user's, or the file given to
// useFile; none when they may not be used now.
std::unique_ptr<QSettings> settings(Access access);
// Keeps the window state in this file instead of the user's settings ("" goes
// back to them); for tests, which must not share what they leave behind.
void useFile(const QString &path);

QVariant value(const QString &window, const QString &key, const QVariant &fallback = {});
void setValue(const QString &window, const QString &key, const QVariant &value);

// Keeps the window's geometry (size, place, maximised) as Qt records it.
void save(const QWidget *window, const QString &name);
// Gives the window its kept geometry; false when nothing usable was kept. Qt
// puts a window that would open off every screen back on one.
bool restore(QWidget *window, const QString &name);

// A splitter's pane sizes, kept in QSplitter::saveState's form under key.
void saveSplitter(const QSplitter *splitter, const QString &window, const QString &key);
// Gives the splitter its kept pane sizes; false when none fit: too many or too
// few panes, a size below zero or larger than any screen, or no size at all.
bool restoreSplitter(QSplitter *splitter, const QString &window, const QString &key);

// The folder the program's file dialogs open in: the folder last used
// (keepDialogFolder) while it is still a folder the user may write to and not
// the program's own (an installed program's folder is no place for the
// user's files), else the user's documents folder, else their home.
QString dialogFolder();
// Keeps the folder of file, chosen in a file dialog, as the one last used.
void keepDialogFolder(const QString &file);

} // namespace windowstate

} // namespace velmora
