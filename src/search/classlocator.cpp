#include "search/classlocator.h"

#include "base/log.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "clc/nodescheme.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStringEncoder>

namespace velmora {

namespace {

constexpr qint64 kRepaintIntervalMs = 100;

constexpr int kMaxLevelSteps = 1000;
constexpr int kAuxTables = 8;

struct ChainStep
{
    QString code;
    int level = 0;
};

// The main class down to the class itself, or nothing when the chain is broken.
QList<ChainStep> readChain(const ClassStore &store, const QString &code)
{
    const ChainRows rows = store.chain(code, kMaxLevelSteps);
    if (rows.isEmpty())
        return {};
    // Only a class without a parent code ends a whole chain.
    if (!rows.last().parentCode.isEmpty())
        return {};
    QList<ChainStep> chain;
    chain.reserve(rows.size());
    for (auto r = rows.crbegin(); r != rows.crend(); ++r)
        chain.append(ChainStep{r->code, r->level});
    return chain;
}

} // namespace

ClassLocator::ClassLocator(const ClassStore &store, TreeView *tree, ClassTreeModel *model, QProgressBar *progress,
                           Hooks hooks)
    : QObject(tree), m_tree(tree), m_store(store), m_model(model), m_progress(progress), m_hooks(std::move(hooks))
{}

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
    const QStringView plain = plainClassCode(code);
    if (plain.isEmpty())
        return {};
    QChar head = plain[0];
    if (head >= QLatin1Char('a') && head <= QLatin1Char('z'))
        head = QChar(head.unicode() - 'a' + 'A');
    const ushort c = head.unicode();
    if (c < 'A' || c > 'Z' || c == 'L' || c == 'M' || c == 'W' || c == 'Y')
        return {};
    return head;
}

bool ClassLocator::isMainTableCode(const QString &code) const
{
    // A code of the main table begins with its main class's letter.
    return !mainClassLetter(code).isNull() && isCodeInFile(code);
}

bool ClassLocator::isCodeInFile(const QString &code) const
{
    try {
        return !m_store.classesWithCode(code).isEmpty();
    } catch (const Error &e) {
        qCDebug(lcUi) << "code" << code << "not looked up:" << e.description();
        return false;
    }
}

void ClassLocator::locate(const QString &txtSearch, const QString &table)
{
    if (txtSearch.isEmpty())
        return;
    // A class the file holds is walked to from the file alone: it never waits
    // for the class index being read. Anything else asks the index.
    std::shared_ptr<const ClassIndex> index = m_store.index().ifReady();
    if (!index && locateFromFile(txtSearch, table))
        return;
    if (!index)
        index = m_store.index().current();
    if (!index) {
        locateInMainTable(txtSearch);
        return;
    }
    const int tableNo = nodescheme::isTableNodeKey(table) ? table.trimmed().mid(2).toInt() : 0;
    if (tableNo > 0) {
        // A row of an auxiliary table: its own table only.
        const int row = index->findInTable(tableNo, txtSearch);
        if (row < 0) {
            MessageBox::information(QStringLiteral("输入的分类号不存在！"), captions::kOperation);
            return;
        }
        locateInTable(*index, row);
        return;
    }
    if (index->findInTable(0, txtSearch) >= 0) {
        locateInMainTable(txtSearch);
        return;
    }
    // Typed without its brackets: the alternate or withdrawn class.
    if (plainClassCode(txtSearch) == txtSearch) {
        for (const QString &written :
             {QLatin1Char('[') + txtSearch + QLatin1Char(']'), QLatin1Char('{') + txtSearch + QLatin1Char('}')}) {
            if (index->findInTable(0, written) >= 0) {
                locateInMainTable(written);
                return;
            }
        }
    }
    for (int t = 1; t <= kAuxTables; ++t) {
        if (const int row = index->findInTable(t, txtSearch); row >= 0) {
            locateInTable(*index, row);
            return;
        }
    }
    // Not in the index (letter case differs, or no such class): the walk says
    // what it says of an unknown code; one that does not begin with a letter
    // is passed over without a word, brackets too.
    if (plainClassCode(txtSearch) == txtSearch)
        locateInMainTable(txtSearch);
}

