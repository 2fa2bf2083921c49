#include "treeview.h"

#include "numeric.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// ---------------------------------------------------------------------------
// The item model: a thin view of the tree's own nodes. Each index carries its
// node; a node knows its row, so parent() is constant time.

class TreeModel : public QAbstractItemModel
{
public:
    explicit TreeModel(TreeView *tree) : QAbstractItemModel(tree), m_tree(tree) {}

    const QList<TreeNode *> &childrenOf(const QModelIndex &parent) const
    {
        return parent.isValid() ? node(parent)->m_children : m_tree->m_roots;
    }

    static TreeNode *node(const QModelIndex &index)
    {
        return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
    }

    QModelIndex indexFor(const TreeNode *n) const
    {
        return n ? createIndex(n->m_row, 0, const_cast<TreeNode *>(n)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
            return {};
        if (row >= m_tree->announcedRows(node(parent)))
            return {};
        return createIndex(row, 0, childrenOf(parent).at(row));
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        const TreeNode *n = node(child);
        return n ? indexFor(n->m_parent) : QModelIndex();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() && parent.column() != 0)
            return 0;
        return m_tree->announcedRows(node(parent));
    }

    int columnCount(const QModelIndex & = {}) const override { return 1; }

    bool hasChildren(const QModelIndex &parent = {}) const override { return rowCount(parent) > 0; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const TreeNode *n = node(index);
        if (!n)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return n->m_text;
        case Qt::DecorationRole:
            return n->m_icon.isNull() ? QVariant() : QVariant(n->m_icon);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void changed(const TreeNode *n)
    {
        const QModelIndex i = indexFor(n);
        emit dataChanged(i, i);
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;

private:
    TreeView *m_tree;
};

// ---------------------------------------------------------------------------
// TreeNode

void TreeNode::setText(const QString &text)
{
    m_text = text;
    if (m_tree) {
        m_tree->nodeChanged(this);
        m_tree->textChanged(this);
    }
}

int TreeNode::tagValue(bool *ok) const
{
    bool good = true;
    int value = 0;
    if (m_tag.isValid() && !m_tag.isNull()) {
        if (m_tag.typeId() == QMetaType::QString) {
            const QString text = m_tag.toString().trimmed();
            if (!text.isEmpty())
                value = text.toInt(&good);
        } else {
            value = m_tag.toInt(&good);
        }
        if (!good)
            value = 0;
    }
    if (ok)
        *ok = good;
    return value;
}

bool TreeNode::setImage(const QString &imageKey, QString *error)
{
    if (!m_tree || !m_tree->imageList().hasKey(imageKey)) {
        if (error)
            *error = QStringLiteral("图像列表中没有此图像：") + imageKey;
        return false;
    }
    m_imageKey = imageKey;
    m_icon = m_tree->imageList().icon(imageKey);
    m_tree->nodeChanged(this);
    return true;
}

bool TreeNode::Expanded() const { return m_tree && m_tree->isExpanded(m_tree->indexOf(this)); }

void TreeNode::setExpanded(bool expanded)
{
    if (!m_tree)
        return;
    // Only a node with children can be opened.
    if (expanded && m_children.isEmpty())
        return;
    m_tree->setExpanded(m_tree->indexOf(this), expanded);
}

bool TreeNode::Selected() const
{
    if (!m_tree)
        return false;
    if (m_tree->m_selectionPending)
        return m_tree->m_pendingSelected == this;
    return m_tree->selectionModel()->isSelected(m_tree->indexOf(this));
}

void TreeNode::setSelected(bool selected)
{
    if (!m_tree)
        return;
    if (selected)
        m_tree->setSelectedItem(this);
    else if (m_tree->m_selectionPending && m_tree->m_pendingSelected == this)
        m_tree->m_pendingSelected = nullptr;
    else if (Selected())
        m_tree->selectionModel()->select(m_tree->indexOf(this), QItemSelectionModel::Deselect);
}

void TreeNode::EnsureVisible()
{
    if (!m_tree)
        return;
    QList<TreeNode *> ancestors;
    for (TreeNode *p = m_parent; p; p = p->m_parent)
        ancestors.prepend(p);
    if (m_tree->m_updateDepth > 0) {
        // With a layout pending, opening a node only records it; the layout
        // and the scroll happen once, when the update ends.
        m_tree->scheduleDelayedItemsLayout();
        m_tree->m_pendingEnsure = this;
        m_tree->m_currentMoved = false;
    }
    for (TreeNode *p : ancestors) {
        const QModelIndex i = m_tree->indexOf(p);
        if (!m_tree->isExpanded(i))
            m_tree->expand(i);
    }
    if (m_tree->m_updateDepth == 0)
        m_tree->scrollTo(m_tree->indexOf(this));
}

// ---------------------------------------------------------------------------
// TreeView

TreeView::TreeView(QWidget *parent) : QTreeView(parent), m_model(new TreeModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));
    // Long class names scroll sideways instead of being cut short: the one
    // column is as wide as the widest shown node, and the view scrolls by pixels
    // (by whole columns there would be nothing to scroll).
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    m_charWidths.setFont(font());

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        TreeNode *n = nodeAt(index);
        if (!n)
            return;
        noteShownBelow(n);
        if (!m_quietExpansion)
            emit Expand(n);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        TreeNode *n = nodeAt(index);
        if (!n)
            return;
        m_widthStale = true;
        columnMayShrink();
        if (!m_quietExpansion)
            emit Collapse(n);
    });
}

