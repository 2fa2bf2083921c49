#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QProgressBar;
class TreeNode;
class TreeView;
namespace kel { class Connection; }

// Opens the class tree down to a class code, loading each level on the way.
// It lives as long as the tree it works on.
class ClassLocator : public QObject
{
public:
    struct Hooks
    {
        std::function<void()> resetGrid;   // clear the class grid and set its header layout
        std::function<void()> clickAction; // the tree click action on the selected node
    };
    ClassLocator(TreeView *tree, QProgressBar *progress, Hooks hooks);

    void Search(const QString &txtSearch);
    // One level step: "findNode", "yesNodes", "noNodes", "" or "error".
    QString LocateNextLevel(kel::Connection &connection, int level, const QString &prefix,
                            const QString &target);

    // True when the first character of text takes two bytes in the GBK code page.
    static bool startsDoubleByte(const QString &text);
    // The main-class letter a code starts with, upper-cased; '\0' when the code
    // cannot be located (not a Latin letter, or L, M, W or Y).
    static QChar mainClassLetter(const QString &code);

private:
    TreeView *m_tree;
    QProgressBar *m_progress;
    Hooks m_hooks;
};
