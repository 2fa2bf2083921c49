#include "busypointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmora {

namespace busypointer {

void set()
{
    if (!qGuiApp || isBusy())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void clear()
{
    if (!qGuiApp)
        return;
    // Back to the normal pointer, whatever was stacked on top of it.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool isBusy()
{
    if (!qGuiApp)
        return false;
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace busypointer

} // namespace velmora
