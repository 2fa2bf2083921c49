// A cataloguer's tools: copying a class, where a class sits, completion in the
// search bar with recent searches, and the keys of the results and advanced
// search windows.

#include "guitest.h"
#include "search_session.h"

#include "app/mainwindow.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/nodescheme.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "search/advancedsearchdialog.h"
#include "search/classcompleter.h"
#include "search/classtools.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLockFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

using namespace velmora;

using namespace searchtest;

namespace {

// A chain that does not nest by prefix (K24 under K23), a class not in use, an
// auxiliary class, notes and subject terms.
const QString kClasses =
    QStringLiteral("K\t历史、地理\t1\t\t1\tbaseclass\t\t\n"
                   "K2\t中国史\t2\tK\t1\tbaseclass\t\t\n"
                   "K23\t封建社会\t3\tK2\t1\tbaseclass\t\t\n"
                   "K24\t隋唐五代\t4\tK23\t1\tbaseclass\t\t\n"
                   "K242\t唐（618~907年）\t5\tK24\t1\tbaseclass\t\\n 依朝代分。\\n再依地区分。\t唐朝；唐代\n"
                   "K241\t隋（581~618年）\t5\tK24\t1\tbaseclass\t\t\n"
                   "[K243]\t五代十国\t5\tK24\t0\tbaseclass\t\t\n"
                   "K25\t唐代文化\t3\tK2\t1\tbaseclass\t\t\n"
                   "T\t工业技术\t1\t\t1\tbaseclass\t\t\n"
                   "TP\t自动化技术、计算机技术\t2\tT\t1\tbaseclass\t\t\n"
                   "TP3\t计算技术、计算机技术\t3\tTP\t1\tbaseclass\t\tPython；程序设计\n"
                   "-0\t理论与方法论\t1\tff1\t1\tff1\t\t\n"
                   "-02\t哲学原理\t2\tff1-0\t1\tff1\t\t\n");

// Answers the next pop-up menu: records its texts and picks the item with the text.
void answerMenu(const QString &choice, QStringList *seen)
{
    QTimer::singleShot(20, [=] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *pick = nullptr;
        for (QAction *a : menu->actions()) {
            *seen << (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char('=')
                         + QString::number(a->data().toInt());
            if (a->text() == choice)
                pick = a;
        }
        if (!pick) {
            menu->close();
            return;
        }
        const QPoint at = menu->actionGeometry(pick).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    });
}

void pressCopy(QWidget *view, bool withName)
{
    QTest::keyClick(view, Qt::Key_C, withName ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

// Shows the family of the class in row `code` of the grid, as a double-click does.
bool descend(GridView *grid, const QString &code)
{
    const int row = int(column(grid, 0).indexOf(code));
    if (row < 0)
        return false;
    doubleClickRow(grid, row);
    return true;
}

// K24's family, reached down the parent chain (its code does not extend K23's).
bool showK24(Session &s)
{
    s.w->locateClass(QStringLiteral("K2"));
    return descend(s.grid(), QStringLiteral("K23")) && descend(s.grid(), QStringLiteral("K24"));
}

QString hoverText(QAbstractItemView *view, const QModelIndex &item)
{
    QToolTip::hideText();
    const QPoint at = view->visualRect(item).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void typeInto(BrowserWindow *w, const QString &field, const QString &text)
{
    w->fieldCombo()->setCurrentIndex(w->fieldCombo()->findText(field));
    w->searchEdit()->setFocus();
    w->searchEdit()->clear();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w->searchEdit(), c.toLatin1());
        } else { // as an input method commits it
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(w->searchEdit(), &commit);
        }
    }
}

QStringList entries(QAbstractItemView *list)
{
    QStringList out;
    for (int r = 0; list && r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data().toString();
    return out;
}

} // namespace

class TestClassTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void copy();
    void tooltipPath();
    void tooltipBeforeTheIndex();
    void longTextsStayShort();
    void completionChoose();
    void recentSearches();
    void recentSearchesStayBounded();
    void escapeCloses();
    void enterOpensResultsRow();

private:
    QTemporaryDir m_config;
};

void TestClassTools::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Recent searches go to a settings file of this test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestClassTools::init()
{
    RecentSearches::clear();
}

