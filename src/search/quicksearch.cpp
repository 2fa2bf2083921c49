#include "search/quicksearch.h"

namespace QuickSearch {
QStringList fields() { return {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("主题词")}; }
QStringList matchModes()
{
    return {QStringLiteral("完全一致"), QStringLiteral("前方一致"), QStringLiteral("后方一致"),
            QStringLiteral("模糊匹配"), QStringLiteral("不包含")};
}
QString whereHead(const QString &) { return {}; }
QString whereTail(const QString &, const QString &) { return {}; }
QString searchStatement(const QString &) { return {}; }
} // namespace QuickSearch
