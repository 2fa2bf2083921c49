/*
 * Sets the frame flags of the program's windows, centres them on a screen, and moves the focus to
 * a chosen control when a window becomes active. focusOnActivate keeps one boolean property on the
 * window, written on each deactivation and cleared on the next activation, so it must see both
 * events in order.
 */
#include "windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace velmora {

namespace windowframe {

void setFixed(QWidget *window, Qt::WindowType type)
{
    // setWindowFlags replaces every flag at once, and Qt hides a visible window whose flags
    // change, so this belongs before the window is shown.
    window->setWindowFlags(type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

void setResizable(QWidget *window)
{
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
}

void centre(QWidget *window, const QScreen *screen)
{
    // Example: with the available area centred at (960, 520), a 400×300 client rect has centre
    // (199, 149), so the window moves to (761, 371).
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void centreFrame(QWidget *window, const QScreen *screen)
{
    if (!screen)
        return;
    // The frame rectangle includes border and title bar, so the whole outer window is centred, and
    // move() is given that frame's top-left.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

namespace {
// Set on a window while a modal box of its own holds the activation.
const char *const kBoxOpen = "_modalBoxOpen";

bool isOwnModalBox(const QWidget *active, const QWidget *window)
{
    // Only a modal window parented inside this window counts; the window itself never does.
    return active && active != window && active->isModal() && active->parentWidget()
           && active->parentWidget()->window() == window;
}
} // namespace

void focusOnActivate(const QEvent *event, QWidget *target)
{
    if (!target)
        return;
    QWidget *window = target->window();
    if (event->type() == QEvent::WindowDeactivate) {
        // By the time the window hears of it, the window taking over is the active one.
        window->setProperty(kBoxOpen, isOwnModalBox(QApplication::activeWindow(), window));
        return;
    }
    if (event->type() != QEvent::WindowActivate)
        return;
    // The activation that ends the window's own modal box clears the flag and leaves the focus
    // alone; later activations focus the target again.
    if (window->property(kBoxOpen).toBool()) {
        window->setProperty(kBoxOpen, false);
        return;
    }
    if (target->isEnabled())
        target->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace windowframe

} // namespace velmora
