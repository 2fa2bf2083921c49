// Searching and locating on the whole classification as a cataloguer does:
// typing with the completion list open, locating every kind of class the
// program shows, code searches that see inside brackets, and a file without
// subject terms.

#include "search_session.h"

#include "clc/classindex.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "search/advancedsearchdialog.h"
#include "search/classcompleter.h"
#include "search/classtools.h"
#include "search/searchrunner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

using namespace velmora;

using namespace searchtest;

namespace {

const QString kNotFound = QStringLiteral("输入的分类号不存在！");

// Types text one key at a time where the keys go: to the completion list
// while it is open (it hands them on to the box), else to the box. Characters
// beyond ASCII come as an input method commits them.
void typeKeyByKey(BrowserWindow *w, const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w->searchEdit();
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(target, &commit);
        }
    }
}

// Starts afresh in the search box, with the field chosen, and types text.
QString typed(BrowserWindow *w, const QString &field, const QString &text)
{
    w->fieldCombo()->setCurrentIndex(w->fieldCombo()->findText(field));
    if (QAbstractItemView *list = completion(w))
        list->hide();
    w->searchEdit()->setFocus();
    w->searchEdit()->clear();
    typeKeyByKey(w, text);
    return w->searchEdit()->text();
}

QStringList entries(BrowserWindow *w)
{
    QStringList out;
    QAbstractItemView *list = completion(w);
    for (int r = 0; list && list->isVisible() && r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data().toString();
    return out;
}

} // namespace

class TestFullDataSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typingKeepsEveryText();
    void locatesEveryKindOfShownClass_data();
    void locatesEveryKindOfShownClass();
    void rowsAndEntriesKnowTheirTable();
    void codeSearchesSeeInsideBrackets_data();
    void codeSearchesSeeInsideBrackets();
    void completionReachesTheClass_data();
    void completionReachesTheClass();
    void fileWithoutSubjectTermsSaysSo();
    void tooltipDuringTheReadDoesNotWait();
    void actionsDuringTheReadDoNotWait();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    std::unique_ptr<guitest::App> m_app;
    BrowserWindow *m_w = nullptr;
};

void TestFullDataSearch::initTestCase()
{
    // The kel.dat the build makes: the public main table with the sample's
    // auxiliary tables, without subject terms.
    QVERIFY(m_dir.isValid() && m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEFAULT_DB), m_dir.filePath(QStringLiteral("kel.dat"))));
}

void TestFullDataSearch::init()
{
    m_app = std::make_unique<guitest::App>(m_dir.path());
    m_w = m_app->openBrowser();
    QVERIFY2(m_w, qPrintable(guitest::lastMessage()));
    // The focus comes back from a closing list only to the active window.
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w));
    // As after a moment of idle time: the class index read ahead is at hand.
    QVERIFY(guitest::classIndex().current());
    guitest::resetMessages();
}

void TestFullDataSearch::cleanup()
{
    if (ResultsWindow *r = guitest::resultsWindow())
        r->close();
    m_w = nullptr;
    m_app.reset();
}

void TestFullDataSearch::typingKeepsEveryText()
{
    // Typing goes on while the list opens, changes and closes (also when it
    // goes from some entries to none): the box holds what was typed, letters
    // in upper case.
    const auto index = guitest::classIndex().current();
    QVERIFY(index && index->count() > 45000);
    QStringList codes{QStringLiteral("TP393.081"), QStringLiteral("K825.6=4"), QStringLiteral("Q99999"),
                      QStringLiteral("B0299.1")};
    QStringList names{QStringLiteral("计算机网络安全"), QStringLiteral("I207.22"), QStringLiteral("唐诗宋词元曲")};
    // A fixed sample of the whole file: every class's code would take minutes.
    constexpr int kCodes = 200, kNames = 80;
    for (int r = 0; r < index->count(); r += index->count() / kCodes)
        codes << index->code(r).toString();
    for (int r = 7; r < index->count(); r += index->count() / kNames)
        names << index->name(r).toString();

    QStringList changed;
    for (const QString &code : std::as_const(codes)) {
        const QString got = typed(m_w, QStringLiteral("分类号"), code);
        if (got != SearchTextBox::upperCaseTyped(code))
            changed << code + QStringLiteral(" -> ") + got;
    }
    for (const QString &name : std::as_const(names)) {
        const QString got = typed(m_w, QStringLiteral("类名"), name);
        if (got != SearchTextBox::upperCaseTyped(name))
            changed << name + QStringLiteral(" -> ") + got;
    }
    QVERIFY2(changed.isEmpty(), qPrintable(changed.mid(0, 10).join(QStringLiteral("; "))));

    // A search stores the text as typed among the recent ones.
    typed(m_w, QStringLiteral("分类号"), QStringLiteral("TP393.081"));
    QTest::keyClick(m_w->searchEdit(), Qt::Key_Return);
    QCOMPARE(RecentSearches::list().value(0), QStringLiteral("TP393.081"));
}

