#pragma once

#include "imagelist.h"
#include "textwidth.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QTreeView>
#include <QVariant>

class TreeView;
class TreeModel;

// One node of a TreeView. Nodes are owned by their tree.
class TreeNode
{
public:
    QString Key() const { return m_key; }
    QString Text() const { return m_text; }
    void setText(const QString &text);
    // The tag; a node that was never given one reads as an invalid QVariant.
    QVariant Tag() const { return m_tag; }
    // The tag as an integer: 0 for a node without a tag or an unreadable one.
    int tagValue(bool *ok = nullptr) const;
    void setTag(const QVariant &tag) { m_tag = tag; }
    QString Image() const { return m_imageKey; }
    // Sets the icon by key; fails (false, description in *error) for a key the
    // tree's image list lacks, and the icon stays.
    bool setImage(const QString &imageKey, QString *error = nullptr);

    TreeNode *Parent() const { return m_parent; }
    int Children() const { return int(m_children.size()); }
    TreeNode *Child() const { return m_children.isEmpty() ? nullptr : m_children.first(); }
    const QList<TreeNode *> &childNodes() const { return m_children; }
    int Index() const { return m_index; } // 1-based, in order of addition
    bool Expanded() const;
    void setExpanded(bool expanded);
    bool Selected() const;
    // Selecting a node never raises the Click event.
    void setSelected(bool selected);
    // Expands every ancestor (raising Expand for each one opened) and scrolls to the node.
    void EnsureVisible();

private:
    friend class TreeView;
    friend class TreeModel;
    TreeView *m_tree = nullptr;
    TreeNode *m_parent = nullptr;
    QList<TreeNode *> m_children;
    QString m_key;
    QString m_text;
    QVariant m_tag;
    QString m_imageKey;
    QIcon m_icon;
    int m_index = 0;
    int m_row = 0; // position among its parent's children (or the top-level nodes)
    int m_width = -1; // width the node needs, indentation included; -1 until it was first shown
};

// A tree view with keyed nodes: keys are unique over the whole tree and may not
// read as numbers; nodes are numbered 1..Count() in order of addition, and the
// numbering closes up when nodes are removed.
class TreeView : public QTreeView
{
    Q_OBJECT
public:
    enum Relationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    void setImageList(const ImageList &images);
    const ImageList &imageList() const { return m_images; }

    // Adds a node. With no relative it becomes the last top-level node; with
    // tvwChild the last child of relative. imagePosition 0 means no icon.
    // Fails (nullptr, tree unchanged, description in *error) when the key is
    // used anywhere in the tree, reads as a number or is empty, or when the
    // image position is beyond the image list.
    TreeNode *Add(TreeNode *relative, int relationship, const QString &key, const QString &text,
                  int imagePosition = 0, QString *error = nullptr);
    TreeNode *Add(const QString &relativeKey, int relationship, const QString &key,
                  const QString &text, int imagePosition = 0, QString *error = nullptr);

    int Count() const { return int(m_nodes.size()); }
    // 1-based; nullptr when out of range.
    TreeNode *Nodes(int index) const;
    TreeNode *node(const QString &key) const { return m_byKey.value(key); }
    // Removes the node at index with its whole subtree.
    bool Remove(int index);
    // Removes every child of node with its subtree, all in one step; returns
    // how many children went.
    int RemoveChildren(TreeNode *node);
    void Clear();

    TreeNode *SelectedItem() const;
    void setSelectedItem(TreeNode *node);

    // Between these two calls the view lays itself out and scrolls once, at
    // the end: nodes still open at once (Expanded and the Expand event are
    // immediate) and SelectedItem answers at once, but the view shows the new
    // selection, and scrolls to the last EnsureVisible and to the selected
    // node, only when the update ends. Nodes appended one after another to the
    // same parent reach the view together. Calls nest.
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

    // Used by TreeNode.
    QModelIndex indexOf(const TreeNode *node) const;
    // Rows of a parent (nullptr: the top level) that the view knows of.
    int announcedRows(const TreeNode *parent) const;
    TreeNode *nodeAt(const QModelIndex &index) const;
    void nodeChanged(TreeNode *node);

    // Scrolls vertically as the view does, and sideways so that the node's
    // picture and text are in view (their start, when they are wider than the view).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // A left click anywhere in the tree, raised on release after the selection moved.
    void Click();
    // A left double-click on a node's row; its first press raised Click. A node
    // with children has already been opened or closed by the view.
    void DblClick();
    // Every key release that is not an auto-repeat and whose press the tree saw:
    // Qt key code and modifiers.
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    void Expand(TreeNode *node);
    void Collapse(TreeNode *node);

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
    void renumberFrom(int position);
    void removeRows(TreeNode *parent, int row, int count);
    // The column is kept as wide as the widest shown node: nodes are measured
    // once, when they are first shown, and only a node that goes out of sight
    // (a collapse, a removal) makes the tree look again at the shown nodes'
    // stored widths.
    int measure(TreeNode *node);
    int indentOf(const TreeNode *node) const;
    void textChanged(TreeNode *node);
    bool isShown(const TreeNode *node) const;
    void noteShown(TreeNode *node);
    void noteShownBelow(TreeNode *node);
    void noteFreshNodes();
    void remeasureShown();
    void fitColumn();
    int visibleWidth() const;
    void columnMayShrink();
    CharWidths m_charWidths;
    int m_itemMargins = -1;
    int m_widestShown = 0;
    bool m_widthStale = false;    // a shown node went out of sight
    bool m_fitDue = false;        // inside an update: the column is fitted at its end
    QList<TreeNode *> m_fresh;    // added inside an update, not yet looked at
    void forgetSubtree(TreeNode *node, QList<TreeNode *> &removed);

    TreeModel *m_model;
    ImageList m_images;
    QList<TreeNode *> m_nodes; // in order of addition; m_nodes[i]->m_index == i + 1
    QHash<QString, TreeNode *> m_byKey;
    QList<TreeNode *> m_roots;
    bool m_clickPending = false;
    QSet<int> m_pressedKeys; // pressed while the tree had the focus, not yet released
    bool m_quietExpansion = false; // expansion changes the tree makes on its own raise no events
    int m_updateDepth = 0;
    bool m_autoScrollOutside = true;
    TreeNode *m_pendingEnsure = nullptr; // scrolled to at the end of the update
    bool m_currentMoved = false;         // after the pending EnsureVisible
    bool m_selectionPending = false;
    TreeNode *m_pendingSelected = nullptr;
    // Nodes appended inside an update to one parent, not yet announced to the view.
    void announceAppends() const;
    bool isAnnounced(const TreeNode *node) const;
    mutable bool m_appendPending = false;
    mutable TreeNode *m_appendParent = nullptr; // nullptr: the top level
    mutable int m_announcedRows = 0;
    friend class TreeNode;

    friend class TreeModel;
};
