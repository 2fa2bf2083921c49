// Class detail view: the class grid lists a class family (the class with its
// direct subclasses) and the notes pane shows the code and name of the current row.
#include "browser/frmkelhelp.h"

#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "controls/busypointer.h"
#include "controls/flexgrid.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "data/adoclass.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "search/recordsetsource.h"

#include <QColor>

namespace {

const QString kNoClass = QStringLiteral("没有找到该分类的信息！");
const QString kNoSubclasses = QStringLiteral("没有找到该分类子分类的信息！");
const QString kErrorLead = QStringLiteral("出现意外错误！详细信息如下：");
const QColor kHeadRowColor(252, 149, 114);
const QColor kCodeColor(0, 0, 255);
constexpr int kProbeTimeout = 600;

// Runs a query through adoClass; a missing record set is an error here, as reading
// its record count would be.
kel::RecordsetPtr fetch(const QString &sql)
{
    adoClass ado;
    kel::RecordsetPtr rs = ado.GetRecordset(sql);
    if (!rs)
        throw kel::DbError(ado.lastError().isEmpty() ? QStringLiteral("对象变量或 With 块变量未设置。")
                                                      : ado.lastError());
    return rs;
}

// The parent code of the one class a lookup found; empty when it found no row or more.
bool readParentCode(kel::Connection &connection, const QString &code, QString *parent)
{
    const kel::RecordsetPtr rs = connection.OpenRecordset(clc::parentCodeSql(code));
    if (rs->RecordCount() != 1)
        return false;
    rs->MoveFirst();
    const QVariant value = rs->Fields(QStringLiteral("b_c_fcode"));
    if (value.isNull())
        throw kel::DbError(QStringLiteral("无效使用 Null"));
    *parent = value.toString();
    return true;
}

void reportTrappedError(const kel::DbError &e)
{
    BusyPointer::clear();
    MessageBox::information(kErrorLead + QStringLiteral("\r\n") + e.description(), Captions::kOperation);
}

} // namespace

void frmKELHelp::TreeView1_Click()
{
    TreeNode *node = TreeView1->SelectedItem();
    if (!node)
        return;
    if (node->Text() == NodeScheme::kMainRootText || node->Text() == NodeScheme::kAuxRootText)
        return;
    if (NodeScheme::isTableNodeKey(node->Key()))
        return;
    loadData();
}

void frmKELHelp::loadData()
{
    const BusyGuard busy;
    try {
        TreeNode *node = TreeView1->SelectedItem();
        if (!node || node->Key().isEmpty())
            return;
        const QString K = node->Key();
        const kel::FileCheckScope oneLook;
        const kel::ConnectionPtr probe = kel::openProbeConnection(strConn, kProbeTimeout);
        fillFamily(fetch(clc::familySql(K)), kNoClass, NodeScheme::tableOfKey(K));
    } catch (const kel::DbError &e) {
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
        const kel::FileCheckScope oneLook;
        const kel::ConnectionPtr probe = kel::openProbeConnection(strConn, kProbeTimeout);
        fillFamily(fetch(clc::familySql(K)), kNoSubclasses, NodeScheme::tableOfKey(K));
    } catch (const kel::DbError &e) {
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
        const kel::ConnectionPtr connection = kel::Connection::Open(strConn);
        QString parent, grandparent;
        if (!readParentCode(*connection, code, &parent))
            return;
        if (!readParentCode(*connection, parent, &grandparent))
            return;
        fillFamily(connection->OpenRecordset(clc::fatherFamilySql(grandparent)), kNoSubclasses,
                   NodeScheme::tableOfKey(grandparent));
    } catch (const kel::DbError &e) {
        reportTrappedError(e);
    }
}

// Steps shared by every load once the family query has run: empty the grid, show
// the rows with row 1 highlighted, or say that nothing was found; then the pane.
void frmKELHelp::fillFamily(const kel::RecordsetPtr &rs, const QString &emptyMessage, const QString &table)
{
    const int n = rs->RecordCount();
    m_familyTable = table;

    // The grid takes all of this as one change; the view is told once.
    MSHFlexGrid2->beginUpdate();
    MSHFlexGrid2->Clear();
    MSHFlexGrid2->ClearStructure();
    MSHFlexGrid2->setFormatString(kGridHeader);

    if (n > 0) {
        MSHFlexGrid2->setDataSource(std::make_shared<RowTableSource>(rs->rows()));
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
