/*
 * Paints the tree's icons as vector drawings with QPainter and wraps them in QIcons. Each paint
 * function draws on a 16-unit grid with the signature render expects. render runs it twice, on a
 * transparent 16-pixel and a 32-pixel pixmap, scaling the painter so the same drawing fills both,
 * and adds both pixmaps to one icon. The treeicons functions each hand one paint function to
 * render. Only levelTag passes a real argument, the level; the others ignore it. paintCardsOpen
 * calls paintCards and then draws over it.
 */
#include "treeicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora {

namespace {

using Painter = void (*)(QPainter &, int);

// Every picture is drawn on a 16 x 16 grid and rendered at 16 and 32 pixels.
QIcon render(Painter paint, int arg = 0)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The factor is 1 at 16 pixels and 2 at 32, so a 1-unit pen becomes 2 pixels wide in the
        // larger picture.
        p.scale(size / 16.0, size / 16.0);
        paint(p, arg);
        // Painting must end before the pixmap is added, so the icon gets the finished drawing.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A small rounded tag in the level's own colour, with the level number on it.
void paintLevel(QPainter &p, int level)
{
    // The hue moves 67 degrees per level from 200 and the saturation cycles through three values:
    // level 1 gives hue 200 and saturation 180, level 2 gives 267 and 210, level 3 gives 334 and
    // 150, and level 4 wraps to hue 41 with saturation 180.
    const QColor fill = QColor::fromHsv((200 + (level - 1) * 67) % 360, 150 + (level % 3) * 30, 185);
    QPainterPath tag;
    // Half-unit coordinates put 1-unit outlines on pixel centres at 16 pixels, so edges stay sharp
    // rather than smeared over two pixels.
    tag.addRoundedRect(QRectF(0.5, 2.5, 15, 11), 3, 3);
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawPath(tag);

    QFont font;
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setBold(true);
    // Numbers of two or more digits get a smaller font so they fit inside the 15-unit-wide tag.
    font.setPixelSize(level >= 10 ? 8 : 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0.5, 2.5, 15, 11), Qt::AlignCenter, QString::number(level));
}

// A closed book, spine on the left.
void paintClosedBook(QPainter &p, int)
{
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(176, 112, 58));
    p.drawRoundedRect(QRectF(3.5, 1.5, 10, 13), 1.5, 1.5);
    p.setBrush(QColor(120, 72, 34));
    // The darker spine is drawn over the left edge of the cover, sharing its top and bottom.
    p.drawRect(QRectF(3.5, 1.5, 2.5, 13));
    p.setPen(QPen(QColor(250, 228, 170), 1));
    p.drawLine(QPointF(8, 5.5), QPointF(12, 5.5));
    p.drawLine(QPointF(8, 7.5), QPointF(12, 7.5));
}

// The same book lying open: two pages with lines of text.
void paintOpenBook(QPainter &p, int)
{
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(176, 112, 58));
    QPolygonF cover;
    cover << QPointF(0.5, 4.5) << QPointF(8, 6) << QPointF(15.5, 4.5) << QPointF(15.5, 14.5) << QPointF(8, 15.5)
          << QPointF(0.5, 14.5);
    p.drawPolygon(cover);
    p.setBrush(QColor(255, 251, 238));
    QPolygonF left;
    left << QPointF(1.5, 3) << QPointF(8, 4.5) << QPointF(8, 14) << QPointF(1.5, 12.8);
    QPolygonF right;
    right << QPointF(14.5, 3) << QPointF(8, 4.5) << QPointF(8, 14) << QPointF(14.5, 12.8);
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    // Each page gets three text lines that slope down toward the spine.
    for (double y : {6.5, 8.5, 10.5}) {
        p.drawLine(QPointF(3, y - 0.6), QPointF(6.8, y + 0.2));
        p.drawLine(QPointF(9.2, y + 0.2), QPointF(13, y - 0.6));
    }
}

// A stack of index cards.
void paintCards(QPainter &p, int)
{
    p.setPen(QPen(QColor(70, 90, 120), 1));
    p.setBrush(QColor(214, 226, 240));
    p.drawRect(QRectF(4.5, 1.5, 10, 8));
    p.setBrush(QColor(236, 242, 250));
    p.drawRect(QRectF(1.5, 5.5, 10, 8));
    p.drawLine(QPointF(3.5, 8.5), QPointF(9.5, 8.5));
    p.drawLine(QPointF(3.5, 10.5), QPointF(8, 10.5));
}

// The stack of cards with one card pulled out.
void paintCardsOpen(QPainter &p, int)
{
    // The stack is drawn first, so the pulled card lies over its lower right corner.
    paintCards(p, 0);
    p.setPen(QPen(QColor(60, 120, 60), 1));
    p.setBrush(QColor(196, 234, 190));
    p.drawRect(QRectF(8.5, 9.5, 7, 6));
}

// A single leaf.
void paintLeaf(QPainter &p, int)
{
    QPainterPath leaf;
    leaf.moveTo(2, 14);
    leaf.cubicTo(2, 5, 8, 1.5, 14.5, 1.5);
    // The second curve returns to the starting point, closing the leaf outline before it is
    // filled.
    leaf.cubicTo(14.5, 9, 9, 14, 2, 14);
    p.setPen(QPen(QColor(40, 100, 40), 1));
    p.setBrush(QColor(110, 180, 90));
    p.drawPath(leaf);
    p.drawLine(QPointF(2, 14), QPointF(11, 5));
}

} // namespace

namespace treeicons {

QIcon levelTag(int level)
{
    return render(paintLevel, level);
}
QIcon closedBook()
{
    return render(paintClosedBook);
}
QIcon openBook()
{
    return render(paintOpenBook);
}
QIcon cards()
{
    return render(paintCards);
}
QIcon cardsOpen()
{
    return render(paintCardsOpen);
}
QIcon leaf()
{
    return render(paintLeaf);
}

} // namespace treeicons

} // namespace velmora