void TestClassTools::copy()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Tree: a class node; the roots and table nodes copy nothing.
    s.tree()->selectIndex(s.node(QStringLiteral("K")));
    s.w->showSelectedClass();
    clipboard->setText(QStringLiteral("before"));
    s.tree()->selectIndex(s.node(QStringLiteral("BaseClass")));
    pressCopy(s.tree(), false);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    s.tree()->selectIndex(s.node(QStringLiteral("K")));
    pressCopy(s.tree(), false);
    QCOMPARE(clipboard->text(), QStringLiteral("K"));
    pressCopy(s.tree(), true);
    QCOMPARE(clipboard->text(), QStringLiteral("K 历史、地理"));

    // Class grid: the current row, code without blanks; then the menu item.
    QVERIFY(showK24(s));
    QCOMPARE(column(s.grid(), 0), (QStringList{"K24", "K241", "K242", "[K243]"}));
    clickRow(s.grid(), 2);
    pressCopy(s.grid(), false);
    QCOMPARE(clipboard->text(), QStringLiteral("K242"));
    pressCopy(s.grid(), true);
    QCOMPARE(clipboard->text(), QStringLiteral("K242 唐（618~907年）"));
    clickRow(s.grid(), 3);
    QStringList seen;
    answerMenu(QStringLiteral("复制分类号"), &seen);
    s.w->showGridMenu();
    QCOMPARE(seen, (QStringList{"上一级分类=1", "-=2", "下一级分类=3", "-=4", "定位=5", "-=6", "复制分类号=7", "-=8",
                                "导出本类及下位类…=9", "-=10", "组配复分…=11"}));
    QCOMPARE(clipboard->text(), QStringLiteral("[K243]"));
    QCOMPARE(column(s.grid(), 0).size(), 4); // nothing else ran

    // Results grid: keys and the right-click.
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("TP"));
    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY(results);
    clickRow(results->resultsGrid(), 1);
    pressCopy(results->resultsGrid(), true);
    QCOMPARE(clipboard->text(), QStringLiteral("TP3 计算技术、计算机技术"));
    clickRow(results->resultsGrid(), 0);
    seen.clear();
    answerMenu(QStringLiteral("复制分类号"), &seen);
    QTest::mouseClick(results->resultsGrid()->viewport(), Qt::RightButton, {},
                      cellCentre(results->resultsGrid(), 1, 1));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(clipboard->text(), QStringLiteral("TP")); // the current row, not the one clicked
    QVERIFY(results->isVisible());
}

void TestClassTools::tooltipPath()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    QVERIFY(showK24(s));

    int statements = 0;
    velmora::ClassStore &store = s.app->main->store();
    store.setStatementObserver([&](const QString &, const QVariantList &) { ++statements; });
    const QString tip = hoverText(s.grid(), s.grid()->model()->index(2, 1));
    const QString unused = hoverText(s.grid(), s.grid()->model()->index(3, 0));
    store.setStatementObserver({});
    // The path follows the parent chain; the whole file is read once, not per ancestor.
    QVERIFY2(
        tip.contains(QStringLiteral("K 历史、地理 › K2 中国史 › K23 封建社会 › K24 隋唐五代 › K242 唐（618~907年）")
                         .toHtmlEscaped()),
        qPrintable(tip));
    // The notes' first line only: the pane shows them whole.
    QVERIFY2(tip.contains(QStringLiteral("注释：依朝代分。")) && !tip.contains(QStringLiteral("再依地区分")),
             qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("主题词：唐朝；唐代")));
    QVERIFY(!tip.contains(QStringLiteral("不使用")));
    QVERIFY(Qt::mightBeRichText(tip)); // so that a long text wraps
    QVERIFY2(unused.contains(QStringLiteral("K24 隋唐五代 › [K243] 五代十国"))
                 && unused.contains(QStringLiteral("不使用")),
             qPrintable(unused));
    // (The locate may have read it already.)
    QVERIFY2(statements <= 1, qPrintable(QString::number(statements)));

    // Tree nodes: a class node shows its path; the roots keep their own tooltip.
    QVERIFY(hoverText(s.tree(), s.node(QStringLiteral("K2"))).contains(QStringLiteral("K 历史、地理 › K2 中国史")));
    QVERIFY(!hoverText(s.tree(), s.node(QStringLiteral("BaseClass"))).contains(QStringLiteral("›")));

    // An auxiliary class: its path within the table, and the table.
    const auto index = guitest::classIndex().current();
    QVERIFY(index);
    const int aux = index->findKey(QStringLiteral("ff1-02"));
    QVERIFY(aux >= 0);
    QCOMPARE(classtips::path(*index, aux), QStringLiteral("-0 理论与方法论 › -02 哲学原理"));
    QVERIFY(classtips::toolTip(*index, aux).contains(QStringLiteral("复分表：一、总论复分表")));
    s.tree()->ensureVisible(s.node(QStringLiteral("ff1-0")));
    QVERIFY(hoverText(s.tree(), s.node(QStringLiteral("ff1-0"))).contains(QStringLiteral("复分表")));
}

