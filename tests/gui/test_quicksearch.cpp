// The quick search: the search text box, the checks of "检索(&F)", the WHERE
// texts of the field and match-mode lists, and what a search lists or reports.
#include "search_session.h"

#include "clc/nodescheme.h"
#include "clc/queries.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSet>

#include <functional>

using namespace velmora;

using namespace searchtest;

namespace {

const QString kSysTitle = QStringLiteral("系统提示");
const QString kNoHits = QStringLiteral("未检索到任何记录");

// The distinct (code, name, level) rows of the fixture, as codes.
QStringList fixtureCodes(const std::function<bool(const QString &code, const QString &name)> &keep)
{
    // A triple is remembered only once it is kept, so a second identical row adds no code, the way
    // the results list a repeated row once. A code that comes back with another name or level is
    // counted again.
    QSet<QString> seen;
    QStringList codes;
    for (const QString &line : fixtureText().split(QLatin1Char('\n'))) {
        // Blank lines and lines starting with '#' are not rows of the fixture.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // The key is the first three tab-separated fields joined back with tabs, e.g.
        // "Q95.27\t群落演替\t5", so rows that differ only in later columns count as one.
        const QString triple = f.mid(0, 3).join(QLatin1Char('\t'));
        if (!seen.contains(triple) && keep(f[0], f[1])) {
            seen.insert(triple);
            codes << f[0];
        }
    }
    // Sorted so the list can be compared with the sorted first column of the results grid, whose
    // order these rows do not test.
    codes.sort();
    return codes;
}

// Types text key by key; unlike QTest::keyClicks it also takes characters
// beyond Latin-1, as an input method would deliver them.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // ASCII letters map to their Qt key in upper case: 'q' gives Qt::Key_A + ('Q' - 'A'),
        // which is Qt::Key_Q. Other ASCII characters use their own code, which Qt's key values
        // share for digits and signs. Anything beyond ASCII, such as '中', gets key 0 and travels
        // only in the event's text.
        const int key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                                          : (c.unicode() < 128 ? c.unicode() : 0);
        // Press and release are sent as a pair, and each carries the character as text, the way a
        // real keystroke arrives.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Takes the list by value and sorts that copy, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestQuickSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchEntries_data();
    void searchEntries();
    void checksRefuseBeforeAnyQuery_data();
    void checksRefuseBeforeAnyQuery();
    void searchLists_data();
    void searchLists();
    void enterRunsTheSearchAndInsertsNothing();
    void typedLettersBecomeUpperCase_data();
    void typedLettersBecomeUpperCase();
    void pastedTextKeepsItsCase();
    void focusSelectsTheWholeText();
    void failedSearchKeepsTheText();
    void searchWithoutHitsKeepsTheOpenResults();
};

void TestQuickSearch::searchEntries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("column"); // velmora::SearchField, -1: no search
    QTest::addColumn<int>("match");  // velmora::MatchMode

    // The 15 rows cross the three field texts with the five mode texts in list order, so f and m
    // are expected to equal the enum values. For example, "类名 后方一致" expects column 1 and match 2.
    const char *fields[] = {"分类号", "类名", "主题词"};
    const char *modes[] = {"完全一致", "前方一致", "后方一致", "模糊匹配", "不包含"};
    for (int f = 0; f < 3; ++f)
        for (int m = 0; m < 5; ++m)
            QTest::addRow("%s %s", fields[f], modes[m])
                << QString::fromUtf8(fields[f]) << QString::fromUtf8(modes[m]) << f << m;
    // The advanced search's "分类名" is no entry of the search bar.
    QTest::newRow("unknown field") << QStringLiteral("分类名") << QStringLiteral("完全一致") << -1 << 0;
    // The mode text has a trailing blank, so no list holds it and its entry carries no data. The
    // row expects no query at all.
    QTest::newRow("unknown mode") << QStringLiteral("类名") << QStringLiteral("完全一致 ") << -1 << 0;
}

