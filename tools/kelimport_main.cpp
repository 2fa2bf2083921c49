// kelimport: builds the class database kel.dat from the classification's
// source data (a JSON tree, tab-separated text, or the old program's Access
// file; see importer.h), tells what
// a kel.dat holds, and writes its classes back out as text (exporter.h).

#include "accessfile.h"
#include "exporter.h"
#include "importer.h"

#include "data/apppaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <new>

using namespace velmora;

namespace {

void printErr(const QString &text)
{
    fputs(text.toLocal8Bit().constData(), stderr);
}

int usage()
{
    printErr(QStringLiteral(
        "usage: kelimport [--quiet] [--strict] [--password PW] [--auxiliary FILE]... [--main-source TEXT]\n"
        "                 [--main-licence TEXT] <input> <output-kel.dat>\n"
        "       kelimport --info [--password PW] <kel.dat>\n"
        "       kelimport --export <output.tsv|output.xlsx|output.csv> [--branch CODE] [--password PW] <kel.dat>\n"
        "  <input>  a .json tree of classes, tab-separated UTF-8 text with the columns\n"
        "           code, name, level, parent code, status, table, notes, subject terms,\n"
        "           or the old program's Access (Jet 4.0) file with its table B_C, whatever its name\n"
        "  --auxiliary FILE  adds the classes of the auxiliary tables (ff1 to ff8) of FILE\n"
        "  --password PW  the database password (default: $VELMORA_DB_PASSWORD or the built-in one);\n"
        "                 for an Access input, that file's password (default: $VELMORA_ACCESS_PASSWORD\n"
        "                 or the old program's), and the new kel.dat gets the default one\n"
        "  --quiet        print nothing but errors and warnings\n"
        "  --progress     print the rows read as lines \"progress DONE TOTAL\" on standard output,\n"
        "                 for a program that shows them (TOTAL 0 while it is not known)\n"
        "  --strict       refuse a row whose level is not its parent's level plus one\n"
        "                 (by default such a row is kept as given, with a warning)\n"
        "  --main-source TEXT, --main-licence TEXT  where the main table comes from and its\n"
        "                 licence, as the file records them (default: the input's file name)\n"
        "  --info         print the file's schema version, sources, rows per table, import\n"
        "                 date and importer version\n"
        "  --export FILE  write the classes of <kel.dat> to FILE as tab-separated text that\n"
        "                 imports to the same rows; FILE.xlsx or FILE.csv: what the browser\n"
        "                 exports (code, name, level, parent's code, path), a workbook for\n"
        "                 spreadsheets (codes stay text) or CSV for data tools\n"
        "  --branch CODE  export only the class CODE and the classes below it (ffN followed\n"
        "                 by a code: that class of auxiliary table N)\n"
        "exit status: 0 done, 1 refused (nothing written), 2 usage, 3 an Access input has\n"
        "another database password than the one given or configured\n"));
    return 2;
}

// Whether the file begins as an Access file does (its name says nothing: the
// old program's file is called kel.dat).
bool isAccessInput(const QString &path)
{
    // Only a regular file is opened: a pipe would wait for a writer for ever.
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
           && velmora::accessfile::isAccessFile(file.read(32));
}

// Whether an Access file holds a database password other than none and password.
bool hasOtherPassword(const QString &path, const QString &password)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false; // the import says why it cannot read the file
    const std::optional<QString> stored = velmora::accessfile::storedPassword(file.read(4096));
    return stored && !stored->isEmpty() && *stored != password;
}