void TestClassTools::tooltipBeforeTheIndex()
{
    // While the classes are being read, a class is described from the file,
    // word for word as the index describes it.
    Session s(kClasses);
    OPEN_SESSION(s);
    const auto index = guitest::classIndex().current();
    QVERIFY(index);
    const ClassStore &store = s.app->main->store();
    for (const char *key : {"K", "K24", "K242", "[K243]", "K25", "TP3", "ff1-0", "ff1-02"}) {
        const int row = index->findKey(QString::fromUtf8(key));
        QVERIFY2(row >= 0, key);
        const QString table = index->table(row) ? nodescheme::auxTableKey(index->table(row)) : QString();
        const std::optional<QString> fromFile =
            classtips::toolTipFromFile(store, {index->code(row).toString(), index->name(row).toString(), table});
        QVERIFY2(fromFile, key);
        QCOMPARE(*fromFile, classtips::toolTip(*index, row));
    }
    // A code the file lacks in the table shown has no tooltip.
    QVERIFY(!classtips::toolTipFromFile(store, {QStringLiteral("-02"), QStringLiteral("哲学原理"), QString()}));
    QVERIFY(!classtips::toolTipFromFile(store, {QStringLiteral("-02"), QStringLiteral("哲学原理"), "ff2"}));
    QVERIFY(!classtips::toolTipFromFile(store, {QStringLiteral("K9"), QString(), QString()}));

    // In the grid: the first hover after the index is let go finds nothing at
    // hand, starts the read and answers from the file at once.
    QVERIFY(showK24(s));
    const QModelIndex k242 = s.grid()->model()->index(2, 1);
    const QString withIndex = hoverText(s.grid(), k242);
    ClassIndexKeeper &keeper = guitest::classIndex();
    keeper.release();
    QSignalSpy done(&keeper, &ClassIndexKeeper::readAheadFinished);
    QCOMPARE(hoverText(s.grid(), k242), withIndex);
    QVERIFY(keeper.isReadingAhead() || !done.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 10000);
    QCOMPARE(hoverText(s.grid(), k242), withIndex);
}

void TestClassTools::longTextsStayShort()
{
    // A file made elsewhere: T's family with names, notes and subject terms of
    // 20,000 characters, far beyond the 4,000 the program reads of a text.
    Session s(kClasses, QStringLiteral("UPDATE B_C SET b_c_cnam = replace(hex(zeroblob(10000)), '0', '长'),"
                                       " b_c_ctex = replace(hex(zeroblob(10000)), '0', '注'),"
                                       " b_c_ctit = replace(hex(zeroblob(10000)), '0', '词')"
                                       " WHERE b_c_ccod IN ('T', 'TP', 'TP3', 'K', 'K2', 'K23', 'K24', 'K242')"));
    OPEN_SESSION(s);

    // The index reads no more of a text than every other read does.
    const auto index = guitest::classIndex().current();
    QVERIFY(index);
    const int tp3 = index->findKey(QStringLiteral("TP3"));
    QVERIFY(tp3 >= 0);
    QCOMPARE(index->name(tp3).size(), 4000);
    QCOMPARE(index->notes(tp3).size(), 4000);
    QCOMPARE(index->terms(tp3).size(), 4000);
    QCOMPARE(index->name(tp3).left(3), QStringLiteral("长长长"));

    // A tooltip names every step of the path, each cut short, and the notes
    // and terms cut short: a few hundred characters a part, not thousands.
    const QString path = classtips::path(*index, tp3);
    QVERIFY2(path.size() <= 1000, qPrintable(QString::number(path.size())));
    QVERIFY2(path.startsWith(QStringLiteral("T 长长")) && path.contains(QStringLiteral("… › TP 长"))
                 && path.contains(QStringLiteral("… › TP3 长")) && path.endsWith(QStringLiteral("长…")),
             qPrintable(path.left(300)));
    // A path too long to read keeps its main class and its last steps.
    const QString deep = classtips::path(*index, index->findKey(QStringLiteral("K242")));
    QVERIFY2(deep.size() <= 1000, qPrintable(QString::number(deep.size())));
    QVERIFY2(deep.startsWith(QStringLiteral("K 长")) && deep.contains(QStringLiteral("… › … › K23 长"))
                 && deep.contains(QStringLiteral("… › K24 长")) && deep.contains(QStringLiteral("… › K242 长"))
                 && !deep.contains(QStringLiteral("K2 长")),
             qPrintable(deep.left(300)));
    s.tree()->selectIndex(s.node(QStringLiteral("T")));
    s.w->showSelectedClass();
    QCOMPARE(column(s.grid(), 0), (QStringList{"T", "TP"}));
    for (int row = 0; row < 2; ++row) {
        const QString tip = hoverText(s.grid(), s.grid()->model()->index(row, 1));
        QVERIFY2(tip.contains(QStringLiteral("注释：注注")) && tip.contains(QStringLiteral("主题词：词词")),
                 qPrintable(tip.left(300)));
        QVERIFY2(tip.size() <= 3000, qPrintable(QString::number(tip.size())));
    }
    QVERIFY(hoverText(s.tree(), s.node(QStringLiteral("T"))).size() <= 3000);

    // The completion list: the entries are cut too.
    typeInto(s.w, QStringLiteral("分类号"), QStringLiteral("T"));
    QAbstractItemView *list = completion(s.w);
    QVERIFY(list && list->isVisible());
    const QStringList shown = entries(list);
    QCOMPARE(shown.size(), 3);
    for (const QString &entry : shown)
        QVERIFY2(entry.size() <= 200 && entry.endsWith(QStringLiteral("长…")), qPrintable(entry.left(100)));
    typeInto(s.w, QStringLiteral("类名"), QStringLiteral("长长"));
    QCOMPARE(entries(list).size(), 9); // eight hits, then the entry that lists them all
    QCOMPARE(entries(list).last(), QStringLiteral("全部结果…"));
    QVERIFY(entries(list).first().size() <= 200);
}

