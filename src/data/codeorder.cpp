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
    auto basic = [](QStringView s) {
        for (QChar c : s)
            if (c.isSurrogate())
                return false;
        return true;
    };
    if (basic(a) && basic(b))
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
    const QStringView pa = plainCode(a), pb = plainCode(b);
    const qsizetype slashA = pa.indexOf(QLatin1Char('/')), slashB = pb.indexOf(QLatin1Char('/'));
    // Where each files: a range by its first code.
    const QStringView fa = slashA > 0 ? pa.left(slashA) : pa;
    const QStringView fb = slashB > 0 ? pb.left(slashB) : pb;
    if (const int c = compareFolded(fa.utf16(), int(fa.size()), fb.utf16(), int(fb.size())); c != 0)
        return c;
    const bool rangeA = slashA > 0, rangeB = slashB > 0;
    if (rangeA != rangeB)
        return rangeA ? -1 : 1;
    return compare(a, b);
}

QString sortKey(QStringView code)
{
    const int e = enclosure(code.utf16(), int(code.size()));
    const QStringView inner = e ? code.mid(1, code.size() - 2) : code;
    QString key;
    key.reserve(inner.size() + 1);
    for (const QChar c : inner)
        key.append(QChar(char16_t(folded(c.unicode()))));
    if (e)
        key.append(QChar(char16_t(e)));
    return key;
}

} // namespace codeorder

} // namespace velmora
