// A classification imported from the main window's menu: the user's own data
// file written whole or not at all, the password of an Access file asked for,
// a running import stopped, the new file opened at once with its notes shown;
// and which data file the program opens.
#include "guitest.h"

#include "app/aboutdialog.h"
#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classstore.h"
#include "controls/richtextbox.h"
#include "data/apppaths.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace velmora;

namespace {

const QString kClasses = QStringLiteral("T\t工业技术\t1\t\t1\tbaseclass\n"
                                        "TP\t自动化技术、计算机技术\t2\tT\t1\tbaseclass\n");

QString accessFixture(const QString &name)
{
    return QStringLiteral(VELMORA_FIXTURE_DIR "/access/") + name;
}

QString userDataFile()
{
    return QDir(userDataDir()).filePath(QStringLiteral("kel.dat"));
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What the user's data folder holds besides the desk's own files.
QStringList importLeftovers()
{
    QStringList names = QDir(userDataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeIf([](const QString &n) { return n.startsWith(QLatin1String("desk.sqlite")); });
    return names;
}

// The main window of a program directory with kClasses, set up to import the
// file given through "导入分类数据…" with the kelimport of the build.
struct ImportSession
{
    explicit ImportSession(const QString &input) : dir(kClasses)
    {
        app = std::make_unique<guitest::App>(dir.path());
        app->main->setBuildBrowserAhead(false);
        app->main->importerProgram = QStringLiteral(VELMORA_KELIMPORT);
        app->main->importFileChooser = [this, input](const QString &start) {
            startFolders << start;
            return input;
        };
    }
    void runImport()
    {
        QAction *action = app->main->findChild<QAction *>(QStringLiteral("导入分类数据"));
        QVERIFY(action);
        action->trigger();
    }
    guitest::ProgramDir dir;
    std::unique_ptr<guitest::App> app;
    QStringList startFolders;
};

} // namespace

class TestDataImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dataFileChoice_data();
    void dataFileChoice();
    void dataFileArgument_data();
    void dataFileArgument();
    void accessFileImportedAndOpened();
    void passwordAskedFor();
    void refusalsLeaveTheOpenFile_data();
    void refusalsLeaveTheOpenFile();
    void cancelStopsTheImport();
};

void TestDataImport::init()
{
    QFile::remove(userDataFile());
    guitest::resetMessages();
}

void TestDataImport::cleanup()
{
    QFile::remove(userDataFile());
}

void TestDataImport::dataFileChoice_data()
{
    QTest::addColumn<bool>("argument");
    QTest::addColumn<QString>("inUserFolder"); // "file", "folder" or ""
    QTest::addColumn<int>("origin");

    QTest::newRow("named on the command line") << true << "file" << int(DataFileOrigin::Argument);
    QTest::newRow("the user's own") << false << "file" << int(DataFileOrigin::UserFolder);
    QTest::newRow("none of the user's") << false << "" << int(DataFileOrigin::ProgramFolder);
    QTest::newRow("a folder named kel.dat") << false << "folder" << int(DataFileOrigin::ProgramFolder);
}

void TestDataImport::dataFileChoice()
{
    QFETCH(bool, argument);
    QFETCH(QString, inUserFolder);
    QFETCH(int, origin);
    QTemporaryDir user;
    QTemporaryDir program;
    const QString own = QDir(user.path()).filePath(QStringLiteral("kel.dat"));
    if (inUserFolder == QLatin1String("file")) {
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (inUserFolder == QLatin1String("folder")) {
        QVERIFY(QDir(user.path()).mkdir(QStringLiteral("kel.dat")));
    }
    const QString named = QDir(program.path()).filePath(QStringLiteral("other.dat"));
    const DataFileChoice choice = chooseDataFile(argument ? named : QString(), user.path(), program.path());
    QCOMPARE(int(choice.origin), origin);
    const QString expected = origin == int(DataFileOrigin::Argument)     ? named
                             : origin == int(DataFileOrigin::UserFolder) ? own
                                                                         : dataSourceIn(program.path(), {}).file;
    QCOMPARE(QDir::cleanPath(choice.file), QDir::cleanPath(expected));
}

void TestDataImport::dataFileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{"velmora"} << "";
    QTest::newRow("two words") << QStringList{"velmora", "--data", "/x/kel.dat"} << "/x/kel.dat";
    QTest::newRow("one word") << QStringList{"velmora", "--data=/x/a b.dat"} << "/x/a b.dat";
    QTest::newRow("no file after it") << QStringList{"velmora", "--data"} << "";
    QTest::newRow("the program's own name") << QStringList{"--data", "x"} << "";
}

void TestDataImport::dataFileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(velmora::dataFileArgument(arguments), file);
}

