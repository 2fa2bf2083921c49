#pragma once

#include <QString>

#include <sys/types.h>

// Writes <dir>/kel.dat from tab-separated class rows (the importer's text
// format), creating dir if needed. An empty password means the program's own
// database password. Returns false with *error set when the rows are rejected.
bool makeFixtureDb(const QString &dir, const QString &tsvText, QString *error = nullptr, const QString &password = {});

// Another program's SQLite connection that holds a file locked for writing
// (an exclusive transaction), in a child process, until this goes or release()
// is called. (On Windows a connection of this process on a handle of its own:
// Windows locks bind every other handle, as another program's would.)
class WriterLock
{
public:
    explicit WriterLock(const QString &path);
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    bool locked() const { return m_locked; }
    void release();

private:
#ifdef Q_OS_WIN
    struct sqlite3 *m_db = nullptr;
#else
    pid_t m_child = -1;
    int m_release = -1;
#endif
    bool m_locked = false;
};
