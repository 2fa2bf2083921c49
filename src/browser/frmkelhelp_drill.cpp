// Tree drill-down: loading a class's subclasses below its node.
#include "browser/frmkelhelp.h"

#include "clc/classnodes.h"
#include "clc/queries.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"
#include "data/adoclass.h"
#include "data/apppaths.h"
#include "data/dberror.h"
#include "data/log.h"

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

    kel::ConnectionPtr probe;
    try {
        probe = kel::openProbeConnection(strConn, 600);
    } catch (const kel::DbError &e) {
        // The lookup below reports an unusable file.
        qCDebug(lcSkipped) << "drill-down probe connection not opened:" << e.description();
    }

    // Auxiliary class keys carry their table key in front of the code.
    const QString code = K.left(2) != QLatin1String("ff") ? K : K.trimmed().mid(3);
    adoClass ado;
    const kel::RecordsetPtr lookup = ado.GetRecordset(clc::classLookupSql(code));
    if (!lookup || lookup->RecordCount() == 0) {
        BusyPointer::clear();
        MessageBox::information(QStringLiteral("没有找到该分类的信息！"), Captions::kOperation);
        return;
    }

    int newLevel = 0;
    try {
        lookup->MoveFirst();
        const QVariant level = lookup->Fields(QStringLiteral("b_c_clay"));
        bool ok = false;
        const int stored = level.toString().trimmed().toInt(&ok);
        if (ok)
            newLevel = clc::childLevel(stored);
    } catch (const kel::DbError &e) {
        qCDebug(lcSkipped) << "level of" << code << "not read, subclasses shown at level 0:" << e.description();
    }

    if (selected->Children() > 0)
        return;

    const kel::RecordsetPtr children = ado.GetRecordset(clc::childClassesSql(K));
    if (!children) {
        qCDebug(lcSkipped) << "subclasses of" << K << "not read:" << ado.lastError();
        return;
    }
    if (children->RecordCount() == 0)
        return;

    // The new level reaches the view in one piece. Rows the tree refuses (a
    // key already in it, one that reads as a number) are left out silently;
    // levels above the image list's last level icon keep the deepest icon.
    const TreeView::Update treeUpdate(TreeView1);
    const clc::AddedChildren added = clc::addChildNodes(TreeView1, selected, *children, newLevel, guard);
    if (!added.failure.isEmpty())
        qCDebug(lcSkipped) << "subclass of" << K << "left out or shown without its icon:" << added.failure;
    TreeNode *lastAdded = added.last;

    if (lastAdded)
        lastAdded->EnsureVisible();
}
