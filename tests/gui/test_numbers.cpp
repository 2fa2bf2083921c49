// Numbers as cataloguers write them, through the browser window: located at
// their first class with their analysis in the notes pane, refused as codes
// that do not exist when they cannot be read, and exact codes located as ever.
#include "search_session.h"

#include "app/mainwindow.h"
#include "controls/richtextbox.h"
#include "desk/desk.h"
#include "search/classcompleter.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include <QTemporaryDir>

using namespace velmora;

using namespace searchtest;

namespace {

const QString kNotFound = QStringLiteral("输入的分类号不存在！");

QString numberFixture()
{
    return guitest::readFixture(QStringLiteral("number_classes.tsv"));
}

// The texts a locate leaves: the selected node, the grid's codes, the pane.
struct Located
{
    QString node;
    QStringList codes;
    QString pane;
};

Located located(const Session &s)
{
    return {selectedKey(s.tree()), column(s.grid(), 0), s.w->notesPane()->text()};
}

// Every line expected in the pane, in this order (others may come between).
bool paneHasInOrder(const QString &pane, const QStringList &lines, QString *missing)
{
    const QStringList shown = pane.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &line : lines) {
        while (at < shown.size() && shown[at] != line)
            ++at;
        if (at == shown.size()) {
            *missing = line + QStringLiteral(" in:\n") + pane;
            return false;
        }
        ++at;
    }
    return true;
}

// Types into the search box with the field "分类号", a key at a time (beyond
// ASCII as an input method commits it).
void typeCode(BrowserWindow *w, const QString &text)
{
    w->fieldCombo()->setCurrentIndex(w->fieldCombo()->findText(QStringLiteral("分类号")));
    w->searchEdit()->setFocus();
    w->searchEdit()->clear();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w->searchEdit(), c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(w->searchEdit(), &commit);
        }
    }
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

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numberLocatesItsFirstClass_data();
    void numberLocatesItsFirstClass();
    void refusedAsACodeThatDoesNotExist_data();
    void refusedAsACodeThatDoesNotExist();
    void exactCodesLocateAsBefore_data();
    void exactCodesLocateAsBefore();
    void analysisGoesWithItsClass();
    void completionContinuesANumber_data();
    void completionContinuesANumber();
    void chosenContinuationIsLocated();
    void gridMenuBuildsANumber();
    void buildingStartsFromTheMainTable();
    void builderBuildsWhatTheNotationAllows();
    void keysForNumbers();
    void locatedNumberIsAStep();
    void builderFilterFindsTextInsideCodesAndNames();
    void issueNumbersOnTheDefaultData();
};

