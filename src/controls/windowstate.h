#pragma once

#include <QRect>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace velmora {

// What the program keeps of its windows between runs, in the user's own
// settings: a window's size, place and maximised state under its name, and
// any value of its own (splitters, the zoom).
namespace windowstate {

// The settings the window state is kept in.
std::unique_ptr<QSettings> settings();
// Keeps the window state in this file instead of the user's settings ("" goes
// back to them); for tests, which must not share what they leave behind.
void useFile(const QString &path);

QVariant value(const QString &window, const QString &key, const QVariant &fallback = {});
void setValue(const QString &window, const QString &key, const QVariant &value);

// Keeps the window's client size, its frame's top-left corner and whether it is
// maximised (the size is the one it has when not maximised).
void save(const QWidget *window, const QString &name);
// Gives the window its kept size and place; false when nothing was kept. The
// window opens on a screen it was on, whole when it fits, else at the
// screen's top left; it never gets smaller than its minimum size.
bool restore(QWidget *window, const QString &name);

// Where a frame of this place and size goes inside the available area: moved
// back on (and shrunk to) the area when it sticks out.
QRect keepOnScreen(const QRect &frame, const QRect &available);

} // namespace windowstate

} // namespace velmora
