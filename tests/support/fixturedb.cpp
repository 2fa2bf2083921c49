/*
 * Builds fixture database files from tab-separated class rows, and holds a data file locked for
 * writing as another program would. makeFixtureDb makes the folder, then hands the rows to the
 * importer with the caller's password or the program's own. On POSIX, WriterLock forks a child
 * that opens the file, begins an exclusive transaction and answers 'y' or 'n' over one pipe, then
 * blocks reading a second pipe. release() closes the parent's end of that second pipe, which ends
 * the child's read, and then reaps the child.
 */
#include "fixturedb.h"

#include "data/apppaths.h"
#include "importer.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace velmora;

bool makeFixtureDb(const QString &dir, const QString &tsvText, QString *error, const QString &password)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create directory '%1'").arg(dir);
        return false;
    }
    const velmora::ImportResult result =
        velmora::importTsvText(tsvText, QDir(dir).filePath(QLatin1String(velmora::kDataFileName)),
                               password.isEmpty() ? velmora::databasePassword() : password);
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

#ifdef Q_OS_WIN
WriterLock::WriterLock(const QString &path)
{
    m_locked = sqlite3_open(path.toUtf8().constData(), &m_db) == SQLITE_OK
               && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

WriterLock::~WriterLock()
{
    release();
}

void WriterLock::release()
{
    sqlite3_close_v2(m_db); // rolls back the transaction
    m_db = nullptr;
    m_locked = false;
}
#else
WriterLock::WriterLock(const QString &path)
{
    int ready[2], release[2];
    // If either pipe cannot be made, m_child stays -1, so locked() is false and release() has no
    // child to wait for.
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return;
    const QByteArray name = QFile::encodeName(path);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        sqlite3 *db = nullptr;
        const bool locked = sqlite3_open(name.constData(), &db) == SQLITE_OK
                            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // The child answers even when the lock failed, so the parent's read below never waits on a
        // child that will not write.
        const char answer = locked ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1); // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char answer = 'n';
    // A failed fork leaves m_child negative, and a child that dies before writing makes read
    // return other than 1; either way the lock reads as not held.
    m_locked = m_child > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
}

WriterLock::~WriterLock()
{
    release();
}

void WriterLock::release()
{
    // Fields are reset after each step, so the destructor's call after an explicit release() does
    // nothing.
    if (m_release >= 0)
        ::close(m_release);
    m_release = -1;
    if (m_child > 0)
        ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    m_locked = false;
}
#endif