void TestNumbers::numberLocatesItsFirstClass_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("lines"); // below the class's code and name

    QTest::newRow("general subdivision") << "TP312-43"
                                         << "TP312"
                                         << QStringList{"分类号 TP312-43 的分析：",
                                                        "   TP312   程序语言、算法语言   主表",
                                                        "   -43   教材、课本   一、总论复分表"};
    QTest::newRow("region") << "F299.27(712)"
                            << "F299.27"
                            << QStringList{"   F299.27   地方城市经济   主表", "   (712)   美国   二、世界地区表"};
    QTest::newRow("two numbers, the first located")
        << "K825.2；E251-53"
        << "K825.2"
        << QStringList{"分类号 K825.2；E251-53 的分析：", "   K825.2   军事   主表",
                       "   ；   分隔符号：其后为另一个分类号", "   E251   军事教育、军事训练   主表",
                       "   -53   论文集   一、总论复分表"};
    QTest::newRow("colon") << "F08:G40-054"
                           << "F08"
                           << QStringList{"   F08   各科经济学   主表", "   :   冒号组配：与其后的类目相关",
                                          "   G40-054   教育经济学   主表"};
    QTest::newRow("range class and candidate")
        << "C832.65"
        << "C832.1/.7"
        << QStringList{
               "   C832   中国   主表",
               "   .65   在 C832.1/.7 各地区统计资料 的范围内（依表复分，数据中没有复分指示，以下候选取自表二至表"
               "五，仅供参考）",
               "      候选：65 广东省   三、中国地区表"};
    QTest::newRow("range class with a note") << "I712.4"
                                             << "I3/7"
                                             << QStringList{"   I   文学   主表",
                                                            "   712.4   在 I3/7 各国文学 的范围内（依表复分，据 I3/7 "
                                                            "的注释“依世界地区表分，再仿I2分”，以下候选取自表"
                                                            "二、仿 I2 分）",
                                                            "      候选：712 美国 › 小说   二、世界地区表 › 主表"};
    // Never a dead end: the deepest class the number begins with, and the rest explained.
    QTest::newRow("digits a note assigns to a table")
        << "F127.51-54"
        << "F127"
        << QStringList{
               "   .51   F127.51 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：F127 地方经济",
               "      “51”若是依表复分：据 F127 的注释“依中国地区表分”，以下候选取自表三",
               "      候选：51 上海市   三、中国地区表", "   -54   年鉴、年刊   一、总论复分表"};
    QTest::newRow("a code the data does not hold")
        << "TP311.12"
        << "TP311.1"
        << QStringList{
               "   2   TP311.12 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：TP311.1 程序设计",
               "      “2”若是依表复分：数据中没有复分指示，以下候选取自表二至表五，仅供参考",
               "      候选：2 中国   二、世界地区表"};
    QTest::newRow("beyond the range") << "C832.8"
                                      << "C832" << QStringList{"      候选：无（表二至表五中没有相应的类目）"};
    QTest::newRow("no entry of the table") << "TP312(99)"
                                           << "TP312" << QStringList{"   未能识别：(99)"};
    QTest::newRow("not closed") << "F299.27(71"
                                << "F299.27" << QStringList{"   未能识别：(71"};
    QTest::newRow("letters") << "TP312PY"
                             << "TP312"
                             << QStringList{"   TP312   程序语言、算法语言   主表",
                                            "   PY   字母扩展：附在 TP312 之后"};
    QTest::newRow("full width") << "ＴＰ３１２－４３"
                                << "TP312"
                                << QStringList{"分类号 TP312-43 的分析：", "   -43   教材、课本   一、总论复分表"};
    // The box makes typed letters capitals: the mark a arrives as A.
    QTest::newRow("recommendation mark") << "G49A"
                                         << "G49" << QStringList{"分类号 G49a 的分析：", "   a   推荐符号"};
    QTest::newRow("something not understood later on")
        << "TP312-43XY"
        << "TP312" << QStringList{"   -43   教材、课本   一、总论复分表", "   未能识别：XY"};
}

void TestNumbers::numberLocatesItsFirstClass()
{
    QFETCH(QString, typed);
    QFETCH(QString, node);
    QFETCH(QStringList, lines);
    Session s(numberFixture());
    OPEN_SESSION(s);

    locate(s.w, typed);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), node);
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), node);
    // The class as a located class shows, then the analysis.
    const QString pane = s.w->notesPane()->text();
    QVERIFY2(pane.startsWith(QStringLiteral("   ") + node + QStringLiteral("   ")), qPrintable(pane));
    QString missing;
    QVERIFY2(paneHasInOrder(pane, lines, &missing), qPrintable(missing));
    QVERIFY(pointerIsNormal());
}

void TestNumbers::refusedAsACodeThatDoesNotExist_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("told"); // a text that does not begin with a letter is passed over as ever

    QTest::newRow("digits no range class holds") << "TP9999" << true;
    QTest::newRow("a main class and digits") << "C99" << true;
    QTest::newRow("no class") << "X1-43" << true;
    QTest::newRow("begins with a table's code") << "-43(712)" << false;
}

void TestNumbers::refusedAsACodeThatDoesNotExist()
{
    QFETCH(QString, typed);
    QFETCH(bool, told);
    Session s(numberFixture());
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("E251"));
    const Located before = located(s);
    guitest::resetMessages();

    locate(s.w, typed);
    if (told) {
        QCOMPARE(guitest::messages().size(), 1);
        QCOMPARE(guitest::messages().first().text, kNotFound);
        QCOMPARE(guitest::messages().first().icon, QMessageBox::Information);
        QCOMPARE(guitest::messages().first().caption, QStringLiteral("操作提示"));
    } else {
        QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    }
    const Located after = located(s);
    QCOMPARE(after.node, before.node);
    QCOMPARE(after.codes, before.codes);
    QCOMPARE(after.pane, before.pane);
    QCOMPARE(s.w->currentNumber(), QStringLiteral("E251"));
}

