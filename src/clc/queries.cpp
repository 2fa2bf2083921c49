#include "clc/queries.h"

#include "clc/nodescheme.h"
#include "data/sqltext.h"

namespace clc {

using kel::sqlLiteralBody;

QString mainClassesSql()
{
    return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_csta  From B_C WHERE b_c_csta=1 and "
                          "b_c_clay = 1 and b_c_cclass='baseclass'  ORDER BY b_c_ccod");
}

QString auxTableClassesSql(const QString &tableKey)
{
    return QStringLiteral("select distinct b_c_ccod,b_c_cnam,b_c_clay,b_c_fcode from b_c where b_c_fcode='")
           + sqlLiteralBody(tableKey) + QStringLiteral("'");
}

namespace {

// The family query; orBlanks is the blank run after "or" (the one-level-up form has two).
QString familyText(const QString &key, const QString &orBlanks)
{
    const QString k = sqlLiteralBody(key);
    const QString orParent = QStringLiteral("or") + orBlanks + QStringLiteral("b_c_fcode='") + k
                             + QStringLiteral("'  ORDER BY b_c_ccod asc");
    QString table, code;
    if (NodeScheme::splitAuxClassKey(key, &table, &code)) {
        // An auxiliary class node: the class is the one with that code in that
        // table (its parent code is the table key, or the table key followed by
        // its parent's code); its subclasses name the whole key as their parent.
        return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where (b_c_ccod='")
               + sqlLiteralBody(code) + QStringLiteral("' and b_c_fcode like '") + table + QStringLiteral("%') ")
               + orParent;
    }
    return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='") + k
           + QStringLiteral("' ") + orParent;
}

} // namespace

QString familySql(const QString &key) { return familyText(key, QStringLiteral(" ")); }

QString fatherFamilySql(const QString &key) { return familyText(key, QStringLiteral("  ")); }

QString parentCodeSql(const QString &key)
{
    QString table, code;
    if (NodeScheme::splitAuxClassKey(key, &table, &code))
        return QStringLiteral("select top 1 b_c_fcode from b_c where b_c_ccod='") + sqlLiteralBody(code)
               + QStringLiteral("' and b_c_fcode like '") + table + QStringLiteral("%'");
    return QStringLiteral("select top 1 b_c_fcode from b_c where b_c_ccod='") + sqlLiteralBody(key)
           + QStringLiteral("'");
}

QString classLookupSql(const QString &code)
{
    return QStringLiteral("SELECT  b_c_ccod,b_c_cnam,b_c_ctex,b_c_ctit,b_c_clay From B_C where b_c_ccod='")
           + sqlLiteralBody(code) + QStringLiteral("' ORDER BY b_c_ccod asc");
}

QString childClassesSql(const QString &parentKey)
{
    return QStringLiteral("SELECT distinct b_c_ccod,b_c_cnam,B_C_Clay,b_c_fcode,len(b_c_ccod) as temp1 "
                          "From B_C where b_c_fcode='")
           + sqlLiteralBody(parentKey) + QStringLiteral("' ORDER BY b_c_ccod asc");
}

QString classExistsSql(const QString &code)
{
    return QStringLiteral("select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_ccod = '")
           + sqlLiteralBody(code) + QStringLiteral("'");
}

QString classChainSql(const QString &code, int maxSteps)
{
    return QStringLiteral("WITH RECURSIVE chain(depth,code,parent,level) AS (SELECT 0,b_c_ccod,b_c_fcode,"
                          "b_c_clay FROM B_C WHERE rowid=(SELECT min(rowid) FROM B_C WHERE b_c_ccod='")
           + sqlLiteralBody(code)
           + QStringLiteral("') UNION ALL SELECT chain.depth+1,B_C.b_c_ccod,B_C.b_c_fcode,B_C.b_c_clay FROM "
                            "chain JOIN B_C ON B_C.rowid=(SELECT min(rowid) FROM B_C WHERE b_c_ccod=chain.parent) "
                            "WHERE chain.depth<")
           + QString::number(maxSteps) + QStringLiteral(" AND chain.parent<>'') SELECT code,parent,level FROM chain");
}

QString searchSql(const QString &whereText)
{
    return QStringLiteral("select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c") + whereText
           + QStringLiteral(" order by b_c_ccod ");
}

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

QString quickWhereHead(const QString &field)
{
    if (field == QStringLiteral("分类号"))
        return QStringLiteral(" where b_c_ccod  ");
    if (field == QStringLiteral("类名"))
        return QStringLiteral(" where b_c_cnam  ");
    if (field == QStringLiteral("主题词"))
        return QStringLiteral(" where B_C_Ctit  ");
    return {};
}

QString quickWhereTail(const QString &mode, const QString &text)
{
    const QString body = sqlLiteralBody(text);
    if (mode == QStringLiteral("完全一致"))
        return QStringLiteral(" ='") + body + QStringLiteral("'");
    if (mode == QStringLiteral("前方一致"))
        return QStringLiteral(" like '") + body + QStringLiteral("%'");
    if (mode == QStringLiteral("后方一致"))
        return QStringLiteral(" like '%") + body + QStringLiteral("'");
    if (mode == QStringLiteral("模糊匹配"))
        return QStringLiteral(" like '%") + body + QStringLiteral("%'");
    if (mode == QStringLiteral("不包含"))
        return QStringLiteral(" not like '%") + body + QStringLiteral("%'");
    return {};
}

// --- the advanced search ----------------------------------------------------

namespace {

struct Entry
{
    const char *text;
    const char *sql;
};

// Field fragments: a blank, the column, a blank.
const Entry kFields[] = {
    {"分类号", " b_c_ccod "},
    {"分类名", " b_c_cnam "},
    {"主题词", " b_c_ctit "},
};

// Match templates; "##" stands for the search text.
const Entry kModes[] = {
    {"完全一致", " = '##'"},
    {"前方一致", " like '##%'"},
    {"后方一致", " like '%##'"},
    {"模糊匹配", " like '%##%'"},
    {"不包含", " not like'%##%'"},
};

const Entry kJoiners[] = {
    {"与", " and "},
    {"或", " or "},
};

template <size_t N>
QStringList entryTexts(const Entry (&table)[N])
{
    QStringList texts;
    for (const Entry &e : table)
        texts.append(QString::fromUtf8(e.text));
    return texts;
}

// Exact lookup: case and blanks count. false when the text is no entry.
template <size_t N>
bool lookUp(const Entry (&table)[N], const QString &text, QString *sql)
{
    for (const Entry &e : table) {
        if (text == QString::fromUtf8(e.text)) {
            *sql = QString::fromUtf8(e.sql);
            return true;
        }
    }
    return false;
}

} // namespace

QStringList advancedFields() { return entryTexts(kFields); }
QStringList advancedModes() { return entryTexts(kModes); }
QStringList advancedJoiners() { return entryTexts(kJoiners); }

QString advancedWhere(const std::array<Condition, 3> &rows, Built *outcome)
{
    Built result = Built::Condition;
    QString condition;
    for (const Condition &row : rows) {
        // A text of blanks counts as filled; it is sent as the empty text.
        if (row.text.isEmpty())
            continue;
        QString field, clause, joiner;
        if (!lookUp(kFields, row.field, &field) || !lookUp(kModes, row.mode, &clause)) {
            result = Built::UnknownEntry;
            break;
        }
        clause.replace(QLatin1String("##"), sqlLiteralBody(trimBlanks(row.text)));
        if (condition.isEmpty()) {
            condition = field + clause;
        } else if (lookUp(kJoiners, row.logic, &joiner)) {
            condition += joiner + field + clause;
        } else {
            result = Built::UnknownEntry;
            break;
        }
    }
    if (result == Built::Condition && condition.isEmpty())
        result = Built::NoCondition;
    if (outcome)
        *outcome = result;
    return result == Built::Condition ? QStringLiteral(" where ") + condition : QString();
}

QString allClassesSql()
{
    return QStringLiteral("select b_c_ccod,b_c_cnam,b_c_clay,b_c_fcode,b_c_csta,b_c_cclass,b_c_ctex,b_c_ctit from B_C");
}

} // namespace clc
