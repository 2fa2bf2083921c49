// Locating a class code in the tree: the locate button's checks, the walk down
// the stored parent chain and every way it can end.
#include "search_session.h"

#include "controls/richtextbox.h"
#include "data/apppaths.h"
#include "importer.h"
#include "search/classlocator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QToolTip>

#include <functional>
#include <limits>

using namespace velmora;

using namespace searchtest;

namespace {

const QString kGap = QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!");
const QString kErrorLead = QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n");
const QString kErrorTail = QStringLiteral("\r\n不影响使用，请继续操作！");
const QString kOpTitle = QStringLiteral("操作提示");
const QString kSysTitle = QStringLiteral("系统提示");
const QString kFullDataFile = QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json");

// The path below Q that locating Q95.27 loads: each ancestor with all its
// subclasses, hidden ones (Q96, Q95.28) too.
const QString kQ9527Outline =
    QStringLiteral("Q[Q1,Q2,Q9[Q91,Q94,Q95[Q95.1,Q95.2[Q95.21,Q95.27,Q95.28,Q95.29],Q95.3],Q96]]");

// Classes whose codes do not nest by prefix, as in the real schedules: B312
// under the range class B31/39, K24 under K23, K81 directly under K.
const QString kUnshaped = QStringLiteral("B\t哲学、宗教\t1\t\t1\tbaseclass\n"
                                         "B3\t亚洲哲学\t2\tB\t1\tbaseclass\n"
                                         "B30\t亚洲哲学总论\t3\tB3\t1\tbaseclass\n"
                                         "B31/39\t各国哲学\t3\tB3\t1\tbaseclass\n"
                                         "B312\t日本哲学\t4\tB31/39\t1\tbaseclass\n"
                                         "B313\t朝鲜哲学\t4\tB31/39\t1\tbaseclass\n"
                                         "K\t历史、地理\t1\t\t1\tbaseclass\n"
                                         "K2\t中国史\t2\tK\t1\tbaseclass\n"
                                         "K23\t封建社会\t3\tK2\t1\tbaseclass\n"
                                         "K24\t隋唐五代十国\t4\tK23\t1\tbaseclass\n"
                                         "K241\t隋\t5\tK24\t1\tbaseclass\n"
                                         "K242\t唐\t5\tK24\t1\tbaseclass\n"
                                         "K243\t停用的五代十国\t5\tK24\t0\tbaseclass\n"
                                         "K81\t传记\t2\tK\t1\tbaseclass\n"
                                         "K82\t中国人物传记\t3\tK81\t1\tbaseclass\n"
                                         "K825\t专类人物\t4\tK82\t1\tbaseclass\n"
                                         "K825.6\t文化人物\t5\tK825\t1\tbaseclass\n"
                                         "Z\t综合性图书\t1\t\t1\tbaseclass\n"
                                         "Z1\t丛书\t2\tZ\t1\tbaseclass\n"
                                         "Z12\t断链的类\t3\tZ1\t1\tbaseclass\n"
                                         "Z3\t成环的类\t2\tZ\t1\tbaseclass\n"
                                         "Z31\t成环的下位类\t3\tZ3\t1\tbaseclass\n");
// Z12's parent code names no class; Z3 and Z31 are each other's parent.
const QString kBrokenChains = QStringLiteral("update B_C set b_c_fcode='Z9' where b_c_ccod='Z12';"
                                             "update B_C set b_c_fcode='Z31' where b_c_ccod='Z3'");

// Every node below `node` with its text, tag and icon, in tree order.
QStringList subtreeDetails(QModelIndex node)
{
    QStringList lines;
    for (QModelIndex c : guitest::children(node)) {
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(guitest::key(c.parent()), guitest::key(c), guitest::text(c),
                          QString::number(guitest::level(c)), guitest::icon(c));
        lines << subtreeDetails(c);
    }
    return lines;
}

// "U", "U1", "U11", ...: one class per level down to level `levels`.
QString chainCode(int level)
{
    return QStringLiteral("U") + QString(level - 1, QLatin1Char('1'));
}

QString chainRows(int levels)
{
    QString rows;
    for (int level = 1; level <= levels; ++level)
        rows += QStringLiteral("%1\t链%2\t%2\t%3\t1\tbaseclass\n")
                    .arg(chainCode(level))
                    .arg(level)
                    .arg(level == 1 ? QString() : chainCode(level - 1));
    return rows;
}

// The base classes with a chain seventeen levels deep below U.
QString fixtureWithChain()
{
    return fixtureText() + chainRows(17);
}

// Everything a locate may change: the tree, its selection and the class grid.
QString viewSnapshot(const Session &s)
{
    QStringList parts;
    for (int row = 0; row < s.model()->rowCount(); ++row)
        parts << outline(s.model()->index(row, 0));
    parts << selectedKey(s.tree()) << QString::number(gridtest::rows(s.grid()));
    for (int c = 0; c < gridtest::columns(s.grid()); ++c)
        parts << gridtest::header(s.grid(), c) << column(s.grid(), c);
    return parts.join(QLatin1Char('|'));
}

void checkOnlyMessage(const QString &text, QMessageBox::Icon icon, const QString &caption)
{
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown &m = guitest::messages().first();
    QCOMPARE(m.text, text);
    QCOMPARE(m.icon, icon);
    QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m.caption, caption);
}

} // namespace

