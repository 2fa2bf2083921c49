#include "clc/classnodes.h"
#include "controls/imagelist.h"
#include "controls/treeview.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Keys of the nodes in numbering order, Nodes(1)..Nodes(Count()).
QStringList keysByIndex(const TreeView &tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.Count(); ++i)
        keys << tree.Nodes(i)->Key();
    return keys;
}

QStringList childKeys(const TreeNode *node)
{
    QStringList keys;
    for (const TreeNode *c : node->childNodes())
        keys << c->Key();
    return keys;
}

// A double-click as the platform delivers it: press, release, double-click, release.
void doubleClick(QWidget *viewport, const QPoint &pos)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
}

} // namespace

class TestTreeView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void imageListKeysInOrder();
    void addPlacesNodes();
    void addRefusals_data();
    void addRefusals();
    void numberingClosesUpAfterRemove();
    void removeForgetsKeysOfSubtree();
    void tags();
    void setImageByKey();
    void ensureVisibleRaisesExpandPerAncestor();
    void collapseAndReexpandRaiseEvents();
    void clickRaisedAfterSelectionMoved_data();
    void clickRaisedAfterSelectionMoved();
    void doubleClickFollowsClick();
    void keyUpReportsKeyAndShift();
    void setSelectedRaisesNoClick();
    void manyNodes();
    void updateAnswersAtOnceAndScrollsAtTheEnd();
    void appendsInsideAnUpdateReachTheViewTogether();

private:
    std::unique_ptr<TreeView> tree;
    TreeNode *add(TreeNode *parent, const QString &key, int image = 0)
    {
        QString error;
        TreeNode *n = tree->Add(parent, parent ? TreeView::tvwChild : TreeView::tvwLast, key, key + " text",
                                image, &error);
        if (!n)
            qWarning("add %s failed: %s", qPrintable(key), qPrintable(error));
        return n;
    }
    void showTree()
    {
        tree->resize(300, 400);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    }
};

void TestTreeView::init()
{
    tree = std::make_unique<TreeView>();
    tree->setImageList(clc::classTreeImages());
}

void TestTreeView::cleanup() { tree.reset(); }

void TestTreeView::imageListKeysInOrder()
{
    const ImageList images = clc::classTreeImages();
    QStringList expected;
    for (int i = 1; i <= 15; ++i)
        expected << QStringLiteral("ico%1").arg(i);
    expected << "root0" << "root00" << "root1" << "root11" << "lt";

    QCOMPARE(images.count(), expected.size());
    for (int pos = 1; pos <= images.count(); ++pos) {
        QCOMPARE(images.key(pos), expected.at(pos - 1));
        QCOMPARE(images.position(expected.at(pos - 1)), pos);
        QVERIFY2(!images.icon(pos).pixmap(16, 16).isNull(), qPrintable(expected.at(pos - 1)));
    }
    QCOMPARE(images.position("ico16"), 0);
    QCOMPARE(images.key(0), QString());
    QCOMPARE(images.key(21), QString());
    // The level pictures differ from one another.
    QVERIFY(images.icon("ico1").pixmap(16, 16).toImage() != images.icon("ico2").pixmap(16, 16).toImage());
    QVERIFY(images.icon("root0").pixmap(16, 16).toImage() != images.icon("root00").pixmap(16, 16).toImage());
}

