#include "textwidth.h"

#include <QFontMetricsF>

#include <cmath>

namespace velmora {

void CharWidths::setFont(const QFont &font)
{
    if (m_ready && font == m_font)
        return;
    m_font = font;
    m_ready = true;
    m_asciiKnown.fill(false);
    m_ideograph = -1;
    m_other.clear();
}

qreal CharWidths::advance(char16_t c)
{
    if (c < 128) {
        if (!m_asciiKnown[c]) {
            m_ascii[c] = QFontMetricsF(m_font).horizontalAdvance(QChar(c));
            m_asciiKnown[c] = true;
        }
        return m_ascii[c];
    }
    // CJK ideographs share one advance in the fonts that carry them: measured once.
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) {
        if (m_ideograph < 0)
            m_ideograph = QFontMetricsF(m_font).horizontalAdvance(QChar(0x4E2D));
        return m_ideograph;
    }
    auto it = m_other.constFind(c);
    if (it == m_other.constEnd())
        it = m_other.insert(c, QFontMetricsF(m_font).horizontalAdvance(QChar(c)));
    return it.value();
}

int CharWidths::roundedUp(qreal sum)
{
    return int(std::ceil(sum)) + 1;
}

int CharWidths::measuredWidth(QStringView text)
{
    if (!m_ready)
        setFont(QFont());
    qreal sum = 0;
    for (const QChar c : text) {
        // Characters outside the basic plane come in pairs that only make sense together.
        if (c.isSurrogate())
            return roundedUp(QFontMetricsF(m_font).horizontalAdvance(text.toString()));
        sum += advance(c.unicode());
    }
    return roundedUp(sum);
}

} // namespace velmora
