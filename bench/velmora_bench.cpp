// Times the user's actions on the full public classification and compares each
// with SQLite running the same statements in the same process.
//
//   velmora_bench [--runs N] [--data path/to/data.json] [--only WORD] [--grow F]
//
// --only times just the actions whose name contains WORD (for profiling one action).
// --grow F times every action twice in one run: on the real classification and
// on one grown to F times its size (grownClassification: a fixture for
// measuring, whose added classes and subject terms are made up), and prints
// each action's growth.
//
// For every action it prints the median time in the program (from the user's
// command until the handler has put the result into the widgets; the repaint
// that follows is not counted), the median time of the statements the action
// ran (recorded while it ran, then replayed straight through SQLite on one
// connection that stays open), and their ratio. The full listing is timed
// from the click until its results are painted, against the classic listing
// statement in the sqlite3 shell.

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "clc/wordmatch.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "importer.h"
#include "search/advancedsearchdialog.h"
#include "search/resultswindow.h"
#include "search/searchtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sqlite3.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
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
    double goal = 2.0; // the most the ratio to SQLite may be; 0: none
    double goalMs = 0; // the most the program may take; 0: none
};

// The program's time over SQLite's; 0 where SQLite ran nothing.
double sqliteRatio(const Timing &t)
{
    return t.sqliteMs > 0 ? t.programMs / t.sqliteMs : 0;
}

// The goal as the tables print it: a time, a ratio, or "-".
QString goalText(const Timing &t)
{
    if (t.goalMs > 0)
        return QStringLiteral("%1 ms").arg(t.goalMs);
    if (t.goal > 0)
        return QStringLiteral("%1x").arg(t.goal, 0, 'f', 1);
    return QStringLiteral("-");
}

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
        // Opened as the program opens its handles: read-only, and without the
        // per-call lock, as one thread uses it.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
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

// The anchor of the full listing: the classic statement that lists every class,
// as the sqlite3 shell runs it (its own ".timer", the rows written to a file),
// or, where the shell is not installed, read through SQLite's C API with every
// cell taken as text, as the shell takes it.
class ShellAnchor
{
public:
    static constexpr char kListing[] =
        "select distinct b_c_ccod,b_c_cnam,B_C_Clay from b_c where b_c_cnam like '%%' order by b_c_ccod";

    explicit ShellAnchor(QString file) : m_file(std::move(file)), m_shell(QStandardPaths::findExecutable("sqlite3")) {}

    bool hasShell() const { return !m_shell.isEmpty(); }

    // One run, in milliseconds; 0 when it failed.
    double run() { return hasShell() ? runShell() : runApi(); }

private:
    double runShell()
    {
        QProcess shell;
        shell.setStandardOutputFile(m_out.filePath(QStringLiteral("rows.txt")));
        shell.setStandardErrorFile(QProcess::nullDevice());
        // The shell times what it reads from its input, not its arguments.
        shell.start(m_shell, {m_file});
        shell.write(QByteArray(".timer on\n") + kListing + ";\n");
        shell.closeWriteChannel();
        if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
            return 0;
        QFile rows(m_out.filePath(QStringLiteral("rows.txt")));
        if (!rows.open(QIODevice::ReadOnly))
            return 0;
        // The last line: "Run Time: real 0.071 user 0.052 sys 0.016".
        rows.seek(std::max<qint64>(0, rows.size() - 200));
        static const QRegularExpression real(QStringLiteral("Run Time: real ([0-9.]+)"));
        const QRegularExpressionMatch m = real.match(QString::fromLatin1(rows.readAll()));
        return m.hasMatch() ? m.captured(1).toDouble() * 1000 : 0;
    }

    double runApi()
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return 0;
        }
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *stmt = nullptr;
        qint64 sink = 0;
        if (sqlite3_prepare_v2(db, kListing, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    sink += sqlite3_column_text(stmt, c) ? sqlite3_column_bytes(stmt, c) : 0;
        }
        sqlite3_finalize(stmt);
        const double ms = timer.nsecsElapsed() / 1e6;
        sqlite3_close(db);
        return sink > 0 ? ms : 0;
    }

    QString m_file;
    QString m_shell;
    QTemporaryDir m_out;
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

