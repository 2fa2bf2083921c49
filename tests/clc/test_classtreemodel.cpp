// The class tree model: how a class node enters the tree (key, text, level,
// picture), what is skipped or refused, removing a branch, the book pictures
// of the roots and tables, and the item model's rules through loads from a
// class file, drill-downs, locate walks and resets.
#include "clc/classtreemodel.h"
#include "clc/nodescheme.h"
#include "data/apppaths.h"
#include "fixturedb.h"
#include "modelcheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

using namespace velmora;

using velmora::ClassTreeModel;

namespace {

QString iconName(const QModelIndex &index)
{
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull())
        return QString();
    for (int level = 1; level <= ClassTreeModel::kLevelIcons; ++level)
        if (icon.cacheKey() == ClassTreeModel::levelIcon(level).cacheKey())
            return QStringLiteral("level %1").arg(level);
    if (icon.cacheKey() == ClassTreeModel::bookIcon(true).cacheKey())
        return QStringLiteral("open book");
    if (icon.cacheKey() == ClassTreeModel::bookIcon(false).cacheKey())
        return QStringLiteral("closed book");
    return QStringLiteral("unknown");
}

// The subtree below a node as "key[child,child[...]]".
QString outline(const QModelIndex &node)
{
    QString text = node.data(ClassTreeModel::KeyRole).toString();
    QStringList parts;
    for (int row = 0; row < node.model()->rowCount(node); ++row)
        parts << outline(node.model()->index(row, 0, node));
    return parts.isEmpty() ? text : text + QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

class TestClassTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tablesStandBelowTheAuxiliaryRoot();
    void addsWithTextLevelAndPicture_data();
    void addsWithTextLevelAndPicture();
    void numericKeysAreSkippedWithoutError();
    void refusedKeysAndMissingParentSayWhy_data();
    void refusedKeysAndMissingParentSayWhy();
    void removingABranchForgetsItsKeys();
    void levelPicturesDiffer();
    void bookOpensWithTheNode();
    void loadsWalksAndResetsKeepTheModelRules();

private:
    // A store of no file: every read fails.
    const velmora::ClassStore m_noFile{QString(), QString()};
    std::unique_ptr<ClassTreeModel> m_model;
    QPersistentModelIndex m_parent; // a table, below which classes go
};

void TestClassTreeModel::init()
{
    m_model = std::make_unique<ClassTreeModel>(m_noFile);
    modelcheck::watch(m_model.get());
    // Without a class file the tables stay empty: the auxiliary root and its
    // eight tables are all there is.
    m_model->loadAuxiliaryTables();
    m_parent = m_model->indexForKey(QStringLiteral("ff2"));
    QVERIFY(m_parent.isValid());
}

void TestClassTreeModel::cleanup()
{
    m_model.reset();
}

void TestClassTreeModel::tablesStandBelowTheAuxiliaryRoot()
{
    const QModelIndex aux = m_model->indexForKey(nodescheme::kAuxRootKey);
    QCOMPARE(m_model->kindAt(aux), ClassTreeModel::Kind::AuxRoot);
    QCOMPARE(aux.data().toString(), nodescheme::kAuxRootText);
    QCOMPARE(m_model->rowCount(aux), 8);
    QCOMPARE(m_model->rowCount(), 1);
    const QModelIndex table = m_model->index(5, 0, aux);
    QCOMPARE(m_model->kindAt(table), ClassTreeModel::Kind::Table);
    QCOMPARE(m_model->keyAt(table), QStringLiteral("ff6"));
    QCOMPARE(table.data().toString(), QStringLiteral("六、世界种族与民族表"));
    QCOMPARE(table.data(ClassTreeModel::TableRole).toString(), QStringLiteral("ff6"));
    QCOMPARE(table.data(ClassTreeModel::LevelRole).toInt(), 0);
    QVERIFY(!m_model->isClass(table));
    QCOMPARE(m_model->nodeCount(), 9);
}

void TestClassTreeModel::addsWithTextLevelAndPicture_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("hasIcon"); // the level has a picture (its own or the deepest)

    QTest::newRow("main class") << "TP3"
                                << "TP3" << 3 << "level 3"
                                << "" << true;
    QTest::newRow("auxiliary class keyed by its table") << "ff231"
                                                        << "31" << 2 << "level 2"
                                                        << "ff2" << true;
    QTest::newRow("deepest level with a picture") << "Z15"
                                                  << "Z15" << 15 << "level 15"
                                                  << "" << true;
    QTest::newRow("deeper: the deepest picture") << "Z16"
                                                 << "Z16" << 16 << "level 15"
                                                 << "" << true;
    QTest::newRow("top of the range: the deepest picture") << "Z99"
                                                           << "Z99" << std::numeric_limits<int>::max() << "level 15"
                                                           << "" << true;
    QTest::newRow("level 0: no picture") << "Q0"
                                         << "Q0" << 0 << ""
                                         << "" << false;
}

