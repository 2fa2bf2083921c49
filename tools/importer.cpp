#include "importer.h"

#include "accessfile.h"

#include "base/numeric.h"
#include "data/classdb.h"
#include "data/codeorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#ifdef Q_OS_WIN
#include "base/savefile.h"

#include <QDir>

#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace velmora {

namespace {

constexpr int kTsvMinColumns = 6;
constexpr int kTsvMaxColumns = 8;

QString lineError(int line, const QString &message)
{
    return QStringLiteral("line %1: %2").arg(line).arg(message);
}

// "\n", "\t" and "\\" in the free-text columns; any other backslash stays.
QString unescape(const QString &field)
{
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar n = field[i + 1];
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isAuxiliaryTable(const QString &table)
{
    return table.size() == 3 && table.startsWith(QLatin1String("ff")) && table[2] >= QLatin1Char('1')
           && table[2] <= QLatin1Char('8');
}

bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i))
            return true;
    return false;
}

// Characters that show as nothing in a code, or turn its text around or
// break its line: format characters (U+200B, U+202E, U+FEFF, ...) and the
// line and paragraph separators.
bool isInvisible(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Format || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// A code as messages print it: control and invisible characters and lone
// surrogates as '?'.
QString shownCode(const QString &code)
{
    QString shown = code;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i].category() == QChar::Other_Control || isInvisible(shown[i]) || isLoneSurrogate(code, i))
            shown[i] = QLatin1Char('?');
    return shown;
}

// The keys of the tree's own nodes: the two roots and the eight tables.
bool isReservedCode(const QString &code)
{
    static const QStringList reserved = {QStringLiteral("BaseClass"), QStringLiteral("ffclass"), QStringLiteral("ff1"),
                                         QStringLiteral("ff2"),       QStringLiteral("ff3"),     QStringLiteral("ff4"),
                                         QStringLiteral("ff5"),       QStringLiteral("ff6"),     QStringLiteral("ff7"),
                                         QStringLiteral("ff8")};
    return reserved.contains(code, Qt::CaseInsensitive);
}

QString checkCode(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("empty class code");
    if (code.size() > classdb::kCodeMaxLength)
        return QStringLiteral("class code '%1' is longer than %2 characters")
            .arg(shownCode(code))
            .arg(classdb::kCodeMaxLength);
    for (const QChar c : code) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("class code '%1' holds the control character U+%2")
                .arg(shownCode(code))
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
        if (isInvisible(c))
            return QStringLiteral("class code '%1' holds the invisible character U+%2")
                .arg(shownCode(code))
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (code != code.trimmed())
        return QStringLiteral("class code '%1' begins or ends with a blank").arg(shownCode(code));
    if (hasLoneSurrogate(code))
        return QStringLiteral("class code '%1' holds a lone surrogate").arg(shownCode(code));
    if (isReservedCode(code))
        return QStringLiteral("class code '%1' is the key of one of the tree's own nodes").arg(code);
    return {};
}

// A code of the main table that the tree would show wrongly: one that reads
// as the key of a class of an auxiliary table ("ff1" followed by a code: the
// tree keys those so, and codes compare without regard to letter case), and,
// at level 1, one that reads as a number (a main class the tree never shows).
QString checkMainTableCode(const QString &code, int level)
{
    if (code.size() > 3 && code.startsWith(QLatin1String("ff"), Qt::CaseInsensitive) && code[2] >= QLatin1Char('1')
        && code[2] <= QLatin1Char('8'))
        return QStringLiteral("class code '%1' of the main table reads as the key of class '%2' of table ff%3")
            .arg(shownCode(code), shownCode(code.mid(3)), code.at(2));
    if (level == 1 && isNumericText(code))
        return QStringLiteral("class code '%1' at level 1 of the main table reads as a number; the tree cannot show it")
            .arg(code);
    return {};
}

// Two classes at level 1 of one table whose codes differ only in letter case:
// the browser finds classes by code without regard to case, so the tree would
// mix them up.
QString caseTwin(const QString &code, const QString &first, int level, const QString &group, const QString &firstPlace)
{
    return QStringLiteral("'%1' differs from '%2', a class of level %3 of %4 (%5), only in letter case; the tree "
                          "cannot tell them apart")
        .arg(shownCode(code), shownCode(first))
        .arg(level)
        .arg(group.isEmpty() ? QStringLiteral("the main table") : QStringLiteral("table ") + group, firstPlace);
}

// A name, note or subject-term text: no longer than the program shows, and
// nothing that cannot be written as UTF-8.
QString checkText(const QString &what, const QString &code, const QString &text)
{
    if (text.size() > classdb::kTextMaxLength)
        return QStringLiteral("%1 of '%2' is longer than %3 characters")
            .arg(what, shownCode(code))
            .arg(classdb::kTextMaxLength);
    if (hasLoneSurrogate(text))
        return QStringLiteral("%1 of '%2' holds a lone surrogate").arg(what, shownCode(code));
    return {};
}

QString checkTexts(const ImportRow &row)
{
    for (const auto &[what, text] :
         {std::pair{QStringLiteral("name"), &row.name}, std::pair{QStringLiteral("notes"), &row.notes},
          std::pair{QStringLiteral("subject terms"), &row.terms}}) {
        if (QString bad = checkText(what, row.code, *text); !bad.isEmpty())
            return bad;
    }
    return {};
}

// The tree keys the first level of the main table by code, and that of each
// auxiliary table by the table's key and code: two classes of one table at
// level 1 with the same code would need the same key.
QString duplicateTopCode(const QString &code, const QString &group, int firstPlace, const QString &placeName)
{
    return QStringLiteral("'%1' is already a class of level 1 of %2 (%3 %4); the tree cannot hold it twice")
        .arg(code, group.isEmpty() ? QStringLiteral("the main table") : QStringLiteral("table ") + group, placeName)
        .arg(firstPlace);
}

// ---------------------------------------------------------------------------
// Tab-separated text