void TestQuickSearch::searchEntries()
{
    QFETCH(QString, field);
    QFETCH(QString, mode);
    QFETCH(int, column);
    QFETCH(int, match);
    // The text travels as typed: quotes and pattern characters are data.
    const QString text = QStringLiteral("O'B_%");
    // As the search bar's lists carry them: each entry's data, found by its text.
    const qsizetype f = velmora::quickSearchFields().indexOf(field);
    // indexOf gives -1 for a text the list lacks. That leaves the data below an invalid QVariant,
    // as a combo item without data would give.
    const qsizetype m = velmora::quickMatchModes().indexOf(mode);
    // The value is taken at the same index as the text, so the texts list and the values list must
    // stay parallel.
    const QVariant fieldData = f < 0 ? QVariant() : QVariant::fromValue(velmora::quickSearchFieldValues().at(f));
    const QVariant modeData = m < 0 ? QVariant() : QVariant::fromValue(velmora::quickMatchModeValues().at(m));
    // The test requires no query when either datum is invalid. Otherwise it requires a query of
    // exactly one condition that carries the text unchanged.
    const std::optional<velmora::SearchQuery> query = velmora::quickSearch(fieldData, modeData, text);
    QCOMPARE(query.has_value(), column >= 0);
    if (column >= 0) {
        // The expected condition is built from the row's ints, e.g. "主题词 不包含" gives SearchField(2)
        // and MatchMode(4).
        const velmora::SearchCondition expected{velmora::SearchField(column), velmora::MatchMode(match), text};
        QCOMPARE(*query, velmora::SearchQuery{expected});
    }
}

void TestQuickSearch::checksRefuseBeforeAnyQuery_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString noField = QStringLiteral("请选择检索项！");
    const QString noMode = QStringLiteral("请选择检索条件的匹配方式！");
    const QString noText = QStringLiteral("检索内容不能为空，请输入你要检索的内容！");
    // Field and mode are combo indexes, and -1 leaves the combo with no current item. The focus
    // column holds the object name of the widget the refusal must focus.
    QTest::newRow("no field") << -1 << 0 << QStringLiteral("Q95") << noField << QStringLiteral("Combo1");
    QTest::newRow("no mode") << 0 << -1 << QStringLiteral("Q95") << noMode << QStringLiteral("Combo2");
    // Both combos are empty and there is no text, yet only the field message may appear. So the
    // field is checked before the mode and the text.
    QTest::newRow("field checked first") << -1 << -1 << QString() << noField << QStringLiteral("Combo1");
    QTest::newRow("no text") << 0 << 0 << QString() << noText << QStringLiteral("Text2");
}

