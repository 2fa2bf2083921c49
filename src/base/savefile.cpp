#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velmora::savefile {

QString refusal(const QString &target)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    return QStringLiteral("这不是普通文件（设备、管道或套接字），不能写入");
}

bool write(const QString &target, const QByteArray &bytes, QString *error, const std::function<void()> &written)
{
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
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace velmora::savefile