void TestFullDataSearch::locatesEveryKindOfShownClass_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table"); // the row's table; "typed" for the locate button
    QTest::addColumn<QString>("node");  // the node selected at the end
    QTest::addColumn<QString>("message");
    const QString typed = QStringLiteral("typed");
    QTest::newRow("alternate class") << "[B028]" << typed << "[B028]"
                                     << "";
    QTest::newRow("withdrawn class") << "{B916}" << typed << "{B916}"
                                     << "";
    QTest::newRow("alternate class with a plus") << "[TU984.11+5]" << typed << "[TU984.11+5]"
                                                 << "";
    QTest::newRow("typed without its brackets") << "B028" << typed << "[B028]"
                                                << "";
    QTest::newRow("range class") << "S727/728" << typed << "S727/728"
                                 << "";
    QTest::newRow("range class B31/39") << "B31/39" << typed << "B31/39"
                                        << "";
    QTest::newRow("auxiliary class typed") << "248" << typed << "ff5248"
                                           << "";
    QTest::newRow("code of several tables: the first") << "1" << typed << "ff21"
                                                       << "";
    QTest::newRow("auxiliary class with a hyphen") << "-0" << typed << "ff1-0"
                                                   << "";
    QTest::newRow("full-width code") << "Ｋ８２５．６" << typed << "K825.6"
                                     << "";
    QTest::newRow("row of table 7") << "1"
                                    << "ff7"
                                    << "ff71"
                                    << "";
    QTest::newRow("row of table 5") << "248"
                                    << "ff5"
                                    << "ff5248"
                                    << "";
    QTest::newRow("row of the main table") << "[B028]"
                                           << ""
                                           << "[B028]"
                                           << "";
    QTest::newRow("unknown code") << "TP9999" << typed << "" << kNotFound;
    QTest::newRow("unknown in its table") << "248"
                                          << "ff2"
                                          << "" << kNotFound;
}

void TestFullDataSearch::locatesEveryKindOfShownClass()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    QFETCH(QString, node);
    QFETCH(QString, message);
    if (table == QLatin1String("typed"))
        locate(m_w, code);
    else
        m_w->locateClass(code, table);
    QCOMPARE(guitest::lastMessage(), message);
    if (node.isEmpty())
        return;
    QCOMPARE(selectedKey(m_w->classTreeView()), node);
    // The class heads its grid; the notes pane shows it.
    const QModelIndex selected = m_w->classTreeView()->selectedIndex();
    const QString shownCode = selected.data(ClassTreeModel::CodeRole).toString();
    QCOMPARE(gridtest::cell(m_w->classGrid(), 0, 0), shownCode);
    QVERIFY(m_w->notesPane()->text().contains(shownCode));
    // Its subclasses follow in filing order.
    const QStringList rest = column(m_w->classGrid(), 0).mid(1);
    QStringList filed = rest;
    std::stable_sort(filed.begin(), filed.end(), [](const QString &a, const QString &b) { return fileBefore(a, b); });
    QCOMPARE(rest, filed);
    // So do the nodes beside it in the tree.
    QStringList siblings;
    for (const QModelIndex &n : guitest::children(selected.parent()))
        siblings << n.data(ClassTreeModel::CodeRole).toString();
    QStringList siblingsFiled = siblings;
    std::stable_sort(siblingsFiled.begin(), siblingsFiled.end(),
                     [](const QString &a, const QString &b) { return fileBefore(a, b); });
    QCOMPARE(siblings, siblingsFiled);
}

