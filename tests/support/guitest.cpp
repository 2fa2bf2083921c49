/*
 * Supports GUI tests by building a program session from fixture rows. ProgramDir writes the rows
 * into a temporary folder. App opens the main window on that folder after resetting window state,
 * the data folder, the zoom and the message log, and it replaces the quit and URL handlers.
 * BrowserSession chains these steps: fixture, optional SQL tweak, App, browser window, then an
 * index read. Each App registers itself as the current one, and resultsWindow() and classIndex()
 * reach the session through it. The remaining helpers read tree nodes by their model roles.
 */
#include "guitest.h"

#include "fixturedb.h"
#include "modelcheck.h"

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "browser/windowmanager.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "controls/treeview.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"

#include "data/classdb.h"
#include "data/codeorder.h"
#include <QTest>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

using namespace velmora;

namespace velmora::guitest {

namespace {
// Set by the newest App's constructor and cleared by its destructor only while it still points at
// that App.
App *g_currentApp = nullptr;
} // namespace

ProgramDir::ProgramDir(const QString &tsvText)
{
    // m_error is set only when the rows are rejected; an invalid temporary folder fails without a
    // message.
    m_ok = m_dir.isValid() && makeFixtureDb(m_dir.path(), tsvText, &m_error);
}

QString readFixture(const QString &name)
{
    QFile f(QStringLiteral(VELMORA_FIXTURE_DIR "/") + name);
    // A missing or unreadable fixture gives an empty string rather than an error.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString ProgramDir::dataFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("kel.dat"));
}

App::App(const QString &programDir)
{
    resetMessages();
    // Every session starts from windows as designed, whatever the sessions before it
    // (in this program or another one running beside it) left behind.
    static QTemporaryDir stateDir;
    // The static folder is made for the first App and lasts until the program ends, so every
    // session writes window state to the same file, which the clear below empties.
    windowstate::useFile(stateDir.filePath(QStringLiteral("windows.ini")));
    // The user's data folder (the desk: classes seen, bookmarks, numbers
    // given) is the test program's own, shared by its sessions as runs of
    // the program share it.
    static QTemporaryDir dataDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir.path()));
    if (const auto kept = windowstate::settings(windowstate::Access::Write))
        kept->clear();
    // The Zoom singleton outlives sessions, so it is reloaded after the clear to drop a zoom that
    // an earlier session kept.
    Zoom::instance().reload();
    checkedModels = std::make_unique<modelcheck::WindowModels>();
    main = std::make_unique<MainWindow>(programDir);
    // The program's own quit handler is kept aside; during a test a quit only counts a request,
    // and URLs report as opened without leaving the test.
    programQuitHandler = main->quitHandler;
    main->quitHandler = [this] { ++quitRequests; };
    main->urlOpener = [](const QUrl &) { return true; };
    main->show();
    g_currentApp = this;
}

App *App::current()
{
    return g_currentApp;
}

ResultsWindow *resultsWindow()
{
    return g_currentApp && g_currentApp->main ? g_currentApp->main->windows().resultsWindow() : nullptr;
}

ClassIndexKeeper &classIndex()
{
    Q_ASSERT(g_currentApp && g_currentApp->main);
    return g_currentApp->main->store().index();
}

App::~App()
{
    if (g_currentApp == this)
        g_currentApp = nullptr;
    if (main && main->browser())
        delete main->browser();
    main.reset();
    // Let deferred deletions of closed windows run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BrowserWindow *App::openBrowser()
{
    main->openBrowser();
    // Deferred deletions queued while the browser opens run before main->browser() is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return main->browser();
}

namespace {

// SQL function sort_key(code): the text is read with its byte length and passed through
// codeorder::sortKey, and SQLITE_TRANSIENT makes SQLite copy the result before key is destroyed.
void sortKeyFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString code =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray key = velmora::codeorder::sortKey(code).toUtf8();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// SQL function table_of(class, parent code): both texts are passed to classdb::tableOf, and the
// result is copied in the same way as sort_key.
void tableOfFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
                                 sqlite3_value_bytes(argv[i]));
    };
    const QByteArray table = velmora::classdb::tableOf(text(0), text(1)).toUtf8();
    sqlite3_result_text(context, table.constData(), int(table.size()), SQLITE_TRANSIENT);
}

} // namespace