// Types text into the search box one keystroke at a time (letters, digits and
// signs as keys, other characters as an input method commits them) and returns
// the time of each keystroke until the completion list is filled; painted: and
// until the list is painted.
std::vector<double> typeTimed(QLineEdit *box, const QString &text, bool painted)
{
    std::vector<double> times;
    box->clear();
    QCoreApplication::processEvents();
    for (const QChar c : text) {
        QElapsedTimer timer;
        timer.start();
        if (c.unicode() < 0x80) {
            // Below 0x80 a key's code is its upper-case character.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(box, &commit);
        }
        if (painted)
            QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!painted)
            QCoreApplication::processEvents();
    }
    return times;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) : QObject(w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Handles events until the widget has been painted, at most a second.
void processUntilPainted(QWidget *w)
{
    auto *counter = new PaintCounter(w);
    QElapsedTimer limit;
    limit.start();
    while (counter->count == 0 && limit.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    delete counter;
}

// A whole process, from its start until it has ended: wall time and peak
// resident memory.
struct ProcessRun
{
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

ProcessRun runProcess(const QString &program, const QStringList &environment)
{
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e)
        env << QByteArray(*e);
    for (const QString &e : environment)
        env << e.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = QFile::encodeName(program);
    char *argv[] = {path.data(), nullptr};
    ProcessRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

class Bench
{
public:
    // store: the program's, whose statements are recorded.
    Bench(velmora::ClassStore &store, const QString &file, int runs, const QString &only)
        : m_store(store), m_direct(file), m_runs(runs), m_only(only)
    {}

    // setup runs untimed before each timed action; the statements the action runs are recorded.
    Timing measure(const QString &name, const std::function<void()> &setup, const std::function<void()> &action,
                   double goal = 2.0, double goalMs = 0)
    {
        std::vector<double> program, direct;
        const int runs = name.contains(m_only, Qt::CaseInsensitive) ? m_runs : 1;
        for (int i = 0; i < runs; ++i) {
            if (setup)
                setup();
            QCoreApplication::processEvents();
            QList<Statement> statements;
            m_store.setStatementObserver([&](const QString &sql, const QVariantList &values) {
                statements << Statement{sql, values};
            });
            QElapsedTimer timer;
            timer.start();
            action();
            program.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents(); // repaint, outside the timing
            m_store.setStatementObserver({});
            direct.push_back(m_direct.replay(statements));
        }
        Timing t{name, median(program), median(direct), goal, goalMs};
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
    const std::vector<Timing> &timings() const { return m_timings; }

    // Whether the program took longer than the goal allows.
    static bool over(const Timing &t)
    {
        if (t.goalMs > 0)
            return t.programMs > t.goalMs;
        return t.goal > 0 && sqliteRatio(t) > t.goal;
    }

    static void print(QTextStream &out, const std::vector<Timing> &timings)
    {
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("action"), -56)
                   .arg(QStringLiteral("program ms"), 11)
                   .arg(QStringLiteral("sqlite ms"), 10)
                   .arg(QStringLiteral("ratio"), 7)
                   .arg(QStringLiteral("goal"), 8);
        for (const Timing &t : timings) {
            out << QStringLiteral("%1 %2 %3 %4 %5%6\n")
                       .arg(t.name, -56)
                       .arg(t.programMs, 11, 'f', 2)
                       .arg(t.sqliteMs, 10, 'f', 2)
                       .arg(sqliteRatio(t), 7, 'f', 2)
                       .arg(goalText(t), 8)
                       .arg(over(t) ? QStringLiteral("  over goal") : QString());
        }
    }

private:
    velmora::ClassStore &m_store;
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

// Whole processes in turn, the bare window first in each pair: start-up to the
// first turn of the event loop and peak memory, as medians over the pairs.
void timeStartUp(QTextStream &out, int pairs, const QStringList &programs)
{
    const QStringList names = {QStringLiteral("bare Qt window"), QStringLiteral("Velmora"),
                               QStringLiteral("Velmora, other build")};
    std::vector<std::vector<double>> ms(programs.size()), mib(programs.size());
    for (int pair = 0; pair < pairs + 1; ++pair) { // the first pair warms the caches up, uncounted
        for (int p = 0; p < programs.size(); ++p) {
            const ProcessRun run = runProcess(programs[p], {QStringLiteral("VELMORA_START_CHECK=startup")});
            if (!run.ok) {
                out << "start-up: " << programs[p] << " did not run\n";
                return;
            }
            if (pair > 0) {
                ms[p].push_back(run.ms);
                mib[p].push_back(run.peakKb / 1024.0);
            }
        }
    }
    out << "\nwhole processes in turn, start-up to the first event-loop turn (" << pairs << " each, medians):\n";
    for (int p = 0; p < programs.size(); ++p) {
        out << QStringLiteral("  %1 %2 ms, peak memory %3 MiB")
                   .arg(names[p], -22)
                   .arg(median(ms[p]), 7, 'f', 1)
                   .arg(median(mib[p]), 6, 'f', 1);
        if (p > 0)
            out << QStringLiteral(";  against the bare window: time x%1 (goal 1.3), memory x%2 (goal 1.3)")
                       .arg(median(ms[p]) / median(ms[0]), 0, 'f', 2)
                       .arg(median(mib[p]) / median(mib[0]), 0, 'f', 2);
        out << "\n";
    }
}

// A pseudo-random sequence of its own, so that every run grows the same file.
class Draw
{
public:
    quint32 next(quint32 bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32((m_state >> 33) % bound);
    }

private:
    quint64 m_state = 20240601;
};

// A code one level below code, digit its last: a point after the third digit
// of the number, as the table writes its codes.
QString childCode(const QString &code, int digit)
{
    qsizetype letters = 0;
    while (letters < code.size() && code[letters].isUpper())
        ++letters;
    const bool point = !code.contains(QLatin1Char('.')) && code.size() - letters >= 3;
    return code + (point ? QStringLiteral(".") : QString()) + QString::number(digit);
}

// A main-table code that a local extension may continue: letters, then digits and points.
bool extensible(const QString &code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z]+[0-9][0-9.]*$"));
    return plain.match(code).hasMatch() && !code.endsWith(QLatin1Char('.'));
}

QString tsvEscaped(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return out;
}

// The real classification grown to factor times its rows, as tab-separated
// text for the importer: local extensions below its leaf classes (a digit more,
// up to nine a class, then below those), named with real names drawn at
// random, and on every class three subject terms, real names drawn at random.
// Made up for measuring: no class added here is real.
QString grownClassification(const QList<ImportRow> &real, double factor)
{
    Draw draw;
    QList<ImportRow> rows = real;
    const qsizetype realCount = real.size();
    qsizetype extra = qsizetype(std::llround(double(realCount) * factor)) - realCount;
    QSet<QString> parents;
    for (const ImportRow &row : real)
        parents.insert(row.parentCode);
    std::vector<qsizetype> below;
    for (qsizetype i = 0; i < realCount; ++i)
        if (!parents.contains(real[i].code) && extensible(real[i].code))
            below.push_back(i);
    while (extra > 0 && !below.empty()) {
        const qsizetype perClass =
            std::min<qsizetype>(9, (extra + qsizetype(below.size()) - 1) / qsizetype(below.size()));
        std::vector<qsizetype> next;
        for (const qsizetype p : below) {
            for (int digit = 1; digit <= perClass && extra > 0; ++digit, --extra) {
                ImportRow child;
                child.code = childCode(rows[p].code, digit);
                child.name = real[draw.next(quint32(realCount))].name;
                child.level = rows[p].level + 1;
                child.parentCode = rows[p].code;
                child.status = 1;
                child.table = QStringLiteral("baseclass");
                next.push_back(rows.size());
                rows.append(child);
            }
        }
        below = std::move(next);
    }
    QString tsv;
    tsv.reserve(rows.size() * 80);
    for (const ImportRow &row : rows) {
        QStringList terms;
        for (int t = 0; t < 3; ++t)
            terms << real[draw.next(quint32(realCount))].name;
        tsv += row.code + QLatin1Char('\t') + tsvEscaped(row.name) + QLatin1Char('\t') + QString::number(row.level)
               + QLatin1Char('\t') + row.parentCode + QLatin1Char('\t') + QString::number(row.status)
               + QLatin1Char('\t') + row.table + QLatin1String("\t\t") + tsvEscaped(terms.join(u'；'))
               + QLatin1Char('\n');
    }
    return tsv;
}

// What one run of every action on one file gives.
struct SizeRun
{
    std::vector<Timing> timings;
    long peakAfterListingKb = 0;
    long peakKb = 0;
    QString notes;
};

SizeRun runActions(const QString &dirPath, const QString &file, int runs, const QString &only);

// A run in a process of its own (this program with --child), so that its
// peak memory is that of the actions on one file alone: it writes its notes,
// timings and peaks as lines of tab-separated fields.
void writeRun(QTextStream &out, const SizeRun &run)
{
    for (const QString &line : run.notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << "N\t" << line << "\n";
    for (const Timing &t : run.timings)
        out << "T\t" << t.name << "\t" << t.programMs << "\t" << t.sqliteMs << "\t" << t.goal << "\t" << t.goalMs
            << "\n";
    out << "P\t" << run.peakAfterListingKb << "\t" << run.peakKb << "\n";
}

SizeRun runChild(const QString &dirPath, int runs, const QString &only)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dirPath, QStringLiteral("--runs"),
                                                          QString::number(runs), QStringLiteral("--only"), only});
    child.waitForFinished(-1);
    SizeRun run;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 2 && f[0] == QLatin1String("N"))
            run.notes += f[1] + QLatin1Char('\n');
        else if (f.size() == 6 && f[0] == QLatin1String("T"))
            run.timings.push_back(Timing{f[1], f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble()});
        else if (f.size() == 3 && f[0] == QLatin1String("P")) {
            run.peakAfterListingKb = f[1].toLong();
            run.peakKb = f[2].toLong();
        }
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        run.notes += QStringLiteral("the run on %1 did not end well\n").arg(dirPath);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 7;
    QString only;
    QString data = QStringLiteral(VELMORA_CLC_MAIN_DIR "/data.json");
    QString otherProgram;
    double grow = 0;
    QString childDir;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (arg == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (arg == QLatin1String("--data"))
            data = value;
        else if (arg == QLatin1String("--only"))
            only = value;
        else if (arg == QLatin1String("--vs-program"))
            otherProgram = value;
        else if (arg == QLatin1String("--grow"))
            grow = value.toDouble();
        else if (arg == QLatin1String("--child"))
            childDir = value;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // Start-up first, while this process is small and quiet.
    QString startUpOut;
    if (childDir.isEmpty() && QStringLiteral("start-up").contains(only, Qt::CaseInsensitive)) {
        QTextStream startUp(&startUpOut);
        QStringList programs = {QStringLiteral(VELMORA_BARE_WINDOW), QStringLiteral(VELMORA_PROGRAM)};
        if (!otherProgram.isEmpty())
            programs << otherProgram;
        timeStartUp(startUp, std::max(5, runs), programs);
    }

    QApplication app(argc, argv);
    // The program's own font, so that text is laid out and painted as in use.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
    font.setPointSize(9);
    QApplication::setFont(font);
    QTextStream out(stdout);
    if (!childDir.isEmpty()) {
        MessageBox::setAutoAnswer(true);
        writeRun(out, runActions(childDir, QDir(childDir).filePath(QStringLiteral("kel.dat")), runs, only));
        return 0;
    }
    if (!QFile::exists(data)) {
        out << "data set not found: " << data << "\n";
        return 1;
    }

    // What the converter of traditional characters costs in memory, once.
    const long beforeConverter = rssKb();
    velmora::wordmatch::simplified(QStringLiteral("計算機網絡"));
    const long converterKb = rssKb() - beforeConverter;
    out << "the converter of traditional characters: " << converterKb / 1024
        << " MB (goal under 30 MB more with the class index in use)\n";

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
    if (grow <= 1) {
        const SizeRun real = runActions(dir.path(), file, runs, only);
        out << real.notes;
        out << "\n" << runs << " runs each, medians; ratio: to SQLite alone running the same statements:\n";
        Bench::print(out, real.timings);
        out << "\npeak memory after the full listing: " << real.peakAfterListingKb / 1024 << " MB (goal 150 MB)\n";
        out << startUpOut;
        return 0;
    }

    // The same actions on the classification grown, in a file of its own.
    QList<ImportRow> realRows;
    QString error;
    QFile source(data);
    if (!source.open(QIODevice::ReadOnly) || !parseJsonText(source.readAll(), &realRows, &error)) {
        out << "grown classification: " << data << " not read: " << error << "\n";
        return 1;
    }
    QTemporaryDir grownDir;
    const QString grownFile = QDir(grownDir.path()).filePath(QStringLiteral("kel.dat"));
    importTimer.restart();
    const velmora::ImportResult grown =
        velmora::importTsvText(grownClassification(realRows, grow), grownFile, velmora::databasePassword());
    if (!grown.ok) {
        out << "grown classification: import failed: " << grown.error << "\n";
        return 1;
    }
    out << "\ngrown classification (" << grow << "x, made up for measuring): " << grown.rows
        << " rows with three subject terms each, imported in " << importTimer.elapsed() << " ms\n";
    out.flush();
    // Each in a process of its own, one after the other.
    const SizeRun real = runChild(dir.path(), runs, only);
    out << "\nreal classification:\n" << real.notes;
    out.flush();
    const SizeRun big = runChild(grownDir.path(), runs, only);
    out << "\ngrown classification:\n" << big.notes;

    out << "\n"
        << runs
        << " runs each, medians; x sqlite: to SQLite alone running the same statements; growth: grown to real\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("action"), -56)
               .arg(QStringLiteral("real ms"), 9)
               .arg(QStringLiteral("x sqlite"), 8)
               .arg(QStringLiteral("grown ms"), 9)
               .arg(QStringLiteral("x sqlite"), 8)
               .arg(QStringLiteral("growth"), 7)
               .arg(QStringLiteral("goal"), 8);
    for (const Timing &t : real.timings) {
        const auto other =
            std::find_if(big.timings.begin(), big.timings.end(), [&](const Timing &g) { return g.name == t.name; });
        if (other == big.timings.end())
            continue;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7%8\n")
                   .arg(t.name, -56)
                   .arg(t.programMs, 9, 'f', 2)
                   .arg(sqliteRatio(t), 8, 'f', 2)
                   .arg(other->programMs, 9, 'f', 2)
                   .arg(sqliteRatio(*other), 8, 'f', 2)
                   .arg(t.programMs > 0 ? other->programMs / t.programMs : 0, 7, 'f', 2)
                   .arg(goalText(t), 8)
                   .arg(Bench::over(*other) ? QStringLiteral("  over goal (grown)") : QString());
    }
    out << QStringLiteral("\npeak memory: real %1 MB, grown %2 MB (x%3, goal 2.0); after the full listing: real %4 MB, "
                          "grown %5 MB\n")
               .arg(real.peakKb / 1024)
               .arg(big.peakKb / 1024)
               .arg(double(big.peakKb) / double(std::max(1L, real.peakKb)), 0, 'f', 2)
               .arg(real.peakAfterListingKb / 1024)
               .arg(big.peakAfterListingKb / 1024);
    out << startUpOut;
    return 0;
}

namespace {

SizeRun runActions(const QString &dirPath, const QString &file, int runs, const QString &only)
{
    SizeRun result;
    QTextStream out(&result.notes);
    out << "resident memory at the start: " << rssKb() / 1024 << " MB\n";
    // The desk (classes seen, numbers given) goes to the run's own folder, not the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dirPath));
    MainWindow mainWindow(dirPath, QDir(dirPath).filePath(QStringLiteral("kel.dat")));
    mainWindow.quitHandler = [] {};
    mainWindow.show();
    mainWindow.activateWindow();
    Bench bench(mainWindow.store(), file, runs, only);

    // Handles events for ms milliseconds: the time a user takes before the
    // next action, in which the program does its idle work.
    const auto waitForIdleWork = [](int ms) {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    const auto closeBrowser = [&] {
        closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
        closeWindow(mainWindow.browser());
    };
    // F2 as the user presses it, until the browser's tree has been painted.
    const auto pressF2 = [&] {
        QTest::keyClick(&mainWindow, Qt::Key_F2);
        if (!mainWindow.browser())
            mainWindow.openBrowser();
        processUntilPainted(mainWindow.browser()->classTreeView()->viewport());
    };

    // The program builds the next browser window while it is idle; the cold
    // figure is F2 without that, building the window as well.
    mainWindow.setBuildBrowserAhead(false);
    bench.measure(
        QStringLiteral("F2, cold: window built on F2, painted"), [&] { closeBrowser(); }, pressF2, 0);
    mainWindow.setBuildBrowserAhead(true);
    bench.measure(
        QStringLiteral("F2: browser set-up until the tree is complete"),
        [&] {
            closeBrowser();
            waitForIdleWork(300);
        },
        [&] { mainWindow.openBrowser(); }, 2.0, 16);
    bench.measure(
        QStringLiteral("F2 until the browser is painted"),
        [&] {
            closeBrowser();
            waitForIdleWork(300);
        },
        pressF2, 0, 16);

    // The first keystroke in a new browser window, the completion list painted:
    // after F2 the user takes a moment to reach the search box (the program is
    // idle then), clicks into it and types.
    const QString focusRow = QStringLiteral("click into the search box, first time, painted");
    const QString firstKeyRow = QStringLiteral("first completion keystroke, painted");
    const QString atOnceRow = QStringLiteral("click and first keystroke at once after F2 (no goal)");
    if (bench.wants(focusRow) || bench.wants(firstKeyRow) || bench.wants(atOnceRow)) {
        std::vector<double> focusMs, keyMs, atOnceMs;
        double firstInProcess = 0;
        for (int run = 0; run < bench.runs(); ++run) {
            for (const bool atOnce : {false, true}) {
                closeBrowser();
                mainWindow.store().index().release();
                waitForIdleWork(300);
                pressF2();
                BrowserWindow *browser = mainWindow.browser();
                browser->fieldCombo()->setCurrentText(QStringLiteral("分类号"));
                if (!atOnce)
                    waitForIdleWork(400);
                QLineEdit *box = browser->searchEdit();
                QElapsedTimer timer;
                timer.start();
                box->setFocus(Qt::MouseFocusReason);
                QCoreApplication::processEvents();
                const double focus = timer.nsecsElapsed() / 1e6;
                const double key = typeTimed(box, QStringLiteral("K"), true).front();
                if (atOnce) {
                    atOnceMs.push_back(focus + key);
                } else {
                    focusMs.push_back(focus);
                    keyMs.push_back(key);
                    if (run == 0)
                        firstInProcess = key;
                }
            }
        }
        bench.add(Timing{focusRow, median(focusMs), 0, 0, 16});
        bench.add(Timing{firstKeyRow, median(keyMs), 0, 0, 16});
        bench.add(Timing{atOnceRow, median(atOnceMs), 0, 0, 0});
        out << "first completion keystroke: the first in this process took " << firstInProcess << " ms\n";
        closeBrowser();
        waitForIdleWork(300);
        mainWindow.openBrowser();
    }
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
    bench.measure(QStringLiteral("locate TP311.5"), {}, [&] { browser->locateClass(QStringLiteral("TP311.5")); });

    // The full listing, from the click on the search button until the results
    // window has been painted, against the classic statement in the sqlite3
    // shell (run just before each click); the program's own statement replayed
    // through SQLite alone is printed beside it.
    const QString listingRow = QStringLiteral("full listing, click until the results are painted");
    if (bench.wants(listingRow)) {
        ShellAnchor anchor(file);
        const auto prepare = [&] {
            closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
            browser->fieldCombo()->setCurrentText(QStringLiteral("类名"));
            browser->modeCombo()->setCurrentText(QStringLiteral("模糊匹配"));
            browser->searchEdit()->setText(QStringLiteral(" "));
            waitForIdleWork(100);
        };
        std::vector<double> clickMs, anchorMs;
        int hits = 0;
        for (int run = 0; run < std::max(3, bench.runs()); ++run) {
            prepare();
            anchorMs.push_back(anchor.run());
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(browser->findButton(), Qt::LeftButton);
            auto *results = qobject_cast<ResultsWindow *>(visibleWindow(QStringLiteral("frmKELsearch")));
            if (!results)
                break;
            processUntilPainted(results->resultsGrid()->viewport());
            clickMs.push_back(timer.nsecsElapsed() / 1e6);
            hits = results->resultsGrid()->model()->rowCount();
        }
        bench.add(Timing{listingRow, median(clickMs), median(anchorMs), 1.2, 0});
        const Timing replayed = bench.measure(
            QStringLiteral("full listing, the search alone, against its statement"), prepare,
            [&] { browser->startSearch(); }, 0);
        out << "full listing: " << hits << " classes; anchor: "
            << (anchor.hasShell() ? "the sqlite3 shell's .timer" : "no sqlite3 shell, the C API reading text")
            << QStringLiteral(", median %1 ms; the program's own statement in SQLite alone %2 ms\n")
                   .arg(median(anchorMs), 0, 'f', 1)
                   .arg(replayed.sqliteMs, 0, 'f', 1);
        closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
    }
    result.peakAfterListingKb = peakRssKb();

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
    closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));

    // Completion while typing: every keystroke on the full data, the list's
    // paint included, once the class index has been read (its reading and
    // what it holds are reported apart): codes and names as typed, then words,
    // traditional characters and pinyin.
    const QString completionRow = QStringLiteral("completion keystroke in Text2, painted");
    const QString wordsRow = QStringLiteral("word/pinyin completion keystroke, painted");
    // The same apart: names, pinyin, subject terms (the grown classification's).
    const QString nameRow = QStringLiteral("name keystroke (中国历史, 土壤学), painted");
    const QString pinyinRow = QStringLiteral("pinyin keystroke (jsjwl, jisuanji), painted");
    const QString termRow = QStringLiteral("subject-term keystroke (中国历史, 土壤学), painted");
    if (bench.wants(completionRow) || bench.wants(wordsRow) || bench.wants(nameRow) || bench.wants(pinyinRow)
        || bench.wants(termRow)) {
        mainWindow.store().index().release();
        malloc_trim(0); // the old index's memory goes back, so that the new one's shows
        const long before = rssKb();
        QElapsedTimer readTimer;
        readTimer.start();
        const auto index = mainWindow.store().index().current();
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

        const QList<std::tuple<QString, QString, QString>> typing = {
            {completionRow, QStringLiteral("分类号"), QStringLiteral("TP311.1")},
            {completionRow, QStringLiteral("分类号"), QStringLiteral("K24")},
            {completionRow, QStringLiteral("类名"), QStringLiteral("中国历史")},
            {completionRow, QStringLiteral("类名"), QStringLiteral("土壤学")},
            {completionRow, QStringLiteral("类名"), QStringLiteral("PYTHON")},
            {completionRow, QStringLiteral("主题词"), QStringLiteral("唐代")},
            {wordsRow, QStringLiteral("类名"), QStringLiteral("网络 安全")},
            {wordsRow, QStringLiteral("类名"), QStringLiteral("計算機網絡")},
            {wordsRow, QStringLiteral("类名"), QStringLiteral("JSJWL")},
            {wordsRow, QStringLiteral("类名"), QStringLiteral("JISUANJIWANGLUO")},
            {wordsRow, QStringLiteral("类名"), QStringLiteral("明 历史")},
            {wordsRow, QStringLiteral("分类号"), QStringLiteral("Ｋ８２５．６")},
            {nameRow, QStringLiteral("类名"), QStringLiteral("中国历史")},
            {nameRow, QStringLiteral("类名"), QStringLiteral("土壤学")},
            {pinyinRow, QStringLiteral("类名"), QStringLiteral("jsjwl")},
            {pinyinRow, QStringLiteral("类名"), QStringLiteral("jisuanji")},
            {termRow, QStringLiteral("主题词"), QStringLiteral("中国历史")},
            {termRow, QStringLiteral("主题词"), QStringLiteral("土壤学")}};
        for (const QString &row : {completionRow, wordsRow, nameRow, pinyinRow, termRow}) {
            if (!bench.wants(row))
                continue;
            std::vector<double> keys;
            for (int run = 0; run < std::max(1, bench.runs() / 5); ++run) {
                for (const auto &[rowName, field, text] : typing) {
                    if (rowName != row)
                        continue;
                    browser->fieldCombo()->setCurrentText(field);
                    for (double ms : typeTimed(browser->searchEdit(), text, true))
                        keys.push_back(ms);
                }
            }
            bench.add(Timing{row, median(keys), 0, 0, 16});
            out << row << ": slowest " << *std::max_element(keys.begin(), keys.end()) << " ms over " << keys.size()
                << " keystrokes\n";
        }
        browser->searchEdit()->clear();
        QCoreApplication::processEvents();
        out << "class index: " << (index ? index->count() : 0) << " classes read in " << readMs << " ms, "
            << (index ? index->memoryBytes() / 1024 : 0) << " KB held (pinyin of every name " << pinyinMs
            << " ms; a file in traditional characters would have every name made simplified in " << convertMs
            << " ms); resident memory grew by " << (rssKb() - before) / 1024 << " MB with completion in use\n";
        if (index) {
            out << "  held by the class index, KB:";
            for (const auto &[part, bytes] : index->memoryParts())
                out << " " << part << " " << bytes / 1024 << ";";
            out << "\n";
        }
    }

    // Reading a number of five parts (a class and four marks of auxiliary
    // tables) and the joined numbers, on the class index.
    const QString numberRow = QStringLiteral("analyse a number of five parts");
    if (bench.wants(numberRow)) {
        if (const auto index = mainWindow.store().index().current()) {
            std::vector<double> times;
            for (int run = 0; run < std::max(1, bench.runs()) * 20; ++run) {
                for (const QString &number :
                     {QStringLiteral("TP312-43(712)=5\"1\""), QStringLiteral("F08:G40-054；C832.65")}) {
                    QElapsedTimer timer;
                    timer.start();
                    const NumberAnalysis analysis = classnumber::analyse(*index, number);
                    times.push_back(timer.nsecsElapsed() / 1e6);
                    if (analysis.parts.isEmpty())
                        out << "analysis of " << number << " found no part\n";
                }
            }
            bench.add(Timing{numberRow, median(times), 0, 0, 1.0});
        }
    }

    // A pasted text of 32,767 characters, classes joined by "+", ":" or "；":
    // Ctrl+V into the search box until the box has been painted with its
    // list, and the click on 定位目录树 until the notes pane has been painted
    // with the analysis. The slowest of the three texts and the two actions.
    const QString pasteRow =
        QStringLiteral("paste 32,767 characters (A+A+…, A:A:…, A；A；…) and locate, painted, slowest");
    if (bench.wants(pasteRow)) {
        std::vector<double> slowest;
        browser->fieldCombo()->setCurrentText(QStringLiteral("分类号"));
        for (int run = 0; run < std::max(3, bench.runs()); ++run) {
            double worst = 0;
            for (const QString &joiner : {QStringLiteral("+"), QStringLiteral(":"), QStringLiteral("；")}) {
                QString text = QStringLiteral("A");
                while (text.size() + joiner.size() + 1 <= 32767)
                    text += joiner + QLatin1Char('A');
                QGuiApplication::clipboard()->setText(text);
                browser->searchEdit()->clear();
                browser->searchEdit()->setFocus();
                waitForIdleWork(50);
                QElapsedTimer timer;
                timer.start();
                QTest::keyClick(browser->searchEdit(), Qt::Key_V, Qt::ControlModifier);
                processUntilPainted(browser->searchEdit());
                QCoreApplication::processEvents();
                worst = std::max(worst, timer.nsecsElapsed() / 1e6);
                timer.restart();
                QTest::mouseClick(browser->locateButton(), Qt::LeftButton);
                processUntilPainted(browser->notesPane()->viewport());
                QCoreApplication::processEvents();
                worst = std::max(worst, timer.nsecsElapsed() / 1e6);
                if (!browser->notesPane()->toPlainText().contains(QStringLiteral("未作分析")))
                    out << "pasted text joined by " << joiner << ": not located with its analysis\n";
            }
            slowest.push_back(worst);
        }
        browser->searchEdit()->clear();
        bench.add(Timing{pasteRow, median(slowest), 0, 0, 16});
        // What Qt alone takes for the paste: a bare line edit in a window of its own.
        QWidget bare;
        auto *line = new QLineEdit(&bare);
        bare.show();
        std::vector<double> bareMs;
        for (int run = 0; run < std::max(3, bench.runs()); ++run) {
            line->clear();
            line->setFocus();
            waitForIdleWork(50);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
            processUntilPainted(line);
            QCoreApplication::processEvents();
            bareMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        out << "  the same paste into a bare QLineEdit, painted: " << median(bareMs) << " ms (Qt alone)\n";
    }

    // One class located twice below a class with 20,000 subclasses (a file of
    // its own): the second walk takes the first walk's nodes away in one step,
    // so it costs about what the first did.
    const QString siblingsRow = QStringLiteral("locate below 20,000 siblings, first walk (no goal)");
    const QString againRow = QStringLiteral("locate below 20,000 siblings, same class again");
    if (bench.wants(siblingsRow) || bench.wants(againRow)) {
        constexpr int kSiblings = 20000;
        QString tsv = QStringLiteral("N\t多子类\t1\t\t1\tbaseclass\n");
        for (int i = 0; i < kSiblings; ++i)
            tsv += QStringLiteral("N%1\t子类\t2\tN\t1\tbaseclass\n").arg(i, 6, 10, QLatin1Char('0'));
        const QString target = QStringLiteral("N%1").arg(kSiblings / 2, 6, 10, QLatin1Char('0'));
        QTemporaryDir siblingsDir;
        const QString siblingsFile = siblingsDir.filePath(QStringLiteral("kel.dat"));
        const velmora::ImportResult made = velmora::importTsvText(tsv, siblingsFile, velmora::databasePassword());
        if (!made.ok) {
            out << "siblings file: import failed: " << made.error << "\n";
        } else {
            // A program of its own on that file, as a user would start one there.
            MainWindow siblingsMain(siblingsDir.path(), siblingsDir.filePath(QStringLiteral("kel.dat")));
            std::vector<double> first, again;
            for (int run = 0; run < bench.runs(); ++run) {
                closeWindow(siblingsMain.browser());
                siblingsMain.openBrowser();
                BrowserWindow *siblings = siblingsMain.browser();
                if (!siblings)
                    break;
                QCoreApplication::processEvents();
                QElapsedTimer timer;
                timer.start();
                siblings->locateClass(target);
                first.push_back(timer.nsecsElapsed() / 1e6);
                QCoreApplication::processEvents();
                timer.restart();
                siblings->locateClass(target);
                again.push_back(timer.nsecsElapsed() / 1e6);
                QCoreApplication::processEvents();
            }
            closeWindow(siblingsMain.browser());
            if (again.empty()) {
                out << "siblings file: the browser did not open\n";
            } else {
                bench.add(Timing{siblingsRow, median(first), 0, 0, 0});
                bench.add(Timing{againRow, median(again), 0, 0, std::round(2 * median(first) + 20)});
            }
        }
    }

    result.timings = bench.timings();
    // The kernel's high-water mark may miss memory given back meanwhile: the larger of the two readings.
    result.peakKb = std::max(peakRssKb(), result.peakAfterListingKb);
    closeWindow(visibleWindow(QStringLiteral("frmKELsearch")));
    closeWindow(mainWindow.browser());
    return result;
}

} // namespace
