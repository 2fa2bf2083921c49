#include "codeorder.h"

#include <QByteArray>

namespace velmora {

namespace codeorder {

namespace {

// 0 plain, 1 in square brackets, 2 in braces.
template <typename Char>
int enclosure(const Char *s, int n)
{
    if (n < 2)
        return 0;
    if (s[0] == Char('[') && s[n - 1] == Char(']'))
        return 1;
    if (s[0] == Char('{') && s[n - 1] == Char('}'))
        return 2;
    return 0;
}

template <typename Char>
unsigned folded(Char c)
{
    const unsigned u = unsigned(c);
    return u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
}

// Letters compare as upper case; every other unit as it is. For UTF-8 the
// byte order is the order of the code points.
template <typename Char>
int compareFolded(const Char *a, int na, const Char *b, int nb)
{
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        const unsigned ca = folded(a[i]);
        const unsigned cb = folded(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

template <typename Char>
int compareCodes(const Char *a, int na, const Char *b, int nb)
{
    const int ea = enclosure(a, na);
    const int eb = enclosure(b, nb);
    // First the code inside the brackets, then plain before bracketed before braced.
    const int inner = compareFolded(a + (ea ? 1 : 0), na - (ea ? 2 : 0), b + (eb ? 1 : 0), nb - (eb ? 2 : 0));
    if (inner != 0)
        return inner;
    return ea == eb ? 0 : (ea < eb ? -1 : 1);
}

// A code as the filing order sees it: the code inside its brackets or
// braces, split at the slash of a range ("B31/39": first "B31", rest "39").
template <typename Char>
struct Filed
{
    const Char *first;
    int firstLength;
    const Char *rest; // after the slash; a range only
    int restLength;
    bool range;
    int enclosure;
};

template <typename Char>
Filed<Char> filed(const Char *s, int n)
{
    const int e = enclosure(s, n);
    const Char *inner = s + (e ? 1 : 0);
    const int innerLength = n - (e ? 2 : 0);
    int slash = 0;
    while (slash < innerLength && inner[slash] != Char('/'))
        ++slash;
    // A slash that begins the code makes no range.
    const bool range = slash > 0 && slash < innerLength;
    if (!range)
        return {inner, innerLength, nullptr, 0, false, e};
    return {inner, slash, inner + slash + 1, innerLength - slash - 1, true, e};
}

// The filing order: where the code files (a range by its first code), a range
// before the codes it spans, then two ranges from one code by where they end,
// then plain before bracketed before braced.
template <typename Char>
int compareFiled(const Char *a, int na, const Char *b, int nb)
{
    const Filed<Char> fa = filed(a, na), fb = filed(b, nb);
    if (const int c = compareFolded(fa.first, fa.firstLength, fb.first, fb.firstLength); c != 0)
        return c;
    if (fa.range != fb.range)
        return fa.range ? -1 : 1;
    if (const int c = compareFolded(fa.rest, fa.restLength, fb.rest, fb.restLength); c != 0)
        return c;
    return fa.enclosure == fb.enclosure ? 0 : (fa.enclosure < fb.enclosure ? -1 : 1);
}

bool hasSurrogate(QStringView s)
{
    for (const QChar c : s)
        if (c.isSurrogate())
            return true;
    return false;
}

// The sort key's marks after the first code: both sort before every
// character a code may hold (codes hold no control characters), so a shorter
// first code files first; a range's mark sorts before a plain code's.
constexpr char16_t kRangeMark = 1;
constexpr char16_t kPlainMark = 2;

} // namespace

int compare(const char *a, int aBytes, const char *b, int bBytes)
{
    return compareCodes(reinterpret_cast<const unsigned char *>(a), aBytes, reinterpret_cast<const unsigned char *>(b),
                        bBytes);
}

int compare(QStringView a, QStringView b)
{
    // UTF-16 units order surrogate pairs differently from code points; codes
    // outside the basic plane are not expected, but keep one order with SQLite.
    if (!hasSurrogate(a) && !hasSurrogate(b))
        return compareCodes(a.utf16(), int(a.size()), b.utf16(), int(b.size()));
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

QStringView plainCode(QStringView code)
{
    return enclosure(code.utf16(), int(code.size())) ? code.mid(1, code.size() - 2) : code;
}

int compareInList(QStringView a, QStringView b)
{
    if (!hasSurrogate(a) && !hasSurrogate(b))
        return compareFiled(a.utf16(), int(a.size()), b.utf16(), int(b.size()));
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareFiled(reinterpret_cast<const unsigned char *>(ua.constData()), int(ua.size()),
                        reinterpret_cast<const unsigned char *>(ub.constData()), int(ub.size()));
}

QString sortKey(QStringView code)
{
    const Filed<char16_t> f = filed(code.utf16(), int(code.size()));
    QString key;
    key.reserve(f.firstLength + f.restLength + 3);
    const auto append = [&key](const char16_t *s, int n) {
        for (int i = 0; i < n; ++i)
            key.append(QChar(char16_t(folded(s[i]))));
    };
    append(f.first, f.firstLength);
    if (f.range) {
        key.append(QChar(kRangeMark));
        append(f.rest, f.restLength);
        key.append(QChar(kRangeMark));
    } else {
        key.append(QChar(kPlainMark));
    }
    if (f.enclosure)
        key.append(QChar(char16_t(f.enclosure)));
    return key;
}

} // namespace codeorder

} // namespace velmora
