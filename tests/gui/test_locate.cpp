// Locating a class code in the tree: the locate button's checks, the level walk
// and every way it can end.
#include "search_session.h"

#include "controls/richtextbox.h"
#include "data/apppaths.h"
#include "importer.h"
#include "search/classlocator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>

using namespace searchtest;

namespace {

const QString kGap = QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!");
const QString kErrorLead = QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n");
const QString kErrorTail = QStringLiteral("\r\n不影响使用，请继续操作！");
const QString kOpTitle = QStringLiteral("操作提示");
const QString kSysTitle = QStringLiteral("系统提示");

// The path below Q that locating Q95.27 loads.
const QString kQ9527Outline = QStringLiteral(
    "Q[Q1,Q2,Q9[Q91,Q94,Q95[Q95.1,Q95.2[Q95.21,Q95.27,Q95.29],Q95.3]]]");

// "U", "U1", "U11", ...: one class per level down to level `levels`.
QString chainCode(int level) { return QStringLiteral("U") + QString(level - 1, QLatin1Char('1')); }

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
QString fixtureWithChain() { return fixtureText() + chainRows(17); }

// Everything a locate may change: the tree, its selection and the class grid.
QString viewSnapshot(const Session &s)
{
    QStringList parts;
    for (int i = 1; i <= s.tree()->Count(); ++i)
        if (!s.tree()->Nodes(i)->Parent())
            parts << outline(s.tree()->Nodes(i));
    parts << selectedKey(s.tree()) << QString::number(s.grid()->Rows());
    for (int r = 0; r < s.grid()->Rows(); ++r)
        for (int c = 0; c < s.grid()->Cols(); ++c)
            parts << s.grid()->TextMatrix(r, c);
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
    void exactMatchAndShortestAncestorWin_data();
    void exactMatchAndShortestAncestorWin();
    void walkStopsAtAGap_data();
    void walkStopsAtAGap();
    void levelMissingInBetween();
    void failingStepReportsAndStops_data();
    void failingStepReportsAndStops();
    void unknownCodeLeavesEverything();
    void refusedFirstLetterDoesNothing_data();
    void refusedFirstLetterDoesNothing();
    void mainClassWithoutNodeClearsTheGridOnly();
    void locateButtonChecks_data();
    void locateButtonChecks();
    void doubleByteFirstCharacter_data();
    void doubleByteFirstCharacter();
    void codeWithAQuoteIsLocated();
    void deepClassOfTheWholeClassification();
};

void TestLocate::walkLoadsEveryLevelDownToTheTarget()
{
    Session s;
    OPEN_SESSION(s);
    s.w->Text2->setFocus();
    QTest::keyClicks(s.w->Text2, QStringLiteral("q95.27"));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("Q95.27"));
    // Each level step opens its node while the progress bar shows.
    int expandedWithBarShown = 0;
    connect(s.tree(), &TreeView::Expand, this, [&] { expandedWithBarShown += s.w->barJinduTishi->isVisible(); });
    QTest::mouseClick(s.w->Command1, Qt::LeftButton);

    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(outline(s.tree()->node(QStringLiteral("Q"))), kQ9527Outline);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));

    // Nodes the walk adds follow the tree's scheme: code and name, level as tag and icon.
    const TreeNode *target = s.tree()->node(QStringLiteral("Q95.27"));
    QCOMPARE(target->Text(), QStringLiteral("Q95.27 群落演替"));
    QCOMPARE(target->tagValue(), 5);
    QCOMPARE(target->Image(), QStringLiteral("ico5"));
    const TreeNode *q95 = s.tree()->node(QStringLiteral("Q95"));
    QCOMPARE(q95->tagValue(), 3);
    QCOMPARE(q95->Image(), QStringLiteral("ico3"));
    QVERIFY(q95->Expanded());
    QVERIFY(s.tree()->node(QStringLiteral("Q95.2"))->Expanded());

    // The located class is shown; the search text stays.
    QCOMPARE(s.grid()->TextMatrix(1, 0), QStringLiteral("Q95.27"));
    QVERIFY(s.w->Text1->Text().contains(QStringLiteral("Q95.27")));
    QCOMPARE(s.w->Text2->text(), QStringLiteral("Q95.27"));
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->barJinduTishi->isHidden());
    QCOMPARE(s.w->barJinduTishi->value(), 100);
    QVERIFY(expandedWithBarShown > 0);
}