void TestClassTreeModel::addsWithTextLevelAndPicture()
{
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(int, level);
    QFETCH(QString, icon);
    QFETCH(QString, table);
    QFETCH(bool, hasIcon);

    const ClassTreeModel::Added added = m_model->addClass(m_parent, {key, code, QStringLiteral("名称"), level, 1});
    QVERIFY2(added.index.isValid(), qPrintable(added.refused.text()));
    QCOMPARE(added.index.parent(), QModelIndex(m_parent));
    QCOMPARE(m_model->indexForKey(key), added.index);
    QCOMPARE(m_model->kindAt(added.index), ClassTreeModel::Kind::Class);
    QCOMPARE(added.index.data().toString(), code + QStringLiteral(" 名称"));
    QCOMPARE(added.index.data(ClassTreeModel::KeyRole).toString(), key);
    QCOMPARE(added.index.data(ClassTreeModel::CodeRole).toString(), code);
    QCOMPARE(added.index.data(ClassTreeModel::NameRole).toString(), QStringLiteral("名称"));
    QCOMPARE(added.index.data(ClassTreeModel::LevelRole).toInt(), level);
    QCOMPARE(added.index.data(ClassTreeModel::TableRole).toString(), table);
    QCOMPARE(added.index.data(ClassTreeModel::StatusRole).toInt(), 1);
    QCOMPARE(iconName(added.index), icon);
    // A level without a picture is said so: the locate walk reports it. Deep
    // levels show the deepest picture, as the drill-down shows them.
    QCOMPARE(added.noPicture, !hasIcon);
    if (!hasIcon)
        QCOMPARE((ClassTreeModel::Fault{ClassTreeModel::Fault::Reason::NoPicture, {}, level}.text()),
                 QStringLiteral("图像列表中没有此图像：ico%1").arg(level));
}

void TestClassTreeModel::numericKeysAreSkippedWithoutError()
{
    const int before = m_model->nodeCount();
    for (const QString &key : {QStringLiteral("12"), QStringLiteral(" 3.5 "), QStringLiteral("1e5")}) {
        const ClassTreeModel::Added added = m_model->addClass(m_parent, {key, key, QStringLiteral("数字"), 2});
        QVERIFY2(!added.index.isValid(), qPrintable(key));
        QVERIFY2(!added.refused, qPrintable(added.refused.text()));
    }
    QCOMPARE(m_model->nodeCount(), before);
}

void TestClassTreeModel::refusedKeysAndMissingParentSayWhy_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("error");

    QTest::newRow("key twice") << "A" << true << "关键字不唯一：A";
    QTest::newRow("a table's key") << "ff3" << true << "关键字不唯一：ff3";
    QTest::newRow("empty key") << "" << true << "关键字不能为空";
    QTest::newRow("no parent") << "B" << false << "没有选中的节点。";
}

void TestClassTreeModel::refusedKeysAndMissingParentSayWhy()
{
    QFETCH(QString, key);
    QFETCH(bool, withParent);
    QFETCH(QString, error);
    QVERIFY(m_model->addClass(m_parent, {"A", "A", "甲", 1}).index.isValid());
    const int before = m_model->nodeCount();

    const ClassTreeModel::Added refused =
        m_model->addClass(withParent ? QModelIndex(m_parent) : QModelIndex(), {key, key, "乙", 1});
    QVERIFY(!refused.index.isValid());
    QCOMPARE(refused.refused.text(), error);
    QCOMPARE(m_model->nodeCount(), before);
}

void TestClassTreeModel::removingABranchForgetsItsKeys()
{
    const QModelIndex a = m_model->addClass(m_parent, {"A", "A", "甲", 1}).index;
    const QModelIndex a1 = m_model->addClass(a, {"A1", "A1", "甲一", 2}).index;
    m_model->addClass(a1, {"A11", "A11", "甲一一", 3});
    const QModelIndex b = m_model->addClass(m_parent, {"B", "B", "乙", 1}).index;
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);

    m_model->removeChildren(a);
    QCOMPARE(removed.count(), 1); // one step, however deep the branch
    QCOMPARE(m_model->rowCount(a), 0);
    QVERIFY(!m_model->indexForKey("A1").isValid());
    QVERIFY(!m_model->indexForKey("A11").isValid());
    QCOMPARE(m_model->indexForKey("B"), b);
    QCOMPARE(m_model->nodeCount(), 11);
    // The keys are free again.
    QVERIFY(m_model->addClass(b, {"A11", "A11", "甲一一", 2}).index.isValid());
    QCOMPARE(m_model->childForKey(b, "A11"), m_model->indexForKey("A11"));
    QVERIFY(!m_model->childForKey(a, "A11").isValid());
}

