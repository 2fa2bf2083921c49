#pragma once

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

// Keeps the window's geometry (size, place, maximised) as Qt records it.
void save(const QWidget *window, const QString &name);
// Gives the window its kept geometry; false when nothing usable was kept. Qt
// puts a window that would open off every screen back on one.
bool restore(QWidget *window, const QString &name);

} // namespace windowstate

} // namespace velmora
