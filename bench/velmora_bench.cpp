// Times the user's actions on the full public classification and compares each
// with SQLite running the same statements in the same process.
//
//   velmora_bench [--runs N] [--data path/to/data.json] [--only WORD]
//
// --only times just the actions whose name contains WORD (for profiling one action).
//
// For every action it prints the median time in the program (from the user's
// command until the handler has put the result into the widgets; the repaint
// that follows is not counted), the median time of the statements the action
// ran (recorded while it ran, then replayed straight through SQLite on one
// connection that stays open), and their ratio.

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classindex.h"
#include "clc/classtreemodel.h"
#include "clc/wordmatch.h"
#include "controls/messagebox.h"
#include "controls/treeview.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "importer.h"
#include "search/advancedsearchdialog.h"
#include "search/searchtextbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace velmora;

namespace {

struct Timing
{
    QString name;
    double programMs = 0;
    double sqliteMs = 0;
    double goal = 2.0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void lenFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Characters, counted from the UTF-8 bytes without converting them.
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    int count = 0;
    for (int i = 0; i < bytes; ++i)
        count += (text[i] & 0xC0) != 0x80;
    sqlite3_result_int(ctx, count);
}

// SQLite on its own: one read-only connection, opened once like any program
// would, running the statements and reading every value.
// A statement the program ran, with the values bound to it.
struct Statement
{
    QString sql;
    QVariantList values;
};

class DirectSqlite
{
public:
    explicit DirectSqlite(const QString &file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_create_function(m_db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lenFunction, nullptr,
                                nullptr);
    }
    ~DirectSqlite() { sqlite3_close(m_db); }

    double replay(const QList<Statement> &statements)
    {
        QElapsedTimer timer;
        timer.start();
        for (const Statement &s : statements) {
            const QByteArray text = s.sql.toUtf8();
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
                continue;
            for (int i = 0; i < s.values.size(); ++i) {
                const QVariant &v = s.values[i];
                if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                } else {
                    const QByteArray value = v.toString().toUtf8();
                    sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                }
            }
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    m_sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
            }
            sqlite3_finalize(stmt);
        }
        return timer.nsecsElapsed() / 1e6;
    }

private:
    sqlite3 *m_db = nullptr;
    qint64 m_sink = 0;
};

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

long peakRssKb()
{
    return statusKb("VmHWM:");
}
long rssKb()
{
    return statusKb("VmRSS:");
}

