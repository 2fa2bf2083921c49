// Random texts in the search bar and in the advanced search rows, under every
// field and match mode: each quick search, advanced search and locate ends in
// one of the program's own messages or a results window, never in a crash, a
// hang, a busy pointer left on, or a data file touched.
//
// The run is repeatable: the seed is fixed (VELMORA_FUZZ_SEED overrides it) and
// a failure names the step, the input and how it was entered.
#include "search_session.h"

#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "search/advancedsearchdialog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace velmora;

using namespace searchtest;

namespace {

constexpr int kInputs = 300;             // VELMORA_FUZZ_INPUTS overrides it
constexpr qint64 kTimeBudgetMs = 40'000; // stops early on a slow machine; no timing is asserted
constexpr int kStepLimitSeconds = 120;   // one step longer than this is a hang
constexpr quint32 kDefaultSeed = 0x5eed2024;
constexpr int kLongText = 10'000;

// ---------------------------------------------------------------------------
// What the program may say.

// Messages of the checks of "检索(&F)" and of a search run from either window.
const QStringList kQuickMessages = {
    QStringLiteral("请选择检索项！"),
    QStringLiteral("请选择检索条件的匹配方式！"),
    QStringLiteral("检索内容不能为空，请输入你要检索的内容！"),
    QStringLiteral("未检索到任何记录"),
};
const QString kSearchErrorLead = QStringLiteral("检索时出错了，出错详细信息：");

const QString kNothingToSearch = QStringLiteral("请输入你要查询的项!");
const QString kAdOwnFailure = QStringLiteral("查找时出错了,请检查你输入条件的合法性");

const QStringList kLocateMessages = {
    QStringLiteral("请输入你要查找的分类号"),
    QStringLiteral("定位到分类树只能是通过分类号来检索，请输入正确分类号!"),
    QStringLiteral("输入的分类号不存在！"),
    QStringLiteral("定位到编辑的分类号时失败！\r\n节点不连续!"),
};
const QString kLocateErrorLead = QStringLiteral("定位到编辑的分类号时出现意外错误！详细信息如下：\r\n");

// ---------------------------------------------------------------------------
// Inputs.

// Pieces that have broken search boxes before: quoting, pattern characters,
// statement separators and comments, codes of the fixture, blanks.
const QStringList kPieces = {
    QStringLiteral("'"),
    QStringLiteral("''"),
    QStringLiteral("\""),
    QStringLiteral("`"),
    QStringLiteral("%"),
    QStringLiteral("_"),
    QStringLiteral("%_%"),
    QStringLiteral("[a-z]"),
    QStringLiteral("^"),
    QStringLiteral("*"),
    QStringLiteral("?"),
    QStringLiteral("\\"),
    QStringLiteral("\\'"),
    QStringLiteral(";"),
    QStringLiteral("--"),
    QStringLiteral("/*"),
    QStringLiteral("*/"),
    QStringLiteral("' or '1'='1"),
    QStringLiteral("'; drop table b_c; --"),
    QStringLiteral("##"),
    QStringLiteral(" "),
    QStringLiteral("   "),
    QStringLiteral("Q"),
    QStringLiteral("Q95"),
    QStringLiteral("Q95.2"),
    QStringLiteral("q95.27"),
    QStringLiteral("R1'2"),
    QStringLiteral("TP3"),
    QStringLiteral("L1"),
    QStringLiteral("S1"),
    QStringLiteral("X"),
    QStringLiteral("12"),
    QStringLiteral("-0"),
    QStringLiteral("群落"),
    QStringLiteral("生态"),
    QStringLiteral("测定"),
    QStringLiteral("含量50%"),
    QStringLiteral("环境_监测"),
    QStringLiteral("O'Brien"),
    QStringLiteral("€"),
    QStringLiteral("·"),
    QStringLiteral("　"), // ideographic blank
    QString(QChar(0xFEFF)),
    QString(QChar(0x202E)),
    QString(QChar(0xFFFD)),
    QString(QChar(0xFFFF)),
};

// The classes a text may start with, so that locating walks the tree too.
const QStringList kCodes = {QStringLiteral("Q"),     QStringLiteral("Q9"),     QStringLiteral("Q95"),
                            QStringLiteral("Q95.2"), QStringLiteral("Q95.27"), QStringLiteral("Q95.28"),
                            QStringLiteral("R1'2"),  QStringLiteral("T1"),     QStringLiteral("K1"),
                            QStringLiteral("S1"),    QStringLiteral("q95.2")};

QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list.at(rng.bounded(int(list.size())));
}