class TestLocate : public QObject
{
    Q_OBJECT

private slots:
    void walkLoadsEveryLevelDownToTheTarget();
    void walkReplacesOnlyItsOwnMainClass();
    void sameCodeTwiceGivesTheSameTree();
    void walkFollowsTheStoredParents_data();
    void walkFollowsTheStoredParents();
    void branchLooksTheSameOpenedEitherWay();
    void storedLevelsThatSkipDoNotStopTheWalk();
    void failingStepReportsAndStops_data();
    void failingStepReportsAndStops();
    void deepLevelsShowTheDeepestPicture_data();
    void deepLevelsShowTheDeepestPicture();
    void unknownCodeLeavesEverything();
    void refusedFirstLetterDoesNothing_data();
    void refusedFirstLetterDoesNothing();
    void mainClassWithoutNodeClearsTheGridOnly();
    void auxiliaryClassIsLocatedInItsTable();
    void locateButtonChecks_data();
    void locateButtonChecks();
    void locateButtonTipSaysCodesOnly();
    void doubleByteFirstCharacter_data();
    void doubleByteFirstCharacter();
    void codeWithAQuoteIsLocated();
    void hugeNameBesideTheClassIsCut();
    void deepClassOfTheWholeClassification();
    void everyClassOfTheWholeClassification();
    void secondWalkUnderManySiblings();

private:
    QString fullDataDir();
    std::unique_ptr<QTemporaryDir> m_fullData;
};

void TestLocate::walkLoadsEveryLevelDownToTheTarget()
{
    Session s;
    OPEN_SESSION(s);
    s.w->searchEdit()->setFocus();
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("q95.27"));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("Q95.27"));
    // Each level step opens its node while the progress bar shows.
    int expandedWithBarShown = 0;
    connect(s.tree(), &QTreeView::expanded, this, [&] { expandedWithBarShown += s.w->progressBar()->isVisible(); });
    QTest::mouseClick(s.w->locateButton(), Qt::LeftButton);

    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(outline(s.node(QStringLiteral("Q"))), kQ9527Outline);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));

    // Nodes the walk adds follow the tree's scheme: code and name, level as tag and icon.
    QModelIndex target = s.node(QStringLiteral("Q95.27"));
    QCOMPARE(guitest::text(target), QStringLiteral("Q95.27 群落演替"));
    QCOMPARE(guitest::level(target), 5);
    QCOMPARE(guitest::icon(target), QStringLiteral("level 5"));
    QModelIndex q95 = s.node(QStringLiteral("Q95"));
    QCOMPARE(guitest::level(q95), 3);
    QCOMPARE(guitest::icon(q95), QStringLiteral("level 3"));
    QVERIFY(s.tree()->isExpanded(q95));
    QVERIFY(s.tree()->isExpanded(s.node(QStringLiteral("Q95.2"))));

    // The located class is shown; the search text stays.
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), QStringLiteral("Q95.27"));
    QVERIFY(s.w->notesPane()->text().contains(QStringLiteral("Q95.27")));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("Q95.27"));
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->progressBar()->isHidden());
    QCOMPARE(s.w->progressBar()->value(), 100);
    QVERIFY(expandedWithBarShown > 0);
}

