#pragma once

#include <QProxyStyle>

class QComboBox;

namespace velmora {

// The look of a list box narrower than its entries: a slimmer arrow and less
// margin, so that the entry shown has the room the box can give it.
class NarrowComboStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Gives the box this look (the style belongs to the box).
    static void apply(QComboBox *combo);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;

private:
    NarrowComboStyle();
};

} // namespace velmora
