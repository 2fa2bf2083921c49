#pragma once

#include <QString>
#include <QStringList>

// The search bar's field and match-mode tables and the statements built from them.
namespace QuickSearch {

QStringList fields();     // "分类号", "类名", "主题词"
QStringList matchModes(); // "完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"

// " where b_c_ccod  " etc.; "" for an unknown field.
QString whereHead(const QString &field);
// " ='" + T + "'" etc., with T made safe as an SQL literal body; "" for an unknown mode.
// "%" and "_" in T stay pattern characters in the like modes.
QString whereTail(const QString &mode, const QString &T);
// The class query for a WHERE text.
QString searchStatement(const QString &WhereStr);

// The text without leading and trailing blanks (other white space stays).
QString trimBlanks(const QString &text);

} // namespace QuickSearch
