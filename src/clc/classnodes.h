#pragma once

#include "clc/classstore.h"
#include "clc/nodescheme.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

class ImageList;
class TreeNode;
class TreeView;

namespace clc {

// One class as the tree shows it.
struct ClassNode
{
    QString key;  // the code; for an auxiliary class the table key and the code
    QString code;
    QString name;
    int level = 0;
};

struct AddedNode
{
    TreeNode *node = nullptr;
    QString error;      // why the tree refused the node ("" when it was skipped)
    QString imageError; // the node was added, but the level has no icon of its own
};

// The one way a class node enters the tree: the last child of parent, with the
// text "code name", the level's icon (deeper levels show the deepest one) and
// the level as its tag. A key that reads as a number is skipped: no node, no error.
AddedNode addClassNode(TreeView *tree, TreeNode *parent, const ClassNode &cls);

// A class node's subclasses, loaded the one way the drill-down and the locate
// walk both use, so that a branch looks the same whichever way it was opened.
//
// The guard list: keys of nodes beside `node` that extend its key (classes
// standing next to it that belong below it). It starts as ("nosame") when
// there is none.
QStringList guardKeys(const TreeView *tree, const TreeNode *node);
bool hasGuardKeys(const QStringList &guard);

struct AddedChildren
{
    TreeNode *last = nullptr; // the node added last, if any
    QString failure;          // the last step that failed: a refused key, a level without an icon
};

// The level of a class's subclasses: one below it. The top level number has no
// level below it, so its subclasses share it (beyond the icon list, like every
// level above 15).
inline int childLevel(int level)
{
    return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

// Adds one node below parent per subclass row (ClassStore::children),
// in row order, at newLevel. A row extending a guard key is left out; without
// guard keys, a class of an auxiliary table is keyed by its table key and code.
// progress is told of every row handled (row number from 1, row count).
AddedChildren addChildNodes(TreeView *tree, TreeNode *parent, const ClassRows &rows, int newLevel,
                            const QStringList &guard, const std::function<void(int, int)> &progress = {});

// The class tree's pictures under the keys above: "ico1".."ico15", "root0",
// "root00", "root1", "root11", "lt".
ImageList classTreeImages();

} // namespace clc
