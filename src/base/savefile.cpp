/*
 * Decides whether a path the user named may be written, and writes it whole or not at all. refusal
 * looks at what lies at the path right now and lets through only a missing or regular file. write
 * asks it before opening a QSaveFile, and again after every byte is written but before the commit.
 * A target swapped in meanwhile is therefore refused and the temporary file thrown away.
 * isWindowsDeviceName feeds the Windows refusal.
 */
#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

namespace velmora::savefile {

bool isWindowsDeviceName(const QString &fileName)
{
    // Windows reads only what comes before the first dot, less trailing blanks.
    QStringView stem(fileName);
    const qsizetype dot = stem.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        stem = stem.left(dot);
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    static const QStringList kFixed{QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                    QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    for (const QString &name : kFixed)
        if (stem.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // Only four-character stems are left to match: "com1 .x" becomes "com1" and passes, while
    // "COM10" fails here.
    if (stem.size() != 4)
        return false;
    const QStringView port = stem.left(3);
    if (port.compare(QLatin1String("COM"), Qt::CaseInsensitive) != 0
        && port.compare(QLatin1String("LPT"), Qt::CaseInsensitive) != 0)
        return false;
    const QChar digit = stem.at(3);
    return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) || digit == QChar(0x00B2)
           || digit == QChar(0x00B3);
}

#ifdef Q_OS_WIN
QString refusal(const QString &target)
{
    const QString native = QDir::toNativeSeparators(target);
    // A path starting with "\\.\" names the device namespace directly, so it is refused like a
    // device name.
    if (isWindowsDeviceName(QFileInfo(target).fileName()) || native.startsWith(QLatin1String("\\\\.\\")))
        return QStringLiteral("这是 Windows 保留给设备的名称（如 CON、NUL、COM1），不能用作文件名");
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        // A missing file or missing folder leaves nothing to replace, so the write may go ahead;
        // any other failure refuses with the system's text.
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? QString() : qt_error_string(int(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("这是一个文件夹，不是文件");
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return QStringLiteral("这不是普通文件（设备），不能写入");
    return {};
}
#else
QString refusal(const QString &target)
{
    struct stat st
    {};
    // stat follows symbolic links, so a link is judged by its target; only ENOENT counts as
    // nothing there.
    if (::stat(QFile::encodeName(target).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    return QStringLiteral("这不是普通文件（设备、管道或套接字），不能写入");
}
#endif

bool write(const QString &target, const QByteArray &bytes, QString *error, const std::function<void()> &written)
{
    // Sets error only when the caller gave one, and returns false so each exit is one line.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString refused = refusal(target);
    if (!refused.isEmpty())
        return fail(refused);

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    qint64 done = 0;
    // A write may take fewer bytes than asked, so it loops until all are in. A zero or negative
    // count cancels the temporary file and leaves the target untouched.
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString why = file.errorString();
            file.cancelWriting();
            return fail(why);
        }
        done += n;
    }
    if (written)
        written();
    // The target may have been replaced while the text was written.
    refused = refusal(target);
    if (!refused.isEmpty()) {
        file.cancelWriting();
        return fail(refused);
    }
    // The commit is the rename over the target; a failure here is reported in the system's words.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace velmora::savefile