bool execSql(const QString &file, const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    // The file is opened without SQLITE_OPEN_CREATE, so a missing data file fails instead of
    // becoming an empty database.
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_create_function(db, "sort_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                         sortKeyFunction, nullptr, nullptr)
                     == SQLITE_OK
              && sqlite3_create_function(db, "table_of", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                         tableOfFunction, nullptr, nullptr)
                     == SQLITE_OK;
    char *message = nullptr;
    // Runs every statement in sql; on failure SQLite fills message, which is preferred over
    // sqlite3_errmsg below and freed afterwards.
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    // The sort keys and tables follow changed codes and parents, as the
    // importer would have made them (a file without the class table or those
    // columns keeps what it has).
    sqlite3_stmt *refresh = nullptr;
    if (ok
        && sqlite3_prepare_v2(db,
                              "UPDATE B_C SET b_c_csort = sort_key(b_c_ccod),"
                              " b_c_ctable = table_of(b_c_cclass, b_c_fcode) WHERE b_c_ccod IS NOT NULL",
                              -1, &refresh, nullptr)
               == SQLITE_OK)
        ok = sqlite3_step(refresh) == SQLITE_DONE;
    // Finalizing a statement that was never prepared, still null, is a no-op.
    sqlite3_finalize(refresh);
    if (!ok)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// Each failing step sets error and returns, leaving app or w null, so tests check error before
// using the session.
BrowserSession::BrowserSession(const QString &tsv, const QString &tweakSql) : dir(tsv)
{
    if (!dir.ok()) {
        error = QStringLiteral("fixture: ") + dir.error();
        return;
    }
    if (!tweakSql.isEmpty() && !execSql(dir.dataFile(), tweakSql, &error))
        return;
    app = std::make_unique<App>(dir.path());
    w = app->openBrowser();
    if (!w) {
        error = QStringLiteral("no browser window: ") + lastMessage();
        return;
    }
    w->activateWindow();
    // As after a moment of idle time: the class index read ahead is at hand.
    // (Keystrokes and locates before that are tested on their own.)
    classIndex().current();
    // Messages raised while opening are cleared, so a test sees only its own.
    resetMessages();
}

TreeView *BrowserSession::tree() const
{
    return w->classTreeView();
}
GridView *BrowserSession::grid() const
{
    return w->classGrid();
}
RichTextBox *BrowserSession::pane() const
{
    return w->notesPane();
}
velmora::ClassTreeModel *BrowserSession::model() const
{
    return w->classTree();
}
QModelIndex BrowserSession::node(const QString &key) const
{
    return w->classTree()->indexForKey(key);
}

QModelIndex findNode(const TreeView *tree, const QString &key)
{
    const auto *model = qobject_cast<const velmora::ClassTreeModel *>(tree->model());
    // A tree whose model is not a ClassTreeModel gives an invalid index.
    return model ? model->indexForKey(key) : QModelIndex();
}

QString key(const QModelIndex &node)
{
    return node.data(velmora::ClassTreeModel::KeyRole).toString();
}
QString text(const QModelIndex &node)
{
    return node.data(Qt::DisplayRole).toString();
}
int level(const QModelIndex &node)
{
    return node.data(velmora::ClassTreeModel::LevelRole).toInt();
}

QString icon(const QModelIndex &node)
{
    // Names the shown icon by comparing cache keys with the model's book and level icons; an icon
    // matching none of them reads as "unknown".
    const QIcon shown = node.data(Qt::DecorationRole).value<QIcon>();
    if (shown.isNull())
        return QString();
    if (shown.cacheKey() == velmora::ClassTreeModel::bookIcon(true).cacheKey())
        return QStringLiteral("open book");
    if (shown.cacheKey() == velmora::ClassTreeModel::bookIcon(false).cacheKey())
        return QStringLiteral("closed book");
    for (int level = 1; level <= velmora::ClassTreeModel::kLevelIcons; ++level)
        if (shown.cacheKey() == velmora::ClassTreeModel::levelIcon(level).cacheKey())
            return QStringLiteral("level %1").arg(level);
    return QStringLiteral("unknown");
}

QModelIndexList children(const QModelIndex &node)
{
    QModelIndexList list;
    // An invalid node gives no children rather than the top-level rows.
    if (!node.isValid())
        return list;
    const QAbstractItemModel *model = node.model();
    for (int row = 0; row < model->rowCount(node); ++row)
        list << model->index(row, 0, node);
    return list;
}

QStringList childKeys(const QModelIndex &node)
{
    QStringList keys;
    for (const QModelIndex &c : children(node))
        keys << key(c);
    return keys;
}

QString selectedKey(const TreeView *tree)
{
    return key(tree->selectedIndex());
}

void addLevel(velmora::ClassTreeModel *model, const QString &parentKey, const QStringList &keys, int level)
{
    const QModelIndex parent = model->indexForKey(parentKey);
    for (const QString &key : keys) {
        // Each key is used for both of the first two fields; a refusal fails the test with the
        // model's reason, and QVERIFY2 returns from this function, so the remaining keys are not
        // added.
        const velmora::ClassTreeModel::Added added = model->addClass(parent, {key, key, QStringLiteral("类"), level});
        QVERIFY2(added.index.isValid(), qPrintable(key + QLatin1Char(' ') + added.refused.text()));
    }
}

QWidget *visibleWindow(const QString &name)
{
    // Only the first visible top-level widget with that object name is returned.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void resetMessages()
{
    // Clears the log and turns auto answer back on, so every test starts from the same message
    // state.
    MessageBox::clearLog();
    MessageBox::setAutoAnswer(true);
}

const QList<MessageBox::Shown> &messages()
{
    return MessageBox::log();
}

QString lastMessage()
{
    // Gives an empty string when no message has been logged.
    return MessageBox::log().isEmpty() ? QString() : MessageBox::log().last().text;
}

} // namespace velmora::guitest
