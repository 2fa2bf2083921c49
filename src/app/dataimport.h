#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velmora {

// A classification imported from the program: kelimport (the program that
// builds data files) is run on the file the user chose and writes the user's
// own data file. kelimport writes beside its target and renames the file into
// place, so the target is replaced whole or not at all, and it removes what it
// wrote when it is stopped. Running it as a program of its own also keeps a
// file libmdb cannot read from taking the browser down.
namespace dataimport {

struct Outcome
{
    enum class Kind {
        Done,
        Cancelled,     // the user stopped it; the target is as it was
        NeedsPassword, // an Access file with another database password
        Failed,        // refused or not run; detail says why
    };
    Kind kind = Kind::Failed;
    QString detail; // kelimport's own words on a refusal
    int rows = 0;   // the rows written
};

// kelimport as installed with the program: beside it (the build) or in the
// installation's bin folder; empty when neither is there.
QString importerProgram(const QString &programDir);

struct Request
{
    QString importer; // the kelimport to run
    QString input;    // the file chosen: Access, tab-separated text or JSON
    QString target;   // the data file to write
    // The Access file's database password; null: the configured one.
    QString accessPassword;
};

// Runs the import under a modal progress dialog ("frmImport") that follows the
// rows read and whose "取消" button stops it. progressShown, when set, is told
// once the dialog is up (the tests press its button there).
Outcome run(const Request &request, QWidget *parent, const std::function<void(QWidget *dialog)> &progressShown = {});

} // namespace dataimport

} // namespace velmora