// The old program's file becomes the user's own data file and is open at once:
// its classes in the browser, notes and terms in the pane, "-02" in table 1,
// and the About dialog naming the file.
void TestDataImport::accessFileImportedAndOpened()
{
    ImportSession s(accessFixture(QStringLiteral("clean.mdb")));
    QVERIFY(s.app->main->dataFile().origin == DataFileOrigin::ProgramFolder);
    s.runImport();

    QCOMPARE(s.startFolders.size(), 1);
    QVERIFY2(!s.startFolders[0].startsWith(s.dir.path()), qPrintable(s.startFolders[0]));
    QVERIFY(QFileInfo(userDataFile()).isFile());
    QCOMPARE(s.app->main->dataFile().file, userDataFile());
    QVERIFY(s.app->main->dataFile().origin == DataFileOrigin::UserFolder);
    QCOMPARE(s.app->main->store().file(), userDataFile());
    QCOMPARE(importLeftovers(), QStringList{QStringLiteral("kel.dat")});
    QVERIFY2(guitest::lastMessage().startsWith(QStringLiteral("分类数据已导入：15 个类目。")),
             qPrintable(guitest::lastMessage()));
    // On the main window, though the progress dialog that was active has gone.
    QCOMPARE(guitest::messages().last().owner, QStringLiteral("JSMainFrm"));

    // The browser opened on the new file.
    BrowserWindow *w = s.app->main->browser();
    QVERIFY(w);
    QTRY_VERIFY(w->isVisible());
    w->locateClass(QStringLiteral("A1"));
    const QString pane = w->notesPane()->text();
    QVERIFY2(pane.startsWith(QStringLiteral("   A1   马克思、恩格斯著作\n\n注释：收马克思、恩格斯的著作。\n另见A8。"
                                            "\n\n主题词：马克思著作；恩格斯著作")),
             qPrintable(pane));
    w->locateClass(QStringLiteral("-02"));
    QVERIFY2(w->notesPane()->text().startsWith(QStringLiteral("   -02   哲学原理")),
             qPrintable(w->notesPane()->text()));
    QCOMPARE(guitest::selectedKey(w->classTreeView()), QStringLiteral("ff1-02"));

    const QString facts = AboutDialog::dataFactsText(s.app->main->store(), QStringLiteral("x"));
    QVERIFY2(facts.contains(QStringLiteral("数据文件：") + QDir::toNativeSeparators(userDataFile())
                            + QStringLiteral("（x）")),
             qPrintable(facts));

    // The next start opens the user's own file, and the next dialog starts where this one ended.
    s.app->main->importFileChooser = [&](const QString &start) {
        s.startFolders << start;
        return QString();
    };
    s.runImport();
    QCOMPARE(s.startFolders.last(), QFileInfo(accessFixture(QStringLiteral("clean.mdb"))).absolutePath());
    const MainWindow next(s.dir.path());
    QCOMPARE(next.dataFile().file, userDataFile());
}

// A file with another password: asked for until it is right or the user gives
// up; the password reaches kelimport through its environment only.
void TestDataImport::passwordAskedFor()
{
    ImportSession s(accessFixture(QStringLiteral("other-password.mdb")));
    QList<bool> asked;
    s.app->main->passwordAsker = [&](bool again) -> std::optional<QString> {
        asked << again;
        if (asked.size() == 1)
            return QStringLiteral("not it");
        return QStringLiteral("wrongpassword");
    };
    s.runImport();
    QCOMPARE(asked, (QList<bool>{false, true}));
    QVERIFY(s.app->main->dataFile().origin == DataFileOrigin::UserFolder);
    QCOMPARE(s.app->main->store().classesWithCode(QStringLiteral("A1")).size(), 1);

    // Giving up leaves the file there as it was.
    const QByteArray before = digest(userDataFile());
    asked.clear();
    s.app->main->passwordAsker = [&](bool again) -> std::optional<QString> {
        asked << again;
        return std::nullopt;
    };
    s.runImport();
    QCOMPARE(asked, QList<bool>{false});
    QCOMPARE(digest(userDataFile()), before);
}

void TestDataImport::refusalsLeaveTheOpenFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("said");
    QTest::newRow("cut mid-page") << "cut-mid-page.mdb"
                                  << "cut short";
    QTest::newRow("no parent column") << "missing-column.mdb"
                                      << "b_c_fcode";
    QTest::newRow("Jet 3") << "jet3.mdb"
                           << "Jet 3";
}

void TestDataImport::refusalsLeaveTheOpenFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, said);
    ImportSession s(accessFixture(fixture));
    const QString open = s.app->main->store().file();
    s.runImport();
    const QString message = guitest::lastMessage();
    QVERIFY2(message.startsWith(QStringLiteral("无法导入分类数据：")) && message.contains(said), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("kelimport: ")));
    QCOMPARE(guitest::messages().last().owner, QStringLiteral("JSMainFrm"));
    QCOMPARE(s.app->main->store().file(), open);
    QVERIFY(s.app->main->dataFile().origin == DataFileOrigin::ProgramFolder);
    QCOMPARE(importLeftovers(), QStringList());
}

// "取消" stops kelimport: the file in place stays as it was and nothing it
// began is left. The input is a FIFO no one writes, so the import is surely
// still running when the button is pressed.
void TestDataImport::cancelStopsTheImport()
{
#ifdef Q_OS_WIN
    QSKIP("the import kept waiting reads a FIFO, which Windows has not");
#else
    QTemporaryDir fifoDir;
    const QString fifo = fifoDir.filePath(QStringLiteral("kel.dat"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ImportSession s(fifo);
    {
        QVERIFY(QDir().mkpath(userDataDir()));
        QVERIFY(QFile::copy(s.dir.dataFile(), userDataFile()));
    }
    const QByteArray before = digest(userDataFile());
    bool pressed = false;
    s.app->main->importProgressShown = [&](QWidget *dialog) {
        auto *progress = qobject_cast<QProgressDialog *>(dialog);
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->objectName(), QStringLiteral("frmImport"));
        // Long enough for kelimport to be under way.
        QTimer::singleShot(300, progress, [progress, &pressed] {
            pressed = true;
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        });
    };
    guitest::resetMessages();
    s.runImport();
    QVERIFY(pressed);
    QCOMPARE(guitest::messages().size(), 0);
    QCOMPARE(digest(userDataFile()), before);
    QCOMPARE(importLeftovers(), QStringList{QStringLiteral("kel.dat")});
    QCOMPARE(s.app->main->store().file(), s.dir.dataFile());
#endif
}

QTEST_MAIN(TestDataImport)
#include "test_dataimport.moc"
