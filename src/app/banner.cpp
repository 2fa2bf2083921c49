// The banner on the main window, stretched from the picture built into the
// program (bannerpicture.h) as it is painted.
#include "app/banner.h"

#include "app/bannerpicture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velmora::banner {

namespace {

// Two colours mixed, a in 256ths of the first and 256 - a of the second,
// two channels at a time.
inline QRgb mix(QRgb first, uint a, QRgb second)
{
    const uint b = 256 - a;
    uint redBlue = (first & 0xff00ffu) * a + (second & 0xff00ffu) * b;
    redBlue = (redBlue >> 8) & 0xff00ffu;
    const uint alphaGreen = (((first >> 8) & 0xff00ffu) * a + ((second >> 8) & 0xff00ffu) * b) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// Where each pixel made lies in the picture: the picture's pixel before it,
// the one after it, and how near it is to the one before, in 256ths.
struct Sample
{
    int before = 0;
    int after = 0;
    uint nearBefore = 256;
};

std::vector<Sample> samples(int from, int to)
{
    std::vector<Sample> out(size_t(std::max(0, to)));
    for (int i = 0; i < to; ++i) {
        // The centre of pixel i, in 256ths of a pixel of the picture.
        const qint64 at =
            std::clamp<qint64>((qint64(2 * i + 1) * from * 256) / (2 * qint64(to)) - 128, 0, qint64(from - 1) * 256);
        Sample &s = out[size_t(i)];
        s.before = int(at >> 8);
        s.after = std::min(s.before + 1, from - 1);
        s.nearBefore = 256 - uint(at & 255);
    }
    return out;
}

#ifdef __SSE2__
// Four pixels at once, as mix() makes each: every channel of first times a
// plus second times 256 - a, over 256, in 16 bits (255 * 256 fits). The
// weights a are in 16-bit lanes, one for each channel: low for the first two
// pixels, high for the last two.
inline __m128i mixFour(__m128i first, __m128i low, __m128i high, __m128i second)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i lowMixed = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(first, zero), low),
                                           _mm_mullo_epi16(_mm_unpacklo_epi8(second, zero), _mm_sub_epi16(whole, low)));
    const __m128i highMixed =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(first, zero), high),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(second, zero), _mm_sub_epi16(whole, high)));
    return _mm_packus_epi16(_mm_srli_epi16(lowMixed, 8), _mm_srli_epi16(highMixed, 8));
}
#endif

// A picture of 256 colours stretched in full colour, a line at a time, each
// pixel mixed from the four nearest (bilinear): a line of the picture is
// stretched across once, then two such lines are mixed for each line made.
class Stretcher
{
public:
    // The picture stretched to size, of which the columns left to right are made.
    Stretcher(QSize size, int left, int right)
        : m_columns(samples(bannerpicture::kWidth, size.width()))
        , m_rows(samples(bannerpicture::kHeight, size.height()))
        , m_left(left)
        , m_right(right)
    {
        std::copy_n(bannerpicture::kColours, std::clamp(bannerpicture::kColourCount, 0, 256), m_colours.begin());
        for (std::vector<QRgb> &line : m_lines)
            line.resize(m_columns.size());
        // Each column's weight once for each of its four channels.
        m_weights.reserve(m_columns.size() * 4);
        for (const Sample &c : m_columns)
            m_weights.insert(m_weights.end(), 4, quint16(c.nearBefore));
    }

    // The columns of line y of the stretched picture into out.
    void line(int y, QRgb *out)
    {
        const Sample &r = m_rows[size_t(y)];
        const QRgb *upper = across(r.before, r.after);
        const QRgb *lower = across(r.after, r.before);
        int x = m_left;
#ifdef __SSE2__
        const __m128i weight = _mm_set1_epi16(short(r.nearBefore));
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        for (; x + 3 <= m_right; x += 4) {
            const __m128i mixed = mixFour(_mm_loadu_si128(reinterpret_cast<const __m128i *>(upper + x)), weight, weight,
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(lower + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + (x - m_left)), _mm_or_si128(mixed, opaque));
        }
#endif
        for (; x <= m_right; ++x)
            out[x - m_left] = mix(upper[x], r.nearBefore, lower[x]) | 0xff000000u;
    }

private:
    // Line row of the picture stretched across, kept in one of two slots; the
    // slot that holds line keep is left alone.
    const QRgb *across(int row, int keep)
    {
        for (int slot = 0; slot < 2; ++slot)
            if (m_rowIn[slot] == row)
                return m_lines[slot].data();
        const int slot = m_rowIn[0] == keep ? 1 : 0;
        std::vector<QRgb> &line = m_lines[slot];
        const uchar *pixels = bannerpicture::kPixels + qsizetype(row) * bannerpicture::kWidth;
        int x = m_left;
#ifdef __SSE2__
        // The colours looked up one by one, mixed four at a time.
        for (; x + 3 <= m_right; x += 4) {
            const Sample *c = &m_columns[size_t(x)];
            const __m128i before =
                _mm_setr_epi32(int(m_colours[pixels[c[0].before]]), int(m_colours[pixels[c[1].before]]),
                               int(m_colours[pixels[c[2].before]]), int(m_colours[pixels[c[3].before]]));
            const __m128i after =
                _mm_setr_epi32(int(m_colours[pixels[c[0].after]]), int(m_colours[pixels[c[1].after]]),
                               int(m_colours[pixels[c[2].after]]), int(m_colours[pixels[c[3].after]]));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&m_weights[size_t(x) * 4]));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&m_weights[size_t(x) * 4 + 8]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(&line[size_t(x)]), mixFour(before, low, high, after));
        }
#endif
        for (; x <= m_right; ++x) {
            const Sample &c = m_columns[size_t(x)];
            line[size_t(x)] = mix(m_colours[pixels[c.before]], c.nearBefore, m_colours[pixels[c.after]]);
        }
        m_rowIn[slot] = row;
        return line.data();
    }

    std::array<QRgb, 256> m_colours{};
    std::vector<Sample> m_columns, m_rows;
    std::vector<quint16> m_weights;
    int m_left, m_right;
    std::array<std::vector<QRgb>, 2> m_lines;
    std::array<int, 2> m_rowIn{-1, -1};
};

} // namespace

void paint(QPainter &painter, QSize size, QRect part, qreal ratio)
{
    // In strips straight from the picture's 256 colours: no full-colour copy
    // of the banner is kept or made.
    part &= QRect(QPoint(0, 0), size);
    if (part.isEmpty() || bannerpicture::kWidth <= 0 || bannerpicture::kHeight <= 0)
        return;
    constexpr int kStripRows = 32;
    QImage strip(part.width(), std::min(kStripRows, part.height()), QImage::Format_RGB32);
    strip.setDevicePixelRatio(ratio);
    Stretcher stretcher(size, part.left(), part.right());
    for (int top = part.top(); top <= part.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, part.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y)
            stretcher.line(top + y, reinterpret_cast<QRgb *>(strip.scanLine(y)));
        painter.drawImage(QPointF(part.left() / ratio, top / ratio), strip, QRect(0, 0, part.width(), rows));
    }
}

} // namespace velmora::banner
