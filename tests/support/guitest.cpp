#include "guitest.h"

#include "fixturedb.h"

#include "app/jsmainfrm.h"
#include "browser/frmkelhelp.h"
#include "browser/openwindows.h"
#include "controls/treeview.h"
#include "data/codeorder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QFile>

#include <sqlite3.h>

namespace guitest {

namespace {
App *g_currentApp = nullptr;
} // namespace

ProgramDir::ProgramDir(const QString &tsvText)
{
    m_ok = m_dir.isValid() && makeFixtureDb(m_dir.path(), tsvText, &m_error);
}

QString readFixture(const QString &name)
{
    QFile f(QStringLiteral(VELMORA_FIXTURE_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString ProgramDir::dataFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("kel.dat")); }

App::App(const QString &programDir)
{
    resetMessages();
    main = std::make_unique<JSMainFrm>(programDir);
    main->quitHandler = [this] { ++quitRequests; };
    main->urlOpener = [](const QUrl &) { return true; };
    main->show();
    g_currentApp = this;
}

App *App::current() { return g_currentApp; }

frmKELsearch *resultsWindow()
{
    return g_currentApp && g_currentApp->main ? g_currentApp->main->windows().resultsWindow() : nullptr;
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

frmKELHelp *App::openBrowser()
{
    main->openBrowser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return main->browser();
}

bool execSql(const QString &file, const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
              == SQLITE_OK
              && kel::codeorder::registerCollation(db) == SQLITE_OK;
    char *message = nullptr;
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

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
    resetMessages();
}

TreeView *BrowserSession::tree() const { return w->TreeView1; }
GridView *BrowserSession::grid() const { return w->MSHFlexGrid2; }
RichTextBox *BrowserSession::pane() const { return w->Text1; }
TreeNode *BrowserSession::node(const QString &key) const { return w->TreeView1->node(key); }

QWidget *visibleWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void resetMessages()
{
    MessageBox::clearLog();
    MessageBox::setAutoAnswer(true);
}

const QList<MessageBox::Shown> &messages() { return MessageBox::log(); }

QString lastMessage() { return MessageBox::log().isEmpty() ? QString() : MessageBox::log().last().text; }

} // namespace guitest