void TestQuickSearch::checksRefuseBeforeAnyQuery()
{
    QFETCH(int, field);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    // With the data file gone, any query would end in an error message.
    QVERIFY(QFile::remove(s.dir.dataFile()));
    // The tree takes the focus first, so the focus check below can only pass if the refusal moves
    // the focus.
    s.tree()->setFocus();
    s.w->fieldCombo()->setCurrentIndex(field);
    s.w->modeCombo()->setCurrentIndex(mode);
    s.w->searchEdit()->setText(text);
    QTest::mouseClick(s.w->findButton(), Qt::LeftButton);

    // Since any query would add an error message, exactly one message also proves that no query
    // ran.
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown m = guitest::messages().first();
    QCOMPARE(m.text, message);
    QCOMPARE(m.icon, QMessageBox::Warning);
    // A refusal offers Ok and Cancel, where the no-hits warning offers Ok alone.
    QCOMPARE(m.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(m.caption, kSysTitle);
    QCOMPARE(s.w->focusWidget()->objectName(), focus);
    // A refused search keeps the text, where a search that ran clears it.
    QCOMPARE(s.w->searchEdit()->text(), text);
    QVERIFY(!guitest::resultsWindow());
}

void TestQuickSearch::searchLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes"); // empty: nothing found

    const QString code = QStringLiteral("分类号"), name = QStringLiteral("类名"), terms = QStringLiteral("主题词");
    const QString equal = QStringLiteral("完全一致"), begins = QStringLiteral("前方一致"),
                  ends = QStringLiteral("后方一致"), contains = QStringLiteral("模糊匹配"),
                  without = QStringLiteral("不包含");
    // Every distinct row of the fixture, for the modes that match any text once the text is empty.
    const QStringList everything = fixtureCodes([](const QString &, const QString &) { return true; });

    QTest::newRow("code equal") << code << equal << QStringLiteral("Q95.2") << QStringList{"Q95.2"};
    // Q95.28 is one of the hidden classes that the name rows below find, and a begins search on
    // the code lists it like any other class.
    QTest::newRow("code begins, hidden included")
        << code << begins << QStringLiteral("Q95.2") << QStringList{"Q95.2", "Q95.21", "Q95.27", "Q95.28", "Q95.29"};
    QTest::newRow("code ends") << code << ends << QStringLiteral(".27") << QStringList{"Q95.27"};
    QTest::newRow("code contains") << code << contains << QStringLiteral("5.2")
                                   << QStringList{"Q95.2", "Q95.21", "Q95.27", "Q95.28", "Q95.29"};
    // Expects every distinct row whose code lacks a 'Q', so the list follows the fixture instead
    // of being written out.
    QTest::newRow("code without") << code << without << QStringLiteral("Q")
                                  << fixtureCodes([](const QString &c, const QString &) {
                                         return !c.contains(QLatin1Char('Q'));
                                     });
    QTest::newRow("name begins") << name << begins << QStringLiteral("群落")
                                 << QStringList{"Q95.2", "Q95.21", "Q95.27", "Q95.29"};
    QTest::newRow("name contains, hidden classes")
        << name << contains << QStringLiteral("停用") << QStringList{"Q95.28", "Q96"};
    // The hit comes from an auxiliary table, so the quick search looks there as well as in the
    // main classes.
    QTest::newRow("name begins, auxiliary table") << name << begins << QStringLiteral("亚") << QStringList{"2"};
    QTest::newRow("name ends") << name << ends << QStringLiteral("测定") << QStringList{"X1", "X2"};
    QTest::newRow("name without") << name << without << QStringLiteral("生")
                                  << fixtureCodes([](const QString &, const QString &n) {
                                         return !n.contains(QStringLiteral("生"));
                                     });
    QTest::newRow("terms equal") << terms << equal << QStringLiteral("细胞") << QStringList{"Q2"};
    QTest::newRow("terms begins") << terms << begins << QStringLiteral("动物") << QStringList{"Q9", "Q95"};
    QTest::newRow("terms ends") << terms << ends << QStringLiteral("生命") << QStringList{"Q"};
    QTest::newRow("terms contains") << terms << contains << QStringLiteral("群落") << QStringList{"Q95.27"};

    // Outer blanks are dropped, inner ones kept.
    QTest::newRow("padded text") << name << equal << QStringLiteral("  群落演替  ") << QStringList{"Q95.27"};
    // Because the inner blank is kept, "群落 演替" matches no name and the row expects the no-hits
    // message.
    QTest::newRow("inner blank") << name << contains << QStringLiteral("群落 演替") << QStringList();

    // Blanks only: the text is empty.
    QTest::newRow("blanks, equal") << name << equal << QStringLiteral("   ") << QStringList();
    QTest::newRow("blanks, begins") << name << begins << QStringLiteral("   ") << everything;
    QTest::newRow("blanks, ends") << name << ends << QStringLiteral("   ") << everything;
    QTest::newRow("blanks, contains") << name << contains << QStringLiteral("   ") << everything;
    QTest::newRow("blanks, without") << name << without << QStringLiteral("   ") << QStringList();

    // "%" and "_" are plain characters in an equality and patterns in like.
    QTest::newRow("percent, equal") << name << equal << QStringLiteral("含量50%测定") << QStringList{"X1"};
    // In a like search '%' matches any run of characters, so X2 is listed beside X1, although only
    // X1's name equals the text with the '%' in it.
    QTest::newRow("percent, begins") << name << begins << QStringLiteral("含量50%") << QStringList{"X1", "X2"};
    QTest::newRow("underscore, equal") << name << equal << QStringLiteral("含量5_0测定") << QStringList();
    // Here '_' stands for any one character: X2 is listed, although the equality shows that no
    // name holds "含量5_0测定" itself.
    QTest::newRow("underscore, begins") << name << begins << QStringLiteral("含量5_0") << QStringList{"X2"};
    // Two identical rows are listed once.
    QTest::newRow("repeated row") << name << equal << QStringLiteral("环境_监测") << QStringList{"X4"};

    // A quote is searched for like any other character.
    QTest::newRow("quote in a name") << name << contains << QStringLiteral("O'Brien") << QStringList{"X3"};
    // The code holds a quote and is found by an equality with the quote typed as is.
    QTest::newRow("quote in a code") << code << equal << QStringLiteral("R1'2") << QStringList{"R1'2"};
    QTest::newRow("quote alone") << code << contains << QStringLiteral("'") << QStringList{"R1'2"};
}

