#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QProgressBar;

namespace velmora {

class TreeView;
class ClassTreeModel;
class ClassIndex;
class ClassStore;

// Opens the class tree down to a class code along its stored parent codes,
// loading each level on the way.
// It lives as long as the tree it works on.
class ClassLocator : public QObject
{
public:
    struct Hooks
    {
        std::function<void()> resetGrid;   // clear the class grid and set its header layout
        std::function<void()> clickAction; // the tree click action on the selected node
    };
    // The walk reads store, which outlives the locator.
    ClassLocator(const ClassStore &store, TreeView *tree, ClassTreeModel *model, QProgressBar *progress, Hooks hooks);

    // Locates a class by its code as shown or typed. table names the
    // auxiliary table ("ff1".."ff8") of a class shown as one of its rows; for
    // a typed code ("" table) the main table comes first, then a bracketed
    // ("[B028]") or braced class with the code inside, then the auxiliary
    // tables in their order.
    void locate(const QString &txtSearch, const QString &table = {});
    // What one step down the tree came to.
    enum class Step {
        Found,        // the target is selected
        OnTheWay,     // an ancestor of the target is selected
        NoSubclasses, // the selected node has no subclass
        NotAmongThem, // no subclass is the next class
        Failed,       // a node was selected, but a step failed; the user has been told
    };
    // One step down: loads the selected node's subclasses as the drill-down
    // does (ClassTreeModel::loadChildren) and selects the one whose key is
    // `next` (the target, or the next class on the way to it).
    Step locateNextLevel(int level, const QString &next, const QString &target);
    void finishWalk(bool gap);

    // True when the first character of text takes two bytes in the GBK code page.
    static bool startsDoubleByte(const QString &text);
    // The main-class letter a code starts with, upper-cased (inside the
    // brackets or braces of an alternate or withdrawn class); '\0' when the
    // code cannot be located (not a Latin letter, or L, M, W or Y).
    static QChar mainClassLetter(const QString &code);

    // Whether the file holds a main-table class with exactly this code (a
    // code that begins with a main class's letter); asked of the file, not
    // of the class index.
    bool isMainTableCode(const QString &code) const;
    // Whether the file holds a class with exactly this code, in any table.
    bool isCodeInFile(const QString &code) const;

private:
    // The walk down the main table, from the main class of the code's letter.
    void locateInMainTable(const QString &txtSearch);
    // Before the class index is at hand: the walk to the class from the file,
    // where the index would go, or the message it would give; false (nothing
    // done) for a table that is not an auxiliary table's key.
    bool locateFromFile(const QString &txtSearch, const QString &table);
    // The walk down an auxiliary table to a class the index holds (row).
    void locateInTable(const ClassIndex &index, int row);
    // The same to the class of code in table tableKey read from the file;
    // false when the table has no such class.
    bool locateInTableFromFile(const QString &tableKey, const QString &code);
    // The walk down a table along the codes from its first level (whole:
    // the first is a class of the first level).
    void locateInTable(const QString &tableKey, const QStringList &chain, bool whole);

    TreeView *m_tree;
    const ClassStore &m_store;
    ClassTreeModel *m_model;
    QProgressBar *m_progress;
    Hooks m_hooks;
};

} // namespace velmora
