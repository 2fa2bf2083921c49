#include "clc/queries.h"

#include "clc/nodescheme.h"

namespace velmora {

namespace {

// The lists of both search windows, in list order, and what their entries stand for.
const char *const kQuickFieldTexts[] = {"分类号", "类名", "主题词"};
const char *const kAdvancedFieldTexts[] = {"分类号", "分类名", "主题词"};
const SearchField kFields[] = {SearchField::Code, SearchField::Name, SearchField::Terms};
const char *const kModeTexts[] = {"完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"};
const MatchMode kModes[] = {MatchMode::Exact, MatchMode::Prefix, MatchMode::Suffix, MatchMode::Contains,
                            MatchMode::Excludes};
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

// --- the search bar ---------------------------------------------------------

QStringList quickSearchFields()
{
    return entryTexts(kQuickFieldTexts);
}

QStringList quickMatchModes()
{
    return entryTexts(kModeTexts);
}

QList<SearchField> quickSearchFieldValues()
{
    return QList<SearchField>(std::begin(kFields), std::end(kFields));
}

QList<MatchMode> quickMatchModeValues()
{
    return QList<MatchMode>(std::begin(kModes), std::end(kModes));
}

std::optional<SearchQuery> quickSearch(const QVariant &field, const QVariant &mode, const QString &text)
{
    const std::optional<SearchField> f = entryValue<SearchField>(field);
    const std::optional<MatchMode> m = entryValue<MatchMode>(mode);
    if (!f || !m)
        return std::nullopt;
    return SearchQuery{SearchCondition{*f, *m, text}};
}

// --- the advanced search ----------------------------------------------------

QStringList advancedFields()
{
    return entryTexts(kAdvancedFieldTexts);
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
        const int field = indexOf(kAdvancedFieldTexts, row.field);
        const int mode = indexOf(kModeTexts, row.mode);
        const int joiner = query.isEmpty() ? 0 : indexOf(kJoinerTexts, row.logic);
        if (field < 0 || mode < 0 || joiner < 0) {
            result = Built::UnknownEntry;
            break;
        }
        query.append(SearchCondition{kFields[field], kModes[mode], trimBlanks(row.text), kJoiners[joiner]});
    }
    if (result == Built::Condition && query.isEmpty())
        result = Built::NoCondition;
    if (outcome)
        *outcome = result;
    return result == Built::Condition ? query : SearchQuery();
}

} // namespace velmora
