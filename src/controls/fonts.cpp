#include "controls/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora::fonts {

namespace {
#ifdef Q_OS_WIN
// Windows 10 and 11 bring 微软雅黑; where it is missing (as under Wine) the Noto face stands in.
const QStringList kChineseFaces = {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")};
#else
const QStringList kChineseFaces = {QStringLiteral("Noto Sans CJK SC")};
#endif
} // namespace

QFont programFont(const QFont &base)
{
    QFont font = base;
    font.setFamilies(kChineseFaces + QStringList{base.family()});
    font.setPointSize(9);
    return font;
}

QFont songti(int pointSize)
{
    // Looked up once among the families the system has: asking for a family
    // it lacks makes the font system search for a stand-in (a few
    // milliseconds at start-up), and the stand-in is the system's default
    // face, with the Chinese characters from the Chinese face behind it: two
    // faces to load where one does.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &songti : {QStringLiteral("宋体"), QStringLiteral("SimSun")})
            if (installed.contains(songti, Qt::CaseInsensitive))
                return songti;
        for (const QString &face : kChineseFaces)
            if (installed.contains(face, Qt::CaseInsensitive))
                return face;
        return kChineseFaces.first();
    }();
    QFont font(family);
    font.setPointSize(pointSize);
    return font;
}

} // namespace velmora::fonts
