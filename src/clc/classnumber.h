#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class ClassIndex;

// An entry of an auxiliary table that a part of a number names; or, where a
// class's note says to divide it as another class ("仿 I2 分"), a subclass of
// that class.
struct NumberEntry
{
    int row = -1;  // in the class index
    int table = 0; // 1 to 8; 0 for a main-table class imitated
};

// What a class's notes say about how it is divided: the auxiliary tables its
// further digits come from ("依中国地区表分") and the class whose subclasses
// it imitates ("仿I2分").
struct Instruction
{
    int row = -1;      // the class whose note it is
    QString words;     // the note's words that say so
    QList<int> tables; // 1 to 8
    int imitated = -1; // the class imitated
    bool decides() const { return !tables.isEmpty() || imitated >= 0; }
};

// One way to read a part: the entries it names one after another (a region
// of China goes on from 2 中国 of table 二 into table 三), and the digits
// that no entry names.
struct NumberReading
{
    QList<NumberEntry> entries;
    QString rest;
};

// A part of a number as it is written.
struct NumberPart
{
    enum class Kind {
        Class,          // a main-table class, brackets as they stand
        Auxiliary,      // a mark of an auxiliary table with its digits: -43, (712), =5, "17", <1>
        Colon,          // ":" between two classes that are related
        Plus,           // "+": a union of classes
        Separator,      // "；" (or ";"): another number follows
        Recommendation, // "a" after a class
        Letters,        // letters after a class's digits: an extension by letters
        Range,          // digits after a class without a mark, within a range class's span
        Unlisted,       // digits after a class without a mark that make a code the data does not hold
        Unknown,        // not understood
    };
    Kind kind = Kind::Unknown;
    QString text; // as written, folded
    // Class: the class; Letters: the class they extend; Range: the range
    // class; Unlisted: the class the digits follow.
    int row = -1;
    // Auxiliary: each reading, one per table it may come from. Range and
    // Unlisted: the entries that the digits (after the range's common
    // beginning) name, as candidates only: of the tables the class's note
    // names, or of tables 二 to 五 where no note decides.
    QList<NumberReading> readings;
    // Range and Unlisted: the note that decided where the candidates come from.
    Instruction instruction;
    // Unlisted: the code written, class and digits ("TP311.12").
    QString code;
};

struct NumberAnalysis
{
    // The number as written, folded (classnumber::folded), with the separator
    // "；" and the mark "a" as the tables write them.
    QString number;
    QList<NumberPart> parts;
    // The characters at the end not read: a text of more parts than any
    // number has is read as far as a limit.
    qsizetype unread = 0;
    // The main-table class a locate opens: the first class of the first
    // number (the range class whose span holds digits that follow it), when
    // what follows it is understood or the class lies below the second
    // level; -1 otherwise.
    int located = -1;
    bool understood() const;
};

// Numbers as cataloguers write them: a main-table class, followed by marks of
// the auxiliary tables, joined to other classes by ":" and "+", several of
// them separated by "；".
namespace classnumber {

// The text as the search box takes codes: full-width letters, digits and
// signs half width, letters in capitals; blanks and the quotes “ ” of a
// Chinese keyboard folded too (blanks go, the quotes become ").
QString folded(const QString &typed);

// Reads a number into its parts, the text folded first. Each main-table class
// is the class with the longest code the number begins with there, unless a
// shorter one explains more of what follows (O1-62 is O1 with -62, not O1-6
// with a 2 left over).
NumberAnalysis analyse(const ClassIndex &index, const QString &typed);

// The title of a table as the tree names it: "主表" for 0, "一、总论复分表"
// and so on for 1 to 8.
QString tableTitle(int table);

// The analysis as lines for the notes pane: a head line, then a line per
// part (code, name and table), further readings and candidates on lines of
// their own, candidates marked "候选".
QStringList describe(const ClassIndex &index, const NumberAnalysis &analysis);

// A number continued by an entry of an auxiliary table: the whole number
// ("TP312-43") and what the added entry means ("教材、课本 — 一、总论复分表").
struct Continuation
{
    QString number;
    QString meaning;
};
// The continuations of a number being typed whose last part is a mark of an
// auxiliary table with the beginning of its digits ("TP312-4", "F299.27(71"):
// the entries that begin so, shorter codes first, at most max.
QList<Continuation> continuations(const ClassIndex &index, const QString &typed, int max);

// The number a main-table class gets with an entry of an auxiliary table,
// written with the table's mark: -43, (712), (265) for 65 of table 三, =5,
// "1", <1>.
QString withEntry(const QString &classCode, int table, const QString &entryCode);

// A code with digits added without a mark, written as the classification
// writes its codes: a dot after every third digit ("F127" and "51" give
// "F127.51", "TP31" and "12" "TP311.2"). Empty unless the code is letters
// followed by digits.
QString extended(QStringView classCode, QStringView digits);

// The code a range class's span gives the digits that follow its common
// beginning ("C832.1/.7" and "65" give "C832.65"), the dot rule kept; empty
// when the code falls outside the span or the range is not of letters and
// digits.
QString inRange(const ClassIndex &index, int rangeRow, QStringView digits);

// What the notes of a class say about dividing it (nothing decides when
// they say nothing).
Instruction instruction(const ClassIndex &index, int row);

// The ways a number may go on with an entry of an auxiliary table: the
// entry's digits straight after the class's (the dot rule kept), and the
// entry with its table's mark. Only what the notation allows: a range class
// takes digits within its span and no mark; a class whose note names the
// table takes the digits alone, one whose note names other tables the mark
// alone; where no note decides, both, for the cataloguer to choose. A number
// already built (classRow -1) goes on with marks only. told: the class's
// instruction (classnumber::instruction), read once by the caller for all
// the entries it asks about.
struct Forms
{
    QString direct;
    QString marked;
};
Forms formsWithEntry(const ClassIndex &index, int classRow, const Instruction &told, const QString &number, int table,
                     int entryRow);

} // namespace classnumber

} // namespace velmora
