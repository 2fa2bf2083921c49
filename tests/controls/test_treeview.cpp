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
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<TreeView> m_tree;
    QHash<QString, QStandardItem *> m_items;

    // A row with the text name (below parent, or at the top).
    QModelIndex add(const QString &parent, const QString &name)
    {
        auto *item = new QStandardItem(name);
        if (parent.isEmpty())
            m_model->appendRow(item);
        else
            m_items.value(parent)->appendRow(item);
        m_items.insert(name, item);
        return item->index();
    }
    QModelIndex at(const QString &name) const { return m_items.value(name)->index(); }
    QString nameAt(const QModelIndex &index) const
    {
        return index.isValid() ? index.data().toString() : QStringLiteral("none");
    }
    void showTree()
    {
        m_tree->resize(300, 400);
        m_tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tree.get()));
    }
};

void TestTreeView::init()
{
    m_model = std::make_unique<QStandardItemModel>();
    m_tree = std::make_unique<TreeView>();
    m_tree->setModel(m_model.get());
}

void TestTreeView::cleanup()
{
    m_tree.reset();
    m_model.reset();
    m_items.clear();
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
    m_tree->expand(at("A")); // already open: no signal for it below

    QStringList expanded;
    connect(m_tree.get(), &QTreeView::expanded, this, [&](const QModelIndex &i) { expanded << nameAt(i); });
    m_tree->ensureVisible(at("A11"));
    QCOMPARE(expanded, (QStringList{"root", "A1"}));
    QVERIFY(!m_tree->isExpanded(at("A11")));
    QVERIFY(m_tree->viewport()->rect().intersects(m_tree->visualRect(at("A11"))));

    // Scrolls a row far down into view.
    QVERIFY(!m_tree->viewport()->rect().intersects(m_tree->visualRect(at("Z199"))));
    expanded.clear();
    m_tree->ensureVisible(at("Z199"));
    QVERIFY(expanded.isEmpty());
    QVERIFY(m_tree->viewport()->rect().intersects(m_tree->visualRect(at("Z199"))));
}

void TestTreeView::emptiedRowClosesQuietly()
{
    add({}, "root");
    add("root", "A");
    QSignalSpy expanded(m_tree.get(), &QTreeView::expanded);
    QSignalSpy collapsed(m_tree.get(), &QTreeView::collapsed);
    m_tree->expand(at("root"));
    QCOMPARE(expanded.count(), 1);

    // A row that lost its children is closed again without a signal, so its
    // next children arrive closed and opening it is heard again.
    m_items.value("root")->removeRow(0);
    QVERIFY(!m_tree->isExpanded(at("root")));
    QCOMPARE(collapsed.count(), 0);
    m_tree->ensureVisible(add("root", "B"));
    QVERIFY(m_tree->isExpanded(at("root")));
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
    m_tree->selectIndex(at("first"));

    QStringList selectedAtClick;
    connect(m_tree.get(), &TreeView::clickReleased, this, [&] { selectedAtClick << nameAt(m_tree->selectedIndex()); });
    const QPoint target = m_tree->visualRect(at("second")).center();
    QTest::mouseClick(m_tree->viewport(), Qt::MouseButton(button), {}, target);
    QCOMPARE(selectedAtClick, raisesClick ? QStringList{"second"} : QStringList{});

    // A click below the last row still counts as a click on the tree.
    if (raisesClick) {
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, QPoint(target.x(), 350));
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
    connect(m_tree.get(), &TreeView::clickReleased, this,
            [&] { events << "click:" + nameAt(m_tree->selectedIndex()); });
    connect(m_tree.get(), &TreeView::rowDoubleClicked, this,
            [&] { events << "double:" + nameAt(m_tree->selectedIndex()); });
    connect(m_tree.get(), &QTreeView::expanded, this, [&](const QModelIndex &i) { events << "open:" + nameAt(i); });
    connect(m_tree.get(), &QTreeView::collapsed, this, [&](const QModelIndex &i) { events << "close:" + nameAt(i); });

    // A row with children opens and closes itself.
    const QPoint onRoot = m_tree->visualRect(at("root")).center();
    doubleClick(m_tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"click:root", "open:root", "double:root"}));
    events.clear();
    doubleClick(m_tree->viewport(), onRoot);
    QCOMPARE(events, (QStringList{"click:root", "close:root", "double:root"}));

    // A row without children just reports both.
    events.clear();
    doubleClick(m_tree->viewport(), m_tree->visualRect(at("leaf")).center());
    QCOMPARE(events, (QStringList{"click:leaf", "double:leaf"}));
}

