#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

#include "clc/classstore.h"

namespace velmora {

// The search windows' lists, and the searches their entries make. A text the
// user typed travels as data to the class store, never as part of a statement.

// What an entry of a list stands for travels as the entry's data (a
// SearchField, MatchMode or Joiner in a QVariant); code reads that, never
// the text shown.
template <typename T>
std::optional<T> entryValue(const QVariant &data)
{
    if (data.metaType() == QMetaType::fromType<T>())
        return data.value<T>();
    return std::nullopt;
}

// The search bar's lists, in list order: the texts, and what each stands for.
QStringList quickSearchFields(); // "分类号", "类名", "主题词"
QStringList quickMatchModes();   // "完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"
QList<SearchField> quickSearchFieldValues();
QList<MatchMode> quickMatchModeValues();
// The search of the search bar: one condition on the field with the mode,
// given as their entries' data; nothing for data that stands for no entry.
// "%" and "_" in text stay pattern characters in the like modes.
std::optional<SearchQuery> quickSearch(const QVariant &field, const QVariant &mode, const QString &text);

// The advanced search's lists, in list order: the texts, and what each stands for.
QStringList advancedFields();  // "分类号", "分类名", "主题词"
QStringList advancedModes();   // "完全一致" ... "不包含"
QStringList advancedJoiners(); // "与", "或"
QList<SearchField> advancedFieldValues();
QList<MatchMode> advancedModeValues();
QList<Joiner> advancedJoinerValues();

// One condition row of the advanced search, its choices given as their
// entries' data. The first row has no joiner.
struct Condition
{
    QVariant field; // a SearchField
    QVariant mode;  // a MatchMode
    QVariant logic; // a Joiner; joins the row to the conditions before it
    QString text;   // as typed
};
enum class Built { Condition, NoCondition, UnknownEntry };
// Joins the rows that have a text into one search; a row's text is taken
// trimmed of blanks. Empty unless *outcome is Condition.
SearchQuery advancedSearch(const std::array<Condition, 3> &rows, Built *outcome = nullptr);

} // namespace velmora