QString piece(QRandomGenerator &rng)
{
    switch (rng.bounded(10)) {
    case 0:
    case 1:
    case 2:
        return pick(rng, kPieces);
    case 3: { // control characters, the end of line ones included
        const int c = 1 + rng.bounded(32);
        return QString(QChar(c == 32 ? 0x7F : c));
    }
    case 4:
        return rng.bounded(3) == 0 ? QString(QChar(0)) : pick(rng, kPieces);
    case 5: { // emoji, astral and so two UTF-16 units
        const char32_t emoji[] = {0x1F600, 0x1F4A9, 0x1F680, 0x1F1E8, 0x1F1F3, 0x1F9D1, 0x200D, 0x1F4BB};
        return QString::fromUcs4(&emoji[rng.bounded(int(std::size(emoji)))], 1);
    }
    case 6: { // characters GBK has no code for: Hangul, Thai, Devanagari, CJK extension B
        const char32_t foreign[] = {0xD55C, 0xAE00, 0x0E01, 0x0905, 0x20000, 0x2A6D6, 0x1D11E};
        return QString::fromUcs4(&foreign[rng.bounded(int(std::size(foreign)))], 1);
    }
    case 7: // half of a surrogate pair
        return QString(QChar(char16_t(rng.bounded(2) ? 0xD83D : 0xDE00)));
    case 8: { // printable ASCII
        QString s;
        for (int i = 0, n = 1 + rng.bounded(6); i < n; ++i)
            s += QChar(char16_t(0x20 + rng.bounded(0x5F)));
        return s;
    }
    default: // any character of the basic plane
        return QString(QChar(char16_t(1 + rng.bounded(0xFFFE))));
    }
}

QString fuzzText(QRandomGenerator &rng)
{
    QString text;
    if (rng.bounded(4) == 0)
        text = pick(rng, kCodes);
    if (rng.bounded(12) == 0) {
        // A long text: one piece repeated or many pieces, cut at exactly kLongText units.
        const QString unit = piece(rng);
        const bool repeat = rng.bounded(2);
        while (text.size() < kLongText)
            text += repeat ? unit : piece(rng);
        text.truncate(kLongText);
        return text;
    }
    for (int i = 0, n = 1 + rng.bounded(5); i < n; ++i)
        text += piece(rng);
    return text;
}

// Text that QTest::keyClicks can type: printable ASCII only (no Enter, which runs the search).
QString typableText(QRandomGenerator &rng)
{
    QString text = rng.bounded(3) == 0 ? pick(rng, kCodes) : QString();
    for (int i = 0, n = rng.bounded(4); i < n; ++i) {
        const QString p = rng.bounded(2) ? pick(rng, kPieces) : piece(rng);
        for (QChar c : p)
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
                text += c;
    }
    return text;
}

// A text as a failure message shows it: escapes for what is not plainly printable.
QString describe(const QString &text)
{
    QString out;
    for (QChar c : text.left(120)) {
        const bool plainAscii = c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('\\');
        const bool han = c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        if (plainAscii || han)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (text.size() > 120)
        out += QStringLiteral("...");
    return QStringLiteral("\"%1\" (%2 units)").arg(out).arg(text.size());
}

enum class Entry { Typed, Set };

void enterText(QLineEdit *box, const QString &text, Entry how)
{
    box->clear();
    if (how == Entry::Typed)
        QTest::keyClicks(box, text);
    else
        box->setText(text);
}

QByteArray sha256(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// ---------------------------------------------------------------------------
// A step that takes far too long ends the program with its description, rather
// than leaving the whole test to its time-out without a word.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] {
            using namespace std::chrono;
            while (!m_stop) {
                std::this_thread::sleep_for(milliseconds(200));
                const auto since = steady_clock::now().time_since_epoch() - nanoseconds(m_kicked.load());
                if (since > seconds(kStepLimitSeconds)) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    std::fprintf(stderr, "FAIL: step hangs (> %d s): %s\n", kStepLimitSeconds, m_step.c_str());
                    std::fflush(stderr);
                    std::abort();
                }
            }
        })
    {}
    ~Watchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    void kick(const QString &step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step.toStdString();
        m_kicked = std::chrono::steady_clock::now().time_since_epoch().count();
    }

private:
    std::mutex m_mutex;
    std::string m_step;
    std::atomic<std::chrono::steady_clock::rep> m_kicked{std::chrono::steady_clock::now().time_since_epoch().count()};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---------------------------------------------------------------------------
// Checks after each step; each returns "" or what went wrong.

bool allowed(const QString &message, const QStringList &exact, const QStringList &leads)
{
    if (exact.contains(message))
        return true;
    for (const QString &lead : leads)
        if (message.startsWith(lead))
            return true;
    return false;
}

