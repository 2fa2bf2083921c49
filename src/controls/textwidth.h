#pragma once

#include <QFont>
#include <QHash>
#include <QStringView>

#include <array>

namespace velmora {

// Widths of single-line texts from the advances of their characters, each
// character measured once per font: far cheaper than shaping every text, which
// is what the tree and the grid need to size their columns to many texts.
// The sum is rounded up and never falls short of the shaped text by more than
// kerning could take away, so a column sized with it shows the whole text.
class CharWidths
{
public:
    // Keeps the widths measured so far while the font stays the same.
    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    int width(QStringView text)
    {
        // Most texts measured in bulk are codes: characters measured already
        // are summed here, anything else takes the way that measures them.
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 128 || !m_asciiKnown[u])
                return measuredWidth(text);
            sum += m_ascii[u];
        }
        return roundedUp(sum);
    }

private:
    static int roundedUp(qreal sum);
    int measuredWidth(QStringView text);
    qreal advance(char16_t c);
    QFont m_font;
    bool m_ready = false;
    std::array<qreal, 128> m_ascii{};
    std::array<bool, 128> m_asciiKnown{};
    qreal m_ideograph = -1;
    QHash<char16_t, qreal> m_other;
};

} // namespace velmora
