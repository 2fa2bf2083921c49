#pragma once

#include <QWidget>

namespace velmora {

// An invisible mouse target that shows a sizing pointer and reports presses,
// moves and releases with the position relative to itself, in twips. While a
// button is held the events keep coming to the handle it was pressed on.
class SplitterHandle : public QWidget
{
    Q_OBJECT
public:
    explicit SplitterHandle(Qt::Orientation orientation, QWidget *parent = nullptr);

signals:
    void pressed(int button, int shift, double x, double y);
    void dragged(int button, int shift, double x, double y);
    void released(int button, int shift, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace velmora
