// The tree view's own behaviour on a plain item model: clicks and key strokes
// as the browser reads them, opening rows, batched updates and the column width.
#include "controls/treeview.h"

#include <QHash>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace velmora;

namespace {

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

    void ensureVisibleOpensEachAncestor();
    void emptiedRowClosesQuietly();
    void clickRaisedAfterSelectionMoved_data();
    void clickRaisedAfterSelectionMoved();
    void doubleClickFollowsClick();
    void keyReleasedReportsKeyAndModifiers();
    void selectingRaisesNoClick();
    void updateAnswersAtOnceAndScrollsAtTheEnd();
    void columnIsAsWideAsTheWidestShownRow();

private:
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<TreeView> tree;
    QHash<QString, QStandardItem *> items;

    // A row with the text name (below parent, or at the top).
    QModelIndex add(const QString &parent, const QString &name)
    {
        auto *item = new QStandardItem(name);
        if (parent.isEmpty())
            model->appendRow(item);
        else
            items.value(parent)->appendRow(item);
        items.insert(name, item);
        return item->index();
    }
    QModelIndex at(const QString &name) const { return items.value(name)->index(); }
    QString nameAt(const QModelIndex &index) const
    {
        return index.isValid() ? index.data().toString() : QStringLiteral("none");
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
    model = std::make_unique<QStandardItemModel>();
    tree = std::make_unique<TreeView>();
    tree->setModel(model.get());
}

void TestTreeView::cleanup()
{
    tree.reset();
    model.reset();
    items.clear();
}

void TestTreeView::ensureVisibleOpensEachAncestor()
{
    showTree();
    add({}, "root");
    add("root", "A");
    add("A", "A1");
    add("A1", "A11");
    for (int i = 0; i < 200; ++i)
        add("root", QStringLiteral("Z%1").arg(i));
    tree->expand(at("A")); // already open: no signal for it below

    QStringList expanded;
    connect(tree.get(), &QTreeView::expanded, this, [&](const QModelIndex &i) { expanded << nameAt(i); });
    tree->ensureVisible(at("A11"));
    QCOMPARE(expanded, (QStringList{"root", "A1"}));
    QVERIFY(!tree->isExpanded(at("A11")));
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(at("A11"))));

    // Scrolls a row far down into view.
    QVERIFY(!tree->viewport()->rect().intersects(tree->visualRect(at("Z199"))));
    expanded.clear();
    tree->ensureVisible(at("Z199"));
    QVERIFY(expanded.isEmpty());
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(at("Z199"))));
}

void TestTreeView::emptiedRowClosesQuietly()
{
    add({}, "root");
    add("root", "A");
    QSignalSpy expanded(tree.get(), &QTreeView::expanded);
    QSignalSpy collapsed(tree.get(), &QTreeView::collapsed);
    tree->expand(at("root"));
    QCOMPARE(expanded.count(), 1);

    // A row that lost its children is closed again without a signal, so its
    // next children arrive closed and opening it is heard again.
    items.value("root")->removeRow(0);
    QVERIFY(!tree->isExpanded(at("root")));
    QCOMPARE(collapsed.count(), 0);
    tree->ensureVisible(add("root", "B"));
    QVERIFY(tree->isExpanded(at("root")));
    QCOMPARE(expanded.count(), 2);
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

    add({}, "first");
    add({}, "second");
    showTree();
    tree->selectIndex(at("first"));

    QStringList selectedAtClick;
    connect(tree.get(), &TreeView::clickReleased, this, [&] { selectedAtClick << nameAt(tree->selectedIndex()); });
    const QPoint target = tree->visualRect(at("second")).center();
    QTest::mouseClick(tree->viewport(), Qt::MouseButton(button), {}, target);
    QCOMPARE(selectedAtClick, raisesClick ? QStringList{"second"} : QStringList{});

    // A click below the last row still counts as a click on the tree.
    if (raisesClick) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(target.x(), 350));
        QCOMPARE(selectedAtClick, (QStringList{"second", "second"}));
    }
}

void TestTreeView::doubleClickFollowsClick()
{
    add({}, "root");
    add("root", "A");
    add({}, "leaf");
    showTree();

    QStringList events;
    connect(tree.get(), &TreeView::clickReleased, this, [&] { events << "click:" + nameAt(tree->selectedIndex()); });
    connect(tree.get(), &TreeView::rowDoubleClicked, this,
            [&] { events << "double:" + nameAt(tree->selectedIndex()); });
    connect(tree.get(), &QTreeView::expanded, this, [&](const QModelIndex &i) { events << "open:" + nameAt(i); });
    connect(tree.get(), &QTreeView::collapsed, this, [&](const QModelIndex &i) { events << "close:" + nameAt(i); });

    // A row with children opens and closes itself.
    const QPoint onRoot = tree->visualRect(at("root")).center();
    doubleClick(tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"click:root", "open:root", "double:root"}));
    events.clear();
    doubleClick(tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"click:root", "close:root", "double:root"}));

    // A row without children just reports both.
    events.clear();
    doubleClick(tree->viewport(), tree->visualRect(at("leaf")).center());
    QCOMPARE(events, (QStringList{"click:leaf", "double:leaf"}));
}