void TestQuickSearch::searchLists()
{
    QFETCH(QString, field);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Session s;
    OPEN_SESSION(s);
    // Remembered so the last check can show that the search left the tree's selection alone.
    const QString selectedBefore = selectedKey(s.tree());
    // These classes have subject terms: their entry carries no warning.
    QVERIFY(s.w->fieldCombo()->itemData(2, Qt::ToolTipRole).isNull());
    quickSearch(s.w, field, mode, text);

    ResultsWindow *results = guitest::resultsWindow();
    // An empty list means no hits: one warning and no results window.
    if (codes.isEmpty()) {
        QCOMPARE(guitest::messages().size(), 1);
        const MessageBox::Shown m = guitest::messages().first();
        QCOMPARE(m.text, kNoHits);
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.caption, kSysTitle);
        QVERIFY(!results);
    } else {
        // When there are hits there must be no message at all. The texts of any that appeared are
        // printed.
        QVERIFY2(guitest::messages().isEmpty(), qPrintable(messageTexts()));
        QVERIFY(results && results->isVisible());
        // Both sides are sorted, so only which codes are listed counts here, repeats included, and
        // not their order.
        QCOMPARE(sorted(column(results->resultsGrid(), 0)), sorted(codes));
        // The count label holds the number of rows, e.g. "5" for the five Q95.2 codes.
        QCOMPARE(results->countLabel()->text(), QString::number(codes.size()));
    }
    // The search ran: its text is gone. The tree is not touched.
    QCOMPARE(s.w->searchEdit()->text(), QString());
    QCOMPARE(selectedKey(s.tree()), selectedBefore);
    QVERIFY(pointerIsNormal());
}

void TestQuickSearch::enterRunsTheSearchAndInsertsNothing()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->searchEdit()->setFocus();
    // Index 0 is "分类号" and index 1 is "前方一致", the list order that searchEntries relies on.
    s.w->fieldCombo()->setCurrentIndex(0);
    s.w->modeCombo()->setCurrentIndex(1);
    // Typed in lower case. The edit upper-cases it, so the search runs on "Q95.2".
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("q95.2"));
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Return);

    ResultsWindow *results = guitest::resultsWindow();
    QVERIFY(results);
    // Compared unsorted: the five codes come in filing order.
    QCOMPARE(column(results->resultsGrid(), 0), (QStringList{"Q95.2", "Q95.21", "Q95.27", "Q95.28", "Q95.29"}));
    // The quick search ran, not the locate.
    QVERIFY(!s.node(QStringLiteral("Q95.2")).isValid());
    QCOMPARE(s.w->searchEdit()->text(), QString());

    // Refused by a check, Enter leaves the text exactly as it was.
    s.w->searchEdit()->setFocus();
    // The cleared edit now holds "Q9", upper-cased as it was typed.
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("q9"));
    s.w->fieldCombo()->setCurrentIndex(-1);
    // The earlier messages are dropped, so lastMessage can only be the refusal.
    guitest::resetMessages();
    s.w->searchEdit()->setFocus();
    // The keypad Enter, sent with its modifier, is expected to act like Return.
    QTest::keyClick(s.w->searchEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(guitest::lastMessage(), QStringLiteral("请选择检索项！"));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("Q9"));
}

void TestQuickSearch::typedLettersBecomeUpperCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("code") << QStringLiteral("q95.27") << QStringLiteral("Q95.27");
    QTest::newRow("mixed") << QStringLiteral("tP3a") << QStringLiteral("TP3A");
    // Only a to z change.
    QTest::newRow("other letters") << QStringLiteral("aé中ｂ") << QStringLiteral("Aé中ｂ");
    QTest::newRow("signs") << QStringLiteral("x-1+(2)") << QStringLiteral("X-1+(2)");
}

void TestQuickSearch::typedLettersBecomeUpperCase()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Session s;
    OPEN_SESSION(s);
    s.w->searchEdit()->setFocus();
    // typeText is used instead of QTest::keyClicks so that "中" and "ｂ" reach the edit at all.
    typeText(s.w->searchEdit(), typed);
    QCOMPARE(s.w->searchEdit()->text(), shown);
}