void TestLocate::walkReplacesOnlyItsOwnMainClass()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q11"));
    QCOMPARE(outline(s.node(QStringLiteral("Q"))), QStringLiteral("Q[Q1[Q11],Q2,Q9]"));
    locate(s.w, QStringLiteral("R1"));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("R1"));

    locate(s.w, QStringLiteral("Q95.27"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    // Q11, loaded by the first locate, is gone; R keeps its path.
    QCOMPARE(outline(s.node(QStringLiteral("Q"))), kQ9527Outline);
    QVERIFY(!s.node(QStringLiteral("Q11")).isValid());
    QCOMPARE(outline(s.node(QStringLiteral("R"))), QStringLiteral("R[R1]"));
    // The auxiliary tables are untouched.
    QCOMPARE(outline(s.node(QStringLiteral("ff2"))), QStringLiteral("ff2[ff21,ff22]"));
}

void TestLocate::sameCodeTwiceGivesTheSameTree()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    const QString first = viewSnapshot(s);
    const int count = s.model()->nodeCount();
    locate(s.w, QStringLiteral("Q95.27"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(viewSnapshot(s), first);
    QCOMPARE(s.model()->nodeCount(), count);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));
}

void TestLocate::walkFollowsTheStoredParents_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("gap");
    QTest::addColumn<QString>("mainKey");
    QTest::addColumn<QString>("expectedOutline");

    QTest::newRow("under a range class") << QStringLiteral("B312") << QStringLiteral("B312") << false
                                         << QStringLiteral("B") << QStringLiteral("B[B3[B30,B31/39[B312,B313]]]");
    QTest::newRow("under a class of another prefix")
        << QStringLiteral("K242") << QStringLiteral("K242") << false << QStringLiteral("K")
        << QStringLiteral("K[K2[K23[K24[K241,K242,K243]]],K81]");
    QTest::newRow("beside its prefix under the main class")
        << QStringLiteral("K825.6") << QStringLiteral("K825.6") << false << QStringLiteral("K")
        << QStringLiteral("K[K2,K81[K82[K825[K825.6]]]]");
    QTest::newRow("main class") << QStringLiteral("K") << QStringLiteral("K") << false << QStringLiteral("K")
                                << QStringLiteral("K[K2,K81]");
    QTest::newRow("hidden target") << QStringLiteral("K243") << QStringLiteral("K243") << false << QStringLiteral("K")
                                   << QStringLiteral("K[K2[K23[K24[K241,K242,K243]]],K81]");
    QTest::newRow("parent code that names no class")
        << QStringLiteral("Z12") << QStringLiteral("Z") << true << QStringLiteral("Z") << QStringLiteral("Z[Z1]");
    QTest::newRow("loop") << QStringLiteral("Z31") << QStringLiteral("Z") << true << QStringLiteral("Z")
                          << QStringLiteral("Z[Z1]");
    // Found by the existence query whatever its case, but the walk compares exactly.
    QTest::newRow("pasted in lower case")
        << QStringLiteral("k242") << QStringLiteral("K24") << true << QStringLiteral("K")
        << QStringLiteral("K[K2[K23[K24[K241,K242,K243]]],K81]");
}

void TestLocate::walkFollowsTheStoredParents()
{
    QFETCH(QString, code);
    QFETCH(QString, selected);
    QFETCH(bool, gap);
    QFETCH(QString, mainKey);
    QFETCH(QString, expectedOutline);
    Session s(kUnshaped, kBrokenChains);
    OPEN_SESSION(s);
    locate(s.w, code);

    if (gap)
        checkOnlyMessage(kGap, QMessageBox::Information, kOpTitle);
    else
        QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), selected);
    QCOMPARE(outline(s.node(mainKey)), expectedOutline);
    QVERIFY(s.tree()->isExpanded(s.node(selected)) || int(guitest::children(s.node(selected)).size()) == 0);
    // The click action shows where the walk ended.
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), selected);
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->progressBar()->isHidden());
}

