#include "skin.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace velmora {

namespace {

struct Theme
{
    QColor window;    // window and frame background
    QColor base;      // text fields, lists, tree and grid
    QColor alternate; // alternating rows
    QColor button;
    QColor text;
    QColor highlight;
    QColor highlightText;
    QColor light; // bevels of buttons and frames
    QColor dark;
};

Theme themeFor(int skinNumber, bool *known)
{
    *known = true;
    switch (skinNumber) {
    case 0: // light neutral
        return {QColor(240, 240, 238), QColor(255, 255, 255), QColor(247, 247, 245),
                QColor(230, 230, 227), QColor(30, 30, 30),    QColor(70, 110, 170),
                QColor(255, 255, 255), QColor(255, 255, 255), QColor(160, 160, 155)};
    case 1: // calm blue-grey
        return {QColor(226, 232, 239), QColor(250, 252, 254), QColor(240, 244, 248),
                QColor(208, 218, 229), QColor(28, 36, 48),    QColor(74, 104, 138),
                QColor(255, 255, 255), QColor(244, 248, 252), QColor(134, 153, 176)};
    case 2: // warm
        return {QColor(245, 237, 225), QColor(255, 252, 246), QColor(250, 244, 235),
                QColor(234, 217, 192), QColor(52, 36, 20),    QColor(168, 104, 56),
                QColor(255, 255, 255), QColor(255, 250, 240), QColor(176, 140, 100)};
    default:
        *known = false;
        return {};
    }
}

} // namespace

void applySkin(QWidget *window, int skinNumber)
{
    if (!window)
        return;
    bool known = false;
    const Theme t = themeFor(skinNumber, &known);
    if (!known)
        return;

    // Only the palette of this window: its children inherit it, other windows
    // and the application keep their own look. No style sheet, so item views
    // keep drawing the cell colours the program gives them.
    QPalette p = window->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, t.window);
        p.setColor(group, QPalette::Base, t.base);
        p.setColor(group, QPalette::AlternateBase, t.alternate);
        p.setColor(group, QPalette::Button, t.button);
        p.setColor(group, QPalette::WindowText, t.text);
        p.setColor(group, QPalette::Text, t.text);
        p.setColor(group, QPalette::ButtonText, t.text);
        p.setColor(group, QPalette::Highlight, t.highlight);
        p.setColor(group, QPalette::HighlightedText, t.highlightText);
        p.setColor(group, QPalette::Light, t.light);
        p.setColor(group, QPalette::Midlight, t.light);
        p.setColor(group, QPalette::Dark, t.dark);
        p.setColor(group, QPalette::Mid, t.dark.lighter(115));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, t.window);
    p.setColor(QPalette::Disabled, QPalette::Button, t.button);
    window->setPalette(p);
    window->setProperty("skinNumber", skinNumber);
}

} // namespace velmora
