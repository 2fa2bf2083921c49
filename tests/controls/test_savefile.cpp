// Writing an export: only a missing or regular target is replaced, and a write
// that fails part way leaves the target as it was and nothing beside it.
#include "base/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>

using namespace velmora;

namespace {

enum class Target { Missing, RegularFile, Fifo, Folder, LinkToFile, LinkToFifo, Device };

mode_t kindOf(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void onlyAMissingOrRegularTargetIsWritten_data();
    void onlyAMissingOrRegularTargetIsWritten();
    void aWriteCutShortLeavesTheTargetAsItWas();
    void aTargetReplacedWhileWritingIsLeftAlone_data();
    void aTargetReplacedWhileWritingIsLeftAlone();
};

void TestSaveFile::onlyAMissingOrRegularTargetIsWritten_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("written");
    QTest::newRow("missing") << Target::Missing << true;
    QTest::newRow("a regular file") << Target::RegularFile << true;
    QTest::newRow("a link to a regular file") << Target::LinkToFile << true;
    QTest::newRow("a FIFO") << Target::Fifo << false;
    QTest::newRow("a link to a FIFO") << Target::LinkToFifo << false;
    QTest::newRow("a folder") << Target::Folder << false;
    QTest::newRow("a device") << Target::Device << false;
}

void TestSaveFile::onlyAMissingOrRegularTargetIsWritten()
{
    QFETCH(Target, target);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("导出.csv"));
    const QString aside = dir.filePath(QStringLiteral("aside"));
    const auto make = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    switch (target) {
    case Target::Missing:
        break;
    case Target::RegularFile:
        QVERIFY(make(path, "old"));
        break;
    case Target::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Target::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Target::LinkToFile:
        QVERIFY(make(aside, "old"));
        QVERIFY(QFile::link(aside, path));
        break;
    case Target::LinkToFifo:
        QCOMPARE(::mkfifo(QFile::encodeName(aside).constData(), 0600), 0);
        QVERIFY(QFile::link(aside, path));
        break;
    case Target::Device:
        // A node of its own, so that a fault here never costs the machine its /dev/null.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no device node can be made here (not root)");
        break;
    }
    const mode_t before = kindOf(path);

    QString why;
    QCOMPARE(savefile::write(path, "new", &why), written);
    if (written) {
        QVERIFY(why.isEmpty());
        QCOMPARE(contents(path), QByteArray("new"));
        if (target == Target::LinkToFile) // the file linked to is written, the link stays
            QVERIFY(QFileInfo(path).isSymLink());
    } else {
        QVERIFY(!why.isEmpty());
        QVERIFY(!savefile::refusal(path).isEmpty());
        QCOMPARE(kindOf(path), before);
    }
    // Nothing else was left in the folder.
    QStringList expected{QStringLiteral("导出.csv")};
    if (target == Target::LinkToFile || target == Target::LinkToFifo)
        expected.prepend(QStringLiteral("aside"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
}

// As on a full disk: the system takes the first bytes and refuses the rest.
void TestSaveFile::aWriteCutShortLeavesTheTargetAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QByteArray big(256 * 1024, 'x');

    rlimit kept{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    const auto keptSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = kept;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool ok = savefile::write(path, big, &why);
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);

    QVERIFY(!ok);
    QVERIFY(!why.isEmpty());
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"导出.csv"});
}

enum class Replacement { Fifo, Folder, Removed };

void TestSaveFile::aTargetReplacedWhileWritingIsLeftAlone_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::addColumn<bool>("written");
    QTest::newRow("by a FIFO") << Replacement::Fifo << false;
    QTest::newRow("by a folder") << Replacement::Folder << false;
    QTest::newRow("removed") << Replacement::Removed << true;
}

// A regular target that another program replaces once the text is written,
// just before the rename: only a missing or regular file is ever replaced.
void TestSaveFile::aTargetReplacedWhileWritingIsLeftAlone()
{
    QFETCH(Replacement, replacement);
    QFETCH(bool, written);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    mode_t replaced = 0;
    const auto replace = [&] {
        QFile::remove(path);
        if (replacement == Replacement::Fifo)
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        else if (replacement == Replacement::Folder)
            QDir().mkdir(path);
        replaced = kindOf(path);
    };
    QString why;
    QCOMPARE(savefile::write(path, "new", &why, replace), written);
    QCOMPARE(replaced, replacement == Replacement::Fifo     ? mode_t(S_IFIFO)
                       : replacement == Replacement::Folder ? mode_t(S_IFDIR)
                                                            : mode_t(0));
    if (written) {
        QVERIFY(why.isEmpty());
        QCOMPARE(contents(path), QByteArray("new"));
    } else {
        QCOMPARE(why, savefile::refusal(path));
        QCOMPARE(kindOf(path), replaced);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"导出.csv"});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_savefile.moc"
