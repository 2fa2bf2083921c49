#include "browser/windowmanager.h"

#include "base/log.h"
#include "browser/browserwindow.h"
#include "browser/deskwindows.h"
#include "clc/classindex.h"
#include "controls/windowframe.h"
#include "search/resultswindow.h"

#include <QGuiApplication>
#include <QTimer>

namespace velmora {

WindowManager::WindowManager(QWidget *mainWindow, ClassStore &store, Desk &desk)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_store(store), m_desk(desk)
{}

WindowManager::~WindowManager()
{
    m_stopped = true;
    delete m_browser.data();
    delete m_spare.data();
    delete m_spareResults.data();
    delete m_results.data();
    for (const QPointer<DeskListWindow> &w : m_deskWindows)
        delete w.data();
}

DeskListWindow *WindowManager::deskWindow(DeskWindow which) const
{
    return m_deskWindows[int(which)].data();
}

DeskListWindow *WindowManager::openDeskWindow(DeskWindow which)
{
    QPointer<DeskListWindow> &window = m_deskWindows[int(which)];
    if (!window) {
        switch (which) {
        case DeskWindow::Seen:
            window = new SeenWindow(m_desk);
            break;
        case DeskWindow::Bookmarks:
            window = new BookmarksWindow(m_desk);
            break;
        case DeskWindow::Given:
            window = new GivenWindow(m_desk);
            break;
        }
        connect(window, &DeskListWindow::locateRequested, this, [this](const QString &code, const QString &table) {
            // A number given may be one built from the tables: located as a number.
            BrowserWindow *target = m_browser ? m_browser.data() : openBrowser();
            if (target && table.isEmpty())
                target->locateNumber(code);
            else if (target)
                target->locateClass(code, table);
            // The class is shown where the user looks for it.
            if (m_browser) {
                m_browser->raise();
                m_browser->activateWindow();
            }
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

BrowserWindow *WindowManager::browser() const
{
    return m_browser.data();
}

ResultsWindow *WindowManager::resultsWindow() const
{
    return m_results.data();
}

void WindowManager::setBuildAhead(bool ahead)
{
    m_buildAhead = ahead;
    if (!ahead) {
        delete m_spare.data();
        delete m_spareResults.data();
    } else {
        scheduleSpare();
    }
}

void WindowManager::stop()
{
    m_stopped = true;
    delete m_spare.data();
    delete m_spareResults.data();
}

void WindowManager::scheduleSpare()
{
    if (!m_buildAhead || (m_spare && m_spareResults) || m_spareScheduled || m_stopped || !m_mainWindow->isVisible())
        return;
    // Once the events at hand are handled, so that nothing the user asked for waits on it.
    m_spareScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_spareScheduled = false;
        buildSpare();
    });
}

void WindowManager::buildSpare()
{
    if (!m_buildAhead || m_stopped || !m_mainWindow->isVisible())
        return;
    if (!m_spareResults) {
        auto *results = new ResultsWindow(m_store.index(), nullptr);
        results->setObjectName(QString());
        results->setAttribute(Qt::WA_DeleteOnClose);
        m_spareResults = results;
    }
    if (m_spare)
        return;
    // Meanwhile every class is read on another thread, for completion and
    // class paths: the first keystroke finds them in memory.
    m_store.index().readAhead();
    const StepTimer timing("build the browser ahead");
    auto *spare = new BrowserWindow(m_store, m_desk);
    spare->setObjectName(QString());
    spare->setAttribute(Qt::WA_DeleteOnClose);
    spare->prepareAhead();
    m_spare = spare;
}

void WindowManager::adopt(BrowserWindow *browser)
{
    browser->setAttribute(Qt::WA_DeleteOnClose);
    // The next window is built once this one is gone.
    connect(browser, &QObject::destroyed, this, &WindowManager::scheduleSpare);
    // The main window takes the activation back, so that F2 works at once.
    connect(browser, &QObject::destroyed, this, [this] {
        if (!m_stopped && m_mainWindow && m_mainWindow->isVisible()) {
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
    });
    const QPointer<BrowserWindow> from(browser);
    connect(browser, &BrowserWindow::resultsReady, this,
            [this, from](const ClassRows &hits) { showResults(from, hits); });
    m_browser = browser;
}

BrowserWindow *WindowManager::openBrowser()
{
    const StepTimer timing("open the browser");
    if (!m_browser) {
        BrowserWindow *browser = m_spare;
        timing.mark(browser ? "window built ahead" : "no window built ahead");
        m_spare = nullptr;
        if (browser)
            browser->setObjectName(QStringLiteral("frmKELHelp"));
        else
            browser = new BrowserWindow(m_store, m_desk);
        adopt(browser);
        timing.mark("window at hand");
        if (!browser->setUp()) {
            // The set-up has closed the window after telling the user why.
            m_browser = nullptr;
            return nullptr;
        }
        // Where it was last closed, or else in the middle of the screen.
        if (!browser->restorePlace())
            windowframe::centreFrame(browser, QGuiApplication::primaryScreen());
    } else {
        // An open browser is brought back to the front as if opened anew.
        m_browser->hide();
    }
    timing.mark("set up");
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
    return m_browser;
}

void WindowManager::showResults(const QPointer<BrowserWindow> &from, const ClassRows &hits)
{
    if (m_results) {
        m_results->close();
        m_results = nullptr;
    }
    const StepTimer timing("show the results");
    // A top-level window of its own: it may outlive the browser that ran the search.
    ResultsWindow *results = m_spareResults;
    m_spareResults = nullptr;
    if (results)
        results->setObjectName(QStringLiteral("frmKELsearch"));
    else
        results = new ResultsWindow(m_store.index(), nullptr);
    results->setAttribute(Qt::WA_DeleteOnClose);
    m_results = results;
    // The next one is built once the events at hand are handled.
    connect(results, &QObject::destroyed, this, &WindowManager::scheduleSpare);
    connect(results, &ResultsWindow::locateRequested, this,
            [this, from](const QString &code, const QString &table) { locate(from, code, table); });
    results->setUp();
    timing.mark("window built");
    results->bind(hits);
    timing.mark("rows bound");
    results->show();
    results->raise();
    results->activateWindow();
}

void WindowManager::locate(const QPointer<BrowserWindow> &from, const QString &code, const QString &table)
{
    // The browser that ran the search while it is open; else the open one,
    // opening a new browser window when there is none.
    BrowserWindow *target = from ? from.data() : (m_browser ? m_browser.data() : openBrowser());
    if (target)
        target->locateClass(code, table);
}

} // namespace velmora