void TestTreeView::addPlacesNodes()
{
    TreeNode *root = add(nullptr, "BaseClass", 16);
    TreeNode *a = add(root, "A", 1);
    TreeNode *b = add(root, "B", 1);
    TreeNode *aux = add(nullptr, "ffclass", 16);
    TreeNode *a1 = add(a, "A1", 2);
    QVERIFY(root && a && b && aux && a1);

    QCOMPARE(tree->model()->rowCount(), 2);
    QCOMPARE(keysByIndex(*tree), (QStringList{"BaseClass", "A", "B", "ffclass", "A1"}));
    QCOMPARE(childKeys(root), (QStringList{"A", "B"}));
    QCOMPARE(root->Children(), 2);
    QCOMPARE(root->Child(), a);
    QCOMPARE(a1->Parent(), a);
    QCOMPARE(root->Parent(), nullptr);
    QCOMPARE(a1->Index(), 5);
    QCOMPARE(a->Image(), QString("ico1"));
    QCOMPARE(root->Image(), QString("root0"));
    QCOMPARE(tree->node("A1"), a1);
    QCOMPARE(a1->Text(), QString("A1 text"));

    // The view shows the same structure.
    const QModelIndex ai = tree->indexOf(a);
    QCOMPARE(ai.data().toString(), QString("A text"));
    QCOMPARE(ai.parent(), tree->indexOf(root));
    QCOMPARE(tree->model()->rowCount(ai), 1);
    QCOMPARE(tree->nodeAt(tree->model()->index(1, 0, tree->indexOf(root))), b);

    // Adding by relative key, and a node without an icon.
    QString error;
    TreeNode *t1 = tree->Add(QString("ffclass"), TreeView::tvwChild, "ff1", "table", 0, &error);
    QVERIFY2(t1, qPrintable(error));
    QCOMPARE(t1->Parent(), aux);
    QCOMPARE(t1->Image(), QString());
    QVERIFY(tree->indexOf(t1).data(Qt::DecorationRole).isNull());
    QVERIFY(!tree->Add(QString("nosuchkey"), TreeView::tvwChild, "X", "x", 0, &error));
    QVERIFY(!error.isEmpty());
}

void TestTreeView::addRefusals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("description");

    QTest::newRow("key of a node elsewhere in the tree") << "A1" << 1 << "关键字不唯一：A1";
    QTest::newRow("key of a top-level node") << "BaseClass" << 1 << "关键字不唯一：BaseClass";
    QTest::newRow("integer key") << "12" << 1 << "关键字不能是数字：12";
    QTest::newRow("decimal key with blanks") << " 3.5 " << 1 << "关键字不能是数字： 3.5 ";
    QTest::newRow("exponent key") << "1e5" << 1 << "关键字不能是数字：1e5";
    QTest::newRow("empty key") << "" << 1 << "关键字不能为空";
    QTest::newRow("image beyond the list") << "N1" << 21 << "图像索引超出范围：21";
    QTest::newRow("negative image") << "N2" << -1 << "图像索引超出范围：-1";
}

