/*
 * Serves a one-column Qt item model over a tree of Node objects that it owns, and fills that tree
 * from the ClassStore. Each node records its parent, its row and its position in m_added, and
 * m_byKey maps every key to its node. Every insertion goes through append, always inside
 * beginInsertRows/endInsertRows, and a whole batch is checked with keyRefusal against m_byKey
 * before any node is inserted. removeChildren and clear undo both registrations. guardKeys reads
 * sibling runs out of m_added, so m_added must stay in the order nodes were appended.
 */
#include "clc/classtreemodel.h"

#include "base/log.h"
#include "base/numeric.h"
#include "clc/nodescheme.h"
#include "controls/treeicons.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace velmora {

// Children are owned through raw pointers and freed by the destructor, so deleting one node frees
// its whole subtree.
struct ClassTreeModel::Node
{
    Kind kind = Kind::Class;
    QString key;
    QString code;
    QString name; // a class's name, a root's or table's title
    int level = 0;
    int status = 0;
    QString table;
    bool open = false; // shown open by a view

    Node *parent = nullptr;
    QList<Node *> children;
    // Kept equal to the node's index in parent->children, because indexOf builds indexes from it.
    // append only adds at the end, and removeChildren drops all children at once, so rows never
    // need renumbering.
    int row = 0;   // among the parent's children
    // guardKeys uses it as the start of a run of siblings in m_added, and removeChildren renumbers
    // it after removing nodes.
    int added = 0; // position in m_added

    ~Node() { qDeleteAll(children); }

    // A class shows "code name", for example code "K825" and name "X" give "K825 X". Roots and
    // tables show their title alone.
    QString text() const { return kind == Kind::Class ? nodescheme::classNodeText(code, name) : name; }
};

namespace {

// A table whose store gives more rows than this is loaded with none of them.
constexpr int kMaxTableRows = 32767;

// True only when code strictly extends a guard key. With guard {"K8"}, "K82" is true, while "K8"
// itself is false.
bool extendsGuardKey(const QString &code, const QStringList &guard)
{
    for (const QString &g : guard)
        if (code.size() > g.size() && code.startsWith(g))
            return true;
    return false;
}

using Fault = ClassTreeModel::Fault;

// Why a key cannot enter the tree; none when it can.
template <typename Used>
Fault keyRefusal(const QString &key, const Used &used, const QSet<QString> &pending = {})
{
    if (key.isEmpty())
        return {Fault::Reason::EmptyKey, {}, 0};
    // pending holds keys already accepted earlier in the same batch, so two rows with one key are
    // refused even though neither is in the tree yet.
    if (used.contains(key) || pending.contains(key))
        return {Fault::Reason::KeyInUse, key, 0};
    return {};
}

// Levels beyond the last level picture show the deepest one, wherever they
// were loaded; a level below 1 has no picture.
Fault iconRefusal(int level)
{
    // Levels of 1 or more are accepted whatever their size, because levelIcon clamps deep levels
    // to the last picture.
    if (level >= 1)
        return {};
    return {Fault::Reason::NoPicture, {}, level};
}

} // namespace

QString ClassTreeModel::Fault::text() const
{
    switch (reason) {
    // None falls through to the final return and gives an empty text.
    case Reason::None:
        break;
    case Reason::EmptyKey:
        return QStringLiteral("关键字不能为空");
    case Reason::KeyInUse:
        return QStringLiteral("关键字不唯一：") + key;
    case Reason::NoParent:
        return QStringLiteral("没有选中的节点。");
    case Reason::NoPicture:
        return QStringLiteral("图像列表中没有此图像：ico%1").arg(level);
    }
    return {};
}

// m_root is an invisible holder with an empty key. It is never put in m_byKey or m_added, so
// nodeCount does not count it.
ClassTreeModel::ClassTreeModel(const ClassStore &store, QObject *parent)
    : QAbstractItemModel(parent), m_store(store), m_root(std::make_unique<Node>())
{}

ClassTreeModel::~ClassTreeModel() = default;

// --- the item model ---------------------------------------------------------

ClassTreeModel::Node *ClassTreeModel::nodeAt(const QModelIndex &index) const
{
    // Indexes from another model give null, so every public method treats them like an invalid
    // index.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex ClassTreeModel::indexOf(const Node *node) const
{
    // The hidden root maps to the invalid index, which Qt uses as the parent of top-level rows.
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node *>(node));
}