bool ClassLocator::locateFromFile(const QString &txtSearch, const QString &table)
{
    if (nodescheme::isTableNodeKey(table)) {
        if (!locateInTableFromFile(table.trimmed(), txtSearch))
            MessageBox::information(QStringLiteral("输入的分类号不存在！"), captions::kOperation);
        return true;
    }
    if (!table.isEmpty())
        return false;
    if (isMainTableCode(txtSearch)) {
        locateInMainTable(txtSearch);
        return true;
    }
    // Typed without its brackets: the alternate or withdrawn class.
    if (plainClassCode(txtSearch) == txtSearch) {
        for (const QString &written :
             {QLatin1Char('[') + txtSearch + QLatin1Char(']'), QLatin1Char('{') + txtSearch + QLatin1Char('}')}) {
            if (isMainTableCode(written)) {
                locateInMainTable(written);
                return true;
            }
        }
    }
    for (int t = 1; t <= kAuxTables; ++t)
        if (locateInTableFromFile(nodescheme::auxTableKey(t), txtSearch))
            return true;
    // No such class: the walk says so, as it does with the index at hand.
    if (plainClassCode(txtSearch) == txtSearch)
        locateInMainTable(txtSearch);
    return true;
}

void ClassLocator::locateInTable(const ClassIndex &index, int row)
{
    const QString tableKey = nodescheme::auxTableKey(index.table(row));
    // The way down from the table's first level, by the parents the index found.
    QList<int> rows;
    for (int r = row; r >= 0 && rows.size() <= kMaxLevelSteps; r = index.parent(r))
        rows.prepend(r);
    const bool whole = !rows.isEmpty() && index.parent(rows.first()) < 0 && index.parentCode(rows.first()) == tableKey
                       && rows.size() <= kMaxLevelSteps;
    QStringList codes;
    for (const int r : std::as_const(rows))
        codes << index.code(r).toString();
    locateInTable(tableKey, codes, whole);
}

bool ClassLocator::locateInTableFromFile(const QString &tableKey, const QString &code)
{
    ChainRows rows;
    try {
        rows = m_store.tableChain(tableKey, code, kMaxLevelSteps);
    } catch (const Error &e) {
        MessageBox::information(QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n")
                                    + e.description(),
                                captions::kOperation);
        return true;
    }
    if (rows.isEmpty())
        return false;
    const bool whole = rows.last().parentCode == tableKey && rows.size() <= kMaxLevelSteps;
    QStringList codes;
    for (auto r = rows.crbegin(); r != rows.crend(); ++r)
        codes << r->code;
    locateInTable(tableKey, codes, whole);
    return true;
}

void ClassLocator::locateInTable(const QString &tableKey, const QStringList &chain, bool whole)
{
    if (chain.isEmpty())
        return;
    const QString target = tableKey + chain.last();

    const BusyGuard busy;
    const ClassStore::Batch oneLook(m_store);
    if (m_hooks.resetGrid)
        m_hooks.resetGrid();
    TreeView::Update treeUpdate(m_tree);

    const QModelIndex tableNode = m_model->indexForKey(tableKey);
    if (!tableNode.isValid())
        return;
    m_tree->selectIndex(tableNode);
    m_tree->ensureVisible(tableNode);

    bool gap = !whole;
    if (whole) {
        const QModelIndex top = m_model->childForKey(tableNode, tableKey + chain.first());
        if (!top.isValid()) {
            gap = true;
        } else {
            m_tree->selectIndex(top);
            // What was loaded below this class goes; the walk loads it afresh.
            if (chain.size() > 1)
                m_model->removeChildren(top);
            for (int i = 1; i < chain.size(); ++i) {
                const int level = m_model->classAt(m_tree->selectedIndex()).level;
                const Step result = locateNextLevel(ClassTreeModel::childLevel(level), tableKey + chain[i], target);
                if (result == Step::Failed || result == Step::Found)
                    break;
                if (result != Step::OnTheWay) {
                    gap = true;
                    break;
                }
            }
        }
    }
    treeUpdate.end();
    finishWalk(gap);
}