void TestLocate::branchLooksTheSameOpenedEitherWay()
{
    Session s(kUnshaped);
    OPEN_SESSION(s);
    // Opened a level at a time with the drill-down...
    for (const char *key : {"K", "K2", "K23", "K24", "K81"}) {
        s.tree()->selectIndex(s.node(QString::fromUtf8(key)));
        s.w->expandSelectedClass();
    }
    const QStringList drilled = subtreeDetails(s.node(QStringLiteral("K")));
    QCOMPARE(drilled.size(), 8);

    // ...and by locating a class, which loads the main class afresh.
    locate(s.w, QStringLiteral("K242"));
    s.tree()->selectIndex(s.node(QStringLiteral("K81")));
    s.w->expandSelectedClass();
    const QStringList located = subtreeDetails(s.node(QStringLiteral("K")));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(located, drilled);
}

void TestLocate::storedLevelsThatSkipDoNotStopTheWalk()
{
    // The classes below Q95.2 stored at level 6: they still stand below it, one
    // level down, as the drill-down shows them.
    Session s(fixtureText(), QStringLiteral("update B_C set b_c_clay=6 where b_c_fcode='Q95.2'"));
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));
    QCOMPARE(guitest::level(s.node(QStringLiteral("Q95.27"))), 5);
    QCOMPARE(guitest::icon(s.node(QStringLiteral("Q95.27"))), QStringLiteral("level 5"));
    QCOMPARE(outline(s.node(QStringLiteral("Q"))), kQ9527Outline);
}

void TestLocate::failingStepReportsAndStops_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stopsAt");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("descriptionPart");

    // Level 16 has no icon of its own: the node keeps the deepest level icon.
    // Two names for one code: the second node cannot be added.
    QTest::newRow("code twice in one level")
        << QStringLiteral("S11") << QStringLiteral("S1") << QStringLiteral("level 2") << QStringLiteral("S1");
}

void TestLocate::failingStepReportsAndStops()
{
    QFETCH(QString, code);
    QFETCH(QString, stopsAt);
    QFETCH(QString, image);
    QFETCH(QString, descriptionPart);
    Session s(fixtureWithChain());
    OPEN_SESSION(s);
    locate(s.w, code);

    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown m = guitest::messages().first();
    QVERIFY2(m.text.startsWith(kErrorLead) && m.text.endsWith(kErrorTail), qPrintable(m.text));
    const QString description = m.text.mid(kErrorLead.size(), m.text.size() - kErrorLead.size() - kErrorTail.size());
    QVERIFY2(description.contains(descriptionPart), qPrintable(description));
    QCOMPARE(m.icon, QMessageBox::Information);
    QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m.caption, kOpTitle);

    QCOMPARE(selectedKey(s.tree()), stopsAt);
    QModelIndex node = s.node(stopsAt);
    QCOMPARE(guitest::icon(node), image);
    QCOMPARE(int(guitest::children(node).size()), 0); // the walk went no deeper
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), stopsAt);
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->progressBar()->isHidden());
}

void TestLocate::deepLevelsShowTheDeepestPicture_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tweakSql");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("childIcon"); // of the subclasses a drill-down then loads
    // Beyond the last level picture the walk goes on, as the drill-down does.
    QTest::newRow("target at level 16") << chainCode(16) << QString() << 16 << QStringLiteral("level 15");
    QTest::newRow("target at level 17") << chainCode(17) << QString() << 17 << QString();
    // A file made elsewhere stores U1 at the largest level a number can hold:
    // its subclasses stand at that level too, theirs one below their own stored level.
    QTest::newRow("level at the top of the range")
        << chainCode(3) << QStringLiteral("UPDATE B_C SET b_c_clay = 2147483647 WHERE b_c_ccod = 'U1'")
        << std::numeric_limits<int>::max() << QStringLiteral("level 4");
}

void TestLocate::deepLevelsShowTheDeepestPicture()
{
    QFETCH(QString, code);
    QFETCH(QString, tweakSql);
    QFETCH(int, level);
    QFETCH(QString, childIcon);
    Session s(fixtureWithChain(), tweakSql);
    OPEN_SESSION(s);
    locate(s.w, code);

    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), code);
    const QModelIndex node = s.node(code);
    QCOMPARE(guitest::level(node), level);
    QCOMPARE(guitest::icon(node), QStringLiteral("level 15"));
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), code);
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->progressBar()->isHidden());

    // The drill-down below it goes on the same way.
    s.tree()->selectIndex(node);
    s.w->expandSelectedClass();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    const QModelIndexList children = guitest::children(node);
    QCOMPARE(children.size(), childIcon.isEmpty() ? 0 : 1);
    for (const QModelIndex &child : children)
        QCOMPARE(guitest::icon(child), childIcon);
}

