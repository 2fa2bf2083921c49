// The one way a class node enters the tree: its key, text, icon and tag, and
// what is skipped or refused.
#include "clc/classnodes.h"
#include "controls/imagelist.h"
#include "controls/treeview.h"

#include <QtTest>

// Each slot builds its own TreeView with the class tree images and a main root node before adding
// anything, so no node, key or image state carries from one case to the next.
class TestClassNodes : public QObject
{
    Q_OBJECT

private slots:
    void addsWithTextIconAndTag_data();
    void addsWithTextIconAndTag();
    void numericKeysAreSkippedWithoutError();
    void refusedKeyAndMissingParentSayWhy();
};

// Rows give the key, the code shown in the text, the level, the icon the node should carry, and
// whether that level has an icon of its own; when it does not, an image error naming ico<level> is
// expected.
void TestClassNodes::addsWithTextIconAndTag_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("ownIcon"); // the level has an icon of its own

    QTest::newRow("main class") << "TP3" << "TP3" << 3 << "ico3" << true;
    // The key and the code differ here: the node is found by key "ff231" while its text is built
    // from code "31".
    QTest::newRow("auxiliary class keyed by its table") << "ff231" << "31" << 2 << "ico2" << true;
    QTest::newRow("deepest level with an icon") << "Z15" << "Z15" << 15 << "ico15" << true;
    // Level 16 has no icon, so the node shows ico15 and the error still names ico16.
    QTest::newRow("deeper: the deepest icon") << "Z16" << "Z16" << 16 << "ico15" << false;
    QTest::newRow("level 0: no icon") << "Q0" << "Q0" << 0 << "" << false;
}

void TestClassNodes::addsWithTextIconAndTag()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(int, level);
    QFETCH(QString, icon);
    QFETCH(bool, ownIcon);

    TreeView tree;
    tree.setImageList(clc::classTreeImages());
    // The root must exist first because addClassNode takes a parent; it also counts in
    // tree.Count().
    TreeNode *root = tree.Add(nullptr, TreeView::tvwLast, NodeScheme::kMainRootKey, NodeScheme::kMainRootText);
    QVERIFY(root);

    const clc::AddedNode added = clc::addClassNode(&tree, root, {key, code, QStringLiteral("名称"), level});
    QVERIFY2(added.node, qPrintable(added.error));
    QCOMPARE(added.node->Parent(), root);
    QCOMPARE(added.node->Key(), key);
    // The text is the code, one blank, then the name, e.g. "TP3 名称".
    QCOMPARE(added.node->Text(), code + QStringLiteral(" 名称"));
    QCOMPARE(added.node->tagValue(), level);
    QCOMPARE(added.node->Image(), icon);
    // A level without an icon of its own is said so: the locate walk reports it.
    QCOMPARE(added.imageError, ownIcon ? QString() : QStringLiteral("图像列表中没有此图像：ico%1").arg(level));
}

// Keys that read as numbers give neither a node nor an error text, so a caller cannot tell them
// from a success by the error alone.
void TestClassNodes::numericKeysAreSkippedWithoutError()
{
    TreeView tree;
    tree.setImageList(clc::classTreeImages());
    TreeNode *root = tree.Add(nullptr, TreeView::tvwLast, NodeScheme::kMainRootKey, NodeScheme::kMainRootText);
    // An integer, a decimal padded with blanks, and exponent notation are all treated as numeric.
    for (const QString &key : {QStringLiteral("12"), QStringLiteral(" 3.5 "), QStringLiteral("1e5")}) {
        const clc::AddedNode added = clc::addClassNode(&tree, root, {key, key, QStringLiteral("数字"), 2});
        QVERIFY2(!added.node, qPrintable(key));
        QVERIFY2(added.error.isEmpty(), qPrintable(added.error));
    }
    // One node means only the root was added.
    QCOMPARE(tree.Count(), 1);
}

// A duplicate key and a null parent are both refused with a non-empty reason; neither adds a node.
void TestClassNodes::refusedKeyAndMissingParentSayWhy()
{
    TreeView tree;
    tree.setImageList(clc::classTreeImages());
    TreeNode *root = tree.Add(nullptr, TreeView::tvwLast, NodeScheme::kMainRootKey, NodeScheme::kMainRootText);
    QVERIFY(clc::addClassNode(&tree, root, {"A", "A", "甲", 1}).node);

    const clc::AddedNode twice = clc::addClassNode(&tree, root, {"A", "A", "甲", 1});
    QVERIFY(!twice.node);
    QVERIFY(!twice.error.isEmpty());

    const clc::AddedNode orphan = clc::addClassNode(&tree, nullptr, {"B", "B", "乙", 1});
    QVERIFY(!orphan.node);
    QCOMPARE(orphan.error, QStringLiteral("没有选中的节点。"));
    // The root and the first "A" only.
    QCOMPARE(tree.Count(), 2);
}

QTEST_MAIN(TestClassNodes)
#include "test_classnodes.moc"
