/*
 * Converts a widget's position and size between twips and pixels at the fixed kPerPixel ratio,
 * rounding to whole pixels. Each setter applies the rounded pixels and also keeps the exact twips
 * in a dynamic property. A read returns the stored twips only while they still round to the
 * widget's current pixels; otherwise it converts the pixels. So a value set and read back returns
 * unchanged, and a widget moved or resized by other code reports its new geometry. Non-finite
 * values are refused, as are negative widths and heights.
 */
#include "twips.h"

#include <QVariant>

#include <cmath>

namespace velmora {

namespace twips {

namespace {

enum Side { Left, Top, Width, Height };

// The twips last given to a widget are kept beside the pixels they became; a
// read returns them as long as the widget still has those pixels.
const char *const kProperty[] = {"_twipsLeft", "_twipsTop", "_twipsWidth", "_twipsHeight"};

int pixels(const QWidget *w, Side side)
{
    switch (side) {
    case Left:
        return w->x();
    case Top:
        return w->y();
    case Width:
        return w->width();
    case Height:
        return w->height();
    }
    // Reached only with a value outside the four sides.
    return 0;
}

double read(const QWidget *w, Side side)
{
    if (!w)
        return 0;
    const int px = pixels(w, side);
    const QVariant stored = w->property(kProperty[side]);
    if (stored.isValid()) {
        const double twips = stored.toDouble();
        // If something else has moved or resized the widget since, the stored twips no longer
        // match its pixels and are ignored.
        if (toPx(twips) == px)
            return twips;
    }
    return fromPx(px);
}

void remember(QWidget *w, Side side, double twips)
{
    w->setProperty(kProperty[side], twips);
}

bool acceptable(Side side, double v)
{
    if (!std::isfinite(v))
        return false;
    // Positions may be negative; sizes may not.
    return (side == Left || side == Top) || v >= 0;
}

} // namespace

int toPx(double twips)
{
    // lround rounds halves away from zero.
    return int(std::lround(twips / kPerPixel));
}

double fromPx(int px)
{
    return px * kPerPixel;
}

void setGeometry(QWidget *w, double left, double top, double width, double height)
{
    if (!w)
        return;
    // When any value is refused, the sides are set one by one, so valid sides still apply and a
    // refused side keeps its old value.
    if (acceptable(Left, left) && acceptable(Top, top) && acceptable(Width, width) && acceptable(Height, height)) {
        w->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
        remember(w, Left, left);
        remember(w, Top, top);
        remember(w, Width, width);
        remember(w, Height, height);
        return;
    }
    setLeft(w, left);
    setTop(w, top);
    setWidth(w, width);
    setHeight(w, height);
}

double left(const QWidget *w)
{
    return read(w, Left);
}
double top(const QWidget *w)
{
    return read(w, Top);
}
double width(const QWidget *w)
{
    return read(w, Width);
}
double height(const QWidget *w)
{
    return read(w, Height);
}

bool setLeft(QWidget *w, double v)
{
    if (!w || !acceptable(Left, v))
        return false;
    w->move(toPx(v), w->y());
    remember(w, Left, v);
    return true;
}

bool setTop(QWidget *w, double v)
{
    if (!w || !acceptable(Top, v))
        return false;
    w->move(w->x(), toPx(v));
    remember(w, Top, v);
    return true;
}

bool setWidth(QWidget *w, double v)
{
    if (!w || !acceptable(Width, v))
        return false;
    w->resize(toPx(v), w->height());
    remember(w, Width, v);
    return true;
}

bool setHeight(QWidget *w, double v)
{
    if (!w || !acceptable(Height, v))
        return false;
    w->resize(w->width(), toPx(v));
    remember(w, Height, v);
    return true;
}

void setClientSize(QWidget *window, double width, double height)
{
    if (!window || !acceptable(Width, width) || !acceptable(Height, height))
        return;
    // The window is fixed at exactly this size, with minimum and maximum both set to it.
    window->setFixedSize(toPx(width), toPx(height));
    remember(window, Width, width);
    remember(window, Height, height);
}

} // namespace twips

} // namespace velmora