void TestTreeView::keyReleasedReportsKeyAndModifiers()
{
    tree->selectIndex(add({}, "root"));
    QSignalSpy keyUp(tree.get(), &TreeView::keyReleased);

    // Shift+Enter: the Enter key comes up while Shift is held, then Shift itself.
    QTest::keyClick(tree.get(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(keyUp.count(), 2);
    QCOMPARE(keyUp.at(0).at(0).toInt(), int(Qt::Key_Return));
    QCOMPARE(keyUp.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(keyUp.at(1).at(0).toInt(), int(Qt::Key_Shift));

    QTest::keyClick(tree.get(), Qt::Key_Enter);
    QCOMPARE(keyUp.count(), 3);
    QCOMPARE(keyUp.at(2).at(0).toInt(), int(Qt::Key_Enter));

    // Releases generated by a held key are not key strokes, nor is a release
    // whose press went elsewhere.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(tree.get(), &repeat);
    QTest::keyRelease(tree.get(), Qt::Key_Return);
    QCOMPARE(keyUp.count(), 3);
}

void TestTreeView::selectingRaisesNoClick()
{
    add({}, "root");
    add({}, "aux");
    showTree();
    QSignalSpy click(tree.get(), &TreeView::clickReleased);

    tree->selectIndex(at("aux"));
    QCOMPARE(tree->selectedIndex(), at("aux"));
    tree->selectIndex(at("root"));
    QCOMPARE(tree->selectedIndex(), at("root"));
    QVERIFY(!tree->selectionModel()->isSelected(at("aux")));
    QCOMPARE(click.count(), 0);

    // Ctrl+click on the selected row does not leave the tree without a selection.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualRect(at("root")).center());
    QCOMPARE(tree->selectedIndex(), at("root"));
}

void TestTreeView::updateAnswersAtOnceAndScrollsAtTheEnd()
{
    // A walk as the locate makes it: open a chain level by level, far below
    // the first screen, selecting the row of each level.
    for (int i = 0; i < 60; ++i)
        add({}, QStringLiteral("R%1").arg(i));
    showTree();
    tree->selectIndex(at("R0"));
    QSignalSpy expanded(tree.get(), &QTreeView::expanded);

    tree->beginUpdate();
    QString parent = "R55";
    tree->selectIndex(at(parent));
    for (int level = 1; level <= 6; ++level) {
        QModelIndex last;
        for (int j = 0; j < 5; ++j)
            last = add(nameAt(tree->selectedIndex()), QStringLiteral("L%1-%2").arg(level).arg(j));
        tree->ensureVisible(last);
        // Opening and selecting answer at once.
        QVERIFY(tree->isExpanded(at(parent)));
        QCOMPARE(expanded.count(), level);
        parent = QStringLiteral("L%1-2").arg(level);
        tree->selectIndex(at(parent));
        QCOMPARE(tree->selectedIndex(), at(parent));
    }
    // A removed row cannot stay selected.
    tree->selectIndex(add(parent, "gone"));
    items.value(parent)->removeRow(0);
    QVERIFY(!tree->selectedIndex().isValid());
    tree->selectIndex(at(parent));
    QCOMPARE(tree->selectionModel()->currentIndex(), at("R0")); // the view waits
    tree->endUpdate();

    QCOMPARE(tree->selectedIndex(), at(parent));
    QCOMPARE(tree->currentIndex(), at(parent));
    QVERIFY(!tree->selectionModel()->isSelected(at("R0")));
    // The view has scrolled down to the selected row.
    QVERIFY(tree->viewport()->rect().contains(tree->visualRect(at(parent))));
    QVERIFY(!tree->viewport()->rect().intersects(tree->visualRect(at("R0"))));
}

void TestTreeView::columnIsAsWideAsTheWidestShownRow()
{
    add({}, "root");
    showTree();
    const int viewWidth = tree->viewport()->width();
    QCOMPARE(tree->columnWidth(0), viewWidth);

    // A long row below a closed one needs no room until it is shown.
    add("root", QString(80, QLatin1Char('W')));
    QCOMPARE(tree->columnWidth(0), viewWidth);
    tree->expand(at("root"));
    const int wide = tree->columnWidth(0);
    QVERIFY2(wide > viewWidth, qPrintable(QString::number(wide)));
    QCOMPARE(wide, tree->widestShown());

    // Closing narrows it again; inside an update the column follows only at the end.
    tree->collapse(at("root"));
    QCoreApplication::processEvents(); // the view lays out its rows
    QCOMPARE(tree->columnWidth(0), viewWidth);
    tree->beginUpdate();
    tree->expand(at("root"));
    add("root", QString(120, QLatin1Char('W')));
    QCOMPARE(tree->columnWidth(0), viewWidth);
    tree->endUpdate();
    QVERIFY(tree->columnWidth(0) > wide);

    // A changed text is measured again.
    items.value(QString(120, QLatin1Char('W')))->setText(QStringLiteral("short"));
    QCOMPARE(tree->columnWidth(0), wide);
}

QTEST_MAIN(TestTreeView)
#include "test_treeview.moc"
