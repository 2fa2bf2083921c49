#include "search/classlocator.h"

#include "clc/classnodes.h"
#include "clc/queries.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/log.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QProgressBar>
#include <QStringEncoder>

namespace {

constexpr qint64 kRepaintIntervalMs = 100;

const QString kFindNode = QStringLiteral("findNode");
const QString kYesNodes = QStringLiteral("yesNodes");
const QString kNoNodes = QStringLiteral("noNodes");
const QString kError = QStringLiteral("error");
constexpr int kMaxLevelSteps = 1000;

} // namespace

ClassLocator::ClassLocator(TreeView *tree, QProgressBar *progress, Hooks hooks)
    : QObject(tree), m_tree(tree), m_progress(progress), m_hooks(std::move(hooks)) {}

bool ClassLocator::startsDoubleByte(const QString &text)
{
    if (text.isEmpty())
        return false;
    const qsizetype length = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
    const QStringView first = QStringView(text).left(length);
    if (first[0].unicode() < 0x80)
        return false;
    // A character the code page lacks becomes "?" in it: one byte.
    QStringEncoder gbk("GBK");
    if (gbk.isValid())
        return QByteArray(gbk.encode(first)).size() == 2;
    // Without the code page tables every character beyond ASCII but the euro
    // sign (0x80 in the code page) is taken as double-byte.
    return first[0] != QChar(0x20AC);
}

QChar ClassLocator::mainClassLetter(const QString &code)
{
    if (code.isEmpty())
        return {};
    QChar head = code[0];
    if (head >= QLatin1Char('a') && head <= QLatin1Char('z'))
        head = QChar(head.unicode() - 'a' + 'A');
    const ushort c = head.unicode();
    if (c < 'A' || c > 'Z' || c == 'L' || c == 'M' || c == 'W' || c == 'Y')
        return {};
    return head;
}