void TestNumbers::exactCodesLocateAsBefore_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("node");
    QTest::newRow("dash in the code") << "F0-0"
                                      << "F0-0";
    QTest::newRow("alternate class") << "[B028]"
                                     << "[B028]";
    QTest::newRow("withdrawn class") << "{D922.59}"
                                     << "{D922.59}";
    QTest::newRow("plus in the code") << "TN121+.1"
                                      << "TN121+.1";
    QTest::newRow("range class") << "C832.1/.7"
                                 << "C832.1/.7";
}

void TestNumbers::exactCodesLocateAsBefore()
{
    QFETCH(QString, code);
    QFETCH(QString, node);
    Session s(numberFixture());
    OPEN_SESSION(s);
    locate(s.w, code);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), node);
    QCOMPARE(s.w->notesPane()->text(),
             QStringLiteral("   ") + node + QStringLiteral("   ") + gridtest::cell(s.grid(), 0, 1));
    QCOMPARE(s.w->currentNumber(), node);
}

// The analysis shows, and the number is the current one, while the located
// class is the current row; another row, family or locate leaves it behind.
void TestNumbers::analysisGoesWithItsClass()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    QCOMPARE(s.w->currentNumber(), QString());
    locate(s.w, QStringLiteral("c832-54"));
    QCOMPARE(column(s.grid(), 0), (QStringList{"C832", "C832.1/.7"}));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("C832-54"));
    QVERIFY(s.w->notesPane()->text().contains(QStringLiteral("-54   年鉴、年刊")));

    clickRow(s.grid(), 1);
    QCOMPARE(s.w->notesPane()->text(), QStringLiteral("   C832.1/.7   各地区统计资料"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("C832.1/.7"));
    clickRow(s.grid(), 0);
    QVERIFY(s.w->notesPane()->text().contains(QStringLiteral("-54   年鉴、年刊")));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("C832-54"));

    // Its family shown again from elsewhere is no longer the number's.
    doubleClickRow(s.grid(), 1);
    s.tree()->selectIndex(s.node(QStringLiteral("C832")));
    s.w->showSelectedClass();
    QCOMPARE(column(s.grid(), 0), (QStringList{"C832", "C832.1/.7"}));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("C832"));
    QCOMPARE(s.w->notesPane()->text(), QStringLiteral("   C832   中国"));

    // Nor after another locate of the same class.
    locate(s.w, QStringLiteral("TP312-43"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("TP312-43"));
    // Ctrl+C copies the number as written, from the grid and from the search box.
    QApplication::clipboard()->clear();
    QTest::keyClick(s.grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("TP312-43"));
    QApplication::clipboard()->clear();
    s.w->searchEdit()->setFocus();
    s.w->searchEdit()->deselect();
    QTest::keyClick(s.w->searchEdit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("TP312-43"));
    locate(s.w, QStringLiteral("TP312"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("TP312"));
    QVERIFY(!s.w->notesPane()->text().contains(QStringLiteral("的分析")));
}

void TestNumbers::completionContinuesANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("general subdivision") << "tp312-4"
                                         << QStringList{"TP312-4 教育与普及 — 一、总论复分表",
                                                        "TP312-41 教学法、教学参考书 — 一、总论复分表",
                                                        "TP312-43 教材、课本 — 一、总论复分表",
                                                        "TP312-44 习题、试题及题解 — 一、总论复分表",
                                                        "TP312-49 普及读物 — 一、总论复分表"};
    QTest::newRow("region") << "F299.27(71"
                            << QStringList{"F299.27(71) 北美洲 — 二、世界地区表",
                                           "F299.27(711) 加拿大 — 二、世界地区表",
                                           "F299.27(712) 美国 — 二、世界地区表"};
    QTest::newRow("full width") << "Ｆ２９９．２７（７１１" << QStringList{"F299.27(711) 加拿大 — 二、世界地区表"};
    // The classes whose codes begin with the text come first, as ever; an
    // entry that is a class of its own is not offered again.
    QTest::newRow("codes of classes first")
        << "O1-6"
        << QStringList{"O1-6 数学参考工具书", "O1-64 数学表", "O1-62 手册、名录、指南、一览表、年表 — 一、总论复分表"};
    QTest::newRow("plain code") << "TP3"
                                << QStringList{"TP3 计算技术、计算机技术", "TP31 计算机软件",
                                               "TP311 程序设计、软件工程", "TP312 程序语言、算法语言",
                                               "TP311.1 程序设计"};
}