void TestTreeView::addRefusals()
{
    QFETCH(QString, key);
    QFETCH(int, image);
    QFETCH(QString, description);

    TreeNode *root = add(nullptr, "BaseClass", 16);
    TreeNode *a = add(root, "A", 1);
    add(a, "A1", 2);
    TreeNode *b = add(root, "B", 1);
    const QStringList before = keysByIndex(*tree);

    QSignalSpy inserted(tree->model(), &QAbstractItemModel::rowsInserted);
    QString error;
    QCOMPARE(tree->Add(b, TreeView::tvwChild, key, "refused", image, &error), nullptr);
    QCOMPARE(error, description);
    QCOMPARE(keysByIndex(*tree), before);
    QCOMPARE(b->Children(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(tree->node("A1")->Parent(), a);
}

void TestTreeView::numberingClosesUpAfterRemove()
{
    TreeNode *root = add(nullptr, "BaseClass");
    TreeNode *a = add(root, "A");
    TreeNode *b = add(root, "B");
    add(a, "A1");
    add(a, "A2");
    add(b, "B1");
    add(tree->node("A1"), "A11");
    add(nullptr, "ffclass");
    QCOMPARE(keysByIndex(*tree), (QStringList{"BaseClass", "A", "B", "A1", "A2", "B1", "A11", "ffclass"}));

    // Removing A takes A1, A2 and A11 with it; the rest keep their order.
    QVERIFY(tree->Remove(a->Index()));
    QCOMPARE(keysByIndex(*tree), (QStringList{"BaseClass", "B", "B1", "ffclass"}));
    for (int i = 1; i <= tree->Count(); ++i)
        QCOMPARE(tree->Nodes(i)->Index(), i);
    QCOMPARE(childKeys(root), QStringList{"B"});
    QCOMPARE(tree->model()->rowCount(tree->indexOf(root)), 1);
    QCOMPARE(tree->indexOf(b).row(), 0);

    // Numbers follow the order of addition, not the tree: B1 came before
    // ffclass, its later siblings after it.
    for (const char *key : {"B2", "B3", "B4"})
        add(b, key);
    QCOMPARE(keysByIndex(*tree), (QStringList{"BaseClass", "B", "B1", "ffclass", "B2", "B3", "B4"}));
    QCOMPARE(childKeys(b), (QStringList{"B1", "B2", "B3", "B4"}));

    // All of B's children go in one step, numbered apart as they are; children
    // added in one go afterwards have consecutive numbers starting at the
    // first child's.
    QCOMPARE(tree->RemoveChildren(b), 4);
    QCOMPARE(keysByIndex(*tree), (QStringList{"BaseClass", "B", "ffclass"}));
    QCOMPARE(tree->model()->rowCount(tree->indexOf(b)), 0);
    QCOMPARE(tree->node("B3"), nullptr);
    QCOMPARE(tree->RemoveChildren(b), 0);
    for (const char *key : {"C1", "C2", "C3"})
        add(b, key);
    const int first = b->Child()->Index();
    QCOMPARE(tree->Nodes(first)->Key(), QString("C1"));
    QCOMPARE(tree->Nodes(first + 1)->Key(), QString("C2"));
    QCOMPARE(tree->Nodes(first + 2)->Key(), QString("C3"));
    QCOMPARE(first + 2, tree->Count());

    QVERIFY(!tree->Remove(0));
    QVERIFY(!tree->Remove(tree->Count() + 1));
}

void TestTreeView::removeForgetsKeysOfSubtree()
{
    TreeNode *root = add(nullptr, "BaseClass");
    TreeNode *q = add(root, "Q");
    add(add(q, "Q9"), "Q95");
    tree->node("Q95")->setSelected(true);

    QVERIFY(tree->Remove(tree->node("Q9")->Index()));
    QCOMPARE(tree->node("Q9"), nullptr);
    QCOMPARE(tree->node("Q95"), nullptr);
    QCOMPARE(tree->SelectedItem(), nullptr);
    // The keys may be used again.
    QVERIFY(add(q, "Q95"));
    QCOMPARE(tree->Count(), 3);

    tree->Clear();
    QCOMPARE(tree->Count(), 0);
    QCOMPARE(tree->model()->rowCount(), 0);
    QVERIFY(add(nullptr, "BaseClass"));
}

void TestTreeView::tags()
{
    TreeNode *n = add(nullptr, "BaseClass");
    QVERIFY(!n->Tag().isValid());
    bool ok = false;
    QCOMPARE(n->tagValue(&ok), 0);
    QVERIFY(ok);

    n->setTag(3);
    QCOMPARE(n->tagValue(), 3);
    n->setTag(QString(" 12 "));
    QCOMPARE(n->tagValue(), 12);
    n->setTag(QString("level"));
    QCOMPARE(n->tagValue(&ok), 0);
    QVERIFY(!ok);
}

void TestTreeView::setImageByKey()
{
    TreeNode *n = add(nullptr, "BaseClass", 16);
    QString error;
    QVERIFY(n->setImage("root00", &error));
    QCOMPARE(n->Image(), QString("root00"));
    const QImage open = tree->indexOf(n).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    QCOMPARE(open, clc::classTreeImages().icon("root00").pixmap(16, 16).toImage());

    // A level beyond the list has no picture: the node keeps its icon.
    QVERIFY(!n->setImage("ico16", &error));
    QCOMPARE(error, QString("图像列表中没有此图像：ico16"));
    QCOMPARE(n->Image(), QString("root00"));
}

void TestTreeView::ensureVisibleRaisesExpandPerAncestor()
{
    showTree();
    TreeNode *root = add(nullptr, "BaseClass");
    TreeNode *a = add(root, "A");
    TreeNode *a1 = add(a, "A1");
    TreeNode *a11 = add(a1, "A11");
    for (int i = 0; i < 200; ++i)
        add(root, QStringLiteral("Z%1").arg(i));
    a->setExpanded(true); // already open: no event for it below

    QStringList expanded;
    connect(tree.get(), &TreeView::Expand, this, [&](TreeNode *n) { expanded << n->Key(); });
    a11->EnsureVisible();
    QCOMPARE(expanded, (QStringList{"BaseClass", "A1"}));
    QVERIFY(root->Expanded() && a->Expanded() && a1->Expanded());
    QVERIFY(!a11->Expanded());
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->indexOf(a11))));

    // Scrolls a node far down into view.
    TreeNode *last = tree->node("Z199");
    QVERIFY(!tree->viewport()->rect().intersects(tree->visualRect(tree->indexOf(last))));
    expanded.clear();
    last->EnsureVisible();
    QVERIFY(expanded.isEmpty());
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->indexOf(last))));
}

