/*
 * The program's main window: a white banner panel with the painted picture and a centred note, and
 * menus for the browser, the desk windows, importing data, About, the user guide and quitting. It
 * owns the ClassStore over the chosen data file, the Desk of personal records, and the
 * WindowManager, whose windows read both. For that reason the WindowManager is always deleted
 * before the store is replaced or destroyed. The first paint of the client area starts building
 * the browser ahead and opens the desk. An import replaces the store through openDataFile. Closing
 * asks the quit question, and quitHandler then ends the program.
 */
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/banner.h"
#include "app/dataimport.h"
#include "app/helpwindow.h"
#include "base/log.h"
#include "browser/browserwindow.h"
#include "browser/windowmanager.h"
#include "clc/classstore.h"
#include "controls/fonts.h"
#include "controls/messagebox.h"
#include "controls/twips.h"
#include "controls/windowstate.h"
#include "data/apppaths.h"
#include "desk/desk.h"
#include "search/classtools.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// The pictures are compiled into the program's library; register them once.
// Q_INIT_RESOURCE declares a global function, so this stays outside the namespace.
static void initResources()
{
    // Registers the resources compiled under the name velmora, so ":/images/app.png" can be loaded
    // for the window icon below.
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

namespace {

const QString kImportText = QStringLiteral("导入分类数据…");
// The first filter, which matches every kind the importer reads, is the one the file dialog starts
// with.
const QString kImportFilter = QStringLiteral(
    "分类数据 (*.dat *.mdb *.tsv *.txt *.json);;Access 数据库 (*.dat *.mdb);;制表符分隔文本 (*.tsv *.txt);;"
    "JSON (*.json);;所有文件 (*)");
const QString kPasswordQuestion = QStringLiteral("该文件设有数据库密码，请输入密码：");
const QString kPasswordAgain = QStringLiteral("密码不正确，请重新输入：");
const QString kImportFailed = QStringLiteral("无法导入分类数据：");
const QString kQuitQuestion = QStringLiteral("确定退出Velmora吗？（Y/N）");
const QString kGuideMissing = QStringLiteral("无法打开用户指南：");
// Where the guide lies: beside the program in the build, below share/ when installed.
const QStringList kGuidePlaces = {QStringLiteral("help/index.html"),
                                  QStringLiteral("../../share/velmora/help/index.html")};

// A desk file that could not be used as it was: the user hears where it went.
void tellDeskOpening(const Desk::Opening &opening, const QString &file)
{
    // SetAside names the reason, the file's new name and the fresh file in its place. NotKept
    // warns that this session's records will not be saved. Any other kind says nothing.
    if (opening.kind == Desk::Opening::Kind::SetAside) {
        MessageBox::exclamation(
            QStringLiteral("个人记录文件（浏览过的分类、书签、给出的分类号）无法使用：") + opening.reason
                + QStringLiteral("。\n\n原文件已改名保留为：\n") + QDir::toNativeSeparators(opening.movedTo)
                + QStringLiteral("\n\n已在原处建立新的个人记录文件：\n") + QDir::toNativeSeparators(file),
            captions::kSystem);
    } else if (opening.kind == Desk::Opening::Kind::NotKept) {
        MessageBox::exclamation(QStringLiteral("个人记录文件无法使用：") + QDir::toNativeSeparators(file)
                                    + QStringLiteral("\n") + opening.reason
                                    + QStringLiteral("\n\n本次浏览过的分类、书签和给出的分类号将不会保存。"),
                                captions::kSystem);
    }
}
// Where the open data file was found, as the About dialog says it.
QString dataFileOriginText(DataFileOrigin origin)
{
    // ProgramFolder breaks out to the shared return below, which also covers any value the switch
    // does not name.
    switch (origin) {
    case DataFileOrigin::Argument:
        return QStringLiteral("由命令行 --data 指定");
    case DataFileOrigin::UserFolder:
        return QStringLiteral("用户数据文件夹，由“导入分类数据…”建立");
    case DataFileOrigin::ProgramFolder:
        break;
    }
    return QStringLiteral("程序目录，随程序安装");
}

} // namespace

// chooseDataFile picks the file from the argument, the user data folder and the program folder.
// The origin it records decides the About text and whether openBrowser offers a fallback.
MainWindow::MainWindow(const QString &programDir, const QString &dataFile, QWidget *parent)
    : QMainWindow(parent)
    , m_programDir(programDir)
    , m_dataFile(std::make_unique<DataFileChoice>(chooseDataFile(dataFile, userDataDir(), programDir)))
{
    const StepTimer timing("make the main window");
    initResources();
    // Load step: the store knows its file, the database is not touched yet.
    m_store = std::make_unique<ClassStore>(m_dataFile->file, databasePassword());
    // The user's own records: the file is opened when the program is idle.
    m_desk = std::make_unique<Desk>(Desk::defaultFile());
    // Connected before the desk opens (on the first paint), so its first opened signal is not
    // missed.
    connect(m_desk.get(), &Desk::opened, this,
            [this](const Desk::Opening &opening) { tellDeskOpening(opening, m_desk->file()); });
    // Every number copied, wherever it was copied, is a number given.
    classcopy::setRecorder(
        [desk = m_desk.get()](const QString &code, const QString &name) { desk->addGiven(code, name); });

    setObjectName(QStringLiteral("JSMainFrm"));
    setWindowTitle(QStringLiteral("中国图书馆分类法（第四版）"));
    setWindowIcon(QIcon(QStringLiteral(":/images/app.png")));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    client->setPalette(pal);
    setCentralWidget(client);
    // Lets eventFilter catch the client area's first paint.
    client->installEventFilter(this);

    m_bannerPanel = new QWidget(client);
    m_bannerPanel->setObjectName(QStringLiteral("Picture1"));
    m_bannerPanel->setAutoFillBackground(true);
    QPalette white = m_bannerPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_bannerPanel->setPalette(white);
    const QFont songti = fonts::songti(12);
    m_bannerPanel->setFont(songti);

    m_bannerImage = new QLabel(m_bannerPanel);
    m_bannerImage->setObjectName(QStringLiteral("Image1"));
    // The picture is stretched over the label as it is painted.
    m_bannerImage->installEventFilter(this);

    m_noticeLabel =
        new QLabel(QStringLiteral("【本软件专为图书编目员，图书馆免费提供,感谢您的使用。】"), m_bannerPanel);
    m_noticeLabel->setObjectName(QStringLiteral("Label5"));
    m_noticeLabel->setAttribute(Qt::WA_TranslucentBackground);
    QPalette orange = m_noticeLabel->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 128, 0));
    m_noticeLabel->setPalette(orange);
    m_noticeLabel->setFont(songti);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    twips::setGeometry(m_bannerPanel, 0, 0, 12000, 3075);
    twips::setGeometry(m_bannerImage, 0, 0, 15360, 11520);
    twips::setGeometry(m_noticeLabel, 960, 2760, 6615, 255);
    // The note needs room for its text in the font at hand.
    twips::setWidth(m_noticeLabel, std::max(6615.0, twips::fromPx(m_noticeLabel->sizeHint().width())));
    twips::setHeight(m_noticeLabel, std::max(255.0, twips::fromPx(m_noticeLabel->sizeHint().height())));

    timing.mark("banner and note");
    // addDeskCommands puts the three desk commands between the browse item and the import item.
    QMenu *clcMenu = menuBar()->addMenu(QStringLiteral("中图法  "));
    clcMenu->setObjectName(QStringLiteral("中图法"));
    QAction *browse = clcMenu->addAction(QStringLiteral("中图法（四）"));
    browse->setObjectName(QStringLiteral("中图法浏览"));
    // The shortcut is application-wide, so F2 opens the browser from any window of the program.
    browse->setShortcut(QKeySequence(Qt::Key_F2));
    browse->setShortcutContext(Qt::ApplicationShortcut);
    connect(browse, &QAction::triggered, this, &MainWindow::openBrowser);
    addDeskCommands(clcMenu);
    clcMenu->addSeparator()->setObjectName(QStringLiteral("importSeparator"));
    QAction *import = clcMenu->addAction(kImportText);
    import->setObjectName(QStringLiteral("导入分类数据"));
    connect(import, &QAction::triggered, this, &MainWindow::importData);

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("系统帮助  "));
    helpMenu->setObjectName(QStringLiteral("系统帮助"));
    QAction *about = helpMenu->addAction(QStringLiteral("关于系统"));
    about->setObjectName(QStringLiteral("关于系统"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    QAction *separator = helpMenu->addSeparator();
    separator->setObjectName(QStringLiteral("hh"));
    QAction *support = helpMenu->addAction(QStringLiteral("技术支持"));
    support->setObjectName(QStringLiteral("技术支持"));
    connect(support, &QAction::triggered, this, &MainWindow::openSupportPage);

    QAction *quit = menuBar()->addAction(QStringLiteral("退出系统（&Q）"));
    quit->setObjectName(QStringLiteral("退出系统"));
    connect(quit, &QAction::triggered, this, &MainWindow::quitCommand);

    // By default, every top-level window is hidden before the event loop is told to quit.
    quitHandler = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        QCoreApplication::quit();
    };
    // The help window's opener forwards to this one when it is called, so replacing this opener
    // later still takes effect.
    urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    timing.mark("menus");
    // Built last because it takes references to both the store and the desk.
    m_windows = new WindowManager(this, *m_store, *m_desk);

    // The menu bar's height is added so that the client area itself gets its full height.
    resize(twips::toPx(12000), twips::toPx(8610) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // The windows go while the main window is still whole, and before the
    // store they read; the store then stops its read ahead and waits for it.
    delete m_windows;
    m_windows = nullptr;
    // The recorder holds a raw pointer to the desk, so it is cleared before the desk goes.
    classcopy::setRecorder({});
    m_desk.reset();
    m_store.reset();
}

// "浏览过的分类", "书签" and "给出的分类号": the desk's windows, from every window of the program.
void MainWindow::addDeskCommands(QMenu *menu)
{
    menu->addSeparator()->setObjectName(QStringLiteral("deskSeparator"));
    // name becomes the action's object name, converted from UTF-8.
    struct Command
    {
        const char *name;
        QString text;
        QKeySequence keys;
        WindowManager::DeskWindow window;
    };
    const Command commands[] = {
        {"浏览过的分类", QStringLiteral("浏览过的分类"), QKeySequence(Qt::CTRL | Qt::Key_H),
         WindowManager::DeskWindow::Seen},
        {"书签", QStringLiteral("书签"), QKeySequence(Qt::CTRL | Qt::Key_B), WindowManager::DeskWindow::Bookmarks},
        {"给出的分类号", QStringLiteral("给出的分类号"), QKeySequence(Qt::CTRL | Qt::Key_J),
         WindowManager::DeskWindow::Given},
    };
    for (const Command &c : commands) {
        QAction *action = menu->addAction(c.text);
        action->setObjectName(QString::fromUtf8(c.name));
        action->setShortcut(c.keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Copied into the lambda: c refers into an array that is gone when this function returns.
        const WindowManager::DeskWindow window = c.window;
        connect(action, &QAction::triggered, this, [this, window] { m_windows->openDeskWindow(window); });
    }
}

void MainWindow::setBuildBrowserAhead(bool ahead)
{
    // Kept so that a WindowManager built again by openDataFile gets the same setting.
    m_buildAhead = ahead;
    m_windows->setBuildAhead(ahead);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The browser is built ahead once the window has been painted, so that the
    // window shows as soon as it can; a window shown again builds it at once.
    if (m_painted)
        m_windows->scheduleSpare();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true skips the label's own painting, so only the stretched picture is drawn.
    if (watched == m_bannerImage && event->type() == QEvent::Paint) {
        paintBanner(static_cast<QPaintEvent *>(event)->rect());
        return true;
    }
    // The flag and the removed filter make this run once, on the first paint.
    if (watched == centralWidget() && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        centralWidget()->removeEventFilter(this);
        m_windows->scheduleSpare();
        // Once the window is on screen: a message about the file then has a window to stand on.
        QTimer::singleShot(0, this, [this] {
            if (m_desk)
                m_desk->open();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

BrowserWindow *MainWindow::browser() const
{
    return m_windows->browser();
}

QString MainWindow::userGuideFile() const
{
    const QDir dir(m_programDir);
    for (const QString &place : kGuidePlaces) {
        const QFileInfo guide(dir.filePath(place));
        if (guide.isFile())
            return QDir::cleanPath(guide.absoluteFilePath());
    }
    return {};
}

void MainWindow::openBrowser()
{
    // Nothing more is done when the browser opened, or when the data file did not come from the
    // user's folder; so after the fallback below (ProgramFolder), it is never offered again.
    if (m_windows->openBrowser() || m_dataFile->origin != DataFileOrigin::UserFolder)
        return;
    // The user's own data file did not open (the browser has said why): the
    // one installed beside the program may, for this session; the user's own
    // stays where it is.
    const QString beside = QDir(m_programDir).filePath(QStringLiteral("kel.dat"));
    // No offer is made when kel.dat is missing beside the program or is the very file that just
    // failed.
    if (!QFileInfo(beside).isFile() || QFileInfo(beside) == QFileInfo(m_dataFile->file))
        return;
    const QString question =
        QStringLiteral("用户数据文件夹中的分类数据文件无法打开：\r\n") + QDir::toNativeSeparators(m_dataFile->file)
        + QStringLiteral("\r\n\r\n是否改用程序目录中的分类数据文件？\r\n") + QDir::toNativeSeparators(beside);
    if (MessageBox::informationYesNo(question, captions::kSystem) != QMessageBox::Yes)
        return;
    openDataFile({beside, DataFileOrigin::ProgramFolder});
    m_windows->openBrowser();
}

void MainWindow::showAbout()
{
    // The dialog shows the store's details and where the data file was found.
    AboutDialog dialog(*m_store, nullptr, dataFileOriginText(m_dataFile->origin));
    dialog.exec();
}

void MainWindow::openSupportPage()
{
    const QString guide = userGuideFile();
    if (!guide.isEmpty()) {
        // Made once and reused. Its links that leave the guide go through the main window's
        // urlOpener, and give false when that is unset.
        if (!m_helpWindow) {
            m_helpWindow = new HelpWindow(this);
            m_helpWindow->urlOpener = [this](const QUrl &url) { return urlOpener && urlOpener(url); };
        }
        if (m_helpWindow->showPage(guide)) {
            m_helpWindow->show();
            m_helpWindow->raise();
            m_helpWindow->activateWindow();
            return;
        }
    }
    // When no guide was found, the installed place is the one named in the message.
    const QString shown = guide.isEmpty() ? QDir(m_programDir).filePath(kGuidePlaces.last()) : guide;
    MessageBox::exclamation(kGuideMissing + QDir::toNativeSeparators(QDir::cleanPath(shown)),
                            QStringLiteral("系统提示"));
}

void MainWindow::importData()
{
    // importFileChooser replaces the file dialog when it is set. chopped(1) drops the menu text's
    // trailing ellipsis for the title.
    const QString start = windowstate::dialogFolder();
    const QString input = importFileChooser
                              ? importFileChooser(start)
                              : QFileDialog::getOpenFileName(this, kImportText.chopped(1), start, kImportFilter);
    // An empty name means the user chose nothing.
    if (input.isEmpty())
        return;
    windowstate::keepDialogFolder(input);

    const QString folder = userDataDir();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        MessageBox::exclamation(kImportFailed + QStringLiteral("无法建立用户数据文件夹：")
                                    + QDir::toNativeSeparators(folder),
                                captions::kSystem, this);
        return;
    }
    // A set importerProgram overrides the one found beside the program. The null password means
    // the configured one is used.
    dataimport::Request request{importerProgram.isEmpty() ? dataimport::importerProgram(m_programDir) : importerProgram,
                                input, QDir(folder).filePath(QLatin1String(kDataFileName)), QString()};
    // Whether a password has already been tried, so the second prompt says the last one was wrong.
    bool asked = false;
    for (;;) {
        // Only NeedsPassword goes round again, with the new password in the request.
        const dataimport::Outcome outcome = dataimport::run(request, this, importProgressShown);
        switch (outcome.kind) {
        case dataimport::Outcome::Kind::Done:
            // The store is switched to the new file before the message, so the browser opened
            // after it reads the imported data.
            openDataFile({request.target, DataFileOrigin::UserFolder});
            MessageBox::information(QStringLiteral("分类数据已导入：%1 个类目。\n数据文件：").arg(outcome.rows)
                                        + QDir::toNativeSeparators(request.target),
                                    captions::kSystem, this);
            openBrowser();
            return;
        case dataimport::Outcome::Kind::Cancelled:
            return;
        case dataimport::Outcome::Kind::NeedsPassword: {
            // passwordAsker replaces the input dialog when it is set. No password, from either
            // one, ends the import quietly.
            std::optional<QString> password;
            if (passwordAsker) {
                password = passwordAsker(asked);
            } else {
                bool given = false;
                const QString text =
                    QInputDialog::getText(this, kImportText.chopped(1), asked ? kPasswordAgain : kPasswordQuestion,
                                          QLineEdit::Password, QString(), &given);
                if (given)
                    password = text;
            }
            if (!password)
                return;
            asked = true;
            request.accessPassword = *password;
            continue;
        }
        case dataimport::Outcome::Kind::Failed:
            MessageBox::exclamation(kImportFailed + QDir::toNativeSeparators(input) + QStringLiteral("\n")
                                        + outcome.detail,
                                    captions::kSystem, this);
            return;
        }
    }
}

// The desk is kept, and the new WindowManager gets the same build-ahead setting. The old store is
// destroyed when m_store is reassigned, after its windows are gone.
void MainWindow::openDataFile(const DataFileChoice &file)
{
    // Every window reading the old store goes before it.
    delete m_windows;
    m_windows = nullptr;
    m_store = std::make_unique<ClassStore>(file.file, databasePassword());
    *m_dataFile = file;
    m_windows = new WindowManager(this, *m_store, *m_desk);
    m_windows->setBuildAhead(m_buildAhead);
}

void MainWindow::quitCommand()
{
    // Closing goes through closeEvent, which asks the quit question.
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Once the user has confirmed, any later close is accepted without asking again.
    if (m_quitting) {
        event->accept();
        return;
    }
    if (MessageBox::informationYesNo(kQuitQuestion, captions::kOperation) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    m_quitting = true;
    // The windows are stopped before quitHandler ends the event loop.
    m_windows->stop();
    event->accept();
    if (quitHandler)
        quitHandler();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutBanner();
}

void MainWindow::layoutBanner()
{
    // Each step stands on its own: a size refused while the window is tiny is skipped.
    twips::setTop(m_bannerPanel, 0);
    twips::setLeft(m_bannerPanel, 0);
    if (centralWidget())
        twips::setWidth(m_bannerPanel, twips::fromPx(centralWidget()->width()));
    // The panel is 690 twips shorter than the whole frame.
    twips::setHeight(m_bannerPanel, twips::fromPx(frameGeometry().height()) - 690);
    // Centres the note. For example, a panel 12000 wide and a note 6615 wide put its left edge at
    // 2692.5, and its top is 890 above the panel's bottom.
    twips::setLeft(m_noticeLabel, (twips::width(m_bannerPanel) - twips::width(m_noticeLabel)) / 2);
    twips::setTop(m_noticeLabel, twips::height(m_bannerPanel) - 890);
    twips::setTop(m_bannerImage, 0);
    twips::setLeft(m_bannerImage, 0);
    // The picture covers the whole panel and is stretched to it when painted.
    twips::setHeight(m_bannerImage, twips::height(m_bannerPanel));
    twips::setWidth(m_bannerImage, twips::width(m_bannerPanel));
}

void MainWindow::paintBanner(const QRect &area)
{
    // In the screen's own pixels, so that a screen of more pixels per point
    // shows the picture as sharp as it is.
    const qreal ratio = m_bannerImage->devicePixelRatioF();
    // For example, at ratio 2 a label of 800×600 gives 1600×1200, and an area at (10,10) of 100×50
    // gives a part at (20,20) of 200×100. For a ratio like 1.5, toAlignedRect rounds the part
    // outward.
    const QSize size = (QSizeF(m_bannerImage->size()) * ratio).toSize();
    const QRect part = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    const StepTimer timing("paint the banner");
    QPainter painter(m_bannerImage);
    banner::paint(painter, size, part, ratio);
}

} // namespace velmora
