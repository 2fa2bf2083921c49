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

namespace {

const QString kNoSame = QStringLiteral("nosame");

// The keys of the scanned nodes that extend K: classes that already stand beside
// the selected node and belong below it.
QStringList collectGuardKeys(const TreeView *tree, const TreeNode *selected, const QString &K)
{
    QList<const TreeNode *> scanned;
    if (selected->tagValue() > 1) {
        // The selected node and its siblings, which a level load adds in one go.
        if (const TreeNode *parent = selected->Parent(); parent && parent->Child()) {
            const int c = parent->Children();
            const int s = parent->Child()->Index();
            for (int i = s; i <= s + c - 1; ++i)
                scanned.append(tree->Nodes(i));
        }
    } else {
        int c = 0;
        for (int i = 1; i <= tree->Count(); ++i)
            if (tree->Nodes(i)->tagValue() == 1)
                ++c;
        for (int i = 1; i <= c; ++i)
            scanned.append(tree->Nodes(i));
    }

    QStringList guard{kNoSame};
    for (const TreeNode *node : scanned) {
        if (!node)
            continue;
        const QString key = node->Key();
        if (key.size() > K.size() && key.startsWith(K)) {
            if (guard.first() == kNoSame)
                guard.first() = key;
            else
                guard.append(key);
        }
    }
    return guard;
}

bool extendsGuardKey(const QString &code, const QStringList &guard)
{
    for (const QString &g : guard)
        if (code.size() > g.size() && code.startsWith(g))
            return true;
    return false;
}

} // namespace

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
    const QStringList guard = collectGuardKeys(TreeView1, selected, K);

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
            newLevel = stored + 1;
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

    const bool noGuard = guard.first() == kNoSame;
    // The new level reaches the view in one piece.
    const TreeView::Update treeUpdate(TreeView1);
    TreeNode *lastAdded = nullptr;
    children->MoveFirst();
    for (; !children->isEOF(); children->MoveNext()) {
        QString rowCode, name, parentCode;
        try {
            rowCode = children->text(QStringLiteral("b_c_ccod"));
            name = children->text(QStringLiteral("b_c_cnam"));
            parentCode = children->text(QStringLiteral("b_c_fcode"));
        } catch (const kel::DbError &e) {
            qCDebug(lcSkipped) << "subclass row of" << K << "skipped:" << e.description();
            continue;
        }

        QString key = rowCode;
        if (noGuard) {
            // A class of an auxiliary table keeps its table key in front of the
            // code, as the table's first level does, so that the same code can
            // stand in several tables and its own subclasses can be found.
            if (parentCode.startsWith(QLatin1String("ff")))
                key = parentCode.left(3) + rowCode;
        } else if (extendsGuardKey(rowCode, guard)) {
            continue;
        }

        // Refused for a key already in the tree, or one that reads as a number.
        // Levels above the image list's last level icon keep the deepest icon.
        TreeNode *node = clc::addClassNode(TreeView1, selected, {key, rowCode, name, newLevel}).node;
        if (!node)
            continue;
        lastAdded = node;
    }

    if (lastAdded)
        lastAdded->EnsureVisible();
}