void TestLocate::unknownCodeLeavesEverything()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    const QString before = viewSnapshot(s);
    locate(s.w, QStringLiteral("Q99"));
    checkOnlyMessage(QStringLiteral("输入的分类号不存在！"), QMessageBox::Information, kOpTitle);
    QCOMPARE(viewSnapshot(s), before);
    QVERIFY(pointerIsNormal());
}

void TestLocate::refusedFirstLetterDoesNothing_data()
{
    QTest::addColumn<QString>("code");
    // Codes of no class that do not begin with a main-class letter (codes of
    // the auxiliary tables, "1" and "21" here, are located in their tables).
    for (const char *code : {"L1", "M1", "W1", "Y1", "l1", "9", "-Q", "219", "[Q95]"})
        QTest::newRow(code) << QString::fromUtf8(code);
}

void TestLocate::refusedFirstLetterDoesNothing()
{
    QFETCH(QString, code);
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    const QString before = viewSnapshot(s);
    locate(s.w, code);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(viewSnapshot(s), before);
    QCOMPARE(s.w->searchEdit()->text(), code);
    QVERIFY(pointerIsNormal());
}

void TestLocate::auxiliaryClassIsLocatedInItsTable()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("21"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("ff221"));
    QCOMPARE(outline(s.node(QStringLiteral("ff2"))), QStringLiteral("ff2[ff21,ff22[ff221]]"));
    QCOMPARE(column(s.grid(), 0), QStringList{"21"});
    // Again, from a class of the main table: the same tree below the table.
    locate(s.w, QStringLiteral("Q95.27"));
    locate(s.w, QStringLiteral("21"));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("ff221"));
    QCOMPARE(outline(s.node(QStringLiteral("ff2"))), QStringLiteral("ff2[ff21,ff22[ff221]]"));
}

void TestLocate::mainClassWithoutNodeClearsTheGridOnly()
{
    // K exists but is hidden, so the tree has no main-class node for it.
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), QStringLiteral("Q95.27"));
    const int nodes = s.model()->nodeCount();
    locate(s.w, QStringLiteral("K1"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(gridtest::rows(s.grid()), 0);
    QCOMPARE(gridtest::header(s.grid(), 0), QStringLiteral(" 分类号"));
    QCOMPARE(s.model()->nodeCount(), nodes);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));
    QVERIFY(pointerIsNormal());
}

void TestLocate::locateButtonChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("located");

    const QString refused = QStringLiteral("定位到分类树只能是通过分类号来检索，请输入正确分类号!");
    QTest::newRow("empty") << QString() << QStringLiteral("请输入你要查找的分类号") << QString() << QString();
    QTest::newRow("chinese") << QStringLiteral("中图法") << refused << QString() << QString();
    QTest::newRow("chinese after blanks") << QStringLiteral("  中Q") << refused << QString() << QString();
    // Full-width letters, digits and signs are the plain ones, letters in capitals as typed ones.
    QTest::newRow("full-width code") << QStringLiteral("ｑ９５．２７") << QString() << QStringLiteral("ｑ９５．２７")
                                     << QStringLiteral("Q95.27");
    QTest::newRow("ideographic blanks") << QStringLiteral("\u3000Q95.27\u3000") << QString()
                                        << QStringLiteral("\u3000Q95.27\u3000") << QStringLiteral("Q95.27");
    // Blanks pass the check and locate nothing.
    QTest::newRow("blanks") << QStringLiteral("   ") << QString() << QStringLiteral("   ") << QString();
    QTest::newRow("padded code") << QStringLiteral("  Q95.27 ") << QString() << QStringLiteral("  Q95.27 ")
                                 << QStringLiteral("Q95.27");
}

void TestLocate::locateButtonChecks()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, textAfter);
    QFETCH(QString, located);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.tree()->setFocus();
    const QString before = viewSnapshot(s);
    locate(s.w, text);

    if (message.isEmpty()) {
        QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    } else {
        checkOnlyMessage(message, QMessageBox::Warning, kSysTitle);
        QCOMPARE(s.w->focusWidget(), s.w->searchEdit());
    }
    QCOMPARE(s.w->searchEdit()->text(), textAfter);
    if (located.isEmpty())
        QCOMPARE(viewSnapshot(s), before);
    else
        QCOMPARE(selectedKey(s.tree()), located);
}