void ClassLocator::locateInMainTable(const QString &txtSearch)
{
    const QChar letter = mainClassLetter(txtSearch);
    if (letter.isNull())
        return;
    const QString head(letter);

    const BusyGuard busy;

    // One look at the file serves the existence test and every level step.
    const ClassStore &store = m_store;
    const ClassStore::Batch oneLook(store);
    qsizetype found = 0;
    try {
        found = store.classesWithCode(txtSearch).size();
    } catch (const Error &e) {
        // A file that cannot be read is no answer to whether the code exists.
        busypointer::clear();
        MessageBox::information(QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n")
                                    + e.description(),
                                captions::kOperation);
        return;
    }
    if (found <= 0) {
        MessageBox::information(QStringLiteral("输入的分类号不存在！"), captions::kOperation);
        return;
    }

    if (m_hooks.resetGrid)
        m_hooks.resetGrid();

    // The walk opens a level at a time; the tree lays itself out and scrolls
    // once, when it is done (or before a message shows).
    TreeView::Update treeUpdate(m_tree);

    // The main class: the class of level 1 keyed by the letter.
    const QModelIndex known = m_model->indexForKey(head);
    if (m_model->isClass(known) && m_model->classAt(known).level == 1)
        m_tree->selectIndex(known);
    const QModelIndex mainClass = m_tree->selectedIndex();
    if (!mainClass.isValid() || m_model->keyAt(mainClass) != head)
        return;

    m_tree->ensureVisible(mainClass);

    // Whatever was loaded below this main class goes, in one step; the walk
    // loads it afresh.
    m_model->removeChildren(mainClass);

    // The way down: the main class, each ancestor, the class itself. A chain
    // that does not lead to this main class (a parent code that names no class,
    // a loop, too many steps) is broken: the walk cannot leave the main class.
    QList<ChainStep> chain;
    try {
        chain = readChain(store, txtSearch);
    } catch (const Error &e) {
        qCDebug(lcUi) << "locate" << txtSearch << "ancestors not read:" << e.description();
    }
    const bool whole = !chain.isEmpty() && chain.first().code == head;
    if (!whole)
        chain = {ChainStep{head, m_model->classAt(mainClass).level}};

    bool gap = false;
    if (chain.size() == 1) {
        // A main class itself: its subclasses are loaded as a drill-down would.
        locateNextLevel(ClassTreeModel::childLevel(chain.first().level), QString(), txtSearch);
        gap = !(whole && head == txtSearch);
    }
    for (int i = 1; i < chain.size(); ++i) {
        const QString next = i == chain.size() - 1 ? txtSearch : chain[i].code;
        const Step result = locateNextLevel(ClassTreeModel::childLevel(chain[i - 1].level), next, txtSearch);
        if (result == Step::Failed || result == Step::Found)
            break;
        if (result != Step::OnTheWay) {
            gap = true;
            break;
        }
    }
    treeUpdate.end();
    finishWalk(gap);
}

// The end of a walk, the tree laid out: a walk that met a gap in the chain
// says so, then the class reached is shown as a click shows it.
void ClassLocator::finishWalk(bool gap)
{
    if (gap)
        MessageBox::information(QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!"), captions::kOperation);
    if (m_hooks.clickAction)
        m_hooks.clickAction();
}

ClassLocator::Step ClassLocator::locateNextLevel(int level, const QString &next, const QString &target)
{
    const QModelIndex parent = m_tree->selectedIndex();
    if (!parent.isValid())
        return Step::NotAmongThem;

    int shownValue = -1;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const auto progress = [&](int i, int count) {
        const int value = int(double(i) / count * 100);
        m_progress->setVisible(true);
        if (value == shownValue)
            return;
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
    };
    // The same rows, in the same order, as a drill-down on the node loads. A
    // failing step is skipped; the last failure is reported once a node is selected.
    m_progress->setUpdatesEnabled(false);
    const ClassTreeModel::Loaded loaded = m_model->loadChildren(parent, level, progress);
    m_progress->setUpdatesEnabled(true);
    if (loaded.readError) {
        qCDebug(lcUi) << "locate: subclasses of" << m_model->keyAt(parent)
                      << "not read:" << loaded.readError->description();
        return Step::NoSubclasses;
    }
    if (loaded.rows == 0)
        return Step::NoSubclasses;
    const QString failure = loaded.failure.text();
    if (loaded.last.isValid())
        m_tree->ensureVisible(loaded.last);
    m_progress->setVisible(false);

    const QModelIndex chosen = next.isEmpty() ? QModelIndex() : m_model->childForKey(parent, next);
    if (!chosen.isValid())
        return Step::NotAmongThem;
    Step result = next == target ? Step::Found : Step::OnTheWay;

    m_tree->selectIndex(chosen);
    busypointer::clear();
    if (!failure.isEmpty()) {
        m_progress->setVisible(false);
        result = Step::Failed;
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
                                captions::kOperation);
    }
    return result;
}

} // namespace velmora