void TestTreeView::collapseAndReexpandRaiseEvents()
{
    TreeNode *root = add(nullptr, "BaseClass");
    add(root, "A");
    QSignalSpy expand(tree.get(), &TreeView::Expand);
    QSignalSpy collapse(tree.get(), &TreeView::Collapse);

    root->setExpanded(true);
    root->setExpanded(false);
    QCOMPARE(expand.count(), 1);
    QCOMPARE(collapse.count(), 1);
    QCOMPARE(collapse.at(0).at(0).value<TreeNode *>(), root);

    // A node without children cannot be opened.
    TreeNode *leaf = tree->node("A");
    leaf->setExpanded(true);
    QVERIFY(!leaf->Expanded());
    QCOMPARE(expand.count(), 1);

    // A node that lost its children is closed again, so its next children
    // arrive closed and opening it raises Expand.
    root->setExpanded(true);
    QCOMPARE(expand.count(), 2);
    QVERIFY(tree->Remove(leaf->Index()));
    QVERIFY(!root->Expanded());
    add(root, "B")->EnsureVisible();
    QCOMPARE(expand.count(), 3);
    QCOMPARE(collapse.count(), 1);
}

void TestTreeView::clickRaisedAfterSelectionMoved_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("raisesClick");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
}

void TestTreeView::clickRaisedAfterSelectionMoved()
{
    QFETCH(int, button);
    QFETCH(bool, raisesClick);

    TreeNode *root = add(nullptr, "BaseClass");
    add(nullptr, "ffclass");
    showTree();
    root->setSelected(true);

    QStringList selectedAtClick;
    connect(tree.get(), &TreeView::Click, this, [&] {
        selectedAtClick << (tree->SelectedItem() ? tree->SelectedItem()->Key() : QString("none"));
    });
    const QPoint target = tree->visualRect(tree->indexOf(tree->node("ffclass"))).center();
    QTest::mouseClick(tree->viewport(), Qt::MouseButton(button), {}, target);
    QCOMPARE(selectedAtClick, raisesClick ? QStringList{"ffclass"} : QStringList{});

    // A click below the last node still counts as a click on the tree.
    if (raisesClick) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(target.x(), 350));
        QCOMPARE(selectedAtClick, (QStringList{"ffclass", "ffclass"}));
    }
}

void TestTreeView::doubleClickFollowsClick()
{
    TreeNode *root = add(nullptr, "BaseClass");
    add(root, "A");
    TreeNode *leaf = add(nullptr, "ffclass");
    showTree();

    QStringList events;
    connect(tree.get(), &TreeView::Click, this, [&] { events << "Click:" + tree->SelectedItem()->Key(); });
    connect(tree.get(), &TreeView::DblClick, this, [&] { events << "DblClick:" + tree->SelectedItem()->Key(); });
    connect(tree.get(), &TreeView::Expand, this, [&](TreeNode *n) { events << "Expand:" + n->Key(); });
    connect(tree.get(), &TreeView::Collapse, this, [&](TreeNode *n) { events << "Collapse:" + n->Key(); });

    // A node with children opens and closes itself.
    const QPoint onRoot = tree->visualRect(tree->indexOf(root)).center();
    doubleClick(tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"Click:BaseClass", "Expand:BaseClass", "DblClick:BaseClass"}));
    QVERIFY(root->Expanded());
    events.clear();
    doubleClick(tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"Click:BaseClass", "Collapse:BaseClass", "DblClick:BaseClass"}));

    // A node without children just reports both.
    events.clear();
    doubleClick(tree->viewport(), tree->visualRect(tree->indexOf(leaf)).center());
    QCOMPARE(events, (QStringList{"Click:ffclass", "DblClick:ffclass"}));
}