void TestLocate::locateButtonTipSaysCodesOnly()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowExposed(s.w));
    // The pointer resting on the button, as the user sees it.
    QPushButton *button = s.w->locateButton();
    QToolTip::hideText();
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QCoreApplication::sendEvent(button, &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("只能通过分类号定位到目录树"));
    QToolTip::hideText();
}

void TestLocate::doubleByteFirstCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("doubleByte");

    QTest::newRow("latin letter") << QStringLiteral("Q95") << false;
    QTest::newRow("digit") << QStringLiteral("9") << false;
    QTest::newRow("han") << QStringLiteral("类") << true;
    QTest::newRow("full-width letter") << QStringLiteral("Ａ") << true;
    QTest::newRow("greek") << QStringLiteral("α1") << true;
    QTest::newRow("accented latin") << QStringLiteral("é") << true;
    // One byte in the code page.
    QTest::newRow("euro sign") << QStringLiteral("€") << false;
    // Not in the code page at all: it becomes "?".
    QTest::newRow("hangul") << QStringLiteral("한") << false;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << false;
}

void TestLocate::doubleByteFirstCharacter()
{
    QFETCH(QString, text);
    QFETCH(bool, doubleByte);
    QCOMPARE(ClassLocator::startsDoubleByte(text), doubleByte);
}

void TestLocate::codeWithAQuoteIsLocated()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("R1'2"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("R1'2"));
    QCOMPARE(outline(s.node(QStringLiteral("R"))), QStringLiteral("R[R1[R1'2]]"));
}

// A name of twenty million characters beside the class: the locate reads no more
// of it than a window shows, so it takes what any locate takes.
void TestLocate::hugeNameBesideTheClassIsCut()
{
    Session s(fixtureText(), QStringLiteral("UPDATE B_C SET b_c_cnam = replace(hex(zeroblob(20000000)), '00', '长')"
                                            " WHERE b_c_ccod = 'R1';"));
    OPEN_SESSION(s);
    QElapsedTimer clock;
    clock.start();
    locate(s.w, QStringLiteral("R1'2"));
    const qint64 took = clock.elapsed();
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("R1'2"));
    const QString shown = s.node(QStringLiteral("R1")).data(Qt::DisplayRole).toString();
    QVERIFY2(shown.size() < 4100, qPrintable(QString::number(shown.size())));
    // Copying the whole name on the way took seconds.
    QVERIFY2(took < 1500, qPrintable(QString::number(took)));
}

// The public main table, imported once for the tests that need it; empty
// when it could not be imported.
QString TestLocate::fullDataDir()
{
    if (!m_fullData) {
        m_fullData = std::make_unique<QTemporaryDir>();
        const velmora::ImportResult imported = velmora::importFile(
            kFullDataFile, m_fullData->filePath(QStringLiteral("kel.dat")), velmora::databasePassword());
        if (!imported.ok) {
            qWarning() << imported.error;
            m_fullData.reset();
            return {};
        }
    }
    return m_fullData->path();
}

void TestLocate::deepClassOfTheWholeClassification()
{
    // A class of the deepest level, with "+" in its code.
    const QString dir = fullDataDir();
    QVERIFY2(!dir.isEmpty(), "the public data set did not import");
    guitest::App app(dir);
    BrowserWindow *w = app.openBrowser();
    QVERIFY2(w, qPrintable(guitest::lastMessage()));
    guitest::resetMessages();

    const QString code = QStringLiteral("S435.111.3+11");
    QElapsedTimer timer;
    timer.start();
    locate(w, code);
    qInfo() << "located a level-10 class in" << timer.elapsed() << "ms";
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(w->classTreeView()), code);
    QStringList path;
    for (QModelIndex n = guitest::findNode(w->classTreeView(), code); n.isValid(); n = n.parent())
        path.prepend(guitest::key(n));
    QCOMPARE(path.join(QLatin1Char('/')),
             QStringLiteral("BaseClass/S/S4/S43/S435/S435.1/S435.11/S435.111/S435.111.3/S435.111.3+1/"
                            "S435.111.3+11"));
    QCOMPARE(gridtest::cell(w->classGrid(), 0, 0), code);
}