void TestNumbers::completionContinuesANumber()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    Session s(numberFixture());
    OPEN_SESSION(s);
    typeCode(s.w, typed);
    QCOMPARE(entries(s.w), offered);
}

// Chosen from the list, the number goes into the box and is located as typed.
void TestNumbers::chosenContinuationIsLocated()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    typeCode(s.w, QStringLiteral("TP312-4"));
    QAbstractItemView *list = completion(s.w);
    QVERIFY(list && list->isVisible());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("TP312-43"));
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("TP312"));
    QVERIFY(s.w->notesPane()->text().contains(QStringLiteral("\n   -43   教材、课本   一、总论复分表")));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("TP312-43"));
}

namespace {

// What the number building dialog showed while the test drove it.
struct BuildSeen
{
    bool shown = false;
    bool modal = false;
    QStringList tables;
    QString classLabel;
    QStringList numbers;  // the number built after each choice
    QStringList analyses; // and its analysis
    QStringList copied;   // the clipboard after each copy
    QStringList entries;  // the entries the filter left, at the first filter
    bool closedByEscape = false;
};

QStringList visibleEntries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->isHidden())
            out << list->item(i)->text();
    return out;
}

// Picks the visible entry with the code given, with the mouse.
void clickEntry(QListWidget *list, const QString &code)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!item->isHidden() && item->text().startsWith(code + u' ')) {
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            return;
        }
    }
}

// Picks one of the two ways of writing a number, with the mouse.
void pickOption(QDialog *dialog, const char *name)
{
    if (auto *option = dialog->findChild<QRadioButton *>(QLatin1String(name)); option && option->isVisible())
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

// Drives the dialog as a user does: table 二, filtered by a name, an entry,
// copied with the button; then table 三 and an entry, copied with Ctrl+C in
// the filter box; then Esc.
void driveBuilder(QDialog *dialog, BuildSeen *seen)
{
    seen->shown = true;
    seen->modal = dialog->isModal();
    auto *tables = dialog->findChild<QListWidget *>(QStringLiteral("lstTables"));
    auto *filter = dialog->findChild<QLineEdit *>(QStringLiteral("txtFilter"));
    auto *entries = dialog->findChild<QListWidget *>(QStringLiteral("lstEntries"));
    auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("txtNumber"));
    auto *analysis = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtAnalysis"));
    auto *copy = dialog->findChild<QPushButton *>(QStringLiteral("cmdCopy"));
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblClass"));
    if (!tables || !filter || !entries || !number || !analysis || !copy || !label)
        return;
    seen->classLabel = label->text();
    for (int i = 0; i < tables->count(); ++i)
        seen->tables << tables->item(i)->text();
    const auto record = [&] {
        seen->numbers << number->text();
        seen->analyses << analysis->toPlainText();
    };
    record();

    tables->setFocus();
    QTest::keyClick(tables, Qt::Key_Down);
    filter->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("美国"));
    QCoreApplication::sendEvent(filter, &commit);
    seen->entries = visibleEntries(entries);
    clickEntry(entries, QStringLiteral("712"));
    pickOption(dialog, "optMarked");
    record();
    QTest::mouseClick(copy, Qt::LeftButton);
    seen->copied << QGuiApplication::clipboard()->text();

    tables->setFocus();
    QTest::keyClick(tables, Qt::Key_Down);
    filter->clear();
    clickEntry(entries, QStringLiteral("65"));
    pickOption(dialog, "optMarked");
    record();
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_C, Qt::ControlModifier);
    seen->copied << QGuiApplication::clipboard()->text();

    QTest::keyClick(entries, Qt::Key_Escape);
    seen->closedByEscape = !dialog->isVisible();
}

} // namespace