// A row with where it stands in its source: a line of text, or a row of the
// Access table B_C.
struct TsvRow
{
    ImportRow row;
    int line = 0;
    bool tableRow = false;
};

QString placeOf(const TsvRow &r)
{
    return r.tableRow ? QStringLiteral("B_C row %1").arg(r.line) : QStringLiteral("line %1").arg(r.line);
}

QString rowError(const TsvRow &r, const QString &message)
{
    return QStringLiteral("%1: %2").arg(placeOf(r), message);
}

// What a row must be whatever its source: its code, its name and its texts.
QString checkRowFields(const ImportRow &row)
{
    if (QString bad = checkCode(row.code); !bad.isEmpty())
        return bad;
    if (row.name.trimmed().isEmpty())
        return QStringLiteral("empty class name for code '%1'").arg(row.code);
    return checkTexts(row);
}

bool parseTsvLines(const QString &text, QList<TsvRow> *out, QString *error)
{
    // Line by line, without a copy of the whole text.
    qsizetype i = -1;
    for (const QStringView lineView : QStringTokenizer(text, QLatin1Char('\n'))) {
        ++i;
        const int lineNo = int(i + 1);
        QString line = lineView.toString();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < kTsvMinColumns || f.size() > kTsvMaxColumns) {
            *error = lineError(lineNo, QStringLiteral("expected %1 to %2 tab-separated columns "
                                                      "(code, name, level, parent code, status, "
                                                      "table[, notes[, subject terms]]), found %3")
                                           .arg(kTsvMinColumns)
                                           .arg(kTsvMaxColumns)
                                           .arg(f.size()));
            return false;
        }
        TsvRow r;
        r.line = lineNo;
        r.row.code = f[0].trimmed();
        r.row.name = unescape(f[1]);
        r.row.parentCode = f[3].trimmed();
        r.row.table = f[5].trimmed();
        r.row.notes = f.size() > 6 ? unescape(f[6]) : QString();
        r.row.terms = f.size() > 7 ? unescape(f[7]) : QString();

        if (const QString bad = checkRowFields(r.row); !bad.isEmpty()) {
            *error = lineError(lineNo, bad);
            return false;
        }
        bool ok = false;
        r.row.level = f[2].trimmed().toInt(&ok);
        if (!ok || r.row.level < 1) {
            *error = lineError(
                lineNo, QStringLiteral("level '%1' of '%2' is not a whole number of 1 or more").arg(f[2], r.row.code));
            return false;
        }
        r.row.status = f[4].trimmed().toInt(&ok);
        if (!ok) {
            *error =
                lineError(lineNo, QStringLiteral("status '%1' of '%2' is not a whole number").arg(f[4], r.row.code));
            return false;
        }
        if (r.row.table.isEmpty()) {
            *error = lineError(lineNo, QStringLiteral("empty table for code '%1'").arg(r.row.code));
            return false;
        }
        out->append(r);
    }
    return true;
}

