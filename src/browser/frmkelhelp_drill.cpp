// Tree drill-down: loading a class's subclasses below its node.
#include "browser/frmkelhelp.h"

#include "clc/classnodes.h"
#include "clc/classstore.h"
#include "clc/log.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"

#include <QStringList>

void frmKELHelp::TreeView1_DblClick()
{
    if (TreeView1->Count() < 1)
        return;
    TreeNode *node = TreeView1->SelectedItem();
    // A node with children opens or closes by itself.
    if (node && node->Children() == 0)
        LoadChildNodes();
}

void frmKELHelp::TreeView1_KeyUp(int keyCode, Qt::KeyboardModifiers)
{
    if (TreeView1->Count() < 1 || !TreeView1->SelectedItem())
        return;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        LoadChildNodes();
}

// Skip style: a failing step is passed over; only a class the lookup cannot find
// is reported.
void frmKELHelp::LoadChildNodes()
{
    BusyGuard busy;

    TreeNode *selected = TreeView1->SelectedItem();
    if (!selected || selected->Key().isEmpty())
        return;

    const QString K = selected->Key();
    const QStringList guard = clc::guardKeys(TreeView1, selected);

    // Auxiliary class keys carry their table key in front of the code.
    const QString code = K.left(2) != QLatin1String("ff") ? K : K.trimmed().mid(3);
    const clc::ClassStore store;
    const clc::ClassStore::Batch oneLook;
    clc::ClassRows lookup;
    try {
        lookup = store.lookup(code);
    } catch (const clc::StoreError &e) {
        qCDebug(clc::lcSkipped) << "drill-down lookup of" << code << "failed:" << e.description();
    }
    if (lookup.isEmpty()) {
        BusyPointer::clear();
        MessageBox::information(QStringLiteral("没有找到该分类的信息！"), Captions::kOperation);
        return;
    }
    const int newLevel = clc::childLevel(lookup.first().level);

    if (selected->Children() > 0)
        return;

    clc::ClassRows children;
    try {
        children = store.children(K);
    } catch (const clc::StoreError &e) {
        qCDebug(clc::lcSkipped) << "subclasses of" << K << "not read:" << e.description();
        return;
    }
    if (children.isEmpty())
        return;

    // The new level reaches the view in one piece. Rows the tree refuses (a
    // key already in it, one that reads as a number) are left out silently;
    // levels above the image list's last level icon keep the deepest icon.
    const TreeView::Update treeUpdate(TreeView1);
    const clc::AddedChildren added = clc::addChildNodes(TreeView1, selected, children, newLevel, guard);
    if (!added.failure.isEmpty())
        qCDebug(clc::lcSkipped) << "subclass of" << K << "left out or shown without its icon:" << added.failure;
    TreeNode *lastAdded = added.last;

    if (lastAdded)
        lastAdded->EnsureVisible();
}