TreeView::~TreeView()
{
    // The view lets go of the model before the nodes it points into go away.
    setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    qDeleteAll(m_nodes);
}

void TreeView::setImageList(const ImageList &images)
{
    m_images = images;
    for (TreeNode *n : std::as_const(m_nodes))
        n->m_icon = n->m_imageKey.isEmpty() ? QIcon() : m_images.icon(n->m_imageKey);
    viewport()->update();
}

TreeNode *TreeView::Add(TreeNode *relative, int relationship, const QString &key, const QString &text,
                        int imagePosition, QString *error)
{
    auto fail = [error](const QString &description) -> TreeNode * {
        if (error)
            *error = description;
        return nullptr;
    };

    if (key.isEmpty())
        return fail(QStringLiteral("关键字不能为空"));
    if (kel::isNumericText(key))
        return fail(QStringLiteral("关键字不能是数字：") + key);
    if (m_byKey.contains(key))
        return fail(QStringLiteral("关键字不唯一：") + key);
    if (imagePosition < 0 || imagePosition > m_images.count())
        return fail(QStringLiteral("图像索引超出范围：%1").arg(imagePosition));
    if (relative && relative->m_tree != this)
        return fail(QStringLiteral("相对节点不在此树中"));

    // Where the node goes: its parent and its row among the parent's children.
    TreeNode *parent = nullptr;
    int row = int(m_roots.size());
    if (relative) {
        parent = relative->m_parent;
        const int siblings = int(parent ? parent->m_children.size() : m_roots.size());
        switch (relationship) {
        case tvwChild:
            parent = relative;
            row = int(relative->m_children.size());
            break;
        case tvwFirst: row = 0; break;
        case tvwLast: row = siblings; break;
        case tvwNext: row = relative->m_row + 1; break;
        case tvwPrevious: row = relative->m_row; break;
        default: return fail(QStringLiteral("节点关系无效：%1").arg(relationship));
        }
    }

    auto *node = new TreeNode;
    node->m_tree = this;
    node->m_parent = parent;
    node->m_key = key;
    node->m_text = text;
    node->m_row = row;
    if (imagePosition > 0) {
        node->m_imageKey = m_images.key(imagePosition);
        node->m_icon = m_images.icon(imagePosition);
    }

    QList<TreeNode *> &list = parent ? parent->m_children : m_roots;
    const bool appendLater = m_updateDepth > 0 && row == list.size();
    if (m_appendPending && (!appendLater || m_appendParent != parent))
        announceAppends();
    if (appendLater && !m_appendPending) {
        m_appendPending = true;
        m_appendParent = parent;
        m_announcedRows = int(list.size());
    }
    if (!appendLater)
        m_model->beginInsertRows(indexOf(parent), row, row);
    list.insert(row, node);
    for (int i = row + 1; i < list.size(); ++i)
        list[i]->m_row = i;
    m_nodes.append(node);
    node->m_index = int(m_nodes.size());
    m_byKey.insert(key, node);
    if (!appendLater)
        m_model->endInsertRows();
    if (m_updateDepth > 0)
        m_fresh.append(node);
    else if (isShown(node))
        noteShown(node);

    if (error)
        error->clear();
    return node;
}