// Every class hangs below a class of its own table one level up, or at level 1
// below its table.
bool checkTsvTree(const QList<TsvRow> &rows, QString *error, bool strict, QStringList *warnings)
{
    // (table group, code) -> levels the code has there; the main table is group "".
    QHash<QString, QSet<int>> levels;
    auto groupOf = [](const ImportRow &row) { return isAuxiliaryTable(row.table) ? row.table : QString(); };
    auto keyOf = [](const QString &group, const QString &code) { return group + QLatin1Char('\t') + code; };
    for (const TsvRow &r : rows)
        levels[keyOf(groupOf(r.row), r.row.code)].insert(r.row.level);

    QHash<QString, const TsvRow *> topRows; // (table group, code) of level 1 -> its first row
    QHash<QString, const TsvRow *> caseOf;  // (table group, case-folded code) -> its first row
    for (const TsvRow &r : rows) {
        const ImportRow &row = r.row;
        const QString group = groupOf(row);
        if (group.isEmpty()) {
            if (const QString bad = checkMainTableCode(row.code, row.level); !bad.isEmpty()) {
                *error = rowError(r, bad);
                return false;
            }
        }
        // A code may stand twice (the classification repeats some), but never
        // in two spellings that differ only in letter case, at any level.
        const QString folded = keyOf(group, row.code.toCaseFolded());
        if (const auto twin = caseOf.constFind(folded); twin == caseOf.constEnd()) {
            caseOf.insert(folded, &r);
        } else if ((*twin)->row.code != row.code) {
            *error = rowError(r, caseTwin(row.code, (*twin)->row.code, (*twin)->row.level, group, placeOf(**twin)));
            return false;
        }
        if (row.level == 1) {
            const QString key = keyOf(group, row.code);
            if (const auto top = topRows.constFind(key); top != topRows.constEnd()) {
                *error = rowError(
                    r, duplicateTopCode(row.code, group, (*top)->line,
                                        (*top)->tableRow ? QStringLiteral("B_C row") : QStringLiteral("line")));
                return false;
            }
            topRows.insert(key, &r);
            if (row.parentCode != group) {
                *error =
                    rowError(r, group.isEmpty()
                                    ? QStringLiteral("'%1' is at level 1 of the main table, so its parent code must be "
                                                     "empty, not '%2'")
                                          .arg(row.code, row.parentCode)
                                    : QStringLiteral("'%1' is at level 1 of table %2, so its parent code must be '%2', "
                                                     "not '%3'")
                                          .arg(row.code, group, row.parentCode));
                return false;
            }
            continue;
        }
        QString parent = row.parentCode;
        if (!group.isEmpty()) {
            if (!parent.startsWith(group) || parent.size() == group.size()) {
                *error = rowError(r, QStringLiteral("'%1' is at level %2 of table %3, so its parent "
                                                    "code must be '%3' followed by its parent's "
                                                    "code, not '%4'")
                                         .arg(row.code)
                                         .arg(row.level)
                                         .arg(group, parent));
                return false;
            }
            parent = parent.mid(group.size());
        } else if (parent.isEmpty()) {
            *error =
                rowError(r, QStringLiteral("'%1' is at level %2 but has no parent code").arg(row.code).arg(row.level));
            return false;
        }
        const auto found = levels.constFind(keyOf(group, parent));
        if (found == levels.constEnd()) {
            *error = rowError(
                r, QStringLiteral("parent '%1' of '%2' is not a class of %3")
                       .arg(parent, row.code,
                            group.isEmpty() ? QStringLiteral("the main table") : QStringLiteral("table ") + group));
            return false;
        }
        if (!found->contains(row.level - 1)) {
            QList<int> parentLevels(found->cbegin(), found->cend());
            std::sort(parentLevels.begin(), parentLevels.end());
            const QString problem = rowError(r, QStringLiteral("level %1 of '%2' does not follow its "
                                                               "parent '%3' (level %4): it must be one more")
                                                    .arg(row.level)
                                                    .arg(row.code, parent)
                                                    .arg(parentLevels.first()));
            // Files exported from other systems carry such rows, and the browser
            // copes with them; only a strict import refuses them.
            if (strict) {
                *error = problem;
                return false;
            }
            if (warnings)
                warnings->append(problem + QStringLiteral(" (kept as given)"));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The old program's Access file

// "ffN" followed by at least one more character: an auxiliary class's parent
// as Velmora stores it; "ffN" alone: the top of table N.
QString tableOfParentCode(const QString &parent)
{
    if (parent.size() >= 3 && isAuxiliaryTable(parent.left(3).toLower()))
        return parent.left(3).toLower();
    return {};
}

// The rows of B_C as the text path has them, each placed in its table, then
// checked as a text source's rows are, each refusal naming the row.
bool parseAccessRows(const QList<accessfile::Row> &source, QList<ImportRow> *rows, QString *error,
                     const ImportOptions &options, QStringList *warnings)
{
    QList<TsvRow> parsed(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const accessfile::Row &a = source[i];
        TsvRow &r = parsed[i];
        r.line = int(i + 1);
        r.tableRow = true;
        if (!a.code) {
            *error = rowError(r, QStringLiteral("no class code (NULL)"));
            return false;
        }
        r.row.code = a.code->trimmed();
        if (!a.name) {
            *error = rowError(r, QStringLiteral("no class name (NULL) for code '%1'").arg(shownCode(r.row.code)));
            return false;
        }
        r.row.name = *a.name;
        r.row.keepsNull = true;
        r.row.notes = a.notes.value_or(QString());
        r.row.terms = a.terms.value_or(QString());
        if (const QString bad = checkRowFields(r.row); !bad.isEmpty()) {
            *error = rowError(r, bad);
            return false;
        }
        if (!a.level || *a.level < 1) {
            *error = rowError(r, a.level ? QStringLiteral("level '%1' of '%2' is not a whole number of 1 or more")
                                               .arg(*a.level)
                                               .arg(r.row.code)
                                         : QStringLiteral("no level (NULL) for '%1'").arg(r.row.code));
            return false;
        }
        r.row.level = *a.level;
        if (!a.status) {
            *error = rowError(r, QStringLiteral("no status (NULL) for '%1'").arg(r.row.code));
            return false;
        }
        r.row.status = *a.status;
        r.row.table = a.table.value_or(QString()).trimmed();
        r.row.parentCode = a.parentCode.value_or(QString()).trimmed();
    }

    // Each class's table: named by b_c_cclass, or by its parent code, or
    // inherited from its parent one level up, so placed by level.
    QList<qsizetype> byLevel(parsed.size());
    for (qsizetype i = 0; i < byLevel.size(); ++i)
        byLevel[i] = i;
    std::stable_sort(byLevel.begin(), byLevel.end(),
                     [&](qsizetype x, qsizetype y) { return parsed[x].row.level < parsed[y].row.level; });
    // (level, code) -> the tables ("" for the main table) of the classes placed there.
    QHash<QString, QSet<QString>> placed;
    auto keyOf = [](int level, const QString &code) { return QString::number(level) + QLatin1Char('\t') + code; };
    for (const qsizetype i : std::as_const(byLevel)) {
        TsvRow &r = parsed[i];
        ImportRow &row = r.row;
        const QString named = row.table.toLower();
        QString group;
        QString parentsOwnCode = row.parentCode;
        if (isAuxiliaryTable(named)) {
            group = named;
            if (tableOfParentCode(row.parentCode) == group)
                parentsOwnCode = row.parentCode.mid(group.size());
        } else if (named == QLatin1String("baseclass") || row.parentCode.isEmpty()) {
            group.clear();
        } else if (const QString fromParent = tableOfParentCode(row.parentCode); !fromParent.isEmpty()) {
            group = fromParent;
            parentsOwnCode = row.parentCode.mid(group.size());
        } else {
            const QSet<QString> tables = placed.value(keyOf(row.level - 1, row.parentCode));
            if (tables.size() > 1) {
                QStringList names(tables.cbegin(), tables.cend());
                for (QString &name : names)
                    if (name.isEmpty())
                        name = QStringLiteral("the main table");
                std::sort(names.begin(), names.end());
                *error = rowError(r, QStringLiteral("the parent '%1' of '%2' (level %3) stands in %4; neither its "
                                                    "b_c_cclass nor its parent decides which of them it belongs to")
                                         .arg(shownCode(row.parentCode), shownCode(row.code))
                                         .arg(row.level)
                                         .arg(names.join(QLatin1String(", "))));
                return false;
            }
            if (!tables.isEmpty())
                group = *tables.cbegin();
        }
        placed[keyOf(row.level, row.code)].insert(group);
        if (!group.isEmpty()) {
            row.table = group;
            if (row.level > 1)
                row.parentCode = group + parentsOwnCode;
            else if (row.parentCode.isEmpty() || row.parentCode.toLower() == group)
                row.parentCode = group;
        } else if (row.table.isEmpty()) {
            row.table = QStringLiteral("baseclass");
        }
    }
    if (!checkTsvTree(parsed, error, options.strict, warnings))
        return false;
    if (parsed.isEmpty()) {
        *error = QStringLiteral("table B_C holds no classes");
        return false;
    }
    rows->clear();
    rows->reserve(parsed.size());
    for (const TsvRow &r : std::as_const(parsed))
        rows->append(r.row);
    return true;
}

// ---------------------------------------------------------------------------
// JSON tree

bool isMarked(const QString &code, QChar open, QChar close)
{
    return code.size() >= 2 && code.startsWith(open) && code.endsWith(close);
}

QString nodePath(const QStringList &path)
{
    return path.join(QLatin1String(" > "));
}

// The first class of each case-folded code: its code, level and where it stands.
struct FirstSpelling
{
    QString code;
    int level = 0;
    QString place;
};

bool readJsonNodes(const QJsonArray &nodes, int level, const QString &parentCode, QStringList &path,
                   QHash<QString, FirstSpelling> &caseOf, QList<ImportRow> *rows, QString *error)
{
    QHash<QString, qsizetype> topNodes; // level 1: code -> its node number
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const QString position = QStringLiteral("(node %1)").arg(i + 1);
        if (!nodes[i].isObject()) {
            *error = QStringLiteral("%1: not an object").arg(nodePath(path + QStringList{position}));
            return false;
        }
        const QJsonObject node = nodes[i].toObject();
        const QJsonValue codeValue = node.value(QLatin1String("code"));
        const QJsonValue nameValue = node.value(QLatin1String("name"));
        const QJsonValue childrenValue = node.value(QLatin1String("children"));

        const QString code = codeValue.isString() ? codeValue.toString() : QString();
        path.append(code.isEmpty() ? position : shownCode(code));
        if (!codeValue.isString() && !codeValue.isUndefined()) {
            *error = QStringLiteral("%1: \"code\" is not a text").arg(nodePath(path));
            return false;
        }
        if (const QString bad = checkCode(code); !bad.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(nodePath(path), bad);
            return false;
        }
        if (const QString bad = checkMainTableCode(code, level); !bad.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(nodePath(path), bad);
            return false;
        }
        if (!nameValue.isString() || nameValue.toString().trimmed().isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(nodePath(path), nameValue.isString() || nameValue.isUndefined()
                                                                      ? QStringLiteral("empty class name")
                                                                      : QStringLiteral("\"name\" is not a text"));
            return false;
        }
        if (!childrenValue.isUndefined() && !childrenValue.isNull() && !childrenValue.isArray()) {
            *error = QStringLiteral("%1: \"children\" is not a list").arg(nodePath(path));
            return false;
        }

        ImportRow row;
        row.code = code;
        row.name = nameValue.toString();
        row.level = level;
        row.parentCode = parentCode;
        row.table = QStringLiteral("baseclass");
        // Alternate [..] and withdrawn {..} classes are listed but not in use.
        const bool inUse =
            !isMarked(code, QLatin1Char('['), QLatin1Char(']')) && !isMarked(code, QLatin1Char('{'), QLatin1Char('}'));
        row.status = inUse ? 1 : 0;
        if (const QString bad = checkTexts(row); !bad.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(nodePath(path), bad);
            return false;
        }
        if (level == 1) {
            if (const auto top = topNodes.constFind(code); top != topNodes.constEnd()) {
                *error = QStringLiteral("%1: %2").arg(
                    nodePath(path), duplicateTopCode(code, QString(), int(*top), QStringLiteral("node")));
                return false;
            }
            topNodes.insert(code, i + 1);
        }
        const QString folded = code.toCaseFolded();
        if (const auto twin = caseOf.constFind(folded); twin == caseOf.constEnd()) {
            caseOf.insert(folded, {code, level, level == 1 ? QStringLiteral("node %1").arg(i + 1) : nodePath(path)});
        } else if (twin->code != code) {
            *error = QStringLiteral("%1: %2").arg(nodePath(path),
                                                  caseTwin(code, twin->code, twin->level, QString(), twin->place));
            return false;
        }
        rows->append(row);

        if (childrenValue.isArray()
            && !readJsonNodes(childrenValue.toArray(), level + 1, code, path, caseOf, rows, error))
            return false;
        path.removeLast();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing the file

class Database
{
public:
    ~Database()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    bool open(const QString &path)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    }
    bool exec(const QString &sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool close()
    {
        const int rc = sqlite3_close(m_db);
        if (rc == SQLITE_OK)
            m_db = nullptr;
        return rc == SQLITE_OK;
    }
    QString message() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// A null text of a row that keeps NULLs is bound as NULL.
bool bindNullable(sqlite3_stmt *stmt, int index, const QString &text, bool keepsNull)
{
    if (keepsNull && text.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

using Metadata = QList<std::pair<QString, QString>>;

bool fillDatabase(Database &db, const QList<ImportRow> &rows, const QString &password, const Metadata &meta,
                  QString *error)
{
    auto fail = [&](const QString &what) {
        *error = QStringLiteral("%1: %2").arg(what, db.message());
        return false;
    };
    // The journal stays in memory while the file is built, so nothing but the
    // temporary file itself appears beside the target; the file keeps the
    // rollback-journal format (never WAL) so it can be opened read-only.
    if (!db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY")))
        return fail(QStringLiteral("cannot set up the new file"));
    if (!db.exec(QStringLiteral("BEGIN")))
        return fail(QStringLiteral("cannot start writing"));
    if (!db.exec(classdb::schemaSql()))
        return fail(QStringLiteral("cannot create the tables"));

    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "INSERT INTO B_C (b_c_ccod, b_c_cnam, b_c_clay, b_c_ctex, b_c_ctit, b_c_csta, "
                           "b_c_cclass, b_c_fcode, b_c_csort, b_c_ctable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("cannot prepare the class rows"));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(insert, sqlite3_finalize);
    for (const ImportRow &row : rows) {
        sqlite3_reset(insert);
        const bool bound = bindText(insert, 1, row.code) && bindText(insert, 2, row.name)
                           && sqlite3_bind_int(insert, 3, row.level) == SQLITE_OK
                           && bindNullable(insert, 4, row.notes, row.keepsNull)
                           && bindNullable(insert, 5, row.terms, row.keepsNull)
                           && sqlite3_bind_int(insert, 6, row.status) == SQLITE_OK && bindText(insert, 7, row.table)
                           && bindText(insert, 8, row.parentCode) && bindText(insert, 9, codeorder::sortKey(row.code))
                           && bindText(insert, 10, classdb::tableOf(row.table, row.parentCode));
        if (!bound || sqlite3_step(insert) != SQLITE_DONE)
            return fail(QStringLiteral("cannot write class '%1'").arg(row.code));
    }
    guard.reset();

    const classdb::Verifier verifier = classdb::makeVerifier(password);
    sqlite3_stmt *store = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO kel_verifier (salt, iterations, hash) VALUES (?, ?, ?)", -1,
                           &store, nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("cannot prepare the password verifier"));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> storeGuard(store, sqlite3_finalize);
    sqlite3_bind_blob(store, 1, verifier.salt.constData(), int(verifier.salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(store, 2, verifier.iterations);
    sqlite3_bind_blob(store, 3, verifier.hash.constData(), int(verifier.hash.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(store) != SQLITE_DONE)
        return fail(QStringLiteral("cannot write the password verifier"));
    storeGuard.reset();

    sqlite3_stmt *describe = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO kel_meta (key, value) VALUES (?, ?)", -1, &describe, nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("cannot prepare the metadata"));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> describeGuard(describe, sqlite3_finalize);
    for (const auto &[key, value] : meta) {
        sqlite3_reset(describe);
        if (!bindText(describe, 1, key) || !bindText(describe, 2, value) || sqlite3_step(describe) != SQLITE_DONE)
            return fail(QStringLiteral("cannot write the metadata '%1'").arg(key));
    }
    describeGuard.reset();

    if (!db.exec(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("cannot finish writing"));
    if (!db.exec(QStringLiteral("ANALYZE")))
        return fail(QStringLiteral("cannot analyze the new file"));
    if (!db.exec(QStringLiteral("PRAGMA journal_mode = DELETE")))
        return fail(QStringLiteral("cannot set the journal mode"));
    return true;
}

// The temporary file being written, as the signal handler needs it: its name
// and that of its journal in the system's spelling, set only between writes.
char g_tempPath[4096];
char g_tempJournal[sizeof g_tempPath + 16];
volatile sig_atomic_t g_haveTemp = 0;

void guardTempOnSignal(const QString &tempName)
{
    g_haveTemp = 0;
    if (tempName.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(tempName);
    const QByteArray journal = name + "-journal";
    if (journal.size() >= qsizetype(sizeof g_tempPath))
        return;
    memcpy(g_tempPath, name.constData(), size_t(name.size()) + 1);
    memcpy(g_tempJournal, journal.constData(), size_t(journal.size()) + 1);
    g_haveTemp = 1;
}

extern "C" void removeTempAndDie(int sig)
{
    if (g_haveTemp) {
        ::unlink(g_tempPath);
        ::unlink(g_tempJournal);
    }
    // Ends the process by the same signal, once this handler returns.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

#ifdef Q_OS_WIN
// Windows raises these two (Ctrl+C, and a termination request) and can hold none back.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM};

class SignalsHeld
{
public:
    SignalsHeld() {}  // NOLINT(modernize-use-equals-default): a scope guard that holds nothing here
    ~SignalsHeld() {} // NOLINT(modernize-use-equals-default)
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;
};
#else
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the signals back for a scope, so that the temporary file comes into
// being and goes together with what the handler knows of it.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int sig : kCleanupSignals)
            sigaddset(&held, sig);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous;
};
#endif

// Renames from over to in one step; false with why set when it cannot be done.
bool replaceFile(const QString &from, const QString &to, QString *why)
{
#ifdef Q_OS_WIN
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (::MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                      reinterpret_cast<const wchar_t *>(target.utf16()),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *why = qt_error_string(int(::GetLastError()));
    return false;
#else
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        *why = QString::fromLocal8Bit(ec.message());
    return !ec;
#endif
}

// Temporary files are named ".<target>.XXXXXX.tmp", with six letters or digits.
constexpr int kTempRandomLength = 6;

QString tempPattern(const QString &targetName)
{
    return QStringLiteral(".%1.%2.tmp").arg(targetName, QString(kTempRandomLength, QLatin1Char('X')));
}

bool isTempOf(const QString &name, const QString &targetName)
{
    const QString head = QLatin1Char('.') + targetName + QLatin1Char('.');
    const QLatin1String tail(".tmp");
    if (name.size() != head.size() + kTempRandomLength + tail.size() || !name.startsWith(head) || !name.endsWith(tail))
        return false;
    const QStringView random = QStringView(name).mid(head.size(), kTempRandomLength);
    return std::all_of(random.begin(), random.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// The importer marks each file it makes, from its first write on: the
// database header's application id (bytes 68 to 71) reads "KELi".
constexpr quint32 kImporterMark = 0x4B454C69;

bool carriesImporterMark(int fd)
{
    unsigned char header[72];
#ifdef Q_OS_WIN
    DWORD read = 0;
    OVERLAPPED at = {};
    if (!::ReadFile(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), header, sizeof header, &read, &at)
        || read != sizeof header)
        return false;
#else
    if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header))
        return false;
#endif
    static const char magic[] = "SQLite format 3";
    const quint32 id = quint32(header[68]) << 24 | quint32(header[69]) << 16 | quint32(header[70]) << 8 | header[71];
    return memcmp(header, magic, sizeof magic) == 0 && id == kImporterMark;
}

// An import holds its temporary file locked until the file has its name; a
// temporary file of the pattern that nobody holds, and that carries the
// importer's mark, was left by an import that was killed, and goes. Another
// file that happens to have such a name stays.
void removeStaleTemps(const QDir &dir, const QString &targetName)
{
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTempOf(name, targetName))
            continue;
#ifdef Q_OS_WIN
        // An import under way keeps its file open: opened here unshared, it
        // is nobody's. A link or anything but a file stays.
        const QString native = QDir::toNativeSeparators(dir.filePath(name));
        const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION about = {};
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
        if (fd < 0) {
            ::CloseHandle(file);
            continue;
        }
        const bool stale = ::GetFileInformationByHandle(file, &about)
                           && !(about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
                           && carriesImporterMark(fd);
        ::_close(fd);
        if (stale) {
            QFile::remove(dir.filePath(name));
            QFile::remove(dir.filePath(name) + QLatin1String("-journal"));
        }
#else
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && carriesImporterMark(fd)) {
            ::unlink(path.constData());
            ::unlink((path + "-journal").constData());
        }
        ::close(fd);
#endif
    }
}

// Only a missing target or a regular file that is not the input is written:
// a directory, a device, a pipe or a link stays as it is.
bool checkTarget(const QString &output, const QString &input, QString *error)
{
#ifdef Q_OS_WIN
    // Windows has neither FIFOs nor device nodes in folders, but names it keeps for devices.
    if (savefile::isWindowsDeviceName(QFileInfo(output).fileName())) {
        *error = QStringLiteral("'%1' is a name Windows keeps for a device").arg(output);
        return false;
    }
    const QFileInfo target(output);
    if (!target.exists() && !target.isSymLink())
        return true;
    if (target.isDir()) {
        *error = QStringLiteral("'%1' is a directory").arg(output);
        return false;
    }
    if (!target.isFile() || target.isSymLink() || target.isJunction()) {
        *error = QStringLiteral("'%1' is not a regular file; only a regular file is replaced").arg(output);
        return false;
    }
    if (!input.isEmpty()
        && QFileInfo(input).canonicalFilePath().compare(target.canonicalFilePath(), Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("'%1' is the input file").arg(output);
        return false;
    }
    return true;
#else
    struct stat target;
    if (::lstat(QFile::encodeName(output).constData(), &target) != 0)
        return true; // missing, or in a directory that is looked at next
    if (S_ISDIR(target.st_mode)) {
        *error = QStringLiteral("'%1' is a directory").arg(output);
        return false;
    }
    if (!S_ISREG(target.st_mode)) {
        *error = QStringLiteral("'%1' is not a regular file; only a regular file is replaced").arg(output);
        return false;
    }
    struct stat source;
    if (!input.isEmpty() && ::stat(QFile::encodeName(input).constData(), &source) == 0 && source.st_dev == target.st_dev
        && source.st_ino == target.st_ino) {
        *error = QStringLiteral("'%1' is the input file").arg(output);
        return false;
    }
    return true;
#endif
}

// Writes the rows to a temporary file beside the target and renames it over the
// target; on failure neither a temporary file nor a new target is left.
bool writeDatabase(const QList<ImportRow> &rows, const QString &output, const QString &input, const QString &password,
                   const Metadata &meta, QString *error)
{
    if (!checkTarget(output, input, error))
        return false;
    const QFileInfo target(output);
    const QDir dir = target.absoluteDir();
    if (!dir.exists()) {
        *error = QStringLiteral("directory '%1' does not exist").arg(dir.path());
        return false;
    }
    removeStaleTemps(dir, target.fileName());

    // Kept open, and locked, until the file has its name. It is closed only
    // after the engine has closed the file: closing another descriptor of the
    // same file would drop the engine's locks.
    auto temp = std::make_unique<QTemporaryFile>(dir.filePath(tempPattern(target.fileName())));
    temp->setAutoRemove(false);
    QString tempName;
    {
        const SignalsHeld held;
        if (!temp->open()) {
            *error = QStringLiteral("cannot create a file in '%1': %2").arg(dir.path(), temp->errorString());
            return false;
        }
        tempName = temp->fileName();
        guardTempOnSignal(tempName);
    }
#ifndef Q_OS_WIN // on Windows the open file itself keeps other imports off it
    ::flock(temp->handle(), LOCK_EX | LOCK_NB);
#endif
    auto removeTemp = [&] {
        const SignalsHeld held;
        QFile::remove(tempName);
        QFile::remove(tempName + QLatin1String("-journal"));
        guardTempOnSignal(QString());
    };

    {
        Database db;
        // Marked first, so that a temporary file left by a killed import is
        // known for one of the importer's own (the journal stays in memory).
        if (!db.open(tempName) || !db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"))
            || !db.exec(QStringLiteral("PRAGMA application_id = %1").arg(qint32(kImporterMark)))) {
            *error = QStringLiteral("cannot open '%1': %2").arg(tempName, db.message());
            removeTemp();
            return false;
        }
        if (!fillDatabase(db, rows, password, meta, error)) {
            removeTemp();
            return false;
        }
        if (!db.close()) {
            *error = QStringLiteral("cannot close the new file: %1").arg(db.message());
            removeTemp();
            return false;
        }
    }

    QFile::setPermissions(tempName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The target again, as it is now: what took its place while the rows were
    // written (a pipe, a folder, a link) is not replaced.
    if (!checkTarget(output, input, error)) {
        removeTemp();
        return false;
    }
#ifdef Q_OS_WIN
    // Windows renames no file held open without delete access, and a
    // QTemporaryFile lets go of its handle only when it goes.
    temp.reset();
#endif
    QString why;
    {
        const SignalsHeld held;
        if (replaceFile(tempName, target.absoluteFilePath(), &why))
            guardTempOnSignal(QString());
    }
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot replace '%1': %2").arg(output, why);
        removeTemp();
        return false;
    }
    return true;
}

void summarize(const QList<ImportRow> &rows, const QString &output, ImportResult *result)
{
    QHash<QString, int> codeCounts;
    for (const ImportRow &row : rows) {
        ++result->perLevel[row.level];
        if (row.status != 1)
            ++result->notInUse;
        ++codeCounts[row.code];
        if (isAuxiliaryTable(row.table))
            ++result->auxiliaryRows;
    }
    result->rows = int(rows.size());
    for (auto it = codeCounts.cbegin(); it != codeCounts.cend(); ++it) {
        if (it.value() > 1)
            ++result->duplicateCodes;
    }
    QStringList levels;
    for (auto it = result->perLevel.cbegin(); it != result->perLevel.cend(); ++it)
        levels << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    result->summary = QStringLiteral("%1 rows written to %2\n"
                                     "classes per level: %3\n"
                                     "classes not in use: %4\n"
                                     "codes occurring more than once: %5\n"
                                     "classes of the auxiliary tables: %6\n")
                          .arg(result->rows)
                          .arg(QDir::toNativeSeparators(output), levels.join(QLatin1String(", ")))
                          .arg(result->notInUse)
                          .arg(result->duplicateCodes)
                          .arg(result->auxiliaryRows);
}

// Where the classes of a file come from, as its metadata records it.
struct Provenance
{
    QString mainSource;
    QString mainLicence;
    QString auxiliarySource;
    bool auxiliaryPartial = false;
};

Metadata describe(const QList<ImportRow> &rows, const Provenance &from)
{
    int perTable[9] = {};
    for (const ImportRow &row : rows)
        ++perTable[isAuxiliaryTable(row.table) ? row.table[2].digitValue() : 0];
    auto text = [](const char *key) { return QString::fromLatin1(key); };
    Metadata meta = {
        {text(classdb::meta::kSchemaVersion), QString::number(classdb::kSchemaVersion)},
        {text(classdb::meta::kEdition), QStringLiteral("中国图书馆分类法（第四版）")},
        {text(classdb::meta::kMainSource), from.mainSource},
        {text(classdb::meta::kMainLicence), from.mainLicence},
        {text(classdb::meta::kAuxiliarySource), from.auxiliarySource},
        {text(classdb::meta::kAuxiliaryPartial), from.auxiliaryPartial ? QStringLiteral("yes") : QStringLiteral("no")},
        {text(classdb::meta::kRows), QString::number(rows.size())},
        {text(classdb::meta::kMainRows), QString::number(perTable[0])},
    };
    for (int table = 1; table <= 8; ++table)
        meta.append({text(classdb::meta::kTableRowsPrefix) + QString::number(table), QString::number(perTable[table])});
    meta.append({text(classdb::meta::kImportedAt), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    meta.append({text(classdb::meta::kImporterVersion), QStringLiteral(VELMORA_VERSION)});
    return meta;
}

ImportResult importRows(const QList<ImportRow> &rows, const QString &output, const QString &password,
                        const QString &input = QString(), const Provenance &from = {})
{
    ImportResult result;
    if (!writeDatabase(rows, output, input, password, describe(rows, from), &result.error))
        return result;
    summarize(rows, output, &result);
    result.ok = true;
    return result;
}

} // namespace

bool parseTsvText(const QString &tsvText, QList<ImportRow> *rows, QString *error, const ImportOptions &options,
                  QStringList *warnings)
{
    QList<TsvRow> parsed;
    if (!parseTsvLines(tsvText, &parsed, error) || !checkTsvTree(parsed, error, options.strict, warnings))
        return false;
    if (parsed.isEmpty()) {
        *error = QStringLiteral("the input holds no classes");
        return false;
    }
    rows->clear();
    rows->reserve(parsed.size());
    for (const TsvRow &r : parsed)
        rows->append(r.row);
    return true;
}

bool parseJsonText(const QByteArray &json, QList<ImportRow> *rows, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(parseError.offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
        *error = QStringLiteral("invalid JSON at offset %1 (line %2, column %3): %4")
                     .arg(parseError.offset)
                     .arg(line)
                     .arg(column)
                     .arg(parseError.errorString());
        return false;
    }
    if (!doc.isArray()) {
        *error = QStringLiteral("the JSON text must be a list of classes");
        return false;
    }
    if (doc.array().isEmpty()) {
        *error = QStringLiteral("the input holds no classes");
        return false;
    }
    rows->clear();
    QStringList path;
    QHash<QString, FirstSpelling> caseOf;
    return readJsonNodes(doc.array(), 1, QString(), path, caseOf, rows, error);
}

// The rows kept although their level does not follow their parent's.
static ImportResult withLevelWarnings(ImportResult result, const QStringList &warnings)
{
    result.warnings = warnings;
    result.levelAnomalies = int(warnings.size());
    if (result.ok)
        result.summary +=
            QStringLiteral("rows whose level does not follow their parent's: %1\n").arg(result.levelAnomalies);
    return result;
}

ImportResult importTsvText(const QString &tsvText, const QString &output, const QString &password,
                           const ImportOptions &options)
{
    QList<ImportRow> rows;
    ImportResult result;
    QStringList warnings;
    if (!parseTsvText(tsvText, &rows, &result.error, options, &warnings))
        return result;
    return withLevelWarnings(importRows(rows, output, password), warnings);
}

ImportResult importJsonText(const QByteArray &json, const QString &output, const QString &password)
{
    QList<ImportRow> rows;
    ImportResult result;
    if (!parseJsonText(json, &rows, &result.error))
        return result;
    return importRows(rows, output, password);
}

namespace {

const QString kPartialMark = QStringLiteral("# auxiliary tables: partial");

// Reads one source file into rows; *partial tells whether its header marks its
// auxiliary tables as a partial selection. Faults name the file.
bool readSourceFile(const QString &input, QList<ImportRow> *rows, bool *partial, QString *error,
                    const ImportOptions &options, QStringList *warnings)
{
    *partial = false;
    QFile file(input);
    if (!QFileInfo(input).isFile()) {
        *error = QFileInfo::exists(input) ? QStringLiteral("'%1' is not a file").arg(input)
                                          : QStringLiteral("cannot find '%1'").arg(input);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read '%1': %2").arg(input, file.errorString());
        return false;
    }
    if (file.size() > options.maxInputBytes) {
        *error = QStringLiteral("'%1' holds %2 bytes, more than the %3 an input may hold")
                     .arg(input)
                     .arg(file.size())
                     .arg(options.maxInputBytes);
        return false;
    }
    // No more than was measured: a file that grows meanwhile is read no further.
    QByteArray data = file.read(file.size());
    if (file.error() != QFile::NoError) {
        *error = QStringLiteral("cannot read '%1': %2").arg(input, file.errorString());
        return false;
    }

    const QString shownInput = QDir::toNativeSeparators(input);
    // The old program's file is known by its content: it is called kel.dat.
    if (accessfile::isAccessFile(data)) {
        QList<accessfile::Row> read;
        const accessfile::ReadOptions how{options.accessPassword, options.progress};
        if (!accessfile::readClasses(data, how, &read, error)) {
            *error = QStringLiteral("%1: %2").arg(shownInput, *error);
            return false;
        }
        data = QByteArray();
        QStringList kept;
        if (!parseAccessRows(read, rows, error, options, &kept)) {
            *error = QStringLiteral("%1: %2").arg(shownInput, *error);
            return false;
        }
        for (const QString &w : std::as_const(kept))
            warnings->append(QStringLiteral("%1: %2").arg(shownInput, w));
        return true;
    }
    if (input.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        if (!parseJsonText(data, rows, error)) {
            *error = QStringLiteral("%1: %2").arg(shownInput, *error);
            return false;
        }
        return true;
    }

    // Text must be UTF-8 throughout; name the first line that is not.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (!decoder.hasError())
        data = QByteArray(); // the text is all that is read from here on
    if (decoder.hasError()) {
        *error = QStringLiteral("%1: not UTF-8 text").arg(shownInput);
        const QList<QByteArray> lines = data.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QStringDecoder lineDecoder(QStringDecoder::Utf8);
            (void)QString(lineDecoder.decode(lines[i]));
            if (lineDecoder.hasError()) {
                *error =
                    QStringLiteral("%1: %2").arg(shownInput, lineError(int(i + 1), QStringLiteral("not UTF-8 text")));
                break;
            }
        }
        return false;
    }
    QStringList kept;
    if (!parseTsvText(text, rows, error, options, &kept)) {
        *error = QStringLiteral("%1: %2").arg(shownInput, *error);
        return false;
    }
    for (const QString &w : std::as_const(kept))
        warnings->append(QStringLiteral("%1: %2").arg(shownInput, w));
    for (QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            continue;
        if (line.trimmed().compare(kPartialMark, Qt::CaseInsensitive) == 0) {
            *partial = true;
            break;
        }
    }
    return true;
}

} // namespace

ImportResult importFile(const QString &input, const QString &output, const QString &password,
                        const ImportOptions &options)
{
    return importFiles(input, {}, output, password, options);
}

ImportResult importFiles(const QString &input, const QStringList &auxiliaryInputs, const QString &output,
                         const QString &password, const ImportOptions &options)
{
    QStringList warnings;
    // Faults of the input name the input; faults of writing name the output.
    ImportResult result;
    // A target that will be refused is named before any input is read.
    for (const QString &source : QStringList{input} + auxiliaryInputs)
        if (!checkTarget(output, source, &result.error))
            return result;
    QList<ImportRow> rows;
    bool partial = false;
    if (!readSourceFile(input, &rows, &partial, &result.error, options, &warnings))
        return result;
    bool anyPartial = partial && std::any_of(rows.cbegin(), rows.cend(), [](const ImportRow &row) {
                          return isAuxiliaryTable(row.table);
                      });
    for (const QString &auxInput : auxiliaryInputs) {
        QList<ImportRow> more;
        if (!readSourceFile(auxInput, &more, &partial, &result.error, options, &warnings))
            return result;
        const qsizetype before = rows.size();
        for (const ImportRow &row : std::as_const(more)) {
            if (isAuxiliaryTable(row.table))
                rows.append(row);
        }
        if (rows.size() == before) {
            result.error = QStringLiteral("%1: no classes of the auxiliary tables ff1 to ff8")
                               .arg(QDir::toNativeSeparators(auxInput));
            return result;
        }
        anyPartial = anyPartial || partial;
    }
    Provenance from;
    from.mainSource = options.mainSource.isEmpty() ? QFileInfo(input).fileName() : options.mainSource;
    from.mainLicence = options.mainLicence;
    QStringList auxiliaryNames;
    for (const QString &auxInput : auxiliaryInputs)
        auxiliaryNames << QFileInfo(auxInput).fileName();
    if (auxiliaryNames.isEmpty()
        && std::any_of(rows.cbegin(), rows.cend(), [](const ImportRow &row) { return isAuxiliaryTable(row.table); }))
        auxiliaryNames << QFileInfo(input).fileName();
    from.auxiliarySource = auxiliaryNames.join(QLatin1String(", "));
    from.auxiliaryPartial = anyPartial;
    result = withLevelWarnings(importRows(rows, output, password, input, from), warnings);
    if (result.ok && anyPartial) {
        result.auxiliaryPartial = true;
        result.summary += QStringLiteral("the auxiliary tables are our own partial selection, "
                                         "not the complete tables\n");
    }
    return result;
}

void removeTempFileOnSignals()
{
#ifdef Q_OS_WIN
    for (const int sig : kCleanupSignals)
        std::signal(sig, removeTempAndDie);
#else
    struct sigaction action = {};
    action.sa_handler = removeTempAndDie;
    sigemptyset(&action.sa_mask);
    for (const int sig : kCleanupSignals)
        sigaddset(&action.sa_mask, sig);
    for (const int sig : kCleanupSignals)
        sigaction(sig, &action, nullptr);
#endif
}

} // namespace velmora