void TestClassTools::completionChoose()
{
    Session s(kClasses);
    OPEN_SESSION(s);

    // Codes: shorter first; letters typed in lower case become upper case.
    typeInto(s.w, QStringLiteral("分类号"), QStringLiteral("k24"));
    QAbstractItemView *list = completion(s.w);
    QVERIFY(list && list->isVisible());
    QCOMPARE(entries(list),
             (QStringList{"K24 隋唐五代", "K241 隋（581~618年）", "K242 唐（618~907年）", "[K243] 五代十国"}));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("K24")); // typing went on in the box
    typeInto(s.w, QStringLiteral("分类号"), QStringLiteral("tp"));
    QCOMPARE(entries(list), (QStringList{"TP 自动化技术、计算机技术", "TP3 计算技术、计算机技术"}));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("TP3"));
    QCOMPARE(column(s.grid(), 0), QStringList{"TP3"});
    QVERIFY(!guitest::resultsWindow());

    // Names: the best first, chosen with the mouse; the text stays as typed.
    typeInto(s.w, QStringLiteral("类名"), QStringLiteral("唐"));
    // Names beginning with the text before those containing it; higher levels first.
    // The last entry lists them all.
    QCOMPARE(entries(list), (QStringList{"K25 唐代文化", "K242 唐（618~907年）", "K24 隋唐五代", "全部结果…"}));
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("K25"));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("唐"));

    // "全部结果…" lists every hit, best first, in the results window.
    typeInto(s.w, QStringLiteral("类名"), QStringLiteral("唐 隋"));
    QCOMPARE(entries(list), (QStringList{"K24 隋唐五代", "K241 隋（581~618年）", "K242 唐（618~907年）",
                                         "[K243] 五代十国", "全部结果…"}));
    const QPoint last = list->visualRect(list->model()->index(4, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last);
    ResultsWindow *all = guitest::resultsWindow();
    QVERIFY(all && all->isVisible());
    QCOMPARE(column(all->resultsGrid(), 0), (QStringList{"K24", "K241", "K242", "[K243]"}));
    all->close();

    // Terms; Esc closes the list and the text stays.
    typeInto(s.w, QStringLiteral("主题词"), QStringLiteral("python"));
    QCOMPARE(entries(list), QStringList{"TP3 计算技术、计算机技术"});
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("PYTHON"));

    // Enter without a chosen entry searches as it always has.
    typeInto(s.w, QStringLiteral("分类号"), QStringLiteral("TP"));
    QVERIFY(list->isVisible());
    s.w->modeCombo()->setCurrentIndex(s.w->modeCombo()->findText(QStringLiteral("前方一致")));
    typeInto(s.w, QStringLiteral("分类号"), QStringLiteral("TP"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY(results);
    QCOMPARE(column(results->resultsGrid(), 0), (QStringList{"TP", "TP3"}));
}

void TestClassTools::recentSearches()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    QCOMPARE(s.w->searchEdit()->text(), QString()); // nothing filled in at load
    for (int i = 1; i <= RecentSearches::kMax + 2; ++i)
        quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), QStringLiteral(" 检索%1 ").arg(i));
    quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), QStringLiteral("检索5"));
    const QStringList recent = RecentSearches::list();
    QCOMPARE(recent.size(), RecentSearches::kMax);
    QCOMPARE(recent.mid(0, 3), (QStringList{"检索5", "检索22", "检索21"}));
    QVERIFY(!recent.contains(QStringLiteral("检索2")));

    // Alt+Down in the empty box lists them; choosing one puts it into the box.
    s.w->searchEdit()->setFocus();
    s.w->searchEdit()->clear();
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = completion(s.w);
    QVERIFY(list && list->isVisible());
    QCOMPARE(entries(list), recent);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("检索22"));
    // Not in a box that holds text.
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(!list->isVisible());
}

