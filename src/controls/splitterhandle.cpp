#include "splitterhandle.h"

#include "mousecodes.h"
#include "twips.h"

#include <QMouseEvent>

namespace velmora {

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
    emit pressed(mousecodes::buttons(event->button()), mousecodes::shift(event->modifiers()), p.x() * twips::kPerPixel,
                 p.y() * twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit dragged(mousecodes::buttons(event->buttons()), mousecodes::shift(event->modifiers()), p.x() * twips::kPerPixel,
                 p.y() * twips::kPerPixel);
    event->accept();
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit released(mousecodes::buttons(event->button()), mousecodes::shift(event->modifiers()), p.x() * twips::kPerPixel,
                  p.y() * twips::kPerPixel);
    event->accept();
}

} // namespace velmora