void TestFullDataSearch::rowsAndEntriesKnowTheirTable()
{
    // Results: the code cell stays the code, the name names its table; the row
    // is located in its own table.
    quickSearch(m_w, QStringLiteral("类名"), QStringLiteral("完全一致"), QStringLiteral("明"));
    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY(results);
    GridView *grid = results->resultsGrid();
    QCOMPARE(column(grid, 0), (QStringList{"248", "K871.45"}));
    QCOMPARE(column(grid, 1), (QStringList{"明 — 五、中国时代表", "明"}));
    QTest::mouseClick(results->returnButton(), Qt::LeftButton);
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("ff5248"));

    // Three classes coded 1 are three rows, each with its table.
    quickSearch(m_w, QStringLiteral("分类号"), QStringLiteral("完全一致"), QStringLiteral("1"));
    results = guitest::resultsWindow();
    QVERIFY(results);
    grid = results->resultsGrid();
    QCOMPARE(column(grid, 1),
             (QStringList{"世界 — 二、世界地区表", "人种 — 六、世界种族与民族表", "汉族 — 七、中国民族表"}));
    doubleClickRow(grid, 2);
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("ff71"));

    // Completion: the entry names the table; choosing it locates the class there.
    typed(m_w, QStringLiteral("类名"), QStringLiteral("汉族"));
    const QStringList shown = entries(m_w);
    const qsizetype at = shown.indexOf(QStringLiteral("1 汉族 — 七、中国民族表"));
    QVERIFY2(at >= 0, qPrintable(shown.join(QStringLiteral(" / "))));
    QAbstractItemView *list = completion(m_w);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(int(at), 0)).center());
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("ff71"));
    QCOMPARE(m_w->searchEdit()->text(), QStringLiteral("汉族"));
    QVERIFY(guitest::messages().isEmpty());
}

void TestFullDataSearch::codeSearchesSeeInsideBrackets_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QStringList>("among");
    QTest::newRow("prefix") << "前方一致"
                            << "B02" << 31 << QStringList{"[B021.3]", "[B028]", "[B029]"};
    QTest::newRow("exact") << "完全一致"
                           << "B028" << 1 << QStringList{"[B028]"};
    QTest::newRow("suffix") << "后方一致"
                            << "84.11+5" << 2 << QStringList{"[TU984.11+5]", "U284.11+5"};
    QTest::newRow("contains") << "模糊匹配"
                              << "TU984.11+" << 6 << QStringList{"[TU984.11+5]", "TU984.11+9"};
}

void TestFullDataSearch::codeSearchesSeeInsideBrackets()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(int, hits);
    QFETCH(QStringList, among);
    quickSearch(m_w, QStringLiteral("分类号"), mode, text);
    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY2(results, qPrintable(guitest::lastMessage()));
    const QStringList codes = column(results->resultsGrid(), 0);
    QCOMPARE(codes.size(), hits);
    for (const QString &c : std::as_const(among))
        QVERIFY2(codes.contains(c), qPrintable(c));
    results->close();

    // The advanced search finds them the same way.
    QTest::mouseClick(m_w->advancedButton(), Qt::LeftButton);
    AdvancedSearchDialog *ad = m_w->advancedSearchWindow();
    QVERIFY(ad);
    auto *modeList = ad->findChild<QComboBox *>(QStringLiteral("Combo2(0)"));
    auto *textBox = ad->findChild<QLineEdit *>(QStringLiteral("Text1(0)"));
    QVERIFY(modeList && textBox);
    modeList->setCurrentIndex(modeList->findText(mode));
    textBox->setText(text);
    QTest::mouseClick(ad->findChild<QPushButton *>(QStringLiteral("Command1(0)")), Qt::LeftButton);
    results = guitest::resultsWindow();
    QVERIFY2(results, qPrintable(guitest::lastMessage()));
    QCOMPARE(column(results->resultsGrid(), 0), codes);
}

void TestFullDataSearch::completionReachesTheClass_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    const QString name = QStringLiteral("类名");
    QTest::newRow("words in any order") << name << "网络 安全"
                                        << "TN915.08";
    QTest::newRow("a word of an ancestor") << name << "明 历史"
                                           << "K248";
    QTest::newRow("traditional characters") << name << "計算機網絡"
                                            << "TP393";
    QTest::newRow("initials") << name << "jsjwl"
                              << "TP393";
    QTest::newRow("full pinyin") << name << "jisuanjiwangluo"
                                 << "TP393";
    QTest::newRow("full-width code") << "分类号"
                                     << "Ｋ８２５．６"
                                     << "K825.6";
}

void TestFullDataSearch::completionReachesTheClass()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, code);
    typed(m_w, field, text);
    QStringList firstCodes;
    for (const QString &entry : entries(m_w).mid(0, 5))
        firstCodes << entry.section(QLatin1Char(' '), 0, 0);
    QVERIFY2(firstCodes.contains(code), qPrintable(entries(m_w).join(QStringLiteral(" / "))));
}

void TestFullDataSearch::fileWithoutSubjectTermsSaysSo()
{
    QComboBox *field = m_w->fieldCombo();
    const int terms = field->findText(QStringLiteral("主题词"));
    QVERIFY(field->itemData(terms, Qt::ToolTipRole).toString().contains(QStringLiteral("没有主题词")));
    QVERIFY(field->itemData(0, Qt::ToolTipRole).isNull());
    quickSearch(m_w, QStringLiteral("主题词"), QStringLiteral("模糊匹配"), QStringLiteral("计算机"));
    QCOMPARE(guitest::lastMessage(), QStringLiteral("未检索到任何记录\r\n") + SearchRunner::kNoSubjectTerms);
}

