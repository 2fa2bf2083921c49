#pragma once

#include <Qt>

class QEvent;
class QScreen;
class QWidget;

namespace velmora {

// What the program's windows share: their frame, where they first show, and
// which control takes the focus when they become active.
namespace windowframe {

// A fixed single border with a title, a system menu and a close box; no
// minimise or maximise box. type: Qt::Window or Qt::Dialog.
void setFixed(QWidget *window, Qt::WindowType type = Qt::Window);
// A sizing border with a title, a system menu, a maximise box and a close box.
// How small the window may get is its layout's to say.
void setResizable(QWidget *window);
// Centres the window's client area on the screen's available area.
void centre(QWidget *window, const QScreen *screen);
// Centres the window's frame on the screen's available area.
void centreFrame(QWidget *window, const QScreen *screen);
// On the window's activation the target control takes the focus, when enabled.
// Not when the activation only comes back from a modal box the window itself
// opened: the focus stays where the window's own handler put it after the box.
// Pass every event of the window.
void focusOnActivate(const QEvent *event, QWidget *target);

} // namespace windowframe

} // namespace velmora