QModelIndex ClassTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 exists. An invalid parent means the top level, which is m_root's children.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const Node *p = parent.isValid() ? nodeAt(parent) : m_root.get();
    if (!p || row >= p->children.size())
        return {};
    return createIndex(row, 0, p->children.at(row));
}

QModelIndex ClassTreeModel::parent(const QModelIndex &child) const
{
    const Node *n = nodeAt(child);
    // A top-level node's parent is m_root, which indexOf turns into the invalid index.
    return n ? indexOf(n->parent) : QModelIndex();
}

int ClassTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Node *p = parent.isValid() ? nodeAt(parent) : m_root.get();
    return p ? int(p->children.size()) : 0;
}

int ClassTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ClassTreeModel::hasChildren(const QModelIndex &parent) const
{
    // Only loaded children count, so a class whose subclasses have not been loaded yet shows as a
    // leaf.
    return rowCount(parent) > 0;
}

QVariant ClassTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = nodeAt(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return n->text();
    case Qt::DecorationRole: {
        QIcon icon;
        switch (n->kind) {
        case Kind::Class:
            icon = levelIcon(n->level);
            break;
        // The auxiliary root keeps its closed book.
        case Kind::AuxRoot:
            icon = bookIcon(false);
            break;
        case Kind::MainRoot:
        // The main root and the tables switch between the open and closed book as setExpanded
        // records.
        case Kind::Table:
            icon = bookIcon(n->open);
            break;
        }
        // A class below level 1 gets a null icon, which becomes an empty QVariant, so no
        // decoration is shown.
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case KindRole:
        return QVariant::fromValue(n->kind);
    case KeyRole:
        return n->key;
    case CodeRole:
        return n->code;
    case NameRole:
        return n->name;
    case LevelRole:
        return n->level;
    case TableRole:
        return n->table;
    case StatusRole:
        return n->status;
    default:
        return {};
    }
}

