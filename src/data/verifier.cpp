// The password verifier stored in the data file, and the check of a password against it.
#include "connection_p.h"

#include "classdb.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <limits>

namespace velmora {

namespace detail {

namespace {

// What a successful check is remembered by: the file, unchanged, and the
// same password. Only a digest of the password goes in.
QByteArray verifiedKey(const QFileInfo &file, const classdb::Verifier &v, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(file.absoluteFilePath().toUtf8());
    h.addData(QByteArray(1, '\0'));
    h.addData(QByteArray::number(file.size()));
    h.addData(QByteArray(1, '\0'));
    // The time as the file system keeps it: no time zone is looked up, which
    // another thread reading the file at the same time would race with.
#ifdef Q_OS_WIN
    WIN32_FILE_ATTRIBUTE_DATA about = {};
    const QString native = QDir::toNativeSeparators(file.absoluteFilePath());
    if (::GetFileAttributesExW(reinterpret_cast<const wchar_t *>(native.utf16()), GetFileExInfoStandard, &about))
        h.addData(QByteArray::number(quint64(about.ftLastWriteTime.dwHighDateTime) << 32
                                     | about.ftLastWriteTime.dwLowDateTime));
#else
    struct stat st = {};
    if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &st) == 0)
        h.addData(QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)));
#endif
    h.addData(QByteArray(1, '\0'));
    h.addData(v.salt);
    h.addData(QByteArray::number(v.iterations));
    h.addData(v.hash);
    h.addData(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256));
    return h.result();
}

} // namespace

classdb::Verifier readVerifier(sqlite3 *db, const QString &path)
{
    Statement select(db, "SELECT salt, iterations, hash FROM kel_verifier");
    if (select.prepareResult() != SQLITE_OK)
        failOnEngine(db, select.prepareResult(), path);
    int rc = sqlite3_step(select.get());
    if (rc == SQLITE_DONE)
        throw notClassDatabase(path);
    if (rc != SQLITE_ROW)
        failOnEngine(db, rc, path);
    sqlite3_stmt *s = select.get();
    if (sqlite3_column_type(s, 0) != SQLITE_BLOB || sqlite3_column_type(s, 1) != SQLITE_INTEGER
        || sqlite3_column_type(s, 2) != SQLITE_BLOB)
        throw notClassDatabase(path);
    classdb::Verifier v;
    v.salt = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    const sqlite3_int64 iterations = sqlite3_column_int64(s, 1);
    v.hash = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 2)), sqlite3_column_bytes(s, 2));
    if (v.salt.isEmpty() || v.hash.size() != 32 || iterations < 1)
        throw notClassDatabase(path);
    // A count beyond the int range is refused as any count above the most the
    // password check does work for.
    v.iterations = int(std::min<sqlite3_int64>(iterations, std::numeric_limits<int>::max()));
    if (sqlite3_step(s) != SQLITE_DONE)
        throw notClassDatabase(path); // one verifier, no more
    return v;
}

void checkPassword(const QFileInfo &file, const classdb::Verifier &v, const QString &password,
                   VerifiedPasswords *verified)
{
    const QByteArray key = verified ? verifiedKey(file, v, password) : QByteArray();
    if (verified && verified->contains(key))
        return;
    if (!classdb::checkVerifier(v, password))
        throw wrongPassword();
    if (verified)
        verified->insert(key);
}

} // namespace detail

bool VerifiedPasswords::contains(const QByteArray &key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_keys.contains(key);
}

void VerifiedPasswords::insert(const QByteArray &key)
{
    const QMutexLocker lock(&m_mutex);
    m_keys.insert(key);
}

} // namespace velmora
