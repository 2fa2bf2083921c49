#include "guitest.h"

#include "fixturedb.h"

#include "app/jsmainfrm.h"
#include "browser/frmkelhelp.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

namespace guitest {

ProgramDir::ProgramDir(const QString &tsvText)
{
    m_ok = m_dir.isValid() && makeFixtureDb(m_dir.path(), tsvText, &m_error);
}

QString ProgramDir::dataFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("kel.dat")); }

App::App(const QString &programDir)
{
    resetMessages();
    main = std::make_unique<JSMainFrm>(programDir);
    main->quitHandler = [this] { ++quitRequests; };
    main->urlOpener = [](const QString &) {};
    main->show();
}

App::~App()
{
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