void TestTreeView::keyReleasedReportsKeyAndModifiers()
{
    m_tree->selectIndex(add({}, "root"));
    QSignalSpy keyUp(m_tree.get(), &TreeView::keyReleased);

    // Shift+Enter: the Enter key comes up while Shift is held, then Shift itself.
    QTest::keyClick(m_tree.get(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(keyUp.count(), 2);
    QCOMPARE(keyUp.at(0).at(0).toInt(), int(Qt::Key_Return));
    QCOMPARE(keyUp.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(keyUp.at(1).at(0).toInt(), int(Qt::Key_Shift));

    QTest::keyClick(m_tree.get(), Qt::Key_Enter);
    QCOMPARE(keyUp.count(), 3);
    QCOMPARE(keyUp.at(2).at(0).toInt(), int(Qt::Key_Enter));

    // Releases generated by a held key are not key strokes, nor is a release
    // whose press went elsewhere.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(m_tree.get(), &repeat);
    QTest::keyRelease(m_tree.get(), Qt::Key_Return);
    QCOMPARE(keyUp.count(), 3);
}

void TestTreeView::selectingRaisesNoClick()
{
    add({}, "root");
    add({}, "aux");
    showTree();
    QSignalSpy click(m_tree.get(), &TreeView::clickReleased);

    m_tree->selectIndex(at("aux"));
    QCOMPARE(m_tree->selectedIndex(), at("aux"));
    m_tree->selectIndex(at("root"));
    QCOMPARE(m_tree->selectedIndex(), at("root"));
    QVERIFY(!m_tree->selectionModel()->isSelected(at("aux")));
    QCOMPARE(click.count(), 0);

    // Ctrl+click on the selected row does not leave the tree without a selection.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::ControlModifier, m_tree->visualRect(at("root")).center());
    QCOMPARE(m_tree->selectedIndex(), at("root"));
}

void TestTreeView::updateAnswersAtOnceAndScrollsAtTheEnd()
{
    // A walk as the locate makes it: open a chain level by level, far below
    // the first screen, selecting the row of each level.
    for (int i = 0; i < 60; ++i)
        add({}, QStringLiteral("R%1").arg(i));
    showTree();
    m_tree->selectIndex(at("R0"));
    QSignalSpy expanded(m_tree.get(), &QTreeView::expanded);

    m_tree->beginUpdate();
    QString parent = "R55";
    m_tree->selectIndex(at(parent));
    for (int level = 1; level <= 6; ++level) {
        QModelIndex last;
        for (int j = 0; j < 5; ++j)
            last = add(nameAt(m_tree->selectedIndex()), QStringLiteral("L%1-%2").arg(level).arg(j));
        m_tree->ensureVisible(last);
        // Opening and selecting answer at once.
        QVERIFY(m_tree->isExpanded(at(parent)));
        QCOMPARE(expanded.count(), level);
        parent = QStringLiteral("L%1-2").arg(level);
        m_tree->selectIndex(at(parent));
        QCOMPARE(m_tree->selectedIndex(), at(parent));
    }
    // A removed row cannot stay selected.
    m_tree->selectIndex(add(parent, "gone"));
    m_items.value(parent)->removeRow(0);
    QVERIFY(!m_tree->selectedIndex().isValid());
    m_tree->selectIndex(at(parent));
    QCOMPARE(m_tree->selectionModel()->currentIndex(), at("R0")); // the view waits
    m_tree->endUpdate();

    QCOMPARE(m_tree->selectedIndex(), at(parent));
    QCOMPARE(m_tree->currentIndex(), at(parent));
    QVERIFY(!m_tree->selectionModel()->isSelected(at("R0")));
    // The view has scrolled down to the selected row.
    QVERIFY(m_tree->viewport()->rect().contains(m_tree->visualRect(at(parent))));
    QVERIFY(!m_tree->viewport()->rect().intersects(m_tree->visualRect(at("R0"))));
}

void TestTreeView::columnIsAsWideAsTheWidestShownRow()
{
    add({}, "root");
    showTree();
    const int viewWidth = m_tree->viewport()->width();
    QCOMPARE(m_tree->columnWidth(0), viewWidth);

    // A long row below a closed one needs no room until it is shown.
    add("root", QString(80, QLatin1Char('W')));
    QCOMPARE(m_tree->columnWidth(0), viewWidth);
    m_tree->expand(at("root"));
    const int wide = m_tree->columnWidth(0);
    QVERIFY2(wide > viewWidth, qPrintable(QString::number(wide)));
    QCOMPARE(wide, m_tree->widestShown());

    // Closing narrows it again; inside an update the column follows only at the end.
    m_tree->collapse(at("root"));
    QCoreApplication::processEvents(); // the view lays out its rows
    QCOMPARE(m_tree->columnWidth(0), viewWidth);
    m_tree->beginUpdate();
    m_tree->expand(at("root"));
    add("root", QString(120, QLatin1Char('W')));
    QCOMPARE(m_tree->columnWidth(0), viewWidth);
    m_tree->endUpdate();
    QVERIFY(m_tree->columnWidth(0) > wide);

    // A changed text is measured again.
    m_items.value(QString(120, QLatin1Char('W')))->setText(QStringLiteral("short"));
    QCOMPARE(m_tree->columnWidth(0), wide);
}

QTEST_MAIN(TestTreeView)
#include "test_treeview.moc"