TreeNode *TreeView::Add(const QString &relativeKey, int relationship, const QString &key, const QString &text,
                        int imagePosition, QString *error)
{
    TreeNode *relative = nullptr;
    if (!relativeKey.isEmpty()) {
        relative = node(relativeKey);
        if (!relative) {
            if (error)
                *error = QStringLiteral("找不到关键字为此值的节点：") + relativeKey;
            return nullptr;
        }
    }
    return Add(relative, relationship, key, text, imagePosition, error);
}

TreeNode *TreeView::Nodes(int index) const
{
    return (index >= 1 && index <= m_nodes.size()) ? m_nodes.at(index - 1) : nullptr;
}

void TreeView::forgetSubtree(TreeNode *node, QList<TreeNode *> &removed)
{
    // Iterative walk: a long chain of single children must not exhaust the stack.
    QList<TreeNode *> pending{node};
    while (!pending.isEmpty()) {
        TreeNode *n = pending.takeLast();
        removed.append(n);
        m_byKey.remove(n->m_key);
        pending.append(n->m_children);
    }
}

void TreeView::renumberFrom(int position)
{
    for (int i = position; i < m_nodes.size(); ++i)
        m_nodes[i]->m_index = i + 1;
}

bool TreeView::Remove(int index)
{
    TreeNode *node = Nodes(index);
    if (!node)
        return false;
    removeRows(node->m_parent, node->m_row, 1);
    return true;
}

int TreeView::RemoveChildren(TreeNode *parent)
{
    if (!parent || parent->m_tree != this || parent->m_children.isEmpty())
        return 0;
    const int count = int(parent->m_children.size());
    removeRows(parent, 0, count);
    return count;
}

// Rows [row, row + count) of parent's children go with their subtrees, as one
// change of the model and one renumbering, however many they are.
void TreeView::removeRows(TreeNode *parent, int row, int count)
{
    announceAppends();
    QList<TreeNode *> &list = parent ? parent->m_children : m_roots;

    m_model->beginRemoveRows(indexOf(parent), row, row + count - 1);

    QList<TreeNode *> removed;
    for (int i = row; i < row + count; ++i)
        forgetSubtree(list[i], removed);
    int first = int(m_nodes.size());
    for (TreeNode *n : std::as_const(removed)) {
        if (n == m_pendingEnsure)
            m_pendingEnsure = nullptr;
        if (n == m_pendingSelected)
            m_pendingSelected = nullptr;
        // Only the loss of the widest node can make the column narrower.
        if (n->m_width >= m_widestShown && m_widestShown > 0)
            m_widthStale = true;
        first = std::min(first, n->m_index - 1);
        n->m_tree = nullptr; // marks it for the sweep below
    }

    list.remove(row, count);
    for (int i = row; i < list.size(); ++i)
        list[i]->m_row = i;

    m_nodes.erase(std::remove_if(m_nodes.begin() + first, m_nodes.end(),
                                 [](const TreeNode *n) { return n->m_tree == nullptr; }),
                  m_nodes.end());
    renumberFrom(first);

    if (!m_fresh.isEmpty())
        m_fresh.removeIf([](const TreeNode *n) { return n->m_tree == nullptr; });
    m_model->endRemoveRows();
    qDeleteAll(removed);

    // A node that lost its last child is closed again, so that children added
    // later show up closed and opening it raises Expand as usual.
    if (parent && parent->m_children.isEmpty()) {
        const QModelIndex pi = indexOf(parent);
        if (isExpanded(pi)) {
            m_quietExpansion = true;
            collapse(pi);
            m_quietExpansion = false;
        }
    }
    columnMayShrink();
}

void TreeView::Clear()
{
    m_model->beginResetModel();
    m_appendPending = false;
    m_pendingEnsure = nullptr;
    m_pendingSelected = nullptr;
    const QList<TreeNode *> all = m_nodes;
    m_nodes.clear();
    m_roots.clear();
    m_byKey.clear();
    m_model->endResetModel();
    qDeleteAll(all);
    m_fresh.clear();
    m_widthStale = false;
    m_widestShown = 0;
    fitColumn();
}

TreeNode *TreeView::SelectedItem() const
{
    if (m_selectionPending)
        return m_pendingSelected;
    if (!selectionModel())
        return nullptr;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : nodeAt(selected.first());
}

void TreeView::beginUpdate()
{
    if (m_updateDepth++ > 0)
        return;
    m_autoScrollOutside = hasAutoScroll();
    setAutoScroll(false);
    m_pendingEnsure = nullptr;
    m_currentMoved = false;
}

