// What the windows tell assistive technology, read through Qt's accessibility
// interfaces (tests/a11y reads the same through the AT-SPI bus).
#include "search_session.h"

#include "search/advancedsearchdialog.h"

#include <QAccessible>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

struct Seen
{
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    int rows = -1; // rows of a table or tree; -1 for other controls
};

// Returns a default Seen (empty name, NoRole, rows -1) when Qt gives no accessible interface, so a
// widget without one fails the name comparison instead of dereferencing null. Rows are filled only
// when the interface also offers a table interface.
Seen seen(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    Seen s{iface->text(QAccessible::Name), iface->role()};
    if (QAccessibleTableInterface *table = iface->tableInterface())
        s.rows = table->rowCount();
    return s;
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and every data row, so each row starts with no
    // recorded messages.
    void init() { guitest::resetMessages(); }

    void controlsAreNamed_data();
    void controlsAreNamed();
    void listBoxesKeepTheirNameAndShowTheirEntry();
};

void TestAccessible::controlsAreNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("hasRows");
    // Each row is named after its window and control, for example "frmKELHelp Combo1". The role is
    // stored and compared as an int. hasRows defaults to false, so only the tree and table rows
    // ask for a row count.
    const auto row = [](const char *window, const char *control, const char *name, QAccessible::Role role,
                        bool hasRows = false) {
        QTest::addRow("%s %s", window, control) << QString::fromUtf8(window) << QString::fromUtf8(control)
                                                << QString::fromUtf8(name) << int(role) << hasRows;
    };
    row("frmKELHelp", "Text2", "检索内容", QAccessible::EditableText);
    row("frmKELHelp", "Combo1", "检索途径", QAccessible::ComboBox);
    row("frmKELHelp", "Combo2", "匹配方式", QAccessible::ComboBox);
    row("frmKELHelp", "TreeView1", "分类树", QAccessible::Tree, true);
    row("frmKELHelp", "MSHFlexGrid2", "类目表", QAccessible::Table, true);
    row("frmKELHelp", "Text1", "类目内容", QAccessible::EditableText);
    row("frmKELHelp", "barJinduTishi", "定位进度", QAccessible::ProgressBar);
    row("frmKELHelp", "Command1", "定位目录树", QAccessible::Button);
    // This control is not a child of the main window; controlsAreNamed falls back to a global
    // search to find it.
    row("frmKELHelp", "Text2Completion", "检索提示", QAccessible::List);
    row("frmKELsearch", "MSHFlexGrid1", "检索结果", QAccessible::Table, true);
    row("frmKELsearch", "Command1(1)", "返回(R)", QAccessible::Button);
    row("frmAdSearch", "Combo1(0)", "第1行检索途径", QAccessible::ComboBox);
    row("frmAdSearch", "Combo2(2)", "第3行匹配方式", QAccessible::ComboBox);
    row("frmAdSearch", "Text1(1)", "第2行检索内容", QAccessible::EditableText);
    row("frmAdSearch", "Combo3(1)", "第3行逻辑关系", QAccessible::ComboBox);
    row("frmAdSearch", "Command1(0)", "开始检索(S)", QAccessible::Button);
}

void TestAccessible::controlsAreNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(bool, hasRows);
    Session s;
    OPEN_SESSION(s);
    // Selecting node Q and showing its class comes before any lookup, so the frmKELHelp tree and
    // table already hold rows when hasRows is checked.
    s.tree()->selectIndex(s.node(QStringLiteral("Q")));
    s.w->showSelectedClass();
    QWidget *top = s.w;
    // The main window is the default. frmKELsearch only exists after a quick search for Q9, and
    // frmAdSearch only after the advanced button is clicked.
    if (window == QLatin1String("frmKELsearch")) {
        quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q9"));
        top = guitest::resultsWindow();
    } else if (window == QLatin1String("frmAdSearch")) {
        QTest::mouseClick(s.w->advancedButton(), Qt::LeftButton);
        top = s.w->advancedSearchWindow();
    }
    QVERIFY(top);
    auto *w = top->findChild<QWidget *>(control);
    if (!w) // the completion list is a window of its own
        w = guitest::find<QWidget>(nullptr, control);
    QVERIFY2(w, qPrintable(control));
    const Seen got = seen(w);
    QCOMPARE(got.name, name);
    QCOMPARE(int(got.role), role);
    // Only the tree and table rows need a positive count. The failure message shows the count,
    // which is -1 when no table interface was found.
    if (hasRows)
        QVERIFY2(got.rows > 0, qPrintable(QString::number(got.rows)));
}

void TestAccessible::listBoxesKeepTheirNameAndShowTheirEntry()
{
    Session s;
    OPEN_SESSION(s);
    QComboBox *mode = s.w->modeCombo();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(mode);
    QVERIFY(iface);
    // Each entry is selected in turn. The Name must stay the same label text while Value follows
    // the entry, so index i must report itemText(i).
    for (int i = 0; i < mode->count(); ++i) {
        mode->setCurrentIndex(i);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("匹配方式"));
        QCOMPARE(iface->text(QAccessible::Value), mode->itemText(i));
    }
    // Its label points at it, so a screen reader can also tell them together.
    const auto labels = iface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("匹配方式："));
    // Its entries are there to be read.
    QCOMPARE(iface->childCount(), 1);
    QVERIFY(iface->child(0)->childCount() > 0);
}

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