void TestNumbers::gridMenuBuildsANumber()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("F299.27"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    BuildSeen seen;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions()) {
                if (a->text() == QStringLiteral("组配复分…")) {
                    const QPoint at = menu->actionGeometry(a).center();
                    QTest::mouseMove(menu, at);
                    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
                    return;
                }
            }
        }
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QStringLiteral("frmNumberBuild")) {
            poll.stop();
            driveBuilder(dialog, &seen);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    poll.start();
    s.w->showGridMenu();
    poll.stop();

    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    QCOMPARE(seen.classLabel, QStringLiteral("类目：F299.27 地方城市经济"));
    QCOMPARE(seen.tables,
             (QStringList{"一、总论复分表", "二、世界地区表", "三、中国地区表", "四、国际时代表", "五、中国时代表",
                          "六、世界种族与民族表", "七、中国民族表", "八、通用时间、地点表"}));
    QCOMPARE(seen.entries, QStringList{"712 美国"});
    QCOMPARE(seen.numbers, (QStringList{"F299.27", "F299.27(712)", "F299.27(265)"}));
    QVERIFY2(seen.analyses[1].contains(QStringLiteral("\n   (712)   美国   二、世界地区表")),
             qPrintable(seen.analyses[1]));
    QVERIFY2(seen.analyses[2].contains(QStringLiteral("\n   (265)   中国 › 广东省   二、世界地区表 › 三、中国地区表")),
             qPrintable(seen.analyses[2]));
    QCOMPARE(seen.copied, (QStringList{"F299.27(712)", "F299.27(265)"}));
    QVERIFY(seen.closedByEscape);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
}

// A row of an auxiliary table builds nothing, and says why.
void TestNumbers::buildingStartsFromTheMainTable()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("712"));
    QCOMPARE(gridtest::cell(s.grid(), 0, 0), QStringLiteral("712"));
    guitest::resetMessages();
    s.w->openNumberBuilder();
    QCOMPARE(guitest::lastMessage(), QStringLiteral("组配复分只能从主表的类目开始。"));
    QVERIFY(!QApplication::activeModalWidget());
}

namespace {

// Opens the number builder on the grid's current row, runs drive in it as
// soon as it shows, and closes it.
void inBuilder(BrowserWindow *w, const std::function<void(QDialog *)> &drive)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QStringLiteral("frmNumberBuild")) {
            poll.stop();
            drive(dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    poll.start();
    w->openNumberBuilder();
}

// The builder's controls, found by name.
struct Builder
{
    explicit Builder(QDialog *d)
        : dialog(d)
        , tables(d->findChild<QListWidget *>(QStringLiteral("lstTables")))
        , filter(d->findChild<QLineEdit *>(QStringLiteral("txtFilter")))
        , entries(d->findChild<QListWidget *>(QStringLiteral("lstEntries")))
        , number(d->findChild<QLineEdit *>(QStringLiteral("txtNumber")))
        , direct(d->findChild<QRadioButton *>(QStringLiteral("optDirect")))
        , marked(d->findChild<QRadioButton *>(QStringLiteral("optMarked")))
        , next(d->findChild<QPushButton *>(QStringLiteral("cmdNext")))
        , copy(d->findChild<QPushButton *>(QStringLiteral("cmdCopy")))
        , label(d->findChild<QLabel *>(QStringLiteral("lblClass")))
        , instruction(d->findChild<QLabel *>(QStringLiteral("lblInstruction")))
    {}
    void table(int row) const { tables->setCurrentRow(row); }
    void ctrlC() const { QTest::keyClick(entries, Qt::Key_C, Qt::ControlModifier); }
    QDialog *dialog;
    QListWidget *tables;
    QLineEdit *filter;
    QListWidget *entries;
    QLineEdit *number;
    QRadioButton *direct, *marked;
    QPushButton *next, *copy;
    QLabel *label, *instruction;
};

} // namespace