void TestClassTools::recentSearchesStayBounded()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    const QString longText(RecentSearches::kMaxLength + 1, QChar(0x957F));
    const QString longest(RecentSearches::kMaxLength, QChar(0x957F));
    {
        // Written by someone else: long texts between short ones, more than kept.
        QStringList stored;
        for (int i = 0; i < 30; ++i)
            stored << (i % 2 ? longText.repeated(4) : QStringLiteral("检索%1").arg(i));
        stored[2] = longest;
        QSettings settings(QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Velmora"));
        settings.setValue(QStringLiteral("search/recent"), stored);
    }
    const QStringList recent = RecentSearches::list();
    QCOMPARE(recent.size(), 15);
    QCOMPARE(recent.mid(0, 3), (QStringList{"检索0", longest, "检索4"}));
    for (const QString &text : recent)
        QVERIFY(text.size() <= RecentSearches::kMaxLength);
    s.w->searchEdit()->setFocus();
    s.w->searchEdit()->clear();
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(entries(completion(s.w)), recent);
    QTest::keyClick(completion(s.w), Qt::Key_Escape);

    // A search for a text longer than kept runs, and is not kept.
    quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), longText);
    QCOMPARE(RecentSearches::list(), recent);
    quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), QStringLiteral("唐"));
    QCOMPARE(RecentSearches::list().value(0), QStringLiteral("唐"));

    // Settings whose lock another program holds: the search runs, and the
    // settings are left alone.
    const QString file =
        QSettings(QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Velmora")).fileName();
    QLockFile held(file + QStringLiteral(".lock"));
    QVERIFY(held.tryLock(0));
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    if (ResultsWindow *results = guitest::resultsWindow())
        results->close();
    quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), QStringLiteral("史"));
    QVERIFY(guitest::resultsWindow());
    RecentSearches::clear();
    QCOMPARE(RecentSearches::list().value(0), QStringLiteral("唐"));
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    held.unlock();
    quickSearch(s.w, QStringLiteral("类名"), QStringLiteral("模糊匹配"), QStringLiteral("史"));
    QCOMPARE(RecentSearches::list().value(0), QStringLiteral("史"));
}

void TestClassTools::escapeCloses()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("K2"));
    QPointer<ResultsWindow> results = guitest::resultsWindow();
    QVERIFY(results && results->isVisible());
    QTest::keyClick(results->resultsGrid(), Qt::Key_Escape);
    QVERIFY(!results || !results->isVisible());

    s.w->openAdvancedSearch();
    QPointer<AdvancedSearchDialog> ad = s.w->advancedSearchWindow();
    QVERIFY(ad && ad->isVisible());
    ad->textEdit(1)->setText(QStringLiteral("史"));
    QTest::keyClick(ad->textEdit(1), Qt::Key_Escape);
    QVERIFY(!ad || !ad->isVisible());
    QVERIFY(guitest::messages().isEmpty());
}

void TestClassTools::enterOpensResultsRow()
{
    Session s(kClasses);
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("TP"));
    QPointer<ResultsWindow> results = guitest::resultsWindow();
    QVERIFY(results);
    QCOMPARE(column(results->resultsGrid(), 0), (QStringList{"TP", "TP3"}));
    clickRow(results->resultsGrid(), 1);
    QTest::keyClick(results->resultsGrid(), Qt::Key_Return);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("TP3"));
    QVERIFY(!results || !results->isVisible());
}

QTEST_MAIN(TestClassTools)
#include "test_classtools.moc"
