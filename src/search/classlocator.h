#pragma once

#include <QString>

#include <functional>

class QProgressBar;
class TreeView;
namespace kel { class Connection; }

// Opens the class tree down to a class code, loading each level on the way.
class ClassLocator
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

private:
    TreeView *m_tree;
    QProgressBar *m_progress;
    Hooks m_hooks;
};
