// The About dialog: the program's and the data file's facts it shows, and how
// it finds and starts the system-information program.
#include "guitest.h"

#include "app/aboutdialog.h"
#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classstore.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "importer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace velmora;

namespace {

// kLocation is the folder the second key is expected to name, and kMsInfo32 is that folder joined
// with the program's file name by a backslash, the exact path the dialog is expected to build.
const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kLocation = QStringLiteral("C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo");
const QString kMsInfo32 = kLocation + QStringLiteral("\\MSINFO32.EXE");

// Records what it is asked to start; starts only the programs it is told of.
class FakeStarter : public ProcessStarter
{
public:
    // The paths fileExists reports as present; nothing is looked up on disk.
    QStringList files;
    // The programs for which start succeeds; every other program fails to start.
    QStringList startable;
    // Every start call in order, successful or not, so a test can see what was tried and that
    // nothing was tried afterwards.
    QStringList attempts;
    bool start(const QString &program) override
    {
        // The attempt is recorded before the answer, so failed starts appear too.
        attempts << program;
        return startable.contains(program);
    }
    bool fileExists(const QString &path) override { return files.contains(path); }
};

// A fixed value: absent when type is None.
struct Stored
{
    // Left as None, store() writes nothing and the name stays absent from the key.
    Registry::Type type = Registry::None;
    QByteArray data;
};

Stored text(const QString &s)
{
    // Local 8-bit bytes plus one closing NUL, so a text of 1023 characters becomes 1024 bytes.
    return {Registry::String, s.toLocal8Bit() + '\0'};
}

// Values go under the local-machine root; a None value writes nothing, so the caller has to create
// the key through another name.
void store(MemoryRegistry &r, const QString &key, const QString &name, const Stored &v)
{
    if (v.type != Registry::None)
        r.setValue(kHkeyLocalMachineRoot, key, name, Registry::Value{v.type, v.data});
}

// The file and password come from dataSourceIn, as the program would open that directory; the file
// need not exist.
std::unique_ptr<ClassStore> storeIn(const QString &dir)
{
    const DataSource source = dataSourceIn(dir, databasePassword());
    return std::make_unique<ClassStore>(source.file, source.password);
}

} // namespace

// Needed before Stored can be a QTest column type.
Q_DECLARE_METATYPE(Stored)

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    // The recorded message boxes are cleared so each test counts only the boxes it caused.
    void init() { guitest::resetMessages(); }

    void getKeyValue_data();
    void getKeyValue();
    void startSysInfo_data();
    void startSysInfo();
    void platformRegistryNamesAProgramOnThePath();
    void platformStarter();
    void dataFactsUnderTheDialogsOwnTexts();
    void systemFactsNameTheEnginesAndTheFile();
    void okClosesAndHasTheFocus();
    void menuShowsTheDialogModally();

private:
    // A store of no file, for the dialogs whose data facts do not matter.
    const ClassStore m_noFile{QString(), QString()};
};

// Each row stores "datapath" with the given type and bytes and limits the key's rights, then sets
// readKeyValue's return and the text it leaves; a failed read empties the text, while an
// unsupported type returns true and leaves the text unchanged.
void TestAbout::getKeyValue_data()
{
    QTest::addColumn<Stored>("value");
    QTest::addColumn<quint32>("allowedAccess");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("keyVal"); // KeyVal comes in as "old"

    // All bits set allows every right, so only the row using kKeyReadMask exercises the rights
    // check.
    const quint32 all = 0xFFFFFFFFu;
    QTest::newRow("string") << text("C:\\msinfo.exe") << all << true << "C:\\msinfo.exe";
    // Six bytes with a NUL inside: reading stops at the first NUL, so "cd" is dropped.
    QTest::newRow("string ends at its first NUL")
        << Stored{Registry::String, QByteArray("ab\0cd\0", 6)} << all << true << "ab";
    // A DWord is read in little-endian order: bytes 05 00 00 00 give "5", and four 0xff bytes give
    // 4294967295 as an unsigned decimal.
    QTest::newRow("number") << Stored{Registry::DWord, QByteArray("\x05\x00\x00\x00", 4)} << all << true << "5";
    QTest::newRow("largest number") << Stored{Registry::DWord, QByteArray("\xff\xff\xff\xff", 4)} << all << true
                                    << "4294967295";
    QTest::newRow("other type keeps the text") << Stored{Registry::Binary, QByteArray("xyz")} << all << true << "old";
    // 1023 characters plus the NUL from text() make exactly 1024 bytes, which still fit.
    QTest::newRow("1024 bytes fit") << text(QString(1023, QLatin1Char('p'))) << all << true
                                    << QString(1023, QLatin1Char('p'));
    // 1024 bytes with no NUL also fit, and all 1024 characters are kept without giving the last
    // byte up to a terminator.
    QTest::newRow("1024 bytes without NUL")
        << Stored{Registry::String, QByteArray(1024, 'q')} << all << true << QString(1024, QLatin1Char('q'));
    // 1024 characters plus the NUL make 1025 bytes, one too many, so the read fails and the text
    // is emptied.
    QTest::newRow("longer than the buffer counts as missing")
        << text(QString(1024, QLatin1Char('p'))) << all << false << "";
    QTest::newRow("missing value") << Stored{} << all << false << "";
    // The key is opened asking for write rights too.
    QTest::newRow("key readable only") << text("C:\\x.exe") << kKeyReadMask << false << "";
}

