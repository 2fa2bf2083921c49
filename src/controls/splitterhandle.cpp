#include "splitterhandle.h"

#include "mousecodes.h"
#include "twips.h"

#include <QMouseEvent>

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
    emit pressed(MouseCodes::buttons(event->button()), MouseCodes::shift(event->modifiers()), p.x() * Twips::kPerPixel,
                 p.y() * Twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit dragged(MouseCodes::buttons(event->buttons()), MouseCodes::shift(event->modifiers()), p.x() * Twips::kPerPixel,
                 p.y() * Twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit released(MouseCodes::buttons(event->button()), MouseCodes::shift(event->modifiers()), p.x() * Twips::kPerPixel,
                  p.y() * Twips::kPerPixel);
    event->accept();
}