void TestTreeView::keyUpReportsKeyAndShift()
{
    add(nullptr, "BaseClass")->setSelected(true);
    QSignalSpy keyUp(tree.get(), &TreeView::KeyUp);

    // Shift+Enter: the Enter key comes up while Shift is held, then Shift itself.
    QTest::keyClick(tree.get(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(keyUp.count(), 2);
    QCOMPARE(keyUp.at(0).at(0).toInt(), int(Qt::Key_Return));
    QCOMPARE(keyUp.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(keyUp.at(1).at(0).toInt(), int(Qt::Key_Shift));

    QTest::keyClick(tree.get(), Qt::Key_Enter);
    QCOMPARE(keyUp.count(), 3);
    QCOMPARE(keyUp.at(2).at(0).toInt(), int(Qt::Key_Enter));

    // Releases generated by a held key are not key-ups.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(tree.get(), &repeat);
    QCOMPARE(keyUp.count(), 3);
}

void TestTreeView::setSelectedRaisesNoClick()
{
    TreeNode *root = add(nullptr, "BaseClass");
    TreeNode *aux = add(nullptr, "ffclass");
    showTree();
    QSignalSpy click(tree.get(), &TreeView::Click);

    aux->setSelected(true);
    QVERIFY(aux->Selected());
    QVERIFY(!root->Selected());
    QCOMPARE(tree->SelectedItem(), aux);
    tree->setSelectedItem(root);
    QCOMPARE(tree->SelectedItem(), root);
    QCOMPARE(click.count(), 0);

    // Ctrl+click on the selected node does not leave the tree without a selection.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree->visualRect(tree->indexOf(root)).center());
    QCOMPARE(tree->SelectedItem(), root);
}

void TestTreeView::manyNodes()
{
    // The size of the whole classification: keys stay unique, numbering direct.
    TreeNode *root = add(nullptr, "BaseClass", 16);
    constexpr int kClasses = 45000;
    QString error;
    TreeNode *parent = root;
    for (int i = 1; i <= kClasses; ++i) {
        if (i % 100 == 1)
            parent = tree->Add(root, TreeView::tvwChild, QStringLiteral("G%1").arg(i), "group", 1, &error);
        else
            QVERIFY(tree->Add(parent, TreeView::tvwChild, QStringLiteral("C%1").arg(i), "class", 2, &error));
    }
    QCOMPARE(tree->Count(), kClasses + 1);
    QCOMPARE(tree->Nodes(kClasses + 1)->Key(), QString("C45000"));
    QCOMPARE(tree->node("C22222")->Index(), 22223);
    QVERIFY(!tree->Add(root, TreeView::tvwChild, "C30000", "again", 2, &error));

    // Remove one group from the middle: everything after it moves up by its size.
    TreeNode *group = tree->node("G20001");
    const int groupIndex = group->Index();
    QVERIFY(tree->Remove(groupIndex));
    QCOMPARE(tree->Count(), kClasses + 1 - 100);
    QCOMPARE(tree->Nodes(groupIndex)->Key(), QString("G20101"));
    QCOMPARE(tree->node("C45000")->Index(), tree->Count());
    QCOMPARE(tree->node("C20050"), nullptr);
}

void TestTreeView::updateAnswersAtOnceAndScrollsAtTheEnd()
{
    // A walk as the locate makes it: open a chain level by level, far below
    // the first screen, selecting the node of each level.
    for (int i = 0; i < 60; ++i)
        add(nullptr, QStringLiteral("R%1").arg(i));
    showTree();
    tree->setSelectedItem(tree->node("R0"));
    QSignalSpy expanded(tree.get(), &TreeView::Expand);

    tree->beginUpdate();
    TreeNode *parent = tree->node("R55");
    tree->setSelectedItem(parent);
    for (int level = 1; level <= 6; ++level) {
        TreeNode *last = nullptr;
        for (int j = 0; j < 5; ++j)
            last = add(tree->SelectedItem(), QStringLiteral("L%1-%2").arg(level).arg(j));
        last->EnsureVisible();
        // Opening and selecting answer at once.
        QVERIFY(parent->Expanded());
        QCOMPARE(expanded.count(), level);
        parent = parent->childNodes().at(2);
        tree->setSelectedItem(parent);
        QCOMPARE(tree->SelectedItem(), parent);
        QVERIFY(parent->Selected());
        QVERIFY(!tree->node("R0")->Selected());
    }
    // A removed node cannot stay selected.
    TreeNode *doomed = add(parent, QStringLiteral("gone"));
    tree->setSelectedItem(doomed);
    QVERIFY(tree->Remove(doomed->Index()));
    QCOMPARE(tree->SelectedItem(), nullptr);
    tree->setSelectedItem(parent);
    QCOMPARE(tree->selectionModel()->currentIndex(), tree->indexOf(tree->node("R0"))); // the view waits
    tree->endUpdate();

    QCOMPARE(tree->SelectedItem(), parent);
    QCOMPARE(tree->currentIndex(), tree->indexOf(parent));
    QVERIFY(tree->selectionModel()->isSelected(tree->indexOf(parent)));
    QVERIFY(!tree->selectionModel()->isSelected(tree->indexOf(tree->node("R0"))));
    // The view has scrolled down to the selected node.
    QVERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->indexOf(parent))));
    QVERIFY(!tree->viewport()->rect().intersects(tree->visualRect(tree->indexOf(tree->node("R0")))));
}