void TestAbout::getKeyValue()
{
    QFETCH(Stored, value);
    QFETCH(quint32, allowedAccess);
    QFETCH(bool, result);
    QFETCH(QString, keyVal);

    MemoryRegistry registry;
    // An unrelated name keeps the key in existence when datapath is absent, so "missing value"
    // means a missing name, not a missing key.
    registry.setString(kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("other"), QStringLiteral("x"));
    store(registry, kMsInfoKey, QStringLiteral("datapath"), value);
    registry.restrictAccess(kHkeyLocalMachineRoot, kMsInfoKey, allowedAccess);

    QString got = QStringLiteral("old");
    QCOMPARE(readKeyValue(registry, kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"), got), result);
    QCOMPARE(got, keyVal);
    // Every key readKeyValue opened must be closed again, whether the read succeeded or failed.
    QCOMPARE(registry.openKeys(), 0);
}

// The rows follow the dialog's order: datapath is started first, without checking that the file
// exists; only when there is no usable datapath is the second key opened and its folder joined
// with MSINFO32.EXE, checked with fileExists and started. keys lists the keys asked for, in order.
void TestAbout::startSysInfo_data()
{
    QTest::addColumn<Stored>("datapath");
    QTest::addColumn<Stored>("location");
    QTest::addColumn<bool>("keysLocked"); // both keys refuse write access
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("startable");
    QTest::addColumn<QStringList>("attempts"); // programs asked to start
    QTest::addColumn<QStringList>("keys");     // keys asked for
    QTest::addColumn<bool>("unavailable");     // the message is shown

    const QStringList both{kMsInfoKey, kLocationKey};
    const QStringList first{kMsInfoKey};
    const QString missing = QStringLiteral("D:\\gone\\msinfo32.exe");

    QTest::newRow("datapath is started without asking whether it exists")
        << text(missing) << text(kLocation) << false << QStringList{} << QStringList{missing} << QStringList{missing}
        << first << false;
    QTest::newRow("datapath that fails to start; the location is not consulted")
        << text(missing) << text(kLocation) << false << QStringList{kMsInfo32} << QStringList{kMsInfo32}
        << QStringList{missing} << first << true;
    QTest::newRow("location holding MSINFO32.EXE") << Stored{} << text(kLocation) << false << QStringList{kMsInfo32}
                                                   << QStringList{kMsInfo32} << QStringList{kMsInfo32} << both << false;
    QTest::newRow("location without MSINFO32.EXE") << Stored{} << text(kLocation) << false << QStringList{}
                                                   << QStringList{kMsInfo32} << QStringList{} << both << true;
    QTest::newRow("MSINFO32.EXE that fails to start") << Stored{} << text(kLocation) << false << QStringList{kMsInfo32}
                                                      << QStringList{} << QStringList{kMsInfo32} << both << true;
    QTest::newRow("neither value") << Stored{} << Stored{} << false << QStringList{} << QStringList{} << QStringList{}
                                   << both << true;
    // Both keys are opened but neither can be read, because they are opened asking for write
    // rights, so nothing is attempted although a start would succeed.
    QTest::newRow("keys that refuse write access") << text(missing) << text(kLocation) << true << QStringList{kMsInfo32}
                                                   << QStringList{missing, kMsInfo32} << QStringList{} << both << true;
    // Of another type, readKeyValue returns true and leaves the dialog's text empty; the empty
    // path is started, fails, and the location is not consulted.
    QTest::newRow("datapath of another type starts the empty path")
        << Stored{Registry::Binary, QByteArray("C:\\x")} << text(kLocation) << false << QStringList{kMsInfo32}
        << QStringList{kMsInfo32} << QStringList{QString()} << first << true;
    // 1100 characters exceed the 1024-byte buffer, so the value counts as missing and the
    // location's program is started instead.
    QTest::newRow("datapath longer than the buffer counts as missing")
        << text(QString(1100, QLatin1Char('x'))) << text(kLocation) << false << QStringList{kMsInfo32}
        << QStringList{kMsInfo32} << QStringList{kMsInfo32} << both << false;
}

// Both keys get an unrelated value so that they exist; the registry and starter are injected into
// the dialog, and answering the facts box with Open makes it try to start the program.
void TestAbout::startSysInfo()
{
    QFETCH(Stored, datapath);
    QFETCH(Stored, location);
    QFETCH(bool, keysLocked);
    QFETCH(QStringList, files);
    QFETCH(QStringList, startable);
    QFETCH(QStringList, attempts);
    QFETCH(QStringList, keys);
    QFETCH(bool, unavailable);

    // Shared pointers, because the dialog keeps the registry and the starter while the test still
    // reads requestedKeys and attempts afterwards.
    auto registry = std::make_shared<MemoryRegistry>();
    registry->setString(kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("unrelated"), QStringLiteral("x"));
    registry->setString(kHkeyLocalMachineRoot, kLocationKey, QStringLiteral("unrelated"), QStringLiteral("x"));
    store(*registry, kMsInfoKey, QStringLiteral("datapath"), datapath);
    store(*registry, kLocationKey, QStringLiteral("MSINFO"), location);
    if (keysLocked) {
        // Read-only rights make both opens fail, since the keys are opened asking for write rights
        // as well.
        registry->restrictAccess(kHkeyLocalMachineRoot, kMsInfoKey, kKeyReadMask);
        registry->restrictAccess(kHkeyLocalMachineRoot, kLocationKey, kKeyReadMask);
    }
    auto starter = std::make_shared<FakeStarter>();
    starter->files = files;
    starter->startable = startable;

    AboutDialog dialog(m_noFile);
    dialog.registry = registry;
    dialog.starter = starter;
    dialog.show();
    // The button shows this machine's facts; their box's "打开" starts the program.
    MessageBox::setNextAnswer(QMessageBox::Open);
    // The answer was queued before the click because the box is shown and answered during it.
    QTest::mouseClick(dialog.sysInfoButton(), Qt::LeftButton);
    // The facts box is always the first message; a second one appears only when no program could
    // be started.
    QCOMPARE(guitest::messages().first().caption, QStringLiteral("系统资源"));

    QCOMPARE(starter->attempts, attempts);
    QCOMPARE(registry->requestedKeys, keys);
    // Every key opened during the click has been closed again.
    QCOMPARE(registry->openKeys(), 0);
    if (unavailable) {
        QCOMPARE(guitest::messages().size(), 2);
        const MessageBox::Shown box = guitest::messages().last();
        QCOMPARE(box.text, QStringLiteral("此时系统信息不可用"));
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    } else {
        QCOMPARE(guitest::messages().size(), 1);
    }
    QVERIFY(dialog.isVisible()); // the dialog stays open either way
}

void TestAbout::platformRegistryNamesAProgramOnThePath()
{
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is restored when the test leaves by any route, including a failed QVERIFY.
    auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });

    QTemporaryDir bin;
    // The stubs are marked executable by their owner so that a search of PATH counts them as
    // programs.
    auto makeProgram = [&](const QString &name) {
        QFile f(QDir(bin.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    QTemporaryDir empty;
    // With only an empty directory on PATH nothing is found: the read fails and the text "old" is
    // cleared.
    qputenv("PATH", QFile::encodeName(empty.path()));
    {
        // The scope ends this registry before PATH changes, and a new one is made after the
        // change.
        std::shared_ptr<Registry> registry = systemRegistry();
        QString value = QStringLiteral("old");
        QVERIFY(!readKeyValue(*registry, kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"), value));
        QCOMPARE(value, QString());
    }

    makeProgram(QStringLiteral("lxtask"));
    makeProgram(QStringLiteral("gnome-system-monitor"));
    // The empty directory comes first on PATH, so the stub is only found through the second entry.
    qputenv("PATH", QFile::encodeName(empty.path() + QLatin1Char(':') + bin.path()));
    std::shared_ptr<Registry> registry = systemRegistry();
    QString value;
    QVERIFY(readKeyValue(*registry, kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"), value));
    // The earlier of the two in the list of preference.
    QCOMPARE(value, QDir(bin.path()).filePath(QStringLiteral("gnome-system-monitor")));
    // The location key gets no answer on this platform, and the path just read is cleared from
    // value.
    QVERIFY(!readKeyValue(*registry, kHkeyLocalMachineRoot, kLocationKey, QStringLiteral("MSINFO"), value));
    QCOMPARE(value, QString());
}

void TestAbout::platformStarter()
{
    std::shared_ptr<ProcessStarter> starter = systemProcessStarter();
    // An empty program name and a path to nothing both fail to start.
    QVERIFY(!starter->start(QString()));
    QVERIFY(!starter->start(QStringLiteral("/nonexistent/velmora-no-such-program")));
    // "true" is started only if it is found on PATH, so the check is skipped where it is absent.
    const QString harmless = QStandardPaths::findExecutable(QStringLiteral("true"));
    if (!harmless.isEmpty())
        QVERIFY(starter->start(harmless));

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("MSINFO32.EXE"));
    // fileExists is checked before and after the file is made, so the answer comes from the disk.
    QVERIFY(!starter->fileExists(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(starter->fileExists(file));
    QVERIFY(!starter->fileExists(dir.path())); // a directory is no program file

    // With the platform's own registry and starter, a missing program gives the message.
    AboutDialog dialog(m_noFile);
    // Only the registry is replaced; the dialog keeps the platform's starter, which cannot start
    // the missing path.
    auto registry = std::make_shared<MemoryRegistry>();
    registry->setString(kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"),
                        QStringLiteral("/nonexistent/velmora-no-such-program"));
    dialog.registry = registry;
    dialog.show();
    MessageBox::setNextAnswer(QMessageBox::Open);
    QTest::mouseClick(dialog.sysInfoButton(), Qt::LeftButton);
    // The last message follows the facts box that was answered with Open.
    QCOMPARE(guitest::lastMessage(), QStringLiteral("此时系统信息不可用"));
}

// A sample is imported with a named source and licence, and the dialog must show five lines of
// facts below its own texts and inside the window; with no data file it shows two lines.
void TestAbout::dataFactsUnderTheDialogsOwnTexts()
{
    // The bundled sample, with the sources named as the build names them.
    QTemporaryDir dir;
    ImportOptions options;
    options.mainSource = QStringLiteral("样例");
    options.mainLicence = QStringLiteral("MIT");
    const ImportResult imported =
        importFile(QStringLiteral(VELMORA_SAMPLE_FILE), QDir(dir.path()).filePath(QStringLiteral("kel.dat")),
                   databasePassword(), options);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    {
        // Inside a block, so this store and dialog are destroyed before the empty-directory case.
        const std::unique_ptr<ClassStore> store = storeIn(dir.path());
        AboutDialog dialog(*store);
        QStringList lines = dialog.dataFactsLabel()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[0].startsWith(QStringLiteral("程序版本：Velmora ")), qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(QStringLiteral("分类法：中国图书馆分类法（第四版）")));
        // Which file is open: the dialog made here is not told where it was found.
        QCOMPARE(lines.takeAt(1), QStringLiteral("数据文件：")
                                      + QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("kel.dat"))));
        // After takeAt(1) the main-table line is lines[1]; its count leaves out auxiliary rows, so
        // 120 rows with 20 auxiliary would show 100.
        QCOMPARE(lines[1],
                 QStringLiteral("主表：%1 个类目，来自 样例（MIT）").arg(imported.rows - imported.auxiliaryRows));
        QCOMPARE(lines[2], QStringLiteral("复分表：%1 个类目，来自 clc-sample.tsv，自选部分，并非完整的复分表")
                               .arg(imported.auxiliaryRows));
        // The import line needs a date, an hour and minute, and a version token after kelimport,
        // and ends with data format 3.
        QVERIFY2(QRegularExpression(QStringLiteral("^数据导入：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d，kelimport \\S+，"))
                     .match(lines[3])
                     .hasMatch(),
                 qPrintable(lines[3]));
        QVERIFY(lines[3].endsWith(QStringLiteral("，数据格式 3")));
        // Below the dialog's own design, inside the window.
        QVERIFY(dialog.dataFactsLabel()->geometry().top() >= dialog.disclaimerLabel()->geometry().bottom());
        QVERIFY(dialog.rect().contains(dialog.dataFactsLabel()->geometry()));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->isHidden());
    }

    // Without a data file the program's own line stays, and the file says why.
    QTemporaryDir empty;
    // A store is still built on an empty directory; the missing file is reported in the label
    // rather than by a failure.
    const std::unique_ptr<ClassStore> store = storeIn(empty.path());
    AboutDialog dialog(*store);
    QStringList lines = dialog.dataFactsLabel()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // The path here is compared as QDir builds it, without toNativeSeparators.
    QCOMPARE(lines[1], QStringLiteral("数据文件：找不到文件 '%1'。").arg(QDir(empty.path()).filePath("kel.dat")));
}

void TestAbout::systemFactsNameTheEnginesAndTheFile()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEFAULT_DB), QDir(dir.path()).filePath(QStringLiteral("kel.dat"))));
    const std::unique_ptr<ClassStore> store = storeIn(dir.path());
    AboutDialog dialog(*store);
    auto starter = std::make_shared<FakeStarter>();
    dialog.starter = starter;
    dialog.show();
    QTest::mouseClick(dialog.sysInfoButton(), Qt::LeftButton);
    // Without a queued answer the box closes with OK, so only the facts box is recorded.
    QCOMPARE(guitest::messages().size(), 1);
    const MessageBox::Shown box = guitest::messages().first();
    QCOMPARE(box.caption, QStringLiteral("系统资源"));
    QCOMPARE(box.buttons, QMessageBox::Open | QMessageBox::Ok);
    // The size is taken from the source file, which the copy matches, and QLocale::c() writes it
    // without group separators.
    const QString size = QLocale::c().toString(QFileInfo(QStringLiteral(VELMORA_DEFAULT_DB)).size());
    for (const QString &fact :
         {QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
          QStringLiteral("SQLite ") + Connection::engineVersion(),
          QStringLiteral("数据文件：%1（%2 字节）").arg(QDir(dir.path()).filePath(QStringLiteral("kel.dat")), size)})
        QVERIFY2(box.text.contains(fact), qPrintable(box.text + QLatin1String(" lacks ") + fact));
    // Closed with OK: nothing is started.
    QVERIFY(starter->attempts.isEmpty());
}