// On a range class the entry takes the place of the span, and only entries
// within it are offered; a note that names the table decides the digits; with
// no note both ways are offered, and nothing is copied until one is picked;
// a second step adds another table's entry to the number built.
void TestNumbers::builderBuildsWhatTheNotationAllows()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const qsizetype givenBefore = s.app->main->desk().given().size();
    QStringList seen;

    locate(s.w, QStringLiteral("C832.1/.7"));
    inBuilder(s.w, [&](QDialog *d) {
        const Builder b(d);
        clipboard->setText(QStringLiteral("before"));
        b.ctrlC(); // no entry chosen
        seen << clipboard->text();
        b.table(0); // 一: no entry of it falls within the span
        seen << visibleEntries(b.entries).join(u',');
        b.table(2);
        b.filter->setFocus();
        QTest::keyClicks(b.filter, QStringLiteral("gd"));
        seen << visibleEntries(b.entries).join(u',');
        clickEntry(b.entries, QStringLiteral("65"));
        seen << b.number->text() << QString::number(b.direct->isVisible());
        QTest::mouseClick(b.next, Qt::LeftButton);
        seen << b.label->text();
        b.table(0);
        clickEntry(b.entries, QStringLiteral("-54"));
        seen << b.number->text();
        QTest::mouseClick(b.copy, Qt::LeftButton);
        seen << clipboard->text();
    });
    QCOMPARE(seen, (QStringList{"before", "", "5 华东地区,65 广东省", "C832.65", "0", "组配基础：C832.65", "C832.65-54",
                                "C832.65-54"}));

    seen.clear();
    locate(s.w, QStringLiteral("F127"));
    inBuilder(s.w, [&](QDialog *d) {
        const Builder b(d);
        seen << b.instruction->text();
        b.table(2);
        clickEntry(b.entries, QStringLiteral("51"));
        seen << b.number->text() << QString::number(b.direct->isVisible());
        b.table(1); // 二: not the table the note names, so with its mark
        clickEntry(b.entries, QStringLiteral("712"));
        seen << b.number->text();
    });
    QCOMPARE(seen, (QStringList{"据 F127 的注释“依中国地区表分”组配。", "F127.51", "0", "F127(712)"}));

    seen.clear();
    locate(s.w, QStringLiteral("F129"));
    inBuilder(s.w, [&](QDialog *d) {
        const Builder b(d);
        b.table(2);
        clickEntry(b.entries, QStringLiteral("65"));
        seen << b.number->text() << b.direct->text() << b.marked->text();
        clipboard->setText(QStringLiteral("before"));
        b.ctrlC(); // neither picked
        seen << clipboard->text();
        pickOption(d, "optDirect");
        b.ctrlC();
        seen << clipboard->text();
        clickEntry(b.entries, QStringLiteral("51")); // another entry: picked anew
        seen << b.number->text();
        b.table(0); // 一 has its mark only
        clickEntry(b.entries, QStringLiteral("-54"));
        seen << b.number->text() << QString::number(b.direct->isVisible());
    });
    QCOMPARE(seen, (QStringList{"", "直接加在类号后：F129.65", "加复分符号：F129(265)", "before", "F129.65", "",
                                "F129-54", "0"}));
    // Only the two copies made were recorded as numbers given.
    const QList<GivenNumber> given = s.app->main->desk().given();
    QCOMPARE(given.size(), givenBefore + 2);
    QCOMPARE(given[0].number, QStringLiteral("F129.65"));
    QCOMPARE(given[1].number, QStringLiteral("C832.65-54"));
}

// Ctrl+Enter in the search box locates; Ctrl+C copies the number located
// wherever the focus is (here the button just clicked, the pane); a located
// number is offered again by Alt+Down.
void TestNumbers::keysForNumbers()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    typeCode(s.w, QStringLiteral("F299.27(712)"));
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("F299.27"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("F299.27(712)"));
    QVERIFY(!guitest::resultsWindow());

    s.w->searchEdit()->setText(QStringLiteral("TP312-43"));
    s.w->locateButton()->setFocus();
    QTest::mouseClick(s.w->locateButton(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.w->locateButton()));
    QApplication::clipboard()->clear();
    QTest::keyClick(s.w->locateButton(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("TP312-43"));
    // The pane copies its own selection, and the number without one.
    s.w->notesPane()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.w->notesPane()));
    QApplication::clipboard()->clear();
    QTest::keyClick(s.w->notesPane(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("TP312-43"));
    s.w->notesPane()->selectAll();
    QTest::keyClick(s.w->notesPane(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), s.w->notesPane()->toPlainText());

    // Both located numbers come back with Alt+Down, newest first.
    s.w->searchEdit()->setFocus();
    s.w->searchEdit()->clear();
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(entries(s.w).mid(0, 2), (QStringList{"TP312-43", "F299.27(712)"}));
}

QStringList seenCodes(Desk &desk)
{
    QStringList codes;
    for (const SeenClass &c : desk.seen())
        codes << c.code;
    return codes;
}