void TestTreeView::appendsInsideAnUpdateReachTheViewTogether()
{
    TreeNode *a = add(nullptr, "A");
    TreeNode *b = add(nullptr, "B");
    showTree();
    QAbstractItemModel *model = tree->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    auto insertion = [&](int i) {
        const QList<QVariant> args = inserted.at(i);
        const QModelIndex parent = args.at(0).value<QModelIndex>();
        return QStringLiteral("%1:%2-%3").arg(parent.isValid() ? tree->nodeAt(parent)->Key() : QStringLiteral("top"))
                .arg(args.at(1).toInt()).arg(args.at(2).toInt());
    };

    tree->beginUpdate();
    for (int i = 0; i < 4; ++i) {
        TreeNode *n = add(a, QStringLiteral("a%1").arg(i), 1);
        QVERIFY(n->setImage("ico2"));
    }
    // The tree itself knows the nodes at once; the view not yet.
    QCOMPARE(a->Children(), 4);
    QCOMPARE(tree->Count(), 6);
    QVERIFY(tree->node("a3"));
    QCOMPARE(model->rowCount(tree->indexOf(b)), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);

    // Adding under another parent tells the view of the first run.
    add(b, "b0");
    add(b, "b1");
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(insertion(0), QStringLiteral("A:0-3"));
    // Asking for a pending node's place tells it too.
    QCOMPARE(tree->indexOf(tree->node("b1")).row(), 1);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(insertion(1), QStringLiteral("B:0-1"));
    // Top-level nodes wait the same way; removing a node first tells the view.
    add(nullptr, "C");
    add(nullptr, "D");
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(tree->Remove(tree->node("C")->Index()));
    QCOMPARE(insertion(2), QStringLiteral("top:2-3"));
    QCOMPARE(model->rowCount(), 3);
    add(a, "a4");
    tree->node("a4")->EnsureVisible();
    tree->endUpdate();
    QCOMPARE(insertion(3), QStringLiteral("A:4-4"));
    QCOMPARE(inserted.count(), 4);

    // What the view shows is the tree: every node in its place, with its icon.
    QCOMPARE(model->rowCount(tree->indexOf(a)), 5);
    for (int i = 0; i < 5; ++i) {
        const QModelIndex idx = model->index(i, 0, tree->indexOf(a));
        QCOMPARE(tree->nodeAt(idx)->Key(), QStringLiteral("a%1").arg(i));
    }
    QCOMPARE(tree->node("a0")->Image(), QStringLiteral("ico2"));
    QVERIFY(!model->index(0, 0, tree->indexOf(a)).data(Qt::DecorationRole).isNull());
    QVERIFY(a->Expanded());
    QVERIFY(tree->visualRect(tree->indexOf(tree->node("a4"))).isValid());
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("D text"));
}

QTEST_MAIN(TestTreeView)
#include "test_treeview.moc"