void TestClassTreeModel::levelPicturesDiffer()
{
    for (int level = 1; level < ClassTreeModel::kLevelIcons; ++level) {
        const QImage here = ClassTreeModel::levelIcon(level).pixmap(16, 16).toImage();
        QVERIFY2(!here.isNull(), qPrintable(QString::number(level)));
        QVERIFY2(here != ClassTreeModel::levelIcon(level + 1).pixmap(16, 16).toImage(),
                 qPrintable(QString::number(level)));
    }
    QVERIFY(ClassTreeModel::levelIcon(0).isNull());
    QCOMPARE(ClassTreeModel::levelIcon(40).cacheKey(),
             ClassTreeModel::levelIcon(ClassTreeModel::kLevelIcons).cacheKey());
    QVERIFY(ClassTreeModel::bookIcon(true).pixmap(16, 16).toImage()
            != ClassTreeModel::bookIcon(false).pixmap(16, 16).toImage());
}

void TestClassTreeModel::bookOpensWithTheNode()
{
    const QModelIndex aux = m_model->indexForKey(nodescheme::kAuxRootKey);
    const QModelIndex a = m_model->addClass(m_parent, {"A", "A", "甲", 1}).index;
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    m_model->setExpanded(m_parent, true);
    QCOMPARE(iconName(m_parent), QStringLiteral("open book"));
    QCOMPARE(changed.count(), 1);
    m_model->setExpanded(m_parent, false);
    QCOMPARE(iconName(m_parent), QStringLiteral("closed book"));
    // The auxiliary root keeps its closed book; a class its level picture.
    m_model->setExpanded(aux, true);
    QCOMPARE(iconName(aux), QStringLiteral("closed book"));
    m_model->setExpanded(a, true);
    QCOMPARE(iconName(a), QStringLiteral("level 1"));
    QCOMPARE(changed.count(), 2);
}

void TestClassTreeModel::loadsWalksAndResetsKeepTheModelRules()
{
    // Every way rows enter and leave the tree, on a class file, with the model
    // checked at each step.
    QTemporaryDir dir;
    QFile fixture(QStringLiteral(VELMORA_FIXTURE_DIR "/search_classes.tsv"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(makeFixtureDb(dir.path(), QString::fromUtf8(fixture.readAll()), &error), qPrintable(error));
    const DataSource source = dataSourceIn(dir.path(), databasePassword());
    const ClassStore store(source.file, source.password);
    ClassTreeModel model(store);
    modelcheck::watch(&model);
    // Set-up: the main classes, then the tables with their first level.
    QVERIFY(model.loadMainClasses());
    model.loadAuxiliaryTables();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(outline(model.indexForKey(QStringLiteral("ff2"))), QStringLiteral("ff2[ff21,ff22]"));
    model.setExpanded(model.mainRoot(), true);

    // Drill-downs: a main class, a class below it, a table's class, and a class
    // whose two rows share a code (the second is refused, the first stays).
    QPersistentModelIndex q = model.indexForKey(QStringLiteral("Q"));
    QCOMPARE(model.loadChildren(q, 2).rows, 3);
    QCOMPARE(model.loadChildren(model.indexForKey(QStringLiteral("Q9")), 3).rows, 4);
    QCOMPARE(model.loadChildren(model.indexForKey(QStringLiteral("ff22")), 2).rows, 1);
    const ClassTreeModel::Loaded twice = model.loadChildren(model.indexForKey(QStringLiteral("S")), 2);
    QCOMPARE(twice.failure.text(), QStringLiteral("关键字不唯一：S1"));
    QCOMPARE(outline(model.indexForKey(QStringLiteral("S"))), QStringLiteral("S[S1]"));

    // A locate walk: what was loaded below the main class goes in one step,
    // then one level at a time down to the class.
    model.removeChildren(q);
    QModelIndex at = q;
    int level = 1;
    for (const char *key : {"Q9", "Q95", "Q95.2", "Q95.27"}) {
        level = ClassTreeModel::childLevel(level);
        QVERIFY(model.loadChildren(at, level).rows > 0);
        at = model.childForKey(at, QString::fromLatin1(key));
        QVERIFY2(at.isValid(), key);
    }
    QCOMPARE(outline(q),
             QStringLiteral("Q[Q1,Q2,Q9[Q91,Q94,Q95[Q95.1,Q95.2[Q95.21,Q95.27,Q95.28,Q95.29],Q95.3],Q96]]"));
    // Dropped again, the main class takes its first level anew.
    model.removeChildren(q);
    QVERIFY(model.loadChildren(q, 2).rows > 0);
    QCOMPARE(outline(q), QStringLiteral("Q[Q1,Q2,Q9]"));

    // A reset, and the set-up once more on the emptied model.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.nodeCount(), 0);
    QVERIFY(!q.isValid());
    QVERIFY(model.loadMainClasses());
    model.loadAuxiliaryTables();
    QVERIFY(model.indexForKey(QStringLiteral("ff21")).isValid());
}

QTEST_MAIN(TestClassTreeModel)
#include "test_classtreemodel.moc"
