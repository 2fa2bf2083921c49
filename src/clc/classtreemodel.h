#pragma once

#include "clc/classstore.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace velmora {

// The class tree: the main table's root with its main classes, the auxiliary
// tables' root with the eight tables, and below them whatever was loaded. The
// model owns every node and is the one place that loads a node's subclasses
// (set-up, drill-down and locate walk alike), so a branch looks the same
// whichever way it was opened. Nothing loads by itself: opening or closing a
// node in a view only changes the book pictures of the main root and the tables.
//
// Every node has a key unique over the tree. A class's key is its code; a
// class of an auxiliary table is keyed by its table key and its code
// ("ff2" "31"), so that the same code can stand in several tables.
class ClassTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum class Kind { MainRoot, AuxRoot, Table, Class };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        KeyRole,                     // QString: the node's key
        CodeRole,                    // QString: a class's code ("" for roots and tables)
        NameRole,                    // QString: a class's name, a root's or table's title
        LevelRole,                   // int: a class's level (0 for roots and tables)
        TableRole,                   // QString: the auxiliary table the key names ("ff1".."ff8"), "" for the main table
        StatusRole,                  // int: the status the rows gave (1: in use), 0 when unknown
    };

    // One class as the tree shows it.
    struct ClassEntry
    {
        QString key;
        QString code;
        QString name;
        int level = 0;
        int status = 0;
    };

    // What keeps a class out of the tree, or leaves it without its picture.
    struct Fault
    {
        enum class Reason {
            None,
            EmptyKey,  // the key is empty
            KeyInUse,  // the key stands in the tree already (key)
            NoParent,  // the parent is no node
            NoPicture, // a level below 1 has no picture (level); the class is added
        };
        Reason reason = Reason::None;
        QString key;
        int level = 0;

        explicit operator bool() const { return reason != Reason::None; }
        bool operator==(const Fault &) const = default;
        // The words the tree's messages use for it.
        QString text() const;
    };

    // What adding one class did.
    struct Added
    {
        QModelIndex index;      // invalid when it was not added
        Fault refused;          // why it was refused (none when it was skipped: a key that reads as a number)
        bool noPicture = false; // added, but its level (below 1) has no picture
    };

    // What loading a node's subclasses did.
    struct Loaded
    {
        std::optional<Error> readError; // the rows could not be read: nothing was added
        int rows = 0;                   // how many subclass rows the class store gave
        QModelIndex last;               // the node added last, if any
        Fault failure;                  // the last step that failed: a refused key, a level below 1 (no picture)
    };
    // Told of every row handled: row number from 1, row count.
    using Progress = std::function<void(int row, int count)>;

    // The classes come from store, which outlives the model.
    explicit ClassTreeModel(const ClassStore &store, QObject *parent = nullptr);
    ~ClassTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // --- loading ---
    // The main root with the shown main classes. Returns false (and adds
    // nothing) when the file has no main class. Throws Error when the
    // classes cannot be read or one of them cannot be added.
    bool loadMainClasses();
    // The auxiliary root with its eight tables, each with its first level in
    // code order. A table that cannot be read stays empty; throws Error
    // when a node cannot be added.
    void loadAuxiliaryTables();
    // A node's subclasses (ClassStore::children of its key) as its last
    // children, in row order, at `level`. Rows standing beside the node that
    // extend its key (classes a level load put next to it) are left out;
    // without such, a class of an auxiliary table keeps its table key in front
    // of its code.
    Loaded loadChildren(const QModelIndex &parent, int level, const Progress &progress = {});
    // One class as the last child of parent, with the text "code name" and
    // its level's picture. A key that reads as a number is skipped without an
    // error; an empty key, a key already in the tree and a missing parent are refused.
    Added addClass(const QModelIndex &parent, const ClassEntry &cls);
    // Removes every node below index, in one step.
    void removeChildren(const QModelIndex &index);
    void clear();

    // --- reading ---
    QModelIndex indexForKey(const QString &key) const;
    QModelIndex mainRoot() const;
    // A child of parent by key (invalid when parent has no such child).
    QModelIndex childForKey(const QModelIndex &parent, const QString &key) const;
    Kind kindAt(const QModelIndex &index) const;
    QString keyAt(const QModelIndex &index) const;
    bool isClass(const QModelIndex &index) const { return index.isValid() && kindAt(index) == Kind::Class; }
    // The class a node stands for; an empty entry for roots and tables.
    ClassEntry classAt(const QModelIndex &index) const;
    int nodeCount() const;

    // A view tells the model which nodes it shows open: the main root and the
    // tables show an open book then.
    void setExpanded(const QModelIndex &index, bool expanded);

    // The pictures: a level's own (levels 1 to 15; deeper levels show the
    // deepest one, levels below 1 none) and the book, closed and open.
    static constexpr int kLevelIcons = 15;
    static QIcon levelIcon(int level);
    static QIcon bookIcon(bool open);

    // The level of a class's subclasses: one below it. The top level number
    // has no level below it, so its subclasses share it.
    static int childLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

private:
    struct Node;
    Node *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    Node *append(Node *parent, std::unique_ptr<Node> node);
    QModelIndex addRoot(Kind kind, const QString &key, const QString &title, Node *parent);
    static std::unique_ptr<Node> makeClassNode(const ClassEntry &cls);
    void loadTable(const QModelIndex &table);
    QStringList guardKeys(const Node *node) const;

    const ClassStore &m_store;
    std::unique_ptr<Node> m_root; // holds the top-level nodes
    QHash<QString, Node *> m_byKey;
    // Every node in the order it was added; the guard keys read neighbours in it.
    QList<Node *> m_added;
};

} // namespace velmora
