#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Every statement the program runs on the class database, and the pieces of
// WHERE text the search windows put together. A value a user typed, or one read
// from a grid or the tree, enters a text only through kel::sqlLiteralBody.
namespace clc {

// --- the browser window's set-up --------------------------------------------

// The shown main classes of level 1, in code order.
QString mainClassesSql();
// The classes whose parent code is the table key ("ff1".."ff8"): a table's first level.
QString auxTableClassesSql(const QString &tableKey);

// --- the class detail view --------------------------------------------------

// The family of a class: the class itself and every class whose parent code is
// key. An auxiliary class key ("ff2" followed by a code) finds the class with
// that code in that table.
QString familySql(const QString &key);
// The family of a class one level up; an auxiliary class key as in familySql.
QString fatherFamilySql(const QString &key);
// The parent code of the first class with the code; for an auxiliary class key,
// of the first class with that code in that table.
QString parentCodeSql(const QString &key);

// --- the tree drill-down ----------------------------------------------------

// A class by its code, with notes, subject terms and level.
QString classLookupSql(const QString &code);
// The classes whose parent code is key, in code order.
QString childClassesSql(const QString &parentKey);

// --- the locate walk --------------------------------------------------------

// The classes with exactly this code.
QString classExistsSql(const QString &code);
// The class and its ancestors through the stored parent codes, nearest first
// (columns code, parent, level): one row per step, the first class of a code
// that occurs more than once, at most maxSteps + 1 rows. The last row is a
// class without a parent code, or one whose parent code names no class.
QString classChainSql(const QString &code, int maxSteps);

// --- the class index (where a class sits, completion) -----------------------

// Every class with every column, in file order: code, name, level, parent
// code, status, table, notes, subject terms.
QString allClassesSql();

// --- searches ---------------------------------------------------------------

// The class query for a WHERE text (" where ..." or "").
QString searchSql(const QString &whereText);

// The search bar's lists, in list order.
QStringList quickSearchFields(); // "分类号", "类名", "主题词"
QStringList quickMatchModes();   // "完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"
// " where b_c_ccod  " etc.; "" for an unknown field.
QString quickWhereHead(const QString &field);
// " ='" + text + "'" etc., text made safe as a literal body; "" for an unknown
// mode. "%" and "_" in text stay pattern characters in the like modes.
QString quickWhereTail(const QString &mode, const QString &text);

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
// Joins the rows that have a text into " where ..."; a row's text goes into its
// template trimmed of blanks and as a literal body. "" unless *outcome is Condition.
QString advancedWhere(const std::array<Condition, 3> &rows, Built *outcome = nullptr);

} // namespace clc