// Types text into the search box one keystroke at a time (letters as keys,
// other characters as an input method commits them) and returns the time of
// each keystroke until the completion list is filled; the repaint is not counted.
std::vector<double> typeTimed(QLineEdit *box, const QString &text)
{
    std::vector<double> times;
    box->clear();
    QCoreApplication::processEvents();
    for (const QChar c : text) {
        QElapsedTimer timer;
        timer.start();
        if (c.unicode() < 0x80) {
            QKeyEvent press(QEvent::KeyPress,
                            c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                            Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(box, &commit);
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return times;
}

class Bench
{
public:
    Bench(const QString &file, int runs, const QString &only) : m_direct(file), m_runs(runs), m_only(only) {}

    // setup runs untimed before each timed action; the statements the action runs are recorded.
    Timing measure(const QString &name, const std::function<void()> &setup, const std::function<void()> &action,
                   double goal = 2.0)
    {
        std::vector<double> program, direct;
        const int runs = name.contains(m_only, Qt::CaseInsensitive) ? m_runs : 1;
        for (int i = 0; i < runs; ++i) {
            if (setup)
                setup();
            QCoreApplication::processEvents();
            QList<Statement> statements;
            velmora::setStatementObserver([&](const QString &sql, const QVariantList &values) {
                statements << Statement{sql, values};
            });
            QElapsedTimer timer;
            timer.start();
            action();
            program.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents(); // repaint, outside the timing
            velmora::setStatementObserver({});
            direct.push_back(m_direct.replay(statements));
        }
        Timing t{name, median(program), median(direct), goal};
        if (name.contains(m_only, Qt::CaseInsensitive))
            m_timings.push_back(t);
        return t;
    }

    // A row timed by the caller, with nothing to replay.
    void add(const Timing &t)
    {
        if (t.name.contains(m_only, Qt::CaseInsensitive))
            m_timings.push_back(t);
    }
    bool wants(const QString &name) const { return name.contains(m_only, Qt::CaseInsensitive); }
    int runs() const { return m_runs; }

    void print(QTextStream &out) const
    {
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("action"), -44)
                   .arg(QStringLiteral("program ms"), 11)
                   .arg(QStringLiteral("sqlite ms"), 10)
                   .arg(QStringLiteral("ratio"), 7)
                   .arg(QStringLiteral("goal"), 5);
        for (const Timing &t : m_timings) {
            const double ratio = t.sqliteMs > 0 ? t.programMs / t.sqliteMs : 0;
            const bool hasGoal = t.goal > 0;
            out << QStringLiteral("%1 %2 %3 %4 %5%6\n")
                       .arg(t.name, -44)
                       .arg(t.programMs, 11, 'f', 2)
                       .arg(t.sqliteMs, 10, 'f', 2)
                       .arg(ratio, 7, 'f', 2)
                       .arg(hasGoal ? QString::number(t.goal, 'f', 1) : QStringLiteral("-"), 5)
                       .arg(!hasGoal || ratio <= t.goal ? QString() : QStringLiteral("  over goal"));
        }
    }

private:
    DirectSqlite m_direct;
    int m_runs;
    QString m_only;
    std::vector<Timing> m_timings;
};

void closeWindow(QWidget *w)
{
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    int runs = 7;
    QString only;
    QString data = QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--data"))
            data = args[i + 1];
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    }
    if (!QFile::exists(data)) {
        out << "data set not found: " << data << "\n";
        return 1;
    }

    // What the converter of traditional characters costs in memory, once.
    const long beforeConverter = rssKb();
    velmora::wordmatch::simplified(QStringLiteral("計算機網絡"));
    const long converterKb = rssKb() - beforeConverter;

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("kel.dat"));
    QElapsedTimer importTimer;
    importTimer.start();
    const velmora::ImportResult imported = velmora::importFile(data, file, velmora::databasePassword());
    if (!imported.ok) {
        out << "import failed: " << imported.error << "\n";
        return 1;
    }
    out << "imported " << imported.rows << " rows in " << importTimer.elapsed() << " ms\n";
    out.flush();

    MessageBox::setAutoAnswer(true);
    MainWindow mainWindow(dir.path());
    mainWindow.quitHandler = [] {};
    mainWindow.show();
    Bench bench(file, runs, only);

    // The program builds the next browser window while it is idle; the cold
    // figure is F2 without that, building the window as well.
    mainWindow.setBuildBrowserAhead(false);
    bench.measure(
        QStringLiteral("F2, cold: window built on F2 (no goal)"), [&] { closeWindow(mainWindow.browser()); },
        [&] { mainWindow.openBrowser(); }, 0);
    mainWindow.setBuildBrowserAhead(true);
    bench.measure(
        QStringLiteral("F2: browser set-up until the tree is complete"), [&] { closeWindow(mainWindow.browser()); },
        [&] { mainWindow.openBrowser(); });
    BrowserWindow *browser = mainWindow.browser();
    TreeView *tree = browser->classTreeView();
    velmora::ClassTreeModel *model = browser->classTree();

    // A class with many subclasses: H2 has the most direct subclasses in the data set.
    const QString wide = QStringLiteral("H2");
    auto selectWide = [&] {
        if (!model->indexForKey(wide).isValid())
            browser->locateClass(wide);
        tree->selectIndex(model->indexForKey(wide));
    };
    bench.measure(QStringLiteral("tree click that fills the grid (H2)"), selectWide,
                  [&] { browser->showSelectedClass(); });
    bench.measure(
        QStringLiteral("drill-down on a class with 54 subclasses (H2)"),
        [&] {
            selectWide();
            const QModelIndex node = model->indexForKey(wide);
            model->removeChildren(node);
            tree->selectIndex(node);
        },
        [&] { browser->handleTreeKey(Qt::Key_Return, Qt::NoModifier); });

    const QString deepest = QStringLiteral("S435.111.3+11");
    bench.measure(QStringLiteral("locate the deepest class (level 10)"), {}, [&] { browser->locateClass(deepest); });

    bench.measure(
        QStringLiteral("quick search listing all 45,835 classes"),
        [&] {
            closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
            browser->fieldCombo()->setCurrentText(QStringLiteral("类名"));
            browser->modeCombo()->setCurrentText(QStringLiteral("模糊匹配"));
            browser->searchEdit()->setText(QStringLiteral(" "));
        },
        [&] { browser->startSearch(); }, 3.0);
    const long peakKb = peakRssKb();

    bench.measure(
        QStringLiteral("advanced search with three conditions"),
        [&] {
            closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
            browser->openAdvancedSearch();
            AdvancedSearchDialog *ad = browser->advancedSearchWindow();
            ad->textEdit(0)->setText(QStringLiteral("TP3"));
            ad->modeCombo(0)->setCurrentText(QStringLiteral("前方一致"));
            ad->textEdit(1)->setText(QStringLiteral("计算"));
            ad->modeCombo(1)->setCurrentText(QStringLiteral("模糊匹配"));
            ad->joinerCombo(1)->setCurrentText(QStringLiteral("或"));
            ad->textEdit(2)->setText(QStringLiteral("程序"));
            ad->modeCombo(2)->setCurrentText(QStringLiteral("模糊匹配"));
        },
        [&] { browser->advancedSearchWindow()->startSearch(); });

    // Completion while typing: every keystroke, on the full data, once the
    // class index has been read (its reading is reported apart).
    const QString completionRow = QStringLiteral("completion keystroke in Text2 (goal 16 ms)");
    long indexKb = 0, indexReadMs = 0;
    double worstKeyMs = 0;
    if (bench.wants(completionRow)) {
        closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
        const long before = rssKb();
        QElapsedTimer readTimer;
        readTimer.start();
        const auto index = velmora::ClassIndex::current();
        indexReadMs = long(readTimer.elapsed());
        const QList<std::pair<QString, QString>> typing = {
            {QStringLiteral("分类号"), QStringLiteral("TP311.1")}, {QStringLiteral("分类号"), QStringLiteral("K24")},
            {QStringLiteral("类名"), QStringLiteral("中国历史")},  {QStringLiteral("类名"), QStringLiteral("土壤学")},
            {QStringLiteral("类名"), QStringLiteral("PYTHON")},    {QStringLiteral("主题词"), QStringLiteral("唐代")}};
        std::vector<double> keys;
        for (int run = 0; run < std::max(1, bench.runs() / 10); ++run) {
            for (const auto &[field, text] : typing) {
                browser->fieldCombo()->setCurrentText(field);
                for (double ms : typeTimed(browser->searchEdit(), text)) {
                    keys.push_back(ms);
                    worstKeyMs = std::max(worstKeyMs, ms);
                }
            }
        }
        browser->searchEdit()->clear();
        QCoreApplication::processEvents();
        indexKb = rssKb() - before;
        bench.add(Timing{completionRow, median(keys), 0, 0});
        out << "class index: " << (index ? index->count() : 0) << " classes read in " << indexReadMs << " ms, "
            << (index ? index->memoryBytes() / 1024 : 0) << " KB held; resident memory grew by " << indexKb / 1024
            << " MB with completion in use (goal under 30 MB); slowest keystroke " << worstKeyMs << " ms over "
            << keys.size() << "\n";
    }

    // Words as a cataloguer types them, with the paint of the list: from a
    // fresh index (read when the box gets the focus, as in use), every
    // keystroke, the first one included.
    const QString wordsRow = QStringLiteral("word/pinyin completion keystroke, painted (goal 16 ms)");
    if (bench.wants(wordsRow)) {
        closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
        velmora::ClassIndex::release();
        malloc_trim(0); // the old index's memory goes back, so that the new one's shows
        const long before = rssKb();
        QElapsedTimer readTimer;
        readTimer.start();
        browser->fieldCombo()->setCurrentText(QStringLiteral("类名"));
        browser->searchEdit()->setFocus();
        const auto index = velmora::ClassIndex::current();
        const long readMs = long(readTimer.elapsed());
        QElapsedTimer pinyinTimer;
        pinyinTimer.start();
        QString full, initials;
        for (int r = 0; index && r < index->count(); ++r)
            velmora::wordmatch::pinyin(index->name(r), &full, &initials);
        const long pinyinMs = long(pinyinTimer.elapsed());
        QElapsedTimer convertTimer;
        convertTimer.start();
        QString names;
        for (int r = 0; index && r < index->count(); ++r)
            names.append(index->name(r)).append(QLatin1Char('\n'));
        velmora::wordmatch::simplified(names);
        const long convertMs = long(convertTimer.elapsed());
        const QList<std::pair<QString, QString>> typing = {{QStringLiteral("类名"), QStringLiteral("网络 安全")},
                                                           {QStringLiteral("类名"), QStringLiteral("計算機網絡")},
                                                           {QStringLiteral("类名"), QStringLiteral("JSJWL")},
                                                           {QStringLiteral("类名"), QStringLiteral("JISUANJIWANGLUO")},
                                                           {QStringLiteral("类名"), QStringLiteral("明 历史")},
                                                           {QStringLiteral("分类号"), QStringLiteral("Ｋ８２５．６")}};
        std::vector<double> keys;
        double worst = 0;
        for (int run = 0; run < std::max(1, bench.runs() / 5); ++run) {
            for (const auto &[field, text] : typing) {
                browser->fieldCombo()->setCurrentText(field);
                browser->searchEdit()->clear();
                QCoreApplication::processEvents();
                for (const QChar c : text) {
                    QElapsedTimer timer;
                    timer.start();
                    if (c.unicode() < 0x80) {
                        QKeyEvent press(QEvent::KeyPress,
                                        c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'A'),
                                        Qt::NoModifier, QString(c));
                        QCoreApplication::sendEvent(browser->searchEdit(), &press);
                    } else {
                        QInputMethodEvent commit;
                        commit.setCommitString(c);
                        QCoreApplication::sendEvent(browser->searchEdit(), &commit);
                    }
                    QCoreApplication::processEvents(); // the list's paint is part of it
                    const double ms = timer.nsecsElapsed() / 1e6;
                    keys.push_back(ms);
                    worst = std::max(worst, ms);
                }
            }
        }
        browser->searchEdit()->clear();
        QCoreApplication::processEvents();
        bench.add(Timing{wordsRow, median(keys), 0, 0});
        out << "words: index read at focus in " << readMs << " ms, " << (index ? index->memoryBytes() / 1024 : 0)
            << " KB held (pinyin of every name " << pinyinMs
            << " ms; a file in traditional characters would have every name made simplified in " << convertMs
            << " ms); resident memory grew by " << (rssKb() - before) / 1024
            << " MB, the converter of traditional characters " << converterKb / 1024
            << " MB (goal under 30 MB more in all); slowest keystroke " << worst << " ms over " << keys.size() << "\n";
    }

    out << "\n" << runs << " runs each, medians:\n";
    bench.print(out);
    out << "\npeak memory after the full listing: " << peakKb / 1024 << " MB (goal 150 MB)\n";
    return 0;
}
