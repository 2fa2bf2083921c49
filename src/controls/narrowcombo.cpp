/*
 * A proxy of the application's current style that narrows the combo box's drop-down arrow to 12
 * pixels and trims the margin before the text, so more of the entry shown fits.
 */
#include "narrowcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComplex>

namespace velmora {

namespace {
constexpr int kArrowWidth = 12; // pixels
constexpr int kTextMargin = 3;
} // namespace

NarrowComboStyle::NarrowComboStyle() : QProxyStyle(QApplication::style()->name()) {}

void NarrowComboStyle::apply(QComboBox *combo)
{
    auto *style = new NarrowComboStyle;
    style->setParent(combo);
    combo->setStyle(style);
}

QRect NarrowComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                       const QWidget *widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // Both parts sit inside a one-pixel inset; for a box 100 pixels wide the frame runs from x 1
    // to 98, the arrow from 87 to 98 and the text field from 3 to 86, and visualRect mirrors them
    // for right-to-left layouts.
    const QRect frame = option->rect.adjusted(1, 1, -1, -1);
    switch (sub) {
    case SC_ComboBoxArrow:
        return visualRect(option->direction, option->rect,
                          QRect(frame.right() - kArrowWidth + 1, frame.top(), kArrowWidth, frame.height()));
    case SC_ComboBoxEditField:
        return visualRect(option->direction, option->rect, frame.adjusted(kTextMargin - 1, 0, -kArrowWidth, 0));
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

} // namespace velmora