void TestLocate::walkReplacesOnlyItsOwnMainClass()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q11"));
    QCOMPARE(outline(s.tree()->node(QStringLiteral("Q"))), QStringLiteral("Q[Q1[Q11],Q2,Q9]"));
    locate(s.w, QStringLiteral("R1"));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("R1"));

    locate(s.w, QStringLiteral("Q95.27"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    // Q11, loaded by the first locate, is gone; R keeps its path.
    QCOMPARE(outline(s.tree()->node(QStringLiteral("Q"))), kQ9527Outline);
    QVERIFY(!s.tree()->node(QStringLiteral("Q11")));
    QCOMPARE(outline(s.tree()->node(QStringLiteral("R"))), QStringLiteral("R[R1]"));
    // The auxiliary tables are untouched.
    QCOMPARE(outline(s.tree()->node(QStringLiteral("ff2"))), QStringLiteral("ff2[ff21,ff22]"));
}

void TestLocate::sameCodeTwiceGivesTheSameTree()
{
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    const QString first = viewSnapshot(s);
    const int count = s.tree()->Count();
    locate(s.w, QStringLiteral("Q95.27"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(viewSnapshot(s), first);
    QCOMPARE(s.tree()->Count(), count);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.27"));
}

void TestLocate::exactMatchAndShortestAncestorWin_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expectedOutline");

    // Below Q95 one level holds both Q95.2 and Q95.27; Q95.271 lies below Q95.27.
    QTest::newRow("exact match beats an earlier ancestor")
        << QStringLiteral("Q95.27") << QStringLiteral("Q95[Q95.1,Q95.2,Q95.3,Q95.27]");
    QTest::newRow("shortest ancestor is followed")
        << QStringLiteral("Q95.271") << QStringLiteral("Q95[Q95.1,Q95.2[Q95.21,Q95.29,Q95.271],Q95.3,Q95.27]");
}

void TestLocate::exactMatchAndShortestAncestorWin()
{
    QFETCH(QString, target);
    QFETCH(QString, expectedOutline);
    Session s(fixtureText() + QStringLiteral("Q95.271\t演替序列\t6\tQ95.27\t1\tbaseclass\n"),
              QStringLiteral("update B_C set b_c_clay=4, b_c_fcode='Q95' where b_c_ccod='Q95.27';"
                             "update B_C set b_c_clay=5 where b_c_ccod='Q95.271'"));
    OPEN_SESSION(s);
    locate(s.w, target);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), target);
    QCOMPARE(outline(s.tree()->node(QStringLiteral("Q95"))), expectedOutline);
    QCOMPARE(s.grid()->TextMatrix(1, 0), target);
}

void TestLocate::walkStopsAtAGap_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stopsAt");

    QTest::newRow("hidden class") << QStringLiteral("Q95.28") << QStringLiteral("Q95.2");
    QTest::newRow("main class itself") << QStringLiteral("T") << QStringLiteral("T");
    // Found by the existence query whatever its case, but the walk compares exactly.
    QTest::newRow("pasted in lower case") << QStringLiteral("q95.27") << QStringLiteral("Q");
}

void TestLocate::walkStopsAtAGap()
{
    QFETCH(QString, code);
    QFETCH(QString, stopsAt);
    Session s;
    OPEN_SESSION(s);
    locate(s.w, code);
    QCOMPARE(s.w->Text2->text(), code);
    checkOnlyMessage(kGap, QMessageBox::Information, kOpTitle);
    QCOMPARE(selectedKey(s.tree()), stopsAt);
    QCOMPARE(s.grid()->TextMatrix(1, 0), stopsAt);
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->barJinduTishi->isHidden());
}