void TestQuickSearch::pastedTextKeepsItsCase()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    QApplication::clipboard()->setText(QStringLiteral("q95.27"));
    s.w->searchEdit()->setFocus();
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("a"));
    // Ctrl+V pastes "q95.27" between two typed letters. Only the keystrokes are upper-cased, which
    // gives "Aq95.27B".
    QTest::keyClick(s.w->searchEdit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(s.w->searchEdit(), QStringLiteral("b"));
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("Aq95.27B"));
}

void TestQuickSearch::focusSelectsTheWholeText()
{
    Session s;
    OPEN_SESSION(s);
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->searchEdit()->setText(QStringLiteral("Q95.27"));

    // Brought there by the keyboard.
    s.w->fieldCombo()->setFocus();
    // The selection is cleared first, so any selection seen afterwards comes from the focus
    // change.
    s.w->searchEdit()->deselect();
    // Shift+Tab from the field combo must land on the search edit, so the edit stands just before
    // the combo in the tab order.
    QTest::keyClick(s.w->fieldCombo(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), s.w->searchEdit());
    QCOMPARE(s.w->searchEdit()->selectedText(), QStringLiteral("Q95.27"));

    // Brought there by the program, as after a refused search.
    s.tree()->setFocus();
    s.w->searchEdit()->deselect();
    s.w->searchEdit()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(s.w->searchEdit()->selectedText(), QStringLiteral("Q95.27"));

    // Brought there by a mouse click in the middle of the text.
    s.tree()->setFocus();
    s.w->searchEdit()->deselect();
    // x is the width of "Q95" in the edit's font, a point inside the text near the start of ".27";
    // y is half the edit's height.
    const QPoint middle(s.w->searchEdit()->fontMetrics().horizontalAdvance(QStringLiteral("Q95")),
                        s.w->searchEdit()->height() / 2);
    QTest::mouseClick(s.w->searchEdit(), Qt::LeftButton, {}, middle);
    QCOMPARE(QApplication::focusWidget(), s.w->searchEdit());
    QCOMPARE(s.w->searchEdit()->selectedText(), QStringLiteral("Q95.27"));
    // Once it has the focus, a click places the caret as usual.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(s.w->searchEdit(), Qt::LeftButton, {}, middle);
    QVERIFY(s.w->searchEdit()->selectedText().isEmpty());
}

void TestQuickSearch::failedSearchKeepsTheText()
{
    Session s;
    OPEN_SESSION(s);
    // The checks pass with the combos as they open, so the query itself is tried and fails without
    // the data file.
    QVERIFY(QFile::remove(s.dir.dataFile()));
    s.w->searchEdit()->setText(QStringLiteral("Q95"));
    QTest::mouseClick(s.w->findButton(), Qt::LeftButton);

    const QString lead = QStringLiteral("检索时出错了，出错详细信息：");
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown m = guitest::messages().first();
    // The message must be the lead followed by a non-empty detail of the failure.
    QVERIFY2(m.text.startsWith(lead) && m.text.size() > lead.size(), qPrintable(m.text));
    QCOMPARE(m.icon, QMessageBox::Warning);
    QCOMPARE(m.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(m.caption, kSysTitle);
    // A failed query keeps the text, as a refused check does.
    QCOMPARE(s.w->searchEdit()->text(), QStringLiteral("Q95"));
    QVERIFY(!guitest::resultsWindow());
    QVERIFY(pointerIsNormal());
}

void TestQuickSearch::searchWithoutHitsKeepsTheOpenResults()
{
    Session s;
    OPEN_SESSION(s);
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("前方一致"), QStringLiteral("Q95.2"));
    const QPointer<ResultsWindow> first = guitest::resultsWindow();
    QVERIFY(first);

    // No code equals "Q99", so the only outcome is the no-hits warning.
    quickSearch(s.w, QStringLiteral("分类号"), QStringLiteral("完全一致"), QStringLiteral("Q99"));
    QCOMPARE(guitest::lastMessage(), kNoHits);
    // Deferred deletions are delivered first, so a deleteLater of the first window would take
    // effect before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first && first->isVisible());
    // The first window is still the one the program tracks, and it still holds its five rows.
    QCOMPARE(guitest::resultsWindow(), first.data());
    QCOMPARE(column(first->resultsGrid(), 0).size(), 5);
    // The text is cleared even though nothing was found.
    QCOMPARE(s.w->searchEdit()->text(), QString());
}

QTEST_MAIN(TestQuickSearch)
#include "test_quicksearch.moc"
