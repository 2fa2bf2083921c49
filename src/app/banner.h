#pragma once

#include <QRect>
#include <QSize>

class QPainter;

namespace velmora::banner {

// Paints part of the banner stretched to size with painter, bilinear. size and
// part are in the device's own pixels, of which there are ratio to a point.
void paint(QPainter &painter, QSize size, QRect part, qreal ratio);

} // namespace velmora::banner
