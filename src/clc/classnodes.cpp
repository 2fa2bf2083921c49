/*
 * Creates class nodes in a tree view, with their key, text, level tag and level icon.
 * addChildNodes sends each subclass row through addClassNode. Before the rows are loaded,
 * guardKeys collects the keys of nearby nodes that extend the parent's key, and addChildNodes
 * skips any row whose code extends one of them. classTreeImages holds the pictures that the level
 * icon keys name.
 */
#include "clc/classnodes.h"

#include "controls/imagelist.h"
#include "controls/numeric.h"
#include "controls/treeview.h"

namespace clc {

AddedNode addClassNode(TreeView *tree, TreeNode *parent, const ClassNode &cls)
{
    AddedNode added;
    // This check comes before the parent check, so a numeric key returns no node and no error even
    // when nothing is selected.
    if (kel::isNumericText(cls.key))
        return added;
    if (!parent) {
        added.error = QStringLiteral("没有选中的节点。");
        return added;
    }
    added.node = tree->Add(parent, TreeView::tvwChild, cls.key, NodeScheme::classNodeText(cls.code, cls.name),
                           NodeScheme::levelIconPosition(cls.level), &added.error);
    if (!added.node)
        return added;
    // guardKeys reads this tag back through tagValue to decide which nodes to scan.
    added.node->setTag(cls.level);
    // If the image fails, the node stays in the tree and only imageError is set.
    added.node->setImage(NodeScheme::levelIconKey(cls.level), &added.imageError);
    return added;
}

namespace {

const QString kNoSame = QStringLiteral("nosame");

bool extendsGuardKey(const QString &code, const QStringList &guard)
{
    // The code must be strictly longer than the guard key: with guard "TP3", "TP31" is skipped but
    // "TP3" itself is not.
    for (const QString &g : guard)
        if (code.size() > g.size() && code.startsWith(g))
            return true;
    return false;
}

} // namespace

QStringList guardKeys(const TreeView *tree, const TreeNode *node)
{
    const QString K = node->Key();
    QList<const TreeNode *> scanned;
    if (node->tagValue() > 1) {
        // The node and its siblings, which a level load adds in one go.
        if (const TreeNode *parent = node->Parent(); parent && parent->Child()) {
            const int c = parent->Children();
            // Siblings are taken to sit at consecutive 1-based indexes, so a first child at index
            // 7 with 3 children scans nodes 7, 8 and 9.
            const int s = parent->Child()->Index();
            for (int i = s; i <= s + c - 1; ++i)
                scanned.append(tree->Nodes(i));
        }
    } else {
        // Level-1 nodes are counted across the whole tree but read from the first c indexes.
        int c = 0;
        for (int i = 1; i <= tree->Count(); ++i)
            if (tree->Nodes(i)->tagValue() == 1)
                ++c;
        for (int i = 1; i <= c; ++i)
            scanned.append(tree->Nodes(i));
    }

    QStringList guard{kNoSame};
    for (const TreeNode *n : scanned) {
        if (!n)
            continue;
        const QString key = n->Key();
        if (key.size() > K.size() && key.startsWith(K)) {
            // The first match replaces the placeholder, so "nosame" never sits beside real keys.
            if (guard.first() == kNoSame)
                guard.first() = key;
            else
                guard.append(key);
        }
    }
    return guard;
}

bool hasGuardKeys(const QStringList &guard) { return !guard.isEmpty() && guard.first() != kNoSame; }

AddedChildren addChildNodes(TreeView *tree, TreeNode *parent, const ClassRows &rows, int newLevel,
                            const QStringList &guard, const std::function<void(int, int)> &progress)
{
    AddedChildren added;
    const bool guarded = hasGuardKeys(guard);
    const int count = int(rows.size());
    for (int i = 1; i <= count; ++i) {
        const ClassRow &row = rows[i - 1];
        QString key = row.code;
        bool skip = false;
        if (!guarded) {
            // A class of an auxiliary table keeps its table key in front of
            // the code, as the table's first level does, so that the same
            // code can stand in several tables and its own subclasses can be found.
            if (row.parentCode.startsWith(QLatin1String("ff")))
                key = row.parentCode.left(3) + row.code;
        } else {
            skip = extendsGuardKey(row.code, guard);
        }
        if (!skip) {
            const AddedNode node = addClassNode(tree, parent, {key, row.code, row.name, newLevel});
            // A refused or skipped row leaves last pointing at the node added before it.
            if (node.node)
                added.last = node.node;
            // Each failing row overwrites failure, so the last one wins; a tree refusal is
            // reported ahead of that row's image error.
            if (!node.error.isEmpty())
                added.failure = node.error;
            else if (!node.imageError.isEmpty())
                added.failure = node.imageError;
        }
        // Skipped rows are reported too, so i always reaches count.
        if (progress)
            progress(i, count);
    }
    return added;
}

ImageList classTreeImages()
{
    // Drawn once; QIcon copies share their pixmaps.
    static const ImageList images = [] {
        ImageList list;
        for (int level = 1; level <= NodeScheme::kLevelIcons; ++level)
            list.add(NodeScheme::levelIconKey(level), TreeIcons::levelTag(level));
        list.add(NodeScheme::kClosedIcon, TreeIcons::closedBook());
        list.add(NodeScheme::kOpenIcon, TreeIcons::openBook());
        list.add(NodeScheme::kCardsIcon, TreeIcons::cards());
        list.add(NodeScheme::kCardsOpenIcon, TreeIcons::cardsOpen());
        list.add(NodeScheme::kLeafIcon, TreeIcons::leaf());
        return list;
    }();
    return images;
}

} // namespace clc
