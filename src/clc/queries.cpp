#include "clc/queries.h"

#include "clc/nodescheme.h"

namespace clc {

// --- the search bar ---------------------------------------------------------

QStringList quickSearchFields()
{
    return {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("主题词")};
}

QStringList quickMatchModes()
{
    return {QStringLiteral("完全一致"), QStringLiteral("前方一致"), QStringLiteral("后方一致"),
            QStringLiteral("模糊匹配"), QStringLiteral("不包含")};
}

namespace {

std::optional<SearchField> quickField(const QString &field)
{
    if (field == QStringLiteral("分类号"))
        return SearchField::Code;
    if (field == QStringLiteral("类名"))
        return SearchField::Name;
    if (field == QStringLiteral("主题词"))
        return SearchField::Terms;
    return std::nullopt;
}

} // namespace

// The modes of both search windows, in list order.
static const MatchMode kModeOrder[] = {MatchMode::Exact, MatchMode::Prefix, MatchMode::Suffix, MatchMode::Contains,
                                       MatchMode::Excludes};

std::optional<SearchQuery> quickSearch(const QString &field, const QString &mode, const QString &text)
{
    const std::optional<SearchField> f = quickField(field);
    const qsizetype m = quickMatchModes().indexOf(mode);
    if (!f || m < 0)
        return std::nullopt;
    return SearchQuery{SearchCondition{*f, kModeOrder[m], text}};
}

// --- the advanced search ----------------------------------------------------

namespace {

const char *const kFieldTexts[] = {"分类号", "分类名", "主题词"};
const SearchField kFields[] = {SearchField::Code, SearchField::Name, SearchField::Terms};
const char *const kModeTexts[] = {"完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"};
const char *const kJoinerTexts[] = {"与", "或"};
const Joiner kJoiners[] = {Joiner::And, Joiner::Or};

template <size_t N>
QStringList entryTexts(const char *const (&table)[N])
{
    QStringList texts;
    for (const char *e : table)
        texts.append(QString::fromUtf8(e));
    return texts;
}

// Exact lookup: case and blanks count. -1 when the text is no entry.
template <size_t N>
int indexOf(const char *const (&table)[N], const QString &text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QString::fromUtf8(table[i]))
            return int(i);
    return -1;
}

} // namespace

QStringList advancedFields()
{
    return entryTexts(kFieldTexts);
}
QStringList advancedModes()
{
    return entryTexts(kModeTexts);
}
QStringList advancedJoiners()
{
    return entryTexts(kJoinerTexts);
}

SearchQuery advancedSearch(const std::array<Condition, 3> &rows, Built *outcome)
{
    Built result = Built::Condition;
    SearchQuery query;
    for (const Condition &row : rows) {
        // A text of blanks counts as filled; it is searched as the empty text.
        if (row.text.isEmpty())
            continue;
        const int field = indexOf(kFieldTexts, row.field);
        const int mode = indexOf(kModeTexts, row.mode);
        const int joiner = query.isEmpty() ? 0 : indexOf(kJoinerTexts, row.logic);
        if (field < 0 || mode < 0 || joiner < 0) {
            result = Built::UnknownEntry;
            break;
        }
        query.append(SearchCondition{kFields[field], kModeOrder[mode], trimBlanks(row.text), kJoiners[joiner]});
    }
    if (result == Built::Condition && query.isEmpty())
        result = Built::NoCondition;
    if (outcome)
        *outcome = result;
    return result == Built::Condition ? query : SearchQuery();
}

} // namespace clc
