// kelimport: builds the class database kel.dat from the classification's
// source data (a JSON tree, or tab-separated text; see importer.h).

#include "importer.h"

#include "data/apppaths.h"

#include <QCoreApplication>
#include <QStringList>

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
        "usage: kelimport [--quiet] [--strict] [--password PW] [--auxiliary FILE]... <input> <output-kel.dat>\n"
        "  <input>  a .json tree of classes, or tab-separated UTF-8 text with the columns\n"
        "           code, name, level, parent code, status, table, notes, subject terms\n"
        "  --auxiliary FILE  adds the classes of the auxiliary tables (ff1 to ff8) of FILE\n"
        "  --password PW  the database password (default: $VELMORA_DB_PASSWORD or the built-in one)\n"
        "  --quiet        print nothing but errors and warnings\n"
        "  --strict       refuse a row whose level is not its parent's level plus one\n"
        "                 (by default such a row is kept as given, with a warning)\n"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    bool quiet = false;
    velmora::ImportOptions options;
    bool havePassword = false;
    QString password;
    QStringList files;
    QStringList auxiliary;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            quiet = true;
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
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            printErr(QStringLiteral("kelimport: unknown option %1\n").arg(a));
            return usage();
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage();
    if (!havePassword)
        password = velmora::databasePassword();

    velmora::removeTempFileOnSignals();
    velmora::ImportResult result;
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
    if (!quiet)
        fputs(result.summary.toLocal8Bit().constData(), stdout);
    return 0;
}
