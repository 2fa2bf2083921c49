/*
 * A QSplitter whose handle, while a mouse button is held, moves only a grey bar that lives in
 * another widget, and lays the panes out with moveSplitter once the button is released. Keyboard
 * moves and drops both end in SplitterHandle::moveTo, which clamps to the panes' minimum sizes and
 * emits moved. Handle names given to nameHandle are kept on the splitter so that handles created
 * later get them too. The handle remembers which widget gave it the focus and hands the focus back
 * on Enter or Esc.
 */
#include "panesplitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace velmora {

namespace {
constexpr int kKeyStep = 10; // pixels an arrow key moves a handle
const QColor kBarColour(128, 128, 128);
} // namespace

// The bar is a child of barParent, which is also the splitter's parent; it lets mouse events
// through so that the drag keeps reaching the handle, and stays hidden until a press.
PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget *barParent)
    : QSplitter(orientation, barParent), m_bar(new QWidget(barParent))
{
    // The panes stay as they are while the bar moves; neither may be dragged away.
    setOpaqueResize(false);
    setChildrenCollapsible(false);
    m_bar->setAutoFillBackground(true);
    QPalette p = m_bar->palette();
    p.setColor(QPalette::Window, kBarColour);
    m_bar->setPalette(p);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bar->hide();
}

void PaneSplitter::nameHandle(const QString &handleName, const QString &barName, const QString &accessibleName)
{
    m_handleName = handleName;
    m_handleAccessibleName = accessibleName;
    m_bar->setObjectName(barName);
    if (SplitterHandle *h = paneHandle()) {
        h->setObjectName(handleName);
        h->setAccessibleName(accessibleName);
    }
}

SplitterHandle *PaneSplitter::paneHandle() const
{
    // QSplitter keeps a hidden handle before the first pane at index 0, so the handle between the
    // first two panes is at index 1.
    return count() > 1 ? qobject_cast<SplitterHandle *>(handle(1)) : nullptr;
}

QSplitterHandle *PaneSplitter::createHandle()
{
    auto *h = new SplitterHandle(orientation(), this);
    h->setObjectName(m_handleName);
    h->setAccessibleName(m_handleAccessibleName);
    return h;
}

SplitterHandle::SplitterHandle(Qt::Orientation orientation, PaneSplitter *parent) : QSplitterHandle(orientation, parent)
{}

int SplitterHandle::along(const QPoint &splitterPoint) const
{
    return orientation() == Qt::Horizontal ? splitterPoint.x() : splitterPoint.y();
}

int SplitterHandle::position() const
{
    return along(pos());
}

void SplitterHandle::showBarAt(int pos)
{
    // The constructor only takes a PaneSplitter as parent, so the cast matches the splitter it was
    // given.
    auto *s = static_cast<PaneSplitter *>(splitter());
    QWidget *bar = s->dragBar();
    m_barPos = pos;
    // The bar keeps the handle's size and its position across the splitter; mapTo turns the
    // splitter point into the bar parent's coordinates.
    const QPoint at = orientation() == Qt::Horizontal ? QPoint(pos, y()) : QPoint(x(), pos);
    bar->setGeometry(QRect(s->mapTo(bar->parentWidget(), at), size()));
    bar->raise();
    bar->show();
}

void SplitterHandle::mousePressEvent(QMouseEvent *event)
{
    // Any button drags, as long as it is held.
    m_dragging = true;
    // The offset into the handle is subtracted on each move so that the handle's edge follows the
    // pointer: pressed 3 pixels in with the pointer at 203 in the splitter, the bar goes to 200.
    m_pressOffset = along(event->position().toPoint());
    showBarAt(position());
    event->accept();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    const int pos = along(mapTo(splitter(), event->position().toPoint())) - m_pressOffset;
    showBarAt(closestLegalPosition(pos));
    event->accept();
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    static_cast<PaneSplitter *>(splitter())->dragBar()->hide();
    // The drop lands where the bar last stood, which mouseMoveEvent already clamped.
    moveTo(m_barPos);
    event->accept();
}

void SplitterHandle::moveTo(int pos)
{
    moveSplitter(closestLegalPosition(pos));
    emit moved();
}

void SplitterHandle::takeFocus(QWidget *returnTo)
{
    m_returnTo = returnTo;
    setFocus(Qt::ShortcutFocusReason);
    update();
}

void SplitterHandle::returnFocus()
{
    QWidget *back = m_returnTo;
    m_returnTo = nullptr;
    // The widget is used only if it still exists (the QPointer clears itself), is visible and is
    // in the same window; otherwise the focus goes to the next widget in the tab chain.
    if (back && back->isVisible() && back->window() == window())
        back->setFocus(Qt::OtherFocusReason);
    else
        focusNextChild();
}

void SplitterHandle::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ControlModifier ? 1 : kKeyStep;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveTo(position() - step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveTo(position() + step);
        break;
    case Qt::Key_Home:
        moveTo(0);
        break;
    case Qt::Key_End:
        // A very large position, which closestLegalPosition clamps to the farthest place the panes
        // allow.
        moveTo(std::numeric_limits<int>::max() / 2);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        returnFocus();
        break;
    default:
        QSplitterHandle::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SplitterHandle::focusOutEvent(QFocusEvent *event)
{
    QSplitterHandle::focusOutEvent(event);
    // Repaints so the focus highlight drawn in paintEvent goes away.
    update();
}

void SplitterHandle::paintEvent(QPaintEvent *event)
{
    if (!hasFocus()) {
        QSplitterHandle::paintEvent(event);
        return;
    }
    // A handle the keyboard moves shows that it has the focus.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
}

} // namespace velmora
