// Class detail view: the class grid lists a class family (the class with its
// direct subclasses) and the notes pane shows the code and name of the current row.
#include "browser/frmkelhelp.h"

#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "clc/nodescheme.h"
#include "controls/busypointer.h"
#include "controls/flexgrid.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "search/classrowsource.h"

#include <QColor>

namespace {

const QString kNoClass = QStringLiteral("没有找到该分类的信息！");
const QString kNoSubclasses = QStringLiteral("没有找到该分类子分类的信息！");
const QString kErrorLead = QStringLiteral("出现意外错误！详细信息如下：");
const QColor kHeadRowColor(252, 149, 114);
const QColor kCodeColor(0, 0, 255);

void reportTrappedError(const clc::StoreError &e)
{
    BusyPointer::clear();
    MessageBox::information(kErrorLead + QStringLiteral("\r\n") + e.description(), Captions::kOperation);
}

} // namespace

void frmKELHelp::TreeView1_Click()
{
    // The roots and the tables are no class.
    if (!classTree->isClass(TreeView1->selectedIndex()))
        return;
    loadData();
}

void frmKELHelp::loadData()
{
    const BusyGuard busy;
    try {
        const QModelIndex node = TreeView1->selectedIndex();
        const QString K = classTree->keyAt(node);
        if (K.isEmpty())
            return;
        fillFamily(clc::ClassStore().family(K), kNoClass,
                   node.data(clc::ClassTreeModel::TableRole).toString());
    } catch (const clc::StoreError &e) {
        reportTrappedError(e);
    }
}

void frmKELHelp::loaddataR()
{
    const BusyGuard busy;
    try {
        // The header row is never a class: without a current data row there is nothing to show.
        if (MSHFlexGrid2->Rows() < 2 || MSHFlexGrid2->TextMatrix(1, 0).isEmpty() || MSHFlexGrid2->Row() < 1)
            return;
        const QString K = gridRowKey(MSHFlexGrid2->Row(), false);
        fillFamily(clc::ClassStore().family(K), kNoSubclasses, NodeScheme::tableOfKey(K));
    } catch (const clc::StoreError &e) {
        reportTrappedError(e);
    }
}

void frmKELHelp::LoadFather()
{
    const int row = MSHFlexGrid2->Row();
    if (row < 1 || MSHFlexGrid2->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    const QString code = gridRowKey(row, true);
    try {
        const clc::ClassStore store;
        const clc::ClassStore::Batch oneLook;
        const std::optional<QString> parent = store.parentCode(code);
        if (!parent)
            return;
        const std::optional<QString> grandparent = store.parentCode(*parent);
        if (!grandparent)
            return;
        fillFamily(store.family(*grandparent), kNoSubclasses, NodeScheme::tableOfKey(*grandparent));
    } catch (const clc::StoreError &e) {
        reportTrappedError(e);
    }
}

// Steps shared by every load once the family query has run: empty the grid, show
// the rows with row 1 highlighted, or say that nothing was found; then the pane.
void frmKELHelp::fillFamily(const clc::ClassRows &family, const QString &emptyMessage, const QString &table)
{
    const auto n = family.size();
    m_familyTable = table;

    // The grid takes all of this as one change; the view is told once.
    MSHFlexGrid2->beginUpdate();
    MSHFlexGrid2->Clear();
    MSHFlexGrid2->ClearStructure();
    MSHFlexGrid2->setFormatString(kGridHeader);

    if (n > 0) {
        MSHFlexGrid2->setDataSource(std::make_shared<ClassRowSource>(family));
        applyGridLayout();
        if (MSHFlexGrid2->Rows() > 1) {
            MSHFlexGrid2->setRow(1);
            for (int c = 0; c < MSHFlexGrid2->Cols(); ++c) {
                MSHFlexGrid2->setCol(c);
                MSHFlexGrid2->setCellBackColor(kHeadRowColor);
            }
        }
        MSHFlexGrid2->endUpdate();
    } else {
        MSHFlexGrid2->endUpdate();
        // Nobody waits on the database while the box waits on the user.
        BusyPointer::clear();
        MessageBox::information(emptyMessage, Captions::kOperation);
    }

    refreshNotesPane();
    BusyPointer::clear();
}

// The grid shows bare codes; a row of an auxiliary table is named by its table
// key and code, as its tree node is, so that the same code in another table is
// never taken for it.
QString frmKELHelp::gridRowKey(int row, bool trimmed) const
{
    const QString cell = MSHFlexGrid2->TextMatrix(row, 0);
    const QString code = trimmed ? cell.trimmed() : cell;
    return m_familyTable.isEmpty() ? code : m_familyTable + code;
}

void frmKELHelp::refreshNotesPane()
{
    // Only data rows name a class; with the header alone the pane shows no class.
    const int r = MSHFlexGrid2->Row();
    const QString code = r >= 1 ? MSHFlexGrid2->TextMatrix(r, 0).trimmed() : QString();
    const QString name = r >= 1 ? MSHFlexGrid2->TextMatrix(r, 1) : QString();

    Text1->beginUpdate();
    Text1->setText(QStringLiteral("   ") + code + QStringLiteral("   ") + name);
    Text1->setSelStart(3);
    Text1->setSelLength(int(code.size()));
    Text1->setSelBold(true);
    Text1->setSelColor(kCodeColor);
    Text1->setSelStart(3 + int(code.size()));
    Text1->setSelLength(0);
    Text1->endUpdate();
}