void TestLocate::everyClassOfTheWholeClassification()
{
    const QString dir = fullDataDir();
    QVERIFY2(!dir.isEmpty(), "the public data set did not import");

    // Every class whose code occurs once and begins with a main-class letter,
    // with its path from the root as the source tree gives it.
    QFile file(kFullDataFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray top = QJsonDocument::fromJson(file.readAll()).array();
    QHash<QString, int> occurrences;
    QList<QStringList> paths;
    std::function<void(const QJsonArray &, const QStringList &)> collect = [&](const QJsonArray &nodes,
                                                                               const QStringList &above) {
        for (const QJsonValue v : nodes) {
            const QJsonObject node = v.toObject();
            const QStringList path = above + QStringList{node.value(QLatin1String("code")).toString()};
            ++occurrences[path.last()];
            paths.append(path);
            collect(node.value(QLatin1String("children")).toArray(), path);
        }
    };
    collect(top, {QStringLiteral("BaseClass")});
    QVERIFY(paths.size() > 45000);

    guitest::App app(dir);
    BrowserWindow *w = app.openBrowser();
    QVERIFY2(w, qPrintable(guitest::lastMessage()));

    // Every class of the whole table takes minutes; every sixth is a fixed
    // sample from all main classes and levels that takes well under a minute.
    // Under AddressSanitizer every walk is several times slower: a sparser
    // sample keeps the program well inside its time on a loaded machine.
#ifdef __SANITIZE_ADDRESS__
    constexpr int kSampleStep = 24;
#else
    constexpr int kSampleStep = 6;
#endif
    int eligible = 0;
    int located = 0;
    QStringList failures;
    QElapsedTimer timer;
    timer.start();
    for (const QStringList &path : std::as_const(paths)) {
        const QString &code = path.last();
        if (occurrences.value(code) != 1 || ClassLocator::mainClassLetter(code).isNull())
            continue;
        if (eligible++ % kSampleStep != 0)
            continue;
        guitest::resetMessages();
        w->locateClass(code);
        QStringList reached;
        QModelIndex selected = w->classTreeView()->selectedIndex();
        for (QModelIndex n = selected; n.isValid(); n = n.parent())
            reached.prepend(guitest::key(n));
        // The grid lists the class with its subclasses (it need not be row 1:
        // "[" sorts before letters).
        if (reached != path || !guitest::messages().isEmpty() || !column(w->classGrid(), 0).contains(code)) {
            if (failures.size() < 10)
                failures << code + QStringLiteral(" -> ") + reached.join(QLatin1Char('/')) + QLatin1Char(' ')
                                + messageTexts();
            else
                failures << code;
        }
        ++located;
    }
    qInfo() << "located" << located - failures.size() << "of" << located << "sampled of" << eligible << "classes in"
            << timer.elapsed() << "ms";
    QVERIFY2(eligible > 44000, qPrintable(QString::number(eligible)));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failed, first: ").arg(failures.size())
                                            + failures.mid(0, 10).join(QStringLiteral("; "))));
}

void TestLocate::secondWalkUnderManySiblings()
{
    // Many classes on one level below a main class: the second walk takes the
    // first walk's nodes away in one step, and so costs about what the first did.
    constexpr int kSiblings = 20000;
    QString tsv = fixtureText() + QStringLiteral("N\t多子类\t1\t\t1\tbaseclass\n");
    for (int i = 0; i < kSiblings; ++i)
        tsv += QStringLiteral("N%1\t子类\t2\tN\t1\tbaseclass\n").arg(i, 6, 10, QLatin1Char('0'));
    Session s(tsv);
    OPEN_SESSION(s);

    const QString target = QStringLiteral("N%1").arg(kSiblings / 2, 6, 10, QLatin1Char('0'));
    locate(s.w, target);
    QCOMPARE(selectedKey(s.tree()), target);
    // (The benchmark times both walks.)
    QSignalSpy removed(s.model(), &QAbstractItemModel::rowsRemoved);
    locate(s.w, target);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), target);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(0).toModelIndex(), s.node(QStringLiteral("N")));
    QCOMPARE(removed.first().at(2).toInt() + 1, kSiblings);
    QCOMPARE(int(guitest::children(s.node(QStringLiteral("N"))).size()), kSiblings);
}

QTEST_MAIN(TestLocate)
#include "test_locate.moc"