QString messagesProblem(const QStringList &exact, const QStringList &leads, int atMost)
{
    const auto &shown = guitest::messages();
    if (shown.size() > atMost)
        return QStringLiteral("%1 messages: %2").arg(shown.size()).arg(messageTexts());
    for (const MessageBox::Shown &m : shown)
        if (!allowed(m.text, exact, leads))
            return QStringLiteral("unknown message: ") + m.text;
    return {};
}

// A search either lists its hits in the results window or says why it did not.
// The texts go into the statement quoted, so no text makes it fail, but for one
// with a NUL character: the engine reads a statement only up to a NUL, and the
// literal is then left open.
QString searchOutcomeProblem(const QStringList &exact, bool withNul)
{
    QString problem = messagesProblem(exact, withNul ? QStringList{kSearchErrorLead} : QStringList(), 1);
    if (!problem.isEmpty())
        return problem;
    ResultsWindow *results = guitest::resultsWindow();
    const bool listed = results && results->isVisible();
    if (guitest::messages().isEmpty() && !listed)
        return QStringLiteral("neither a message nor a results window");
    if (!guitest::messages().isEmpty() && results)
        return QStringLiteral("a results window and a message: ") + messageTexts();
    return {};
}

QString stateProblem(const QPointer<BrowserWindow> &browser)
{
    if (!browser)
        return QStringLiteral("the browser window is gone");
    if (!browser->isVisible())
        return QStringLiteral("the browser window is hidden");
    if (!pointerIsNormal())
        return QStringLiteral("the busy pointer is still on");
    if (QWidget *modal = QApplication::activeModalWidget())
        return QStringLiteral("a modal window stays open: ") + modal->objectName();
    return {};
}