Qt::ItemFlags ClassTreeModel::flags(const QModelIndex &index) const
{
    // Every valid node is enabled and selectable; none is editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QHash<int, QByteArray> ClassTreeModel::roleNames() const
{
    // The custom roles are added to Qt's default names so they can be read by name.
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(KeyRole, "key");
    names.insert(CodeRole, "code");
    names.insert(NameRole, "name");
    names.insert(LevelRole, "level");
    names.insert(TableRole, "table");
    names.insert(StatusRole, "status");
    return names;
}

// --- pictures ---------------------------------------------------------------

QIcon ClassTreeModel::levelIcon(int level)
{
    // Drawn once; QIcon copies share their pixmaps.
    static const QList<QIcon> icons = [] {
        QList<QIcon> list;
        for (int l = 1; l <= kLevelIcons; ++l)
            list.append(treeicons::levelTag(l));
        return list;
    }();
    if (level < 1)
        return {};
    // Level 20 gives min(20, 15) - 1 = 14, the fifteenth picture; level 1 gives index 0.
    return icons.at(std::min(level, kLevelIcons) - 1);
}

QIcon ClassTreeModel::bookIcon(bool open)
{
    static const QIcon closed = treeicons::closedBook();
    static const QIcon opened = treeicons::openBook();
    return open ? opened : closed;
}

void ClassTreeModel::setExpanded(const QModelIndex &index, bool expanded)
{
    Node *n = nodeAt(index);
    // The call returns early when nothing changes, so no redundant dataChanged is emitted.
    if (!n || n->open == expanded)
        return;
    n->open = expanded;
    // open is recorded for every kind, but only these two kinds draw a picture that depends on it.
    if (n->kind == Kind::MainRoot || n->kind == Kind::Table)
        emit dataChanged(index, index, {Qt::DecorationRole});
}

// --- reading ----------------------------------------------------------------

QModelIndex ClassTreeModel::indexForKey(const QString &key) const
{
    // An unknown key gives a null node, and so an invalid index.
    return indexOf(m_byKey.value(key));
}

QModelIndex ClassTreeModel::mainRoot() const
{
    return indexForKey(nodescheme::kMainRootKey);
}

QModelIndex ClassTreeModel::childForKey(const QModelIndex &parent, const QString &key) const
{
    const Node *n = m_byKey.value(key);
    const Node *p = parent.isValid() ? nodeAt(parent) : m_root.get();
    // The lookup goes through m_byKey and then checks the parent, instead of scanning the parent's
    // children.
    return n && p && n->parent == p ? indexOf(n) : QModelIndex();
}

ClassTreeModel::Kind ClassTreeModel::kindAt(const QModelIndex &index) const
{
    const Node *n = nodeAt(index);
    // An invalid index reports Class, so isClass checks validity first.
    return n ? n->kind : Kind::Class;
}

QString ClassTreeModel::keyAt(const QModelIndex &index) const
{
    const Node *n = nodeAt(index);
    return n ? n->key : QString();
}

ClassTreeModel::ClassEntry ClassTreeModel::classAt(const QModelIndex &index) const
{
    const Node *n = nodeAt(index);
    if (!n || n->kind != Kind::Class)
        return {};
    return {n->key, n->code, n->name, n->level, n->status};
}

int ClassTreeModel::nodeCount() const
{
    // m_added holds every node except the hidden root.
    return int(m_added.size());
}

// --- building ---------------------------------------------------------------

ClassTreeModel::Node *ClassTreeModel::append(Node *parent, std::unique_ptr<Node> node)
{
    // The node passes into the parent's children list, which owns it from then on. Callers must
    // check the key first and wrap the call in begin/endInsertRows.
    Node *n = node.release();
    n->parent = parent;
    n->row = int(parent->children.size());
    n->added = int(m_added.size());
    parent->children.append(n);
    m_added.append(n);
    m_byKey.insert(n->key, n);
    return n;
}

QModelIndex ClassTreeModel::addRoot(Kind kind, const QString &key, const QString &title, Node *parent)
{
    // The check runs before anything changes. A second load of the same root without clear throws
    // here.
    if (const Fault refusal = keyRefusal(key, m_byKey))
        throw Error(refusal.text());
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->key = key;
    node->name = title;
    // For "ff3" this gives "ff3". For the auxiliary root key "ffclass" the third character is no
    // digit 1–8 and the size is not 3, so it gives "".
    node->table = nodescheme::tableOfKey(key);
    beginInsertRows(indexOf(parent), int(parent->children.size()), int(parent->children.size()));
    Node *n = append(parent, std::move(node));
    endInsertRows();
    return indexOf(n);
}

std::unique_ptr<ClassTreeModel::Node> ClassTreeModel::makeClassNode(const ClassEntry &cls)
{
    auto node = std::make_unique<Node>();
    node->key = cls.key;
    node->code = cls.code;
    node->name = cls.name;
    node->level = cls.level;
    node->status = cls.status;
    node->table = nodescheme::tableOfKey(cls.key);
    return node;
}

ClassTreeModel::Added ClassTreeModel::addClass(const QModelIndex &parent, const ClassEntry &cls)
{
    Added added;
    // A numeric key returns an invalid index with no fault. It is checked before the parent, so it
    // stays silent even without a parent.
    if (isNumericText(cls.key))
        return added;
    Node *p = nodeAt(parent);
    if (!p) {
        added.refused = {Fault::Reason::NoParent, {}, 0};
        return added;
    }
    added.refused = keyRefusal(cls.key, m_byKey);
    if (added.refused)
        return added;
    auto node = makeClassNode(cls);
    const int row = int(p->children.size());
    beginInsertRows(parent, row, row);
    added.index = indexOf(append(p, std::move(node)));
    endInsertRows();
    // A missing picture does not stop the insert; it is only reported after the node is in the
    // tree.
    added.noPicture = bool(iconRefusal(cls.level));
    return added;
}

bool ClassTreeModel::loadMainClasses()
{
    // This call is not wrapped, so an Error from the store passes out before the tree changes.
    const ClassRows classes = m_store.mainClasses();
    if (classes.isEmpty())
        return false;
    // Every main class is checked before the tree changes: a refused one
    // fails the whole set-up.
    QSet<QString> keys;
    for (const ClassRow &row : classes) {
        if (isNumericText(row.code))
            continue;
        Fault refusal = keyRefusal(row.code, m_byKey, keys);
        // A main class coded like the main root's key would collide with the root added below, so
        // it is refused here, before addRoot.
        if (!refusal && row.code == nodescheme::kMainRootKey)
            refusal = {Fault::Reason::KeyInUse, row.code, 0};
        if (refusal)
            throw Error(refusal.text());
        keys.insert(row.code);
    }
    // The root is added even when every code was numeric; the call then returns true with an empty
    // root.
    const QModelIndex root = addRoot(Kind::MainRoot, nodescheme::kMainRootKey, nodescheme::kMainRootText, m_root.get());
    Node *r = nodeAt(root);
    if (keys.isEmpty())
        return true;
    // keys.size() equals the number of nodes appended below: the second loop skips the same
    // numeric codes, and any duplicate has already thrown.
    beginInsertRows(root, 0, int(keys.size()) - 1);
    for (const ClassRow &row : classes) {
        if (isNumericText(row.code))
            continue;
        append(r, makeClassNode({row.code, row.code, row.name, row.level, row.status}));
    }
    endInsertRows();
    return true;
}

void ClassTreeModel::loadAuxiliaryTables()
{
    // Each table is loaded right after it is added, so the table's rows arrive in their own insert
    // under it.
    const QModelIndex aux = addRoot(Kind::AuxRoot, nodescheme::kAuxRootKey, nodescheme::kAuxRootText, m_root.get());
    const QStringList titles = nodescheme::auxTableTitles();
    for (int n = 1; n <= titles.size(); ++n) {
        const QModelIndex table = addRoot(Kind::Table, nodescheme::auxTableKey(n), titles[n - 1], nodeAt(aux));
        loadTable(table);
    }
}

void ClassTreeModel::loadTable(const QModelIndex &table)
{
    const QString key = keyAt(table);
    ClassRows rows;
    try {
        rows = m_store.tableClasses(key);
    } catch (const Error &e) {
        // A failed read only logs. This table stays empty and the remaining tables still load.
        qCDebug(lcClc) << "auxiliary table" << key << "left empty:" << e.description();
        return;
    }
    if (rows.isEmpty() || rows.size() > kMaxTableRows)
        return;
    // The table's classes are listed in code order, as in the main table.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClassRow &a, const ClassRow &b) { return fileBefore(a.code, b.code); });
    Node *t = nodeAt(table);
    QSet<QString> keys;
    std::vector<std::unique_ptr<Node>> fresh;
    for (const ClassRow &row : std::as_const(rows)) {
        // The table key plus the code, for example "ff2" + "31" gives "ff231". Empty or duplicate
        // keys are skipped silently here, unlike main classes, which throw.
        const QString k = key + row.code;
        if (isNumericText(k) || keyRefusal(k, m_byKey, keys))
            continue;
        keys.insert(k);
        auto node = std::make_unique<Node>();
        node->key = k;
        node->code = row.code;
        node->name = row.name;
        node->level = row.level;
        node->status = row.status;
        node->table = nodescheme::tableOfKey(k);
        fresh.push_back(std::move(node));
    }
    if (fresh.empty())
        return;
    beginInsertRows(table, int(t->children.size()), int(t->children.size() + fresh.size()) - 1);
    for (auto &node : fresh)
        append(t, std::move(node));
    endInsertRows();
}

// The keys of nodes beside `node` that extend its key: classes a level load
// put next to it that belong below it. A class's level is loaded in one go,
// so its neighbours are the nodes added with it; for a main class (and for
// anything that is no class below level 1) they are the first nodes added,
// as many as there are level-1 classes. Empty when there is none.
QStringList ClassTreeModel::guardKeys(const Node *node) const
{
    const QString nodeKey = node->key;
    qsizetype from = 0, count = 0;
    // Example: a level-3 node whose parent's children sit at m_added positions 10 to 13 gives from
    // 10 and count 4. An orphan, or a parent without children, leaves count 0 and an empty guard.
    if (node->kind == Kind::Class && node->level > 1) {
        if (const Node *parent = node->parent; parent && !parent->children.isEmpty()) {
            from = parent->children.first()->added;
            count = parent->children.size();
        }
    } else {
        // This branch counts level-1 classes anywhere in the tree and scans that many nodes from
        // the start of m_added.
        for (const Node *n : m_added)
            if (n->kind == Kind::Class && n->level == 1)
                ++count;
    }
    QStringList guard;
    // The loop is bounded by m_added.size() as well, so a count that runs past the end stops
    // there.
    for (qsizetype i = from; i < from + count && i < m_added.size(); ++i) {
        const QString &key = m_added.at(i)->key;
        if (key.size() > nodeKey.size() && key.startsWith(nodeKey))
            guard.append(key);
    }
    return guard;
}

ClassTreeModel::Loaded ClassTreeModel::loadChildren(const QModelIndex &parent, int level, const Progress &progress)
{
    Loaded loaded;
    Node *p = nodeAt(parent);
    if (!p)
        return loaded;
    ClassRows rows;
    try {
        rows = m_store.children(p->key);
    } catch (const Error &e) {
        // The tree is left untouched, and rows stays 0.
        loaded.readError = e;
        return loaded;
    }
    // This counts every row the store gave, including rows skipped below.
    loaded.rows = int(rows.size());
    if (rows.isEmpty())
        return loaded;

    const QStringList guard = guardKeys(p);
    const bool guarded = !guard.isEmpty();
    QSet<QString> keys;
    std::vector<std::unique_ptr<Node>> fresh;
    const int count = int(rows.size());
    for (int i = 1; i <= count; ++i) {
        const ClassRow &row = rows[i - 1];
        QString key = row.code;
        bool skip = false;
        if (!guarded) {
            // A class of an auxiliary table keeps its table key in front of
            // the code, as the table's first level does, so that the same
            // code can stand in several tables and its own subclasses can be found.
            if (row.parentCode.startsWith(QLatin1String("ff")))
                key = row.parentCode.left(3) + row.code;
        } else {
            skip = extendsGuardKey(row.code, guard);
        }
        if (!skip && !isNumericText(key)) {
            if (const Fault refusal = keyRefusal(key, m_byKey, keys)) {
                // A refusal does not stop the loop. Only the last failure is kept, and a later one
                // overwrites it.
                loaded.failure = refusal;
            } else {
                keys.insert(key);
                auto node = std::make_unique<Node>();
                node->key = key;
                node->code = row.code;
                node->name = row.name;
                // The level comes from the caller, not from row.level as it does for main classes.
                node->level = level;
                node->status = row.status;
                node->table = nodescheme::tableOfKey(key);
                fresh.push_back(std::move(node));
                if (const Fault noPicture = iconRefusal(level))
                    loaded.failure = noPicture;
            }
        }
        // Progress is reported for every row, skipped ones included, with i running from 1 to
        // count.
        if (progress)
            progress(i, count);
    }
    if (fresh.empty())
        return loaded;
    // The new level reaches views in one piece.
    const int first = int(p->children.size());
    // One insert for the whole batch keeps the new siblings contiguous in m_added, which guardKeys
    // relies on.
    beginInsertRows(parent, first, first + int(fresh.size()) - 1);
    Node *last = nullptr;
    for (auto &node : fresh)
        last = append(p, std::move(node));
    endInsertRows();
    // fresh is not empty here, so last is a real node.
    loaded.last = indexOf(last);
    return loaded;
}

void ClassTreeModel::removeChildren(const QModelIndex &index)
{
    Node *p = nodeAt(index);
    if (!p || p->children.isEmpty())
        return;
    beginRemoveRows(index, 0, int(p->children.size()) - 1);
    QSet<const Node *> gone;
    QList<Node *> pending = p->children;
    // The walk is iterative, so a deep subtree needs no recursion to drop every key from m_byKey.
    // The node at index itself stays.
    while (!pending.isEmpty()) {
        Node *n = pending.takeLast();
        gone.insert(n);
        m_byKey.remove(n->key);
        pending.append(n->children);
    }
    // The children are detached at once but freed only after endRemoveRows has been emitted. Their
    // destructors then free the rest of the subtree.
    const QList<Node *> children = std::exchange(p->children, {});
    m_added.removeIf([&gone](const Node *n) { return gone.contains(n); });
    // Renumbering keeps each remaining node's added equal to its position, so the offsets in
    // guardKeys stay right.
    for (int i = 0; i < m_added.size(); ++i)
        m_added[i]->added = i;
    endRemoveRows();
    qDeleteAll(children);
}

void ClassTreeModel::clear()
{
    beginResetModel();
    m_byKey.clear();
    m_added.clear();
    // The old root's destructor frees the whole tree inside the reset. The roots must then be
    // loaded again.
    m_root = std::make_unique<Node>();
    endResetModel();
}

} // namespace velmora
