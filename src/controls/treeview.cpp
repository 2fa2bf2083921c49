#include "treeview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace velmora {

TreeView::TreeView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));
    // Long texts scroll sideways instead of being cut short: the one column
    // is as wide as the widest shown row, and the view scrolls by pixels (by
    // whole columns there would be nothing to scroll).
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    m_charWidths.setFont(font());

    connect(this, &QTreeView::expanded, this, &TreeView::noteShownBelow);
    connect(this, &QTreeView::collapsed, this, [this] {
        m_widthStale = true;
        columnMayShrink();
    });
}

void TreeView::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_pendingEnsure = QPersistentModelIndex();
    m_pendingSelected = QPersistentModelIndex();
    m_selectionPending = false;
    QTreeView::setModel(model);
    if (model) {
        m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, &TreeView::rowsArrived);
        m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent) {
            m_widthStale = true;
            closeIfEmpty(parent);
            columnMayShrink();
        });
        m_modelConnections << connect(model, &QAbstractItemModel::dataChanged, this,
                                      [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                                          if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) {
                                              m_widthStale = true;
                                              columnMayShrink();
                                          }
                                      });
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_widthStale = true;
            columnMayShrink();
        });
    }
    m_widthStale = true;
    columnMayShrink();
}

QModelIndex TreeView::selectedIndex() const
{
    if (m_selectionPending)
        return m_pendingSelected;
    if (!selectionModel())
        return {};
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void TreeView::selectIndex(const QModelIndex &index)
{
    if (m_updateDepth > 0) {
        // Moving the selection makes the view lay out its rows; inside an
        // update only the row is noted, and the view follows at the end.
        m_selectionPending = true;
        m_pendingSelected = index.model() == model() ? index : QModelIndex();
        m_currentMoved = true;
        return;
    }
    if (!selectionModel())
        return;
    if (!index.isValid() || index.model() != model()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TreeView::ensureVisible(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != model())
        return;
    QModelIndexList ancestors;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ancestors.prepend(p);
    if (m_updateDepth > 0) {
        // With a layout pending, opening a row only records it; the layout
        // and the scroll happen once, when the update ends.
        scheduleDelayedItemsLayout();
        m_pendingEnsure = index;
        m_currentMoved = false;
    }
    for (const QModelIndex &p : std::as_const(ancestors))
        if (!isExpanded(p))
            expand(p);
    if (m_updateDepth == 0)
        scrollTo(index);
}

void TreeView::beginUpdate()
{
    if (m_updateDepth++ > 0)
        return;
    m_autoScrollOutside = hasAutoScroll();
    setAutoScroll(false);
    m_pendingEnsure = QPersistentModelIndex();
    m_currentMoved = false;
}

void TreeView::endUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_widthStale)
        remeasureShown();
    if (m_fitDue)
        fitColumn();
    const QModelIndex target = m_pendingEnsure;
    const bool currentMoved = m_currentMoved;
    m_pendingEnsure = QPersistentModelIndex();
    m_currentMoved = false;
    if (m_selectionPending) {
        m_selectionPending = false;
        const QModelIndex selected = m_pendingSelected;
        m_pendingSelected = QPersistentModelIndex();
        selectIndex(selected);
    }
    setAutoScroll(m_autoScrollOutside);
    if (target.isValid())
        ensureVisible(target);
    // As the view follows its current row when it moves.
    if (currentMoved && hasAutoScroll() && isVisible() && currentIndex().isValid())
        scrollTo(currentIndex());
}

void TreeView::closeIfEmpty(const QModelIndex &parent)
{
    // A row that lost its last child is closed again, so that children added
    // later show up closed and opening it raises expanded as usual.
    if (!parent.isValid() || model()->rowCount(parent) > 0 || !isExpanded(parent))
        return;
    const QSignalBlocker quiet(this);
    collapse(parent);
}

QItemSelectionModel::SelectionFlags TreeView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Once a row is selected, something stays selected: neither Ctrl+click
    // nor a click beside the rows leaves the tree without a selection.
    // A press beside the rows keeps the selection.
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
        emit clickReleased();
    }
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // On a row, right of the expand button.
    const bool onRow = index.isValid() && pos.x() >= visualRect(index).left();

    m_clickPending = false;
    QTreeView::mouseDoubleClickEvent(event);
    // The view treats a double-click on another row than the one just pressed
    // as a fresh press; its release raises clickReleased, and no rowDoubleClicked follows.
    if (m_clickPending)
        return;
    if (event->button() == Qt::LeftButton && onRow)
        emit rowDoubleClicked();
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
        emit keyReleased(event->key(), event->modifiers());
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    // Keys held while the focus leaves are released elsewhere.
    m_pressedKeys.clear();
    QTreeView::focusOutEvent(event);
}

int TreeView::indentOf(const QModelIndex &index) const
{
    int levels = rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++levels;
    return levels * indentation();
}

int TreeView::measure(const QModelIndex &index)
{
    if (m_itemMargins < 0) {
        // The picture and the text each get a margin on both sides.
        m_itemMargins = 4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    }
    return indentOf(index) + iconSize().width() + m_itemMargins
           + m_charWidths.width(index.data(Qt::DisplayRole).toString());
}

bool TreeView::isShown(const QModelIndex &index) const
{
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        if (!isExpanded(p))
            return false;
    return true;
}

void TreeView::noteShown(const QModelIndex &index)
{
    const int width = measure(index);
    if (width > m_widestShown) {
        m_widestShown = width;
        if (m_updateDepth > 0)
            m_fitDue = true;
        else
            fitColumn();
    }
}

void TreeView::noteShownBelow(const QModelIndex &index)
{
    if (!model() || !isShown(index))
        return;
    QModelIndexList pending{index};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        const int rows = model()->rowCount(parent);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex child = model()->index(r, 0, parent);
            noteShown(child);
            if (isExpanded(child) && model()->hasChildren(child))
                pending.append(child);
        }
    }
}

void TreeView::rowsArrived(const QModelIndex &parent, int first, int last)
{
    // Rows below a closed row come into sight when it opens.
    if (parent.isValid() && (!isExpanded(parent) || !isShown(parent)))
        return;
    for (int r = first; r <= last; ++r)
        noteShown(model()->index(r, 0, parent));
}

void TreeView::remeasureShown()
{
    m_widthStale = false;
    m_widestShown = 0;
    m_fitDue = true;
    if (!model())
        return;
    QModelIndexList pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        const int rows = model()->rowCount(parent);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex child = model()->index(r, 0, parent);
            m_widestShown = std::max(m_widestShown, measure(child));
            if (isExpanded(child) && model()->hasChildren(child))
                pending.append(child);
        }
    }
}

void TreeView::columnMayShrink()
{
    if (m_updateDepth > 0 || !m_widthStale)
        return;
    remeasureShown();
    fitColumn();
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
    const bool ours = index.isValid() && index.model() == model();
    QRect rect = ours && m_updateDepth == 0 ? visualRect(index) : QRect(); // starts right of the indentation
    // The view puts the column's left edge in view as well; for a row already in
    // view that is a jump sideways and back, so only the sideways part below runs.
    if (!rect.isValid() || hint != EnsureVisible || rect.top() < 0 || rect.bottom() >= viewport()->height()) {
        QTreeView::scrollTo(index, hint);
        if (!ours || m_updateDepth > 0)
            return;
        rect = visualRect(index);
        if (!rect.isValid())
            return;
    }
    const int left = rect.left() + header()->offset();
    const int right = left + measure(index) - indentOf(index);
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
    m_widthStale = true;
    columnMayShrink();
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitColumn();
}

} // namespace velmora
