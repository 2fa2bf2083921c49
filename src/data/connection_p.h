#pragma once

// The pieces a connection is made of, each in its own file:
//   datafile.cpp     the file and its schema are checked before anything is read;
//   verifier.cpp     the password verifier is read and checked;
//   lockdown.cpp     what a query may do on a checked handle: the authorizer, len();
//   handlecache.cpp  one checked handle shared by the connections on an unchanged file;
//   connection.cpp   running a statement and reading its rows.

#include "base/error.h"
#include "connection.h"

#include <QFileInfo>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

namespace classdb {
struct Verifier;
}

namespace detail {

// Messages the user reads when a file cannot be used.
Error notFound(const QString &path);
Error isDirectory(const QString &path);
Error unreadable(const QString &path, const QString &reason);
Error notClassDatabase(const QString &path, const QString &detail = QString());
Error wrongPassword();
// A class database of an earlier layout: what to do about it.
Error madeByEarlierImporter(const QString &path);
// The engine's last error as the user reads it: a Chinese description of the
// common failures, then the engine's own words.
QString engineMessage(sqlite3 *db);
QString describeEngineError(int code, const QString &engineText);

// An engine failure while the file is checked: a file of another kind is named
// as such, anything else with the engine's words.
[[noreturn]] void failOnEngine(sqlite3 *db, int rc, const QString &path);
// Runs a statement without rows on a handle being checked.
void exec(sqlite3 *db, const char *sql, const QString &path);

// A statement run while the file is checked, before reading is locked down.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    int prepareResult() const { return m_rc; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = 0;
};

// Waits a little for another program that is changing the file (a regular
// file that can be opened; anything else is left to the open). Throws Error
// (Error::Cause::FileInUse) when it still holds the file: after the wait the
// first time, at once while the same program holds it. *heldFile is the
// session's note of the file found held.
void checkForWriters(const QString &path, QString *heldFile);

// Opens the file read-only after looking at it, checks its tables, its verifier
// and the password, and locks the handle down. Throws Error. With a heldFile,
// the handle is the session's: a file another program holds is waited for
// once and noted there. Without, it is a handle apart for another thread: such
// a file fails at once and is not noted. verified: the passwords found right
// before, or nothing to check each time.
std::shared_ptr<Connection::Handle> openCheckedHandle(const DataSource &source, QString *heldFile,
                                                      VerifiedPasswords *verified);

// The class and verifier tables with the class table's columns; throws Error.
void checkSchema(sqlite3 *db, const QString &path);

// The file's layout is the one this program reads (its schema version, and the
// code's sort key), returned; throws Error saying how to import an earlier
// file again.
int checkFormat(sqlite3 *db, const QString &path);

// The one verifier row of the file; throws Error for none, several or a broken one.
classdb::Verifier readVerifier(sqlite3 *db, const QString &path);
// Throws Error for a wrong password. A success is remembered in verified
// (when given) for the same file, unchanged, and the same password.
void checkPassword(const QFileInfo &file, const classdb::Verifier &verifier, const QString &password,
                   VerifiedPasswords *verified);

// No writes, no attached files, reading of the class table only, len() known.
void lockDown(sqlite3 *db, const QString &path);

} // namespace detail

} // namespace velmora
