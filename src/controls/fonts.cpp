#include "controls/fonts.h"

#include <QStringList>

namespace velmora::fonts {

namespace {
const QString kChineseFace = QStringLiteral("Noto Sans CJK SC");
}

QFont programFont(const QFont &base)
{
    QFont font = base;
    font.setFamilies({kChineseFace, base.family()});
    font.setPointSize(9);
    return font;
}

QFont songti(int pointSize)
{
    // Without the fallback named here, a missing 宋体 is replaced by the
    // system's default face, and Chinese characters by the Chinese face behind
    // it: two faces to load where one does.
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), kChineseFace});
    font.setPointSize(pointSize);
    return font;
}

} // namespace velmora::fonts
