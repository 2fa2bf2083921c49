#include "clc/classnodes.h"

#include "controls/imagelist.h"
#include "controls/numeric.h"
#include "controls/treeview.h"

namespace clc {

AddedNode addClassNode(TreeView *tree, TreeNode *parent, const ClassNode &cls)
{
    AddedNode added;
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
    added.node->setTag(cls.level);
    added.node->setImage(NodeScheme::levelIconKey(cls.level), &added.imageError);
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
