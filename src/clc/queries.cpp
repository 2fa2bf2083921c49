/*
 * Maps the search windows' list texts to the SearchField, MatchMode and Joiner values they stand
 * for, and builds a SearchQuery from the data of the chosen entries. The text tables and value
 * tables run in parallel: text i of a list stands for value i of its value list, so each pair must
 * keep the same order and length. Both searches read their choices through entryValue, so a
 * QVariant that does not hold the expected type yields no query.
 */
#include "clc/queries.h"

#include "clc/nodescheme.h"

namespace velmora {

namespace {

// The lists of both search windows, in list order, and what their entries stand for.
const char *const kQuickFieldTexts[] = {"分类号", "类名", "主题词"};
// Differs from the search bar's texts only in the name entry; both lists stand for the same
// kFields.
const char *const kAdvancedFieldTexts[] = {"分类号", "分类名", "主题词"};
const SearchField kFields[] = {SearchField::Code, SearchField::Name, SearchField::Terms};
// Both windows share these texts and kModes.
const char *const kModeTexts[] = {"完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"};
const MatchMode kModes[] = {MatchMode::Exact, MatchMode::Prefix, MatchMode::Suffix, MatchMode::Contains,
                            MatchMode::Excludes};
const char *const kJoinerTexts[] = {"与", "或"};
const Joiner kJoiners[] = {Joiner::And, Joiner::Or};

// Turns a table of UTF-8 literals into list texts, keeping the table's order.
template <size_t N>
QStringList entryTexts(const char *const (&table)[N])
{
    QStringList texts;
    for (const char *e : table)
        texts.append(QString::fromUtf8(e));
    return texts;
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

// The text goes into the condition untrimmed, unlike the advanced search's rows.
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
QList<SearchField> advancedFieldValues()
{
    return quickSearchFieldValues();
}
QList<MatchMode> advancedModeValues()
{
    return quickMatchModeValues();
}
QList<Joiner> advancedJoinerValues()
{
    return QList<Joiner>(std::begin(kJoiners), std::end(kJoiners));
}

// Rows are taken in array order, and each row with a text adds one condition to the query.
SearchQuery advancedSearch(const std::array<Condition, 3> &rows, Built *outcome)
{
    // Stays Condition unless an entry cannot be read or no row has a text.
    Built result = Built::Condition;
    SearchQuery query;
    for (const Condition &row : rows) {
        // A text of blanks counts as filled; it is searched as the empty text.
        if (row.text.isEmpty())
            continue;
        const std::optional<SearchField> field = entryValue<SearchField>(row.field);
        const std::optional<MatchMode> mode = entryValue<MatchMode>(row.mode);
        // The first row with a text is joined by And whatever its logic holds, since nothing comes
        // before it. For example, with texts only in the second and third rows, the second row is
        // joined by And and the third by its own logic.
        const std::optional<Joiner> joiner = query.isEmpty() ? Joiner::And : entryValue<Joiner>(row.logic);
        if (!field || !mode || !joiner) {
            // One unreadable entry abandons the whole search, including rows already added.
            result = Built::UnknownEntry;
            break;
        }
        query.append(SearchCondition{*field, *mode, trimBlanks(row.text), *joiner});
    }
    // Every row empty gives NoCondition.
    if (result == Built::Condition && query.isEmpty())
        result = Built::NoCondition;
    if (outcome)
        *outcome = result;
    // Any other outcome than Condition returns an empty query, so a caller can test either the
    // outcome or isEmpty().
    return result == Built::Condition ? query : SearchQuery();
}

} // namespace velmora