void ClassLocator::Search(const QString &txtSearch)
{
    if (txtSearch.isEmpty())
        return;
    const QChar letter = mainClassLetter(txtSearch);
    if (letter.isNull())
        return;
    const QString head(letter);

    const BusyGuard busy;

    // One connection serves the existence test and every level step.
    kel::ConnectionPtr connection;
    int found = 0;
    try {
        connection = kel::Connection::Open(strConn);
        found = connection->OpenRecordset(clc::classExistsSql(txtSearch))->RecordCount();
    } catch (const kel::DbError &e) {
        qCDebug(lcSkipped) << "locate" << txtSearch << "taken as not found:" << e.description();
        found = 0;
    }
    if (found <= 0) {
        MessageBox::information(QStringLiteral("输入的分类号不存在！"), Captions::kOperation);
        return;
    }

    if (m_hooks.resetGrid)
        m_hooks.resetGrid();

    // The walk opens a level at a time; the tree lays itself out and scrolls
    // once, when it is done (or before a message shows).
    TreeView::Update treeUpdate(m_tree);

    const int count = m_tree->Count();
    for (int i = 1; i <= count; ++i) {
        TreeNode *node = m_tree->Nodes(i);
        if (node && node->Image() == QLatin1String("ico1") && node->Key() == head) {
            m_tree->setSelectedItem(node);
            break;
        }
    }
    TreeNode *mainClass = m_tree->SelectedItem();
    if (!mainClass || mainClass->Key() != head)
        return;

    mainClass->EnsureVisible();

    // Whatever was loaded below this main class goes; the walk loads it afresh.
    const int children = mainClass->Children();
    for (int i = 0; i < children; ++i)
        if (TreeNode *child = mainClass->Child())
            m_tree->Remove(child->Index());

    QString prefix = head;
    for (int k = 1; k <= kMaxLevelSteps; ++k) {
        const TreeNode *selected = m_tree->SelectedItem();
        bool tagRead = false;
        const int tag = selected ? selected->tagValue(&tagRead) : 0;
        if (!tagRead || k > tag)
            break;
        const QString result = LocateNextLevel(*connection, k + 1, prefix, txtSearch);
        if (result == kError || result == kFindNode)
            break;
        if (result == kYesNodes) {
            prefix = m_tree->SelectedItem()->Key();
            continue;
        }
        treeUpdate.end();
        MessageBox::information(QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!"), Captions::kOperation);
        break;
    }
    treeUpdate.end();

    if (m_hooks.clickAction)
        m_hooks.clickAction();
}

QString ClassLocator::LocateNextLevel(kel::Connection &connection, int level, const QString &prefix,
                                      const QString &target)
{
    QString result;
    if (prefix.isEmpty())
        return result;

    kel::RecordsetPtr rs;
    try {
        rs = connection.OpenRecordset(clc::locateLevelSql(level, prefix));
    } catch (const kel::DbError &e) {
        qCDebug(lcSkipped) << "locate level" << level << "below" << prefix << "not read:" << e.description();
        return kNoNodes;
    }
    const int count = rs->RecordCount();
    if (count <= 0)
        return kNoNodes;

    // A failing step is skipped; the last failure is reported once a node is selected.
    QString failure;
    TreeNode *parent = m_tree->SelectedItem();
    TreeNode *lastAdded = nullptr;
    int shownValue = -1;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    m_progress->setUpdatesEnabled(false);
    rs->MoveFirst();
    for (int i = 1; i <= count; ++i) {
        try {
            const QString code = rs->text(QStringLiteral("b_c_ccod"));
            const clc::AddedNode added =
                clc::addClassNode(m_tree, parent, {code, code, rs->text(QStringLiteral("b_c_cnam")), level});
            if (added.node) {
                lastAdded = added.node;
                if (!added.imageError.isEmpty())
                    failure = added.imageError;
            } else if (!added.error.isEmpty()) {
                failure = added.error;
            }
        } catch (const kel::DbError &e) {
            failure = e.description();
        }
        const int value = int(double(i) / count * 100);
        m_progress->setVisible(true);
        if (value != shownValue) {
            shownValue = value;
            m_progress->setValue(value);
            // A level that loads in a blink is not worth a repaint per row; a slow
            // one shows its progress a few times a second.
            if (sinceRepaint.elapsed() >= kRepaintIntervalMs) {
                m_progress->setUpdatesEnabled(true);
                m_progress->repaint();
                m_progress->setUpdatesEnabled(false);
                sinceRepaint.restart();
            }
        }
        rs->MoveNext();
    }
    m_progress->setUpdatesEnabled(true);
    if (lastAdded)
        lastAdded->EnsureVisible();
    m_progress->setVisible(false);

    // This level's nodes are the selected node's only children.
    const QList<TreeNode *> candidates = parent ? parent->childNodes() : QList<TreeNode *>();
    TreeNode *chosen = nullptr;
    for (TreeNode *node : candidates) {
        if (node->Key() == target) {
            chosen = node;
            result = kFindNode;
            break;
        }
    }
    if (!chosen) {
        for (TreeNode *node : candidates) {
            const QString key = node->Key();
            if (key.size() < target.size() && target.startsWith(key, Qt::CaseSensitive)) {
                chosen = node;
                result = kYesNodes;
                break;
            }
        }
    }
    if (!chosen)
        return result;

    m_tree->setSelectedItem(chosen);
    rs.reset();
    BusyPointer::clear();
    if (!failure.isEmpty()) {
        m_progress->setVisible(false);
        result = kError;
        // The tree shows where the walk stopped while the message is up.
        const bool updating = m_tree->isUpdating();
        if (updating)
            m_tree->endUpdate();
        const auto resume = qScopeGuard([this, updating] {
            if (updating)
                m_tree->beginUpdate();
        });
        MessageBox::information(QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n") + failure
                                    + QStringLiteral("\r\n不影响使用，请继续操作！"),
                                Captions::kOperation);
    }
    return result;
}
