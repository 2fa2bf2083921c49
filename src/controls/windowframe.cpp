#include "windowframe.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace velmora {

namespace windowframe {

void setFixed(QWidget *window, Qt::WindowType type)
{
    window->setWindowFlags(type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

void centre(QWidget *window, const QScreen *screen)
{
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void centreFrame(QWidget *window, const QScreen *screen)
{
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void focusOnActivate(const QEvent *event, QWidget *target)
{
    if (event->type() == QEvent::WindowActivate && target && target->isEnabled())
        target->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace windowframe

} // namespace velmora
