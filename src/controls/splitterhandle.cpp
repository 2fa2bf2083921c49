#include "splitterhandle.h"

#include "twips.h"

#include <QMouseEvent>

namespace {

int buttonCode(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

} // namespace

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QWidget *parent) : QWidget(parent)
{
    // A vertical bar is dragged sideways, a horizontal one up and down.
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves are reported with and without a button held, as the pointer crosses it.
    setMouseTracking(true);
}

void SplitterHandle::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), p.x() * Twips::kPerPixel,
                   p.y() * Twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), p.x() * Twips::kPerPixel,
                   p.y() * Twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), p.x() * Twips::kPerPixel,
                 p.y() * Twips::kPerPixel);
    event->accept();
}