void closeResults()
{
    if (ResultsWindow *r = guitest::resultsWindow())
        r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestFuzz : public QObject
{
    Q_OBJECT

private slots:
    void randomTextsEndInKnownOutcomes();
};

void TestFuzz::randomTextsEndInKnownOutcomes()
{
    const quint32 seed = qEnvironmentVariableIsSet("VELMORA_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("VELMORA_FUZZ_SEED"))
                             : kDefaultSeed;
    QRandomGenerator rng(seed);
    const int inputs = qEnvironmentVariableIsSet("VELMORA_FUZZ_INPUTS")
                           ? qEnvironmentVariableIntValue("VELMORA_FUZZ_INPUTS")
                           : kInputs;

    Session s;
    OPEN_SESSION(s);
    const QPointer<BrowserWindow> browser = s.w;
    const QString dataFile = s.dir.dataFile();
    const QByteArray hashBefore = sha256(dataFile);
    QVERIFY(!hashBefore.isEmpty());
    const QStringList filesBefore =
        QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const QStringList fields = velmora::quickSearchFields();
    const QStringList modes = velmora::quickMatchModes();
    QCOMPARE(browser->fieldCombo()->count(), fields.size());
    QCOMPARE(browser->modeCombo()->count(), modes.size());

    // How often each outcome came up, for the summary.
    QMap<QString, int> outcomes;
    const auto tally = [&outcomes](const QString &action) {
        QString outcome = guitest::lastMessage();
        for (const QString &lead : {kSearchErrorLead, kLocateErrorLead})
            if (outcome.startsWith(lead))
                outcome = lead + QStringLiteral("...");
        if (outcome.isEmpty())
            outcome = guitest::resultsWindow() ? QStringLiteral("(results window)") : QStringLiteral("(no message)");
        ++outcomes[action + QStringLiteral(": ") + outcome.replace(QStringLiteral("\r\n"), QStringLiteral(" "))];
    };

    Watchdog watchdog;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (; done < inputs && clock.elapsed() < kTimeBudgetMs; ++done) {
        const QString text = fuzzText(rng);
        const QString typable = typableText(rng);
        const bool typeIt = rng.bounded(4) == 0;
        const QString input = typeIt ? typable : text;
        const Entry how = typeIt ? Entry::Typed : Entry::Set;
        const QString where = QStringLiteral("seed %1, input %2").arg(seed).arg(done);

        // --- the quick search, under each field and match mode in turn
        {
            int field = done % fields.size();
            int mode = (done / fields.size()) % modes.size();
            if (rng.bounded(25) == 0)
                (rng.bounded(2) ? field : mode) = -1;
            const QString step =
                QStringLiteral("%1: quick search, field %2, mode %3, %4 %5")
                    .arg(where)
                    .arg(field)
                    .arg(mode)
                    .arg(how == Entry::Typed ? QStringLiteral("typed") : QStringLiteral("set"), describe(input));
            watchdog.kick(step);
            guitest::resetMessages();
            browser->fieldCombo()->setCurrentIndex(field);
            browser->modeCombo()->setCurrentIndex(mode);
            enterText(browser->searchEdit(), input, how);
            QTest::mouseClick(browser->findButton(), Qt::LeftButton);
            tally(QStringLiteral("quick"));
            QString problem = searchOutcomeProblem(kQuickMessages, input.contains(QChar(0)));
            if (problem.isEmpty())
                problem = stateProblem(browser);
            QVERIFY2(problem.isEmpty(), qPrintable(step + QStringLiteral(": ") + problem));
            closeResults();
        }

        // --- the advanced search: the text in some rows, others left empty
        {
            browser->openAdvancedSearch();
            const QPointer<AdvancedSearchDialog> ad = browser->advancedSearchWindow();
            QVERIFY(ad);
            QStringList rowTexts;
            QString rows;
            bool anyText = false;
            bool anyNul = false;
            bool anyUnset = false;
            for (int i = 0; i < 3; ++i) {
                const int field = rng.bounded(80) == 0 ? -1 : rng.bounded(ad->fieldCombo(i)->count());
                const int mode = rng.bounded(80) == 0 ? -1 : rng.bounded(ad->modeCombo(i)->count());
                anyUnset = anyUnset || field < 0 || mode < 0;
                ad->fieldCombo(i)->setCurrentIndex(field);
                ad->modeCombo(i)->setCurrentIndex(mode);
                if (i > 0) {
                    const int logic = rng.bounded(80) == 0 ? -1 : rng.bounded(ad->joinerCombo(i - 1)->count());
                    ad->joinerCombo(i - 1)->setCurrentIndex(logic);
                    anyUnset = anyUnset || logic < 0;
                }
                const int choice = rng.bounded(3);
                QString rowText;
                if (choice != 0)
                    rowText = how == Entry::Typed || choice == 1 ? input : fuzzText(rng);
                enterText(ad->textEdit(i), rowText, how);
                anyText = anyText || !ad->textEdit(i)->text().isEmpty();
                anyNul = anyNul || ad->textEdit(i)->text().contains(QChar(0));
                rows += QStringLiteral(" [row %1: field %2, mode %3, logic %4, %5]")
                            .arg(i)
                            .arg(field)
                            .arg(mode)
                            .arg(i > 0 ? ad->joinerCombo(i - 1)->currentIndex() : 0)
                            .arg(describe(ad->textEdit(i)->text()));
            }
            const QString step = QStringLiteral("%1: advanced search%2").arg(where, rows);
            watchdog.kick(step);
            guitest::resetMessages();
            QTest::mouseClick(ad->button(0), Qt::LeftButton);

            tally(QStringLiteral("advanced"));
            QString problem;
            if (!anyText) {
                if (guitest::messages().size() != 1 || guitest::lastMessage() != kNothingToSearch)
                    problem = QStringLiteral("no text, yet: ") + messageTexts();
            } else {
                // A list left without an entry is the window's own failure.
                problem = searchOutcomeProblem(anyUnset ? kQuickMessages + QStringList{kAdOwnFailure} : kQuickMessages,
                                               anyNul);
            }
            if (problem.isEmpty())
                problem = stateProblem(browser);
            QVERIFY2(problem.isEmpty(), qPrintable(step + QStringLiteral(": ") + problem));
            if (ad)
                ad->close();
            closeResults();
        }

        // --- locating the text as a class code, as pasted
        {
            const QString step = QStringLiteral("%1: locate %2").arg(where, describe(input));
            watchdog.kick(step);
            guitest::resetMessages();
            browser->searchEdit()->setText(input);
            QTest::mouseClick(browser->locateButton(), Qt::LeftButton);
            tally(QStringLiteral("locate"));
            QString problem = messagesProblem(kLocateMessages, {kLocateErrorLead}, 1);
            if (problem.isEmpty())
                problem = stateProblem(browser);
            if (problem.isEmpty() && guitest::resultsWindow())
                problem = QStringLiteral("locating opened a results window");
            QVERIFY2(problem.isEmpty(), qPrintable(step + QStringLiteral(": ") + problem));
        }
    }
    watchdog.kick(QStringLiteral("after the last input"));
    // The offscreen platform's warnings can use up QtTest's message quota, so
    // the summary goes straight to the output.
    std::printf("seed %u: %d inputs in %lld ms\n", seed, done, qint64(clock.elapsed()));
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        std::printf("  %5d  %s\n", it.value(), qPrintable(it.key()));
    std::fflush(stdout);
    QVERIFY(done > 0);

    QCOMPARE(sha256(dataFile), hashBefore);
    QCOMPARE(QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), filesBefore);
}

QTEST_MAIN(TestFuzz)
#include "test_fuzz.moc"
