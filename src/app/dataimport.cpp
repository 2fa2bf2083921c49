/*
 * Runs kelimport as a child process for one import and turns how it ended into an Outcome.
 * importerProgram finds the executable that goes into a Request. run starts that executable with
 * the password in its environment and shows a modal progress dialog fed by the "progress" lines it
 * prints. The dialog's cancel button terminates the import, and run waits in a local event loop
 * until the process finishes or fails to start. The other lines of standard output give the row
 * count, and standard error gives the refusal text.
 */
#include "app/dataimport.h"

#include "base/log.h"
#include "data/apppaths.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace velmora::dataimport {

namespace {

// kelimport's exit statuses (its usage text).
constexpr int kExitOtherPassword = 3;
// How long a stopped import is given to clean up before it is killed.
constexpr int kStopWaitMs = 5000;
// Of a refusal, what a message box can show.
constexpr qsizetype kDetailMax = 2000;

#ifdef Q_OS_WIN
// Installed beside the program.
const QStringList kImporterPlaces = {QStringLiteral("kelimport.exe")};
#else
// Tried in order, beside the program first: in the build that finds it, and in an installation the
// bin folder two levels up is tried next.
const QStringList kImporterPlaces = {QStringLiteral("kelimport"), QStringLiteral("../../bin/kelimport")};
#endif

// kelimport's refusal without its program name, and no longer than a box shows.
QString refusalText(const QByteArray &errors)
{
    // Blank lines are dropped and each kept line is trimmed. For example, "kelimport: cannot read
    // x" becomes "cannot read x".
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString text = line.trimmed();
        if (text.startsWith(QLatin1String("kelimport: ")))
            text.remove(0, int(qstrlen("kelimport: ")));
        lines << text;
    }
    QString text = lines.join(QLatin1Char('\n'));
    // Anything past 2000 characters is cut and an ellipsis is added, so a long stream of errors
    // still fits a message box.
    if (text.size() > kDetailMax)
        text = text.left(kDetailMax) + QStringLiteral("…");
    return text;
}

} // namespace

QString importerProgram(const QString &programDir)
{
    const QDir dir(programDir);
    // The first place that is a regular executable file wins. Its cleaned absolute path is
    // returned, so "../../bin" is resolved away.
    for (const QString &place : kImporterPlaces) {
        const QFileInfo program(dir.filePath(place));
        if (program.isFile() && program.isExecutable())
            return QDir::cleanPath(program.absoluteFilePath());
    }
    return {};
}

Outcome run(const Request &request, QWidget *parent, const std::function<void(QWidget *dialog)> &progressShown)
{
    Outcome outcome;
    // With no importer there is nothing to run, and the outcome stays Failed with this detail.
    if (request.importer.isEmpty()) {
        outcome.detail = QStringLiteral("没有找到导入程序 kelimport。");
        return outcome;
    }

    QProcess importer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password goes to kelimport through its environment, never its
    // command line, which every user of the machine can read.
    if (!request.accessPassword.isNull())
        environment.insert(QLatin1String(kAccessPasswordEnvVar), request.accessPassword);
    importer.setProcessEnvironment(environment);
    // "--" ends the options: a file named like one is still a file.
    importer.setProgram(request.importer);
    // Arguments in this order: the progress switch, the end of options, then the chosen input and
    // the target file.
    importer.setArguments({QStringLiteral("--progress"), QStringLiteral("--"), request.input, request.target});

    // The range 0..0 shows a busy indicator until the first progress line sets a maximum. With
    // autoReset and autoClose off, reaching the maximum neither resets nor hides the dialog, so
    // only run hides it.
    QProgressDialog progress(QStringLiteral("正在导入分类数据：") + QFileInfo(request.input).fileName(),
                             QStringLiteral("取消"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("frmImport"));
    progress.setWindowTitle(QStringLiteral("导入分类数据"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);

    QEventLoop loop;
    QByteArray pending;
    QByteArray output;
    bool stopped = false;
    // Output can arrive in pieces, so bytes wait in pending until a newline completes a line. For
    // example, "progress 40 100" gives a maximum of 100 and a value of 40, and "progress 150 100"
    // is clamped to a value of 100. A total of 0, or one above INT_MAX, is ignored.
    QObject::connect(&importer, &QProcess::readyReadStandardOutput, &progress, [&] {
        pending += importer.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "progress") {
                const qint64 done = words[1].toLongLong();
                const qint64 total = words[2].toLongLong();
                if (total > 0 && total <= INT_MAX) {
                    progress.setMaximum(int(total));
                    progress.setValue(int(std::min(done, total)));
                }
            } else {
                // Lines that are not progress lines are kept so the row count can be read from
                // them afterwards.
                output += line + '\n';
            }
        }
    });
    // Disabling the button keeps a second press from terminating again. If the process is still
    // alive after 5 seconds, it is killed; the timer belongs to importer, so it dies with it.
    QObject::connect(&progress, &QProgressDialog::canceled, &importer, [&] {
        stopped = true;
        progress.setLabelText(QStringLiteral("正在取消导入…"));
        if (QPushButton *cancel = progress.findChild<QPushButton *>())
            cancel->setEnabled(false);
        // kelimport removes what it wrote when it is told to stop.
        importer.terminate();
        QTimer::singleShot(kStopWaitMs, &importer, [&importer] { importer.kill(); });
    });
    // A normal finish ends the wait. Of the errors, only a failed start does, because the other
    // errors are followed by finished.
    QObject::connect(&importer, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&importer, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });

    importer.start();
    progress.show();
    if (progressShown)
        QTimer::singleShot(0, &progress, [&] { progressShown(&progress); });
    // If the start has already failed, its quit came before the loop existed, so exec would never
    // return and is skipped.
    if (importer.state() != QProcess::NotRunning || importer.error() != QProcess::FailedToStart)
        loop.exec();
    progress.hide();

    if (importer.error() == QProcess::FailedToStart) {
        outcome.detail = QStringLiteral("无法运行导入程序：") + QDir::toNativeSeparators(request.importer);
        return outcome;
    }
    // Reads whatever was still unread when the process ended, after the loop.
    output += importer.readAllStandardOutput();
    const QByteArray errors = importer.readAllStandardError();
    // A stop the user asked for is reported as Cancelled whatever exit code the terminated process
    // gave.
    if (stopped) {
        outcome.kind = Outcome::Kind::Cancelled;
    } else if (importer.exitStatus() == QProcess::NormalExit && importer.exitCode() == 0) {
        outcome.kind = Outcome::Kind::Done;
        const QRegularExpressionMatch rows =
            QRegularExpression(QStringLiteral("^(\\d+) rows in "), QRegularExpression::MultilineOption)
                .match(QString::fromLocal8Bit(output));
        // For example, an output line beginning "512 rows in " gives 512 rows. With no such line,
        // the count is 0.
        outcome.rows = rows.hasMatch() ? rows.captured(1).toInt() : 0;
    } else if (importer.exitStatus() == QProcess::NormalExit && importer.exitCode() == kExitOtherPassword) {
        outcome.kind = Outcome::Kind::NeedsPassword;
    } else {
        // A normal exit with another code gives kelimport's own words; a crash or a kill gives a
        // fixed message.
        outcome.detail =
            importer.exitStatus() == QProcess::NormalExit ? refusalText(errors) : QStringLiteral("导入程序意外终止。");
    }
    qCDebug(lcUi) << "import of" << request.input << "ended:" << int(outcome.kind) << outcome.rows;
    return outcome;
}

} // namespace velmora::dataimport
