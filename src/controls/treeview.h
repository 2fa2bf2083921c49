#pragma once

#include "textwidth.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QTreeView>

namespace velmora {

// A tree view of one column, kept as wide as the widest shown row so that
// long texts scroll sideways instead of being cut short. Clicks count on
// release, key strokes on release, and a run of changes can be batched into
// one layout and one scroll (beginUpdate / endUpdate).
class TreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The selected row (invalid for none); inside an update, the row selected last.
    QModelIndex selectedIndex() const;
    // Selects a row and makes it current; an invalid index clears the
    // selection. Selecting never raises clickReleased.
    void selectIndex(const QModelIndex &index);
    // Opens every ancestor (the view's expanded signal for each one opened)
    // and scrolls to the row.
    void ensureVisible(const QModelIndex &index);

    // Between these two calls the view lays itself out and scrolls once, at
    // the end: rows still open at once (isExpanded and the expanded signal
    // are immediate) and selectedIndex answers at once, but the view shows the
    // new selection, and scrolls to the last ensureVisible and to the selected
    // row, only when the update ends. Calls nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }
    // An update for the length of a scope; end() finishes it early.
    class Update
    {
    public:
        explicit Update(TreeView *tree) : m_tree(tree) { m_tree->beginUpdate(); }
        ~Update() { end(); }
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;
        void end()
        {
            if (m_tree)
                m_tree->endUpdate();
            m_tree = nullptr;
        }

    private:
        TreeView *m_tree;
    };

    // The width the widest shown row needs, indentation included.
    int widestShown() const { return m_widestShown; }

    // Scrolls vertically as the view does, and sideways so that the row's
    // picture and text are in view (their start, when they are wider than the view).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // A left click anywhere in the tree, raised on release after the selection moved.
    void clickReleased();
    // A left double-click on a row; its first press raised clickReleased. A
    // row with children has already been opened or closed by the view.
    void rowDoubleClicked();
    // Every key release that is not an auto-repeat and whose press the tree
    // saw: Qt key code and modifiers.
    void keyReleased(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    // The column is kept as wide as the widest shown row: rows are measured
    // when they come into sight, and only a row that goes out of sight (a
    // collapse, a removal, a changed text) makes the view measure the shown
    // rows again.
    int measure(const QModelIndex &index);
    int indentOf(const QModelIndex &index) const;
    bool isShown(const QModelIndex &index) const;
    void noteShown(const QModelIndex &index);
    void noteShownBelow(const QModelIndex &index);
    void rowsArrived(const QModelIndex &parent, int first, int last);
    void remeasureShown();
    void fitColumn();
    int visibleWidth() const;
    void columnMayShrink();
    void closeIfEmpty(const QModelIndex &parent);

    CharWidths m_charWidths;
    int m_itemMargins = -1;
    int m_widestShown = 0;
    bool m_widthStale = false; // a shown row went out of sight
    bool m_fitDue = false;     // inside an update: the column is fitted at its end

    bool m_clickPending = false;
    QSet<int> m_pressedKeys; // pressed while the tree had the focus, not yet released
    int m_updateDepth = 0;
    bool m_autoScrollOutside = true;
    QPersistentModelIndex m_pendingEnsure; // scrolled to at the end of the update
    bool m_currentMoved = false;           // after the pending ensureVisible
    bool m_selectionPending = false;
    QPersistentModelIndex m_pendingSelected;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace velmora
