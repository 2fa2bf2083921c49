// Tree drill-down: loading a class's subclasses below its node.
#include "browser/browserwindow.h"

#include "base/log.h"
#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"

#include <optional>
#include <utility>

namespace velmora {

void BrowserWindow::expandSelectedClass()
{
    const QModelIndex node = m_classTreeView->selectedIndex();
    // The click of this double-click may have said what is wrong already.
    const bool clickTold = std::exchange(m_familyTold, false);
    // A node with children opens or closes by itself.
    if (node.isValid() && m_classTree->rowCount(node) == 0)
        loadSubclasses(clickTold);
}

void BrowserWindow::handleTreeKey(int keyCode, Qt::KeyboardModifiers)
{
    m_familyTold = false;
    if (!m_classTreeView->selectedIndex().isValid())
        return;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        loadSubclasses();
}

// Skip style: a failing step is passed over; only a class the lookup cannot find
// is reported (the roots and the tables are no class), or a file that another
// program is changing, in its own words.
void BrowserWindow::loadSubclasses(bool clickTold)
{
    BusyGuard busy;

    const QModelIndex selected = m_classTreeView->selectedIndex();
    if (!selected.isValid())
        return;
    const ClassTreeModel::ClassEntry cls = m_classTree->classAt(selected);

    const ClassStore &store = m_store;
    const ClassStore::Batch oneLook(store);
    ClassRows lookup;
    std::optional<Error> failure;
    if (m_classTree->isClass(selected)) {
        try {
            lookup = store.lookup(cls.code);
        } catch (const Error &e) {
            qCDebug(lcUi) << "drill-down lookup of" << cls.code << "failed:" << e.description();
            failure = e;
        }
    }
    if (lookup.isEmpty()) {
        busypointer::clear();
        if (clickTold)
            return; // one message for one double-click
        if (failure && failure->cause() == Error::Cause::FileInUse)
            MessageBox::information(QStringLiteral("出现意外错误！详细信息如下：\r\n") + failure->description(),
                                    captions::kOperation);
        else
            MessageBox::information(QStringLiteral("没有找到该分类的信息！"), captions::kOperation);
        return;
    }
    const int newLevel = ClassTreeModel::childLevel(lookup.first().level);

    if (m_classTree->rowCount(selected) > 0)
        return;

    // The new level reaches the view in one piece. Rows the tree refuses (a
    // key already in it, one that reads as a number) are left out silently;
    // levels beyond the last level picture show the deepest one.
    const TreeView::Update treeUpdate(m_classTreeView);
    const ClassTreeModel::Loaded loaded = m_classTree->loadChildren(selected, newLevel);
    if (loaded.readError)
        qCDebug(lcUi) << "subclasses of" << cls.key << "not read:" << loaded.readError->description();
    if (loaded.failure)
        qCDebug(lcUi) << "subclass of" << cls.key << "left out or shown without its icon:" << loaded.failure.text();
    if (loaded.last.isValid())
        m_classTreeView->ensureVisible(loaded.last);
}

} // namespace velmora