void TreeView::endUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    announceAppends();
    noteFreshNodes();
    if (m_widthStale)
        remeasureShown();
    if (m_fitDue)
        fitColumn();
    TreeNode *target = m_pendingEnsure;
    const bool currentMoved = m_currentMoved;
    m_pendingEnsure = nullptr;
    m_currentMoved = false;
    if (m_selectionPending) {
        m_selectionPending = false;
        setSelectedItem(m_pendingSelected);
        m_pendingSelected = nullptr;
    }
    setAutoScroll(m_autoScrollOutside);
    if (target)
        target->EnsureVisible();
    // As the view follows its current node when it moves.
    if (currentMoved && hasAutoScroll() && isVisible() && currentIndex().isValid())
        scrollTo(currentIndex());
}

void TreeView::setSelectedItem(TreeNode *node)
{
    if (m_updateDepth > 0) {
        // Moving the selection makes the view lay out its rows; inside an
        // update only the node is noted, and the view follows at the end.
        m_selectionPending = true;
        m_pendingSelected = (node && node->m_tree == this) ? node : nullptr;
        m_currentMoved = true;
        return;
    }
    if (!node || node->m_tree != this) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(indexOf(node), QItemSelectionModel::ClearAndSelect);
}

QModelIndex TreeView::indexOf(const TreeNode *node) const
{
    if (!node || node->m_tree != this)
        return {};
    if (!isAnnounced(node))
        announceAppends();
    return m_model->indexFor(node);
}

int TreeView::announcedRows(const TreeNode *parent) const
{
    if (m_appendPending && parent == m_appendParent)
        return m_announcedRows;
    return int(parent ? parent->m_children.size() : m_roots.size());
}

bool TreeView::isAnnounced(const TreeNode *node) const
{
    return !m_appendPending || node->m_parent != m_appendParent || node->m_row < m_announcedRows;
}

void TreeView::announceAppends() const
{
    if (!m_appendPending)
        return;
    const int rows = int(m_appendParent ? m_appendParent->m_children.size() : m_roots.size());
    const int first = m_announcedRows;
    // The view is told of the rows while it still counts the old number.
    m_model->beginInsertRows(m_appendParent ? m_model->indexFor(m_appendParent) : QModelIndex(), first,
                             rows - 1);
    m_appendPending = false;
    m_model->endInsertRows();
}

TreeNode *TreeView::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return TreeModel::node(index);
}

void TreeView::nodeChanged(TreeNode *node)
{
    // A node the view has not been told of yet is news to it as it is.
    if (node && node->m_tree == this && isAnnounced(node))
        m_model->changed(node);
}

QItemSelectionModel::SelectionFlags TreeView::selectionCommand(const QModelIndex &index,
                                                               const QEvent *event) const
{
    // Once a node is selected, something stays selected: neither Ctrl+click
    // nor a click beside the nodes leaves the tree without a selection.
    // A press beside the nodes keeps the selection.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    m_clickPending = event->button() == Qt::LeftButton;
    QTreeView::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        emit Click();
    }
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // On a node's row, right of the expand button.
    const bool onNode = index.isValid() && pos.x() >= visualRect(index).left();

    m_clickPending = false;
    QTreeView::mouseDoubleClickEvent(event);
    // The view treats a double-click on another node than the one just pressed
    // as a fresh press; its release raises Click, and no DblClick follows.
    if (m_clickPending)
        return;
    if (event->button() == Qt::LeftButton && onNode)
        emit DblClick();
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        m_pressedKeys.insert(event->key());
    QTreeView::keyPressEvent(event);
}

void TreeView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    // A release whose press went elsewhere, such as the Enter that closed a
    // message box, is not a key stroke on the tree.
    if (!event->isAutoRepeat() && m_pressedKeys.remove(event->key()))
        emit KeyUp(event->key(), event->modifiers());
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    // Keys held while the focus leaves are released elsewhere.
    m_pressedKeys.clear();
    QTreeView::focusOutEvent(event);
}

int TreeView::indentOf(const TreeNode *node) const
{
    int levels = rootIsDecorated() ? 1 : 0;
    for (const TreeNode *p = node->m_parent; p; p = p->m_parent)
        ++levels;
    return levels * indentation();
}

int TreeView::measure(TreeNode *node)
{
    if (node->m_width < 0) {
        if (m_itemMargins < 0) {
            // The picture and the text each get a margin on both sides.
            m_itemMargins = 4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
        }
        node->m_width = indentOf(node) + iconSize().width() + m_itemMargins
                        + m_charWidths.width(node->m_text);
    }
    return node->m_width;
}

