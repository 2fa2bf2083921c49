#pragma once

#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>

namespace velmora {

class SplitterHandle;

// Two panes side by side or one above the other, split by a handle that the
// mouse or the keyboard moves. While a button is held only a thin bar follows
// the pointer; the panes are laid out once, when the button is released. The
// panes' minimum sizes bound both the bar and the drop.
class PaneSplitter : public QSplitter
{
    Q_OBJECT
public:
    // barParent holds the drag bar above the panes (the window); the bar
    // cannot be a child of the splitter, which takes every child for a pane.
    PaneSplitter(Qt::Orientation orientation, QWidget *barParent);

    // Names the handle between the first two panes and the bar that follows
    // its drag, for tools and screen readers.
    void nameHandle(const QString &handleName, const QString &barName, const QString &accessibleName);
    // The handle between the first two panes (nullptr before there are two).
    SplitterHandle *paneHandle() const;
    // The bar shown while the handle is dragged.
    QWidget *dragBar() const { return m_bar; }

protected:
    QSplitterHandle *createHandle() override;

private:
    friend class SplitterHandle;
    QWidget *m_bar;
    QString m_handleName;
    QString m_handleAccessibleName;
};

// The handle of a PaneSplitter. From the keyboard, once it has the focus, the
// arrow keys move it by ten pixels (by one with Ctrl), Home and End to its
// limits; Enter, Esc and Tab hand the focus back.
class SplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    SplitterHandle(Qt::Orientation orientation, PaneSplitter *parent);

    bool isDragging() const { return m_dragging; }
    // Where the handle is along the splitter, in the splitter's pixels.
    int position() const;
    // Moves the handle as a drop at pos would, within the panes' limits.
    void moveTo(int pos);
    // Takes the focus for the keyboard; Enter or Esc gives it to returnTo.
    void takeFocus(QWidget *returnTo);
    QWidget *focusToReturnTo() const { return m_returnTo; }
    void returnFocus();

signals:
    // The panes were laid out anew by a drop or a key.
    void moved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int along(const QPoint &splitterPoint) const;
    void showBarAt(int pos);

    bool m_dragging = false;
    int m_pressOffset = 0; // where on the handle it was pressed
    int m_barPos = 0;
    QPointer<QWidget> m_returnTo;
};

} // namespace velmora