// Focus is awaited with QTRY_COMPARE, since it arrives through events after activation.
void TestAbout::okClosesAndHasTheFocus()
{
    AboutDialog dialog(m_noFile);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.okButton()));

    // Back to the OK button whenever the dialog becomes active again.
    dialog.sysInfoButton()->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Focus was moved to another button and the dialog deactivated, so coming back must put focus
    // on OK again.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.okButton()));

    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // OK hides the dialog without showing any message box.
    QVERIFY(!dialog.isVisible());
    QVERIFY(guitest::messages().isEmpty());
}

// The menu action runs the dialog modally, so trigger() blocks; a 5 ms timer polling from inside
// the modal loop records the dialog's properties and clicks OK to end it.
void TestAbout::menuShowsTheDialogModally()
{
    QTemporaryDir empty;
    guitest::App app(empty.path());

    QPointer<AboutDialog> seen;
    bool modal = false;
    QString title;
    QSize client;
    Qt::WindowFlags flags;
    QString disclaimer;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is shown, and then keeps polling.
        if (!dialog)
            return;
        // The timer is stopped first so that it cannot reach the dialog again while it closes.
        answer.stop();
        seen = dialog;
        modal = dialog->isModal();
        title = dialog->windowTitle();
        client = dialog->size();
        flags = dialog->windowFlags();
        disclaimer = dialog->disclaimerLabel()->text();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    answer.start();
    app.main->findChild<QAction *>(QStringLiteral("关于系统"))->trigger();

    // trigger() returned: the dialog ran modally and is gone.
    QVERIFY(!seen);
    QVERIFY(modal);
    QCOMPARE(title, QStringLiteral("关于系统"));
    // The dialog's own 6150 x 2100 twips, and the rows of facts below them.
    QCOMPARE(client, QSize(410, 310));
    // Neither minimise nor maximise is offered, but a close button is.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(disclaimer.startsWith(QStringLiteral("    ")) && disclaimer.contains(QStringLiteral("Velmora 团队")));
    // The auxiliary tables that come with the program are a partial selection.
    QVERIFY(disclaimer.contains(QStringLiteral("复分表仅自选部分")));
    // The main window stays visible after the dialog closes.
    QVERIFY(app.main->isVisible());
}

// A full application object is needed, since the test shows widgets and activates windows.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