bool TreeView::isShown(const TreeNode *node) const
{
    for (const TreeNode *p = node->m_parent; p; p = p->m_parent)
        if (!isExpanded(indexOf(p)))
            return false;
    return true;
}

void TreeView::noteShown(TreeNode *node)
{
    const int width = measure(node);
    if (width > m_widestShown) {
        m_widestShown = width;
        if (m_updateDepth > 0)
            m_fitDue = true;
        else
            fitColumn();
    }
}

void TreeView::noteShownBelow(TreeNode *node)
{
    if (!isShown(node))
        return;
    QList<TreeNode *> pending = node->m_children;
    while (!pending.isEmpty()) {
        TreeNode *n = pending.takeLast();
        noteShown(n);
        if (!n->m_children.isEmpty() && isExpanded(indexOf(n)))
            pending.append(n->m_children);
    }
}

void TreeView::noteFreshNodes()
{
    // Nodes come in runs below one parent: whether the parent is open is asked once a run.
    const TreeNode *parent = nullptr;
    bool shown = false;
    bool first = true;
    for (TreeNode *n : std::as_const(m_fresh)) {
        if (n->m_width >= 0)
            continue; // measured when its parent opened
        if (first || n->m_parent != parent) {
            first = false;
            parent = n->m_parent;
            shown = isShown(n);
        }
        if (shown)
            noteShown(n);
    }
    m_fresh.clear();
}

void TreeView::remeasureShown()
{
    m_widthStale = false;
    m_widestShown = 0;
    m_fitDue = true;
    QList<TreeNode *> pending = m_roots;
    while (!pending.isEmpty()) {
        TreeNode *n = pending.takeLast();
        m_widestShown = std::max(m_widestShown, measure(n));
        if (!n->m_children.isEmpty() && isExpanded(indexOf(n)))
            pending.append(n->m_children);
    }
}

void TreeView::columnMayShrink()
{
    if (m_updateDepth > 0 || !m_widthStale)
        return;
    remeasureShown();
    fitColumn();
}

void TreeView::textChanged(TreeNode *node)
{
    if (node->m_width >= m_widestShown && m_widestShown > 0)
        m_widthStale = true;
    node->m_width = -1;
    if (m_updateDepth > 0) {
        m_fresh.append(node);
        return;
    }
    if (isShown(node))
        noteShown(node);
    columnMayShrink();
}

int TreeView::visibleWidth() const
{
    // The view shows or hides its vertical scroll bar only after its rows have
    // been laid out; the width counts the bar as soon as the rows need it.
    int width = viewport()->width();
    const QScrollBar *bar = verticalScrollBar();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && bar->maximum() > bar->minimum()
        && !bar->isVisibleTo(this))
        width -= bar->sizeHint().width();
    return width;
}

void TreeView::fitColumn()
{
    m_fitDue = false;
    const int width = std::max(m_widestShown, visibleWidth());
    if (header()->sectionSize(0) != width)
        header()->resizeSection(0, width);
}

void TreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    TreeNode *node = nodeAt(index);
    QRect rect = node && m_updateDepth == 0 ? visualRect(index) : QRect(); // starts right of the indentation
    // The view puts the column's left edge in view as well; for a row already in
    // view that is a jump sideways and back, so only the sideways part below runs.
    if (!rect.isValid() || hint != EnsureVisible || rect.top() < 0 || rect.bottom() >= viewport()->height()) {
        QTreeView::scrollTo(index, hint);
        if (!node || m_updateDepth > 0)
            return;
        rect = visualRect(index);
        if (!rect.isValid())
            return;
    }
    const int left = rect.left() + header()->offset();
    const int right = left + measure(node) - indentOf(node);
    QScrollBar *bar = horizontalScrollBar();
    const int view = visibleWidth();
    int value = bar->value();
    if (right - left > view || left < value)
        value = left;
    else if (right > value + view)
        value = right - view;
    // A column that has just grown may not have reached the scroll bar yet.
    if (value > bar->maximum())
        updateGeometries();
    bar->setValue(value);
}

void TreeView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange)
        return;
    m_charWidths.setFont(font());
    m_itemMargins = -1;
    for (TreeNode *n : std::as_const(m_nodes))
        n->m_width = -1;
    if (m_updateDepth > 0) {
        m_widthStale = true;
        return;
    }
    remeasureShown();
    fitColumn();
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitColumn();
}
