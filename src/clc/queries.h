#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "clc/classstore.h"

namespace velmora {

// The search windows' lists, and the searches their entries make. A text the
// user typed travels as data to the class store, never as part of a statement.

// The search bar's lists, in list order.
QStringList quickSearchFields(); // "分类号", "类名", "主题词"
QStringList quickMatchModes();   // "完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"
// The search of the search bar: one condition on the field with the mode;
// nothing for an entry that is not in its list. "%" and "_" in text stay
// pattern characters in the like modes.
std::optional<SearchQuery> quickSearch(const QString &field, const QString &mode, const QString &text);

// The advanced search's lists, in list order.
QStringList advancedFields();  // "分类号", "分类名", "主题词"
QStringList advancedModes();   // "完全一致" ... "不包含"
QStringList advancedJoiners(); // "与", "或"

// One condition row of the advanced search. The first row has no joiner.
struct Condition
{
    QString field; // "分类号", "分类名", "主题词"
    QString mode;  // "完全一致" ... "不包含"
    QString logic; // "与", "或"; joins the row to the conditions before it
    QString text;  // as typed
};
enum class Built { Condition, NoCondition, UnknownEntry };
// Joins the rows that have a text into one search; a row's text is taken
// trimmed of blanks. Empty unless *outcome is Condition.
SearchQuery advancedSearch(const std::array<Condition, 3> &rows, Built *outcome = nullptr);

} // namespace velmora
