#pragma once

#include <Qt>

class QEvent;
class QScreen;
class QWidget;

namespace velmora {

// What the program's fixed-size windows share: their frame, where they first
// show, and which control takes the focus when they become active.
namespace windowframe {

// A fixed single border with a title, a system menu and a close box; no
// minimise or maximise box. type: Qt::Window or Qt::Dialog.
void setFixed(QWidget *window, Qt::WindowType type = Qt::Window);
// Centres the window's client area on the screen's available area.
void centre(QWidget *window, const QScreen *screen);
// Centres the window's frame on the screen's available area.
void centreFrame(QWidget *window, const QScreen *screen);
// On the window's activation the target control takes the focus, when enabled.
void focusOnActivate(const QEvent *event, QWidget *target);

} // namespace windowframe

} // namespace velmora
