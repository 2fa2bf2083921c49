// Class detail view: the class grid lists a class family (the class with its
// direct subclasses) and the notes pane shows the code and name of the current row.
#include "browser/frmkelhelp.h"

#include "controls/busypointer.h"
#include "controls/flexgrid.h"
#include "controls/gridsource.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "data/adoclass.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/sqltext.h"
#include "search/nodescheme.h"

#include <QColor>

namespace {

const QString kOpTitle = QStringLiteral("操作提示");
const QString kNoClass = QStringLiteral("没有找到该分类的信息！");
const QString kNoSubclasses = QStringLiteral("没有找到该分类子分类的信息！");
const QString kErrorLead = QStringLiteral("出现意外错误！详细信息如下：");
const QColor kHeadRowColor(252, 149, 114);
const QColor kCodeColor(0, 0, 255);
constexpr int kProbeTimeout = 600;

// The rows of a query result as the grid shows them, shared rather than copied.
class RowTableSource : public GridSource
{
public:
    explicit RowTableSource(std::shared_ptr<const kel::RowTable> rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return m_rows->rowCount(); }
    int columnCount() const override { return m_rows->columnCount(); }
    QVariant value(int row, int column) const override { return m_rows->at(row, column); }

private:
    std::shared_ptr<const kel::RowTable> m_rows;
};

// Auxiliary class nodes are keyed "ff1".."ff8" followed by the class code. Such a
// key gives its table prefix and its class code; any other key gives neither.
bool splitAuxClassKey(const QString &key, QString *prefix, QString *code)
{
    if (key.size() <= 3 || !key.startsWith(QLatin1String("ff")) || key.at(2) < QLatin1Char('1')
        || key.at(2) > QLatin1Char('8'))
        return false;
    *prefix = key.left(3);
    *code = key.mid(3);
    return true;
}

// The family of class K: the class itself and every class whose parent code is K.
QString familySql(const QString &K)
{
    const QString k = kel::sqlLiteralBody(K);
    QString prefix, code;
    if (splitAuxClassKey(K, &prefix, &code)) {
        // An auxiliary class node: the class is the one with that code in that
        // table (its parent code is the table key, or the table key followed by
        // its parent's code); its subclasses name the whole key as their parent.
        return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where (b_c_ccod='")
               + kel::sqlLiteralBody(code) + QStringLiteral("' and b_c_fcode like '") + prefix
               + QStringLiteral("%') or b_c_fcode='") + k + QStringLiteral("'  ORDER BY b_c_ccod asc");
    }
    return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='") + k
           + QStringLiteral("' or b_c_fcode='") + k + QStringLiteral("'  ORDER BY b_c_ccod asc");
}

QString fatherFamilySql(const QString &K)
{
    const QString k = kel::sqlLiteralBody(K);
    return QStringLiteral("SELECT  distinct b_c_ccod,b_c_cnam,B_C_Clay  From B_C where b_c_ccod='") + k
           + QStringLiteral("' or  b_c_fcode='") + k + QStringLiteral("'  ORDER BY b_c_ccod asc");
}

QString parentLookupSql(const QString &code)
{
    return QStringLiteral("select top 1 b_c_fcode from b_c where b_c_ccod='") + kel::sqlLiteralBody(code)
           + QStringLiteral("'");
}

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
    const kel::RecordsetPtr rs = connection.OpenRecordset(parentLookupSql(code));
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
    MessageBox::information(kErrorLead + QStringLiteral("\r\n") + e.description(), kOpTitle);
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
    BusyPointer::set();
    try {
        TreeNode *node = TreeView1->SelectedItem();
        if (!node || node->Key().isEmpty()) {
            BusyPointer::clear();
            return;
        }
        const QString K = node->Key();
        const kel::FileCheckScope oneLook;
        const kel::ConnectionPtr probe = kel::openProbeConnection(strConn, kProbeTimeout);
        fillFamily(fetch(familySql(K)), kNoClass);
    } catch (const kel::DbError &e) {
        reportTrappedError(e);
    }
}

void frmKELHelp::loaddataR()
{
    BusyPointer::set();
    try {
        // The header row is never a class: without a current data row there is nothing to show.
        if (MSHFlexGrid2->Rows() < 2 || MSHFlexGrid2->TextMatrix(1, 0).isEmpty() || MSHFlexGrid2->Row() < 1) {
            BusyPointer::clear();
            return;
        }
        const QString K = MSHFlexGrid2->TextMatrix(MSHFlexGrid2->Row(), 0);
        const kel::FileCheckScope oneLook;
        const kel::ConnectionPtr probe = kel::openProbeConnection(strConn, kProbeTimeout);
        fillFamily(fetch(familySql(K)), kNoSubclasses);
    } catch (const kel::DbError &e) {
        reportTrappedError(e);
    }
}

void frmKELHelp::LoadFather()
{
    const int row = MSHFlexGrid2->Row();
    const QString code = row >= 1 ? MSHFlexGrid2->TextMatrix(row, 0).trimmed() : QString();
    if (code.isEmpty())
        return;
    try {
        const kel::ConnectionPtr connection = kel::Connection::Open(strConn);
        QString parent, grandparent;
        if (!readParentCode(*connection, code, &parent))
            return;
        if (!readParentCode(*connection, parent, &grandparent))
            return;
        fillFamily(connection->OpenRecordset(fatherFamilySql(grandparent)), kNoSubclasses);
    } catch (const kel::DbError &e) {
        reportTrappedError(e);
    }
}

// Steps shared by every load once the family query has run: empty the grid, show
// the rows with row 1 highlighted, or say that nothing was found; then the pane.
void frmKELHelp::fillFamily(const kel::RecordsetPtr &rs, const QString &emptyMessage)
{
    const int n = rs->RecordCount();

    // The grid takes all of this as one change; the view is told once.
    MSHFlexGrid2->beginUpdate();
    MSHFlexGrid2->Clear();
    MSHFlexGrid2->ClearStructure();
    MSHFlexGrid2->setFormatString(QStringLiteral(" 分类号|                   分类名称|级别|编号"));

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
        MessageBox::information(emptyMessage, kOpTitle);
    }

    refreshNotesPane();
    BusyPointer::clear();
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
