#pragma once

#include "clc/nodescheme.h"

#include <QString>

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

// The class tree's pictures under the keys above: "ico1".."ico15", "root0",
// "root00", "root1", "root11", "lt".
ImageList classTreeImages();

} // namespace clc
