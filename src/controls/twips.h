#pragma once

#include <QWidget>

namespace velmora {

// Window geometry is designed in twips; 15 twips make one pixel. Each widget
// remembers the twips it was given, so a layout that reads a size back gets
// exactly the value it set, not a value rounded through pixels.
namespace twips {

inline constexpr double kPerPixel = 15.0;
int toPx(double twips);
double fromPx(int px);

void setGeometry(QWidget *w, double left, double top, double width, double height);
double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);
// Each setter applies one value; a negative width or height is refused
// (returns false) and the old value stays.
bool setLeft(QWidget *w, double v);
bool setTop(QWidget *w, double v);
bool setWidth(QWidget *w, double v);
bool setHeight(QWidget *w, double v);
// Fixed client size of a top-level window.
void setClientSize(QWidget *window, double width, double height);

// Names a new control and sets its geometry; returns it.
template <typename W>
W *place(W *w, const char *name, double left, double top, double width, double height)
{
    w->setObjectName(QString::fromUtf8(name));
    setGeometry(w, left, top, width, height);
    return w;
}

} // namespace twips

} // namespace velmora