void TestFullDataSearch::tooltipDuringTheReadDoesNotWait()
{
    // While every class is still being read, a class is described from the
    // file at once, as the index describes it, and the read goes on (had the
    // tooltip waited, the read would be taken).
    ClassIndexKeeper &keeper = guitest::classIndex();
    const auto index = keeper.current();
    QVERIFY(index);
    // Every 16th class and every class of the auxiliary tables, from the
    // file and from the index.
    QStringList differ;
    int compared = 0;
    for (int r = 0; r < index->count(); ++r) {
        const int table = index->table(r);
        if (table == 0 && r % 16 != 0)
            continue;
        const QString tableKey = table ? nodescheme::auxTableKey(table) : QString();
        const std::optional<QString> fromFile = classtips::toolTipFromFile(
            keeper.store(), {index->code(r).toString(), index->name(r).toString(), tableKey});
        ++compared;
        if (!fromFile || *fromFile != classtips::toolTip(*index, r))
            differ << tableKey + index->code(r).toString();
    }
    QVERIFY(compared > 2800);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.mid(0, 20).join(QLatin1Char(' '))));

    keeper.release();
    QSignalSpy done(&keeper, &ClassIndexKeeper::readAheadFinished);
    keeper.readAhead();
    QVERIFY(keeper.isReadingAhead());
    TreeView *tree = m_w->classTreeView();
    const QModelIndex node = m_w->classTree()->indexForKey(QStringLiteral("K"));
    QVERIFY(node.isValid());
    tree->ensureVisible(node);
    const auto hover = [&] {
        QToolTip::hideText();
        const QPoint at = tree->visualRect(node).center();
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString during = hover();
    QVERIFY(keeper.isReadingAhead());
    QVERIFY(done.wait(60000));
    QCOMPARE(done.first().first().toBool(), true);
    const QString after = hover();
    QVERIFY2(after.startsWith(QStringLiteral("<qt>")) && after.contains(QStringLiteral("K 历史、地理")),
             qPrintable(after));
    QCOMPARE(during, after);
}

void TestFullDataSearch::actionsDuringTheReadDoNotWait()
{
    // While every class is still being read, a locate walks from the file
    // (in the main table and in the auxiliary tables), a code keystroke lists
    // codes from the file, and a name keystroke lists
    // nothing yet: none of them takes the read. Once it is done, the name
    // list comes for the text still typed.
    ClassIndexKeeper &keeper = guitest::classIndex();
    keeper.release();
    QSignalSpy done(&keeper, &ClassIndexKeeper::readAheadFinished);
    keeper.readAhead();
    QVERIFY(keeper.isReadingAhead());

    locate(m_w, QStringLiteral("TP311.5"));
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("TP311.5"));
    QCOMPARE(messageTexts(), QString());
    QVERIFY(keeper.isReadingAhead());

    // Classes of the auxiliary tables too: a code typed, found in its table,
    // and a class of one table of three that hold its code, as a row names it.
    locate(m_w, QStringLiteral("-02"));
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("ff1-02"));
    m_w->locateClass(QStringLiteral("1"), QStringLiteral("ff7"));
    QCOMPARE(selectedKey(m_w->classTreeView()), QStringLiteral("ff71"));
    QCOMPARE(messageTexts(), QString());
    QVERIFY(keeper.isReadingAhead());

    typed(m_w, QStringLiteral("分类号"), QStringLiteral("TP31"));
    const QStringList codes = entries(m_w);
    QVERIFY2(!codes.isEmpty() && codes.first().startsWith(QStringLiteral("TP31 ")), qPrintable(codes.join('|')));
    for (const QString &entry : codes)
        QVERIFY2(entry.startsWith(QStringLiteral("TP31")), qPrintable(entry));
    QVERIFY(keeper.isReadingAhead());

    typed(m_w, QStringLiteral("类名"), QStringLiteral("计算机网络"));
    QCOMPARE(entries(m_w), QStringList());
    QVERIFY(keeper.isReadingAhead());
    QVERIFY(done.wait(60000));
    QTRY_VERIFY(entries(m_w).contains(ClassCompleter::kAllResults));
    QVERIFY2(entries(m_w).first().contains(QStringLiteral("计算机网络")), qPrintable(entries(m_w).join('|')));
}

QTEST_MAIN(TestFullDataSearch)
#include "test_fulldatasearch.moc"