// A number located is a step of back and forward with its analysis, a class
// seen as written, and what Ctrl+D bookmarks (with its class's path).
void TestNumbers::locatedNumberIsAStep()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    locate(s.w, QStringLiteral("C832-54"));
    locate(s.w, QStringLiteral("TP312"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("TP312"));

    QTest::keyClick(s.w, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(selectedKey(s.tree()), QStringLiteral("C832"));
    QCOMPARE(s.w->currentNumber(), QStringLiteral("C832-54"));
    QVERIFY2(s.w->notesPane()->text().contains(QStringLiteral("\n   -54   年鉴、年刊   一、总论复分表")),
             qPrintable(s.w->notesPane()->text()));

    // The desk is the test program's own, shared by its sessions: the mark is looked for.
    Desk &desk = s.app->main->desk();
    QTest::keyClick(s.w, Qt::Key_D, Qt::ControlModifier);
    const QList<Bookmark> marks = desk.bookmarks();
    const auto mark =
        std::find_if(marks.begin(), marks.end(), [](const Bookmark &b) { return b.code == QStringLiteral("C832-54"); });
    QVERIFY(mark != marks.end());
    QCOMPARE(mark->name, QStringLiteral("中国"));
    QCOMPARE(mark->table, QString());
    QVERIFY2(mark->path.contains(QStringLiteral("C832")), qPrintable(mark->path));

    // Forward to the plain class: a class again, without the analysis.
    QTest::keyClick(s.w, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(s.w->currentNumber(), QStringLiteral("TP312"));
    QVERIFY(!s.w->notesPane()->text().contains(QStringLiteral("的分析")));
    // Seen as located: the number and the class, each once, newest first.
    QStringList seen;
    QTRY_VERIFY((seen = seenCodes(desk)).mid(0, 2) == (QStringList{"TP312", "C832-54"}));
}

// The filter finds an entry by any part of its code or of its name, not
// only by their beginnings.
void TestNumbers::builderFilterFindsTextInsideCodesAndNames()
{
    Session s(numberFixture());
    OPEN_SESSION(s);
    locate(s.w, QStringLiteral("F299.27"));
    const struct
    {
        int table;
        const char *typed;
        QStringList shown;
    } cases[] = {
        {0, "43", {"-43 教材、课本"}}, // after the table's mark
        {0, "5", {"-05 与其他学科的关系", "-5 丛书、文集、连续性出版物", "-53 论文集", "-54 年鉴、年刊"}},
        {1, "12", {"712 美国"}},                                     // inside the code
        {1, "１２", {"712 美国"}},                                   // typed full width
        {1, "美", {"7 美洲", "71 北美洲", "712 美国", "77 南美洲"}}, // inside the name too
        {2, "东", {"3 东北地区", "5 华东地区", "65 广东省"}},
        {2, "地区", {"3 东北地区", "5 华东地区", "6 中南地区"}},
    };
    for (const auto &c : cases) {
        QStringList shown;
        inBuilder(s.w, [&](QDialog *d) {
            const Builder b(d);
            b.table(c.table);
            b.filter->setText(QString::fromUtf8(c.typed));
            shown = visibleEntries(b.entries);
        });
        QVERIFY2(shown == c.shown, qPrintable(QString::fromUtf8(c.typed) + QStringLiteral(": ") + shown.join(u',')));
    }
}

// The numbers of the issue on the kel.dat the build makes (the public main
// table with the sample's auxiliary tables).
void TestNumbers::issueNumbersOnTheDefaultData()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEFAULT_DB), dir.filePath(QStringLiteral("kel.dat"))));
    guitest::App app(dir.path());
    BrowserWindow *w = app.openBrowser();
    QVERIFY(w);
    const struct
    {
        const char *typed;
        const char *node;
        QStringList lines;
    } cases[] = {
        {"TP312-43", "TP312", {"   -43   教材、课本   一、总论复分表"}},
        {"O1-62", "O1", {"   O1   数学   主表", "   -62   手册、名录、指南、一览表、年表   一、总论复分表"}},
        {"F299.27(712)", "F299.27", {"   (712)   美国   二、世界地区表"}},
        {"K825.2；E251-53",
         "K825.2",
         {"   K825.2   军事   主表", "   E251   军事教育、军事训练   主表", "   -53   论文集   一、总论复分表"}},
        {"C832.65",
         "C832.1/.7",
         {"   .65   在 C832.1/.7 各地区统计资料 "
          "的范围内（依表复分，数据中没有复分指示，以下候选取自表二至表五，仅供参考）",
          "      候选：65 广东省   三、中国地区表"}},
        // Never a dead end: the deepest class, the rest explained.
        {"F127.51-54", "F127", {"      候选：51 上海市   三、中国地区表", "   -54   年鉴、年刊   一、总论复分表"}},
        {"I222.742",
         "I222.7",
         {"   42   I222.742 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：I222.7 "
          "古体诗、近体诗"}},
        {"I209.6",
         "I209",
         {"   .6   I209.6 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：I209 "
          "文学史、文学思想史"}},
        {"I242.47",
         "I242.4",
         {"   7   I242.47 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：I242.4 章回小说"}},
        {"TP311.12",
         "TP311.1",
         {"   2   TP311.12 不在本分类数据中（可能是其他版本的类号或本馆的扩充），最近的上位类：TP311.1 程序设计"}},
        {"I775.45",
         "I3/7",
         {"   775.45   在 I3/7 各国文学 的范围内（依表复分，数据中没有复分指示，以下候选取自表二至表五，仅供参考）"}},
        {"TP312PY", "TP312", {"   PY   字母扩展：附在 TP312 之后"}},
        {"ＴＰ３１２－４３", "TP312", {"   -43   教材、课本   一、总论复分表"}},
    };
    for (const auto &c : cases) {
        guitest::resetMessages();
        locate(w, QString::fromUtf8(c.typed));
        QVERIFY2(guitest::messages().isEmpty(), c.typed);
        QCOMPARE(guitest::key(w->classTreeView()->selectedIndex()), QString::fromUtf8(c.node));
        QString missing;
        QVERIFY2(paneHasInOrder(w->notesPane()->text(), c.lines, &missing), qPrintable(missing));
    }
    guitest::resetMessages();
    const QString pane = w->notesPane()->text();
    for (const char *refused : {"TP9999", "A99"}) {
        locate(w, QString::fromUtf8(refused));
        QCOMPARE(guitest::lastMessage(), kNotFound);
        QCOMPARE(w->notesPane()->text(), pane);
    }

    // The builder on F127: both ways of writing 广东省, each labelled.
    locate(w, QStringLiteral("F127"));
    QStringList forms;
    inBuilder(w, [&](QDialog *d) {
        const Builder b(d);
        b.table(2);
        clickEntry(b.entries, QStringLiteral("65"));
        forms << b.direct->text() << b.marked->text() << b.number->text();
    });
    QCOMPARE(forms, (QStringList{"直接加在类号后：F127.65", "加复分符号：F127(265)", ""}));

    // A pasted number of 16,384 classes joined by "+" is read and located.
    QString joined = QStringLiteral("A");
    while (joined.size() + 2 <= 32767)
        joined += QStringLiteral("+A");
    guitest::resetMessages();
    w->searchEdit()->setFocus();
    locate(w, joined);
    QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
    QCOMPARE(guitest::key(w->classTreeView()->selectedIndex()), QStringLiteral("A"));
    QVERIFY(w->notesPane()->text().contains(QStringLiteral("个字符未作分析")));

    typeCode(w, QStringLiteral("TP312-4"));
    QVERIFY2(entries(w).mid(0, 10).contains(QStringLiteral("TP312-43 教材、课本 — 一、总论复分表")),
             qPrintable(entries(w).join(u'\n')));

    // Words in the box while the field is 分类号: classes by name, told apart
    // by where they sit, and by pinyin, each saying what matched.
    typeCode(w, QStringLiteral("章回小说"));
    const QStringList novels = entries(w);
    for (const char *entry :
         {"I242.4 章回小说（类名相符） — 属 I242 古代至近代作品（~1919年）", "I246.4 章回小说（类名相符） — 属 I246 ",
          "I247.4 章回小说（类名相符） — 属 I247 ", "I207.424 章回小说（类名相符） — 属 I207.42 "}) {
        const QString wanted = QString::fromUtf8(entry);
        QVERIFY2(std::any_of(novels.begin(), novels.end(), [&](const QString &e) { return e.startsWith(wanted); }),
                 qPrintable(wanted + QStringLiteral(" in:\n") + novels.join(u'\n')));
    }
    typeCode(w, QStringLiteral("jsjwl"));
    QVERIFY2(!entries(w).isEmpty() && entries(w).first().contains(QStringLiteral("计算机网络（拼音相符）")),
             qPrintable(entries(w).join(u'\n')));
    typeCode(w, QStringLiteral("TP31"));
    QVERIFY2(!entries(w).isEmpty() && !entries(w).first().contains(QStringLiteral("相符")),
             qPrintable(entries(w).join(u'\n')));
}

QTEST_MAIN(TestNumbers)
#include "test_numbers.moc"