void printProgress(qint64 done, qint64 total)
{
    fprintf(stdout, "progress %lld %lld\n", static_cast<long long>(done), static_cast<long long>(total));
    fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    bool quiet = false;
    bool progressLines = false;
    velmora::ImportOptions options;
    bool havePassword = false;
    QString password;
    QStringList files;
    QStringList auxiliary;
    bool info = false;
    QString exportTo;
    QString branch;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            quiet = true;
        } else if (a == QLatin1String("--progress")) {
            progressLines = true;
        } else if (a == QLatin1String("--strict")) {
            options.strict = true;
        } else if (a == QLatin1String("--password")) {
            if (i + 1 >= args.size())
                return usage();
            password = args[++i];
            havePassword = true;
        } else if (a.startsWith(QLatin1String("--password="))) {
            password = a.mid(int(qstrlen("--password=")));
            havePassword = true;
        } else if (a == QLatin1String("--auxiliary")) {
            if (i + 1 >= args.size())
                return usage();
            auxiliary << args[++i];
        } else if (a == QLatin1String("--main-source") || a == QLatin1String("--main-licence")) {
            if (i + 1 >= args.size())
                return usage();
            (a == QLatin1String("--main-source") ? options.mainSource : options.mainLicence) = args[++i];
        } else if (a == QLatin1String("--info")) {
            info = true;
        } else if (a == QLatin1String("--export") || a == QLatin1String("--branch")) {
            if (i + 1 >= args.size())
                return usage();
            (a == QLatin1String("--export") ? exportTo : branch) = args[++i];
            if (a == QLatin1String("--branch") && branch.trimmed().isEmpty()) {
                // Never the whole file for a branch that names nothing.
                printErr(QStringLiteral("kelimport: --branch needs the code of a class\n"));
                return 2;
            }
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // The option's name only: what follows "=" may be a mistyped password.
            printErr(QStringLiteral("kelimport: unknown option %1\n").arg(a.section(QLatin1Char('='), 0, 0)));
            return usage();
        } else {
            files << a;
        }
    }
    if (!havePassword)
        password = velmora::databasePassword();
    if (info || !exportTo.isEmpty()) {
        if (files.size() != 1 || (info && !exportTo.isEmpty()) || (!branch.isEmpty() && exportTo.isEmpty()))
            return usage();
        if (info) {
            const velmora::FileInfo about = velmora::readFileInfo(files[0], password);
            if (!about.ok) {
                printErr(QStringLiteral("kelimport: %1\n").arg(about.error));
                return 1;
            }
            QString text = QStringLiteral("user_version: %1\n").arg(about.schemaVersion);
            for (const auto &[key, value] : about.entries)
                text += QStringLiteral("%1: %2\n").arg(key, value);
            fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
        // The file's name says what it is: a workbook or CSV as the browser
        // exports them, else the importer's own text.
        const bool forSpreadsheets = exportTo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                                     || exportTo.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
        const velmora::ExportResult exported =
            forSpreadsheets ? velmora::exportForSpreadsheets(files[0], exportTo, password, branch)
                            : velmora::exportTsv(files[0], exportTo, password, branch);
        if (!exported.ok) {
            printErr(QStringLiteral("kelimport: %1\n").arg(exported.error));
            return 1;
        }
        if (!quiet)
            fputs(QStringLiteral("%1 rows written to %2\n").arg(exported.rows).arg(exportTo).toLocal8Bit().constData(),
                  stdout);
        return 0;
    }
    if (files.size() != 2 || !branch.isEmpty())
        return usage();

    // An Access input's password is that file's; the new file gets the data source's.
    if (isAccessInput(files[0])) {
        options.accessPassword = havePassword ? password : velmora::accessPassword();
        password = velmora::databasePassword();
    }
    // A line that follows the rows read, on a terminal only; or lines a
    // program reads, each percent of the rows once.
    const bool onTerminal = !quiet && isatty(STDERR_FILENO);
    if (progressLines) {
        printProgress(0, 0);
        options.progress = [shown = qint64(-1)](qint64 done, qint64 total) mutable {
            const qint64 percent = total > 0 ? done * 100 / total : 0;
            if (percent != shown || done >= total) {
                shown = percent;
                printProgress(done, total);
            }
        };
    } else if (onTerminal) {
        options.progress = [](qint64 done, qint64 total) {
            fprintf(stderr, "\rreading B_C: %lld of %lld rows", static_cast<long long>(done),
                    static_cast<long long>(total));
            if (done >= total)
                fputs("\n", stderr);
            fflush(stderr);
        };
    }
    // A password the file does not have is told apart, so that a program can ask for it.
    if (!options.accessPassword.isNull() && hasOtherPassword(files[0], options.accessPassword)) {
        printErr(QStringLiteral("kelimport: '%1': the file has another database password than the one configured; "
                                "give it with --password PASSWORD\n")
                     .arg(files[0]));
        return 3;
    }

    velmora::removeTempFileOnSignals();
    velmora::ImportResult result;
    QElapsedTimer timer;
    timer.start();
    try {
        result = velmora::importFiles(files[0], auxiliary, files[1], password, options);
    } catch (const std::bad_alloc &) {
        // Refused like any other input: the target stays as it was (a
        // temporary file left behind goes with the next import).
        printErr(QStringLiteral("kelimport: not enough memory to read '%1'\n").arg(files[0]));
        return 1;
    }
    for (const QString &warning : result.warnings)
        printErr(QStringLiteral("kelimport: warning: %1\n").arg(warning));
    if (!result.ok) {
        printErr(QStringLiteral("kelimport: %1\n").arg(result.error));
        return 1;
    }
    if (!quiet) {
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        result.summary += QStringLiteral("%1 rows in %2 s (%3 rows a second)\n")
                              .arg(result.rows)
                              .arg(seconds, 0, 'f', 2)
                              .arg(seconds > 0 ? qRound64(result.rows / seconds) : 0);
        fputs(result.summary.toLocal8Bit().constData(), stdout);
    }
    return 0;
}