void TestLocate::levelMissingInBetween()
{
    // The classes below Q95.2 stored at level 6: level 5 has nothing that begins with Q95.2.
    Session s(fixtureText(), QStringLiteral("update B_C set b_c_clay=6 where b_c_fcode='Q95.2'"));
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    checkOnlyMessage(kGap, QMessageBox::Information, kOpTitle);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("Q95.2"));
    QCOMPARE(outline(s.tree()->node(QStringLiteral("Q95"))), QStringLiteral("Q95[Q95.1,Q95.2,Q95.3]"));
    QCOMPARE(s.grid()->TextMatrix(1, 0), QStringLiteral("Q95.2"));
    QVERIFY(pointerIsNormal());
}

void TestLocate::failingStepReportsAndStops_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stopsAt");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("descriptionPart");

    // Level 16 has no icon of its own: the node keeps the deepest level icon.
    QTest::newRow("target at level 16")
        << chainCode(16) << chainCode(16) << QStringLiteral("ico15") << QStringLiteral("ico16");
    QTest::newRow("target below level 16")
        << chainCode(17) << chainCode(16) << QStringLiteral("ico15") << QStringLiteral("ico16");
    // Two names for one code: the second node cannot be added.
    QTest::newRow("code twice in one level")
        << QStringLiteral("S11") << QStringLiteral("S1") << QStringLiteral("ico2") << QStringLiteral("S1");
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
    const TreeNode *node = s.tree()->node(stopsAt);
    QCOMPARE(node->Image(), image);
    QCOMPARE(node->Children(), 0); // the walk went no deeper
    QCOMPARE(s.grid()->TextMatrix(1, 0), stopsAt);
    QVERIFY(pointerIsNormal());
    QVERIFY(s.w->barJinduTishi->isHidden());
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
    for (const char *code : {"L1", "M1", "W1", "Y1", "l1", "1", "-Q", "21", "[Q95]"})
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
    QCOMPARE(s.w->Text2->text(), code);
    QVERIFY(pointerIsNormal());
}

void TestLocate::mainClassWithoutNodeClearsTheGridOnly()
{
    // K exists but is hidden, so the tree has no main-class node for it.
    Session s;
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("Q95.27"));
    QCOMPARE(s.grid()->TextMatrix(1, 0), QStringLiteral("Q95.27"));
    const int nodes = s.tree()->Count();
    locate(s.w, QStringLiteral("K1"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(s.grid()->Rows(), 1);
    QCOMPARE(s.grid()->TextMatrix(0, 0), QStringLiteral(" 分类号"));
    QCOMPARE(s.tree()->Count(), nodes);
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
    QTest::newRow("full-width letter") << QStringLiteral("ｑ95") << refused << QString() << QString();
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
        QCOMPARE(s.w->focusWidget(), s.w->Text2);
    }
    QCOMPARE(s.w->Text2->text(), textAfter);
    if (located.isEmpty())
        QCOMPARE(viewSnapshot(s), before);
    else
        QCOMPARE(selectedKey(s.tree()), located);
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
    QCOMPARE(outline(s.tree()->node(QStringLiteral("R"))), QStringLiteral("R[R1[R1'2]]"));
}

void TestLocate::deepClassOfTheWholeClassification()
{
    // The published main table: a class of its deepest level, with "+" in its code.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const kel::ImportResult imported = kel::importFile(QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json"),
                                                       dir.filePath(QStringLiteral("kel.dat")),
                                                       kel::databasePassword());
    QVERIFY2(imported.ok, qPrintable(imported.error));
    guitest::App app(dir.path());
    frmKELHelp *w = app.openBrowser();
    QVERIFY2(w, qPrintable(guitest::lastMessage()));
    guitest::resetMessages();

    const QString code = QStringLiteral("S435.111.3+11");
    QElapsedTimer timer;
    timer.start();
    locate(w, code);
    qInfo() << "located a level-10 class in" << timer.elapsed() << "ms";
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(w->TreeView1), code);
    QStringList path;
    for (const TreeNode *n = w->TreeView1->node(code); n; n = n->Parent())
        path.prepend(n->Key());
    QCOMPARE(path.join(QLatin1Char('/')),
             QStringLiteral("BaseClass/S/S4/S43/S435/S435.1/S435.11/S435.111/S435.111.3/S435.111.3+1/"
                            "S435.111.3+11"));
    QCOMPARE(w->MSHFlexGrid2->TextMatrix(1, 0), code);
}

QTEST_MAIN(TestLocate)
#include "test_locate.moc"
