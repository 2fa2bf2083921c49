#pragma once

#include "clc/classstore.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace velmora {

class BrowserWindow;
class Desk;
class DeskListWindow;
class ResultsWindow;

// The one owner of the windows the main window opens: the browser window, the
// browser window built ahead for the next F2, and the one results window. The
// results and advanced search windows ask for what they need by signals; this
// is where those requests find a browser window.
class WindowManager : public QObject
{
    Q_OBJECT
public:
    // mainWindow: windows are built ahead only while it is visible. The
    // windows read classes from store and keep what the user does on desk,
    // both of which outlive the manager.
    WindowManager(QWidget *mainWindow, ClassStore &store, Desk &desk);
    ~WindowManager() override;

    // The open browser window, or nullptr.
    BrowserWindow *browser() const;
    // F2: loads a browser window (the one built ahead when there is one) and
    // shows it centred, or brings the open one back to the front. nullptr when
    // its set-up failed and it has closed itself after telling the user why.
    BrowserWindow *openBrowser();
    // The open results window, or nullptr. A new search with hits replaces it,
    // whichever browser window ran the earlier search.
    ResultsWindow *resultsWindow() const;

    // The desk's windows, one of each: "浏览过的分类", "书签", "给出的分类号".
    enum class DeskWindow { Seen, Bookmarks, Given };
    // Opens the window (or brings the open one to the front) and returns it.
    // A class chosen there is located in the open browser (opening one).
    DeskListWindow *openDeskWindow(DeskWindow which);
    DeskListWindow *deskWindow(DeskWindow which) const;

    // Whether a browser window and a results window are built while the
    // program is idle (on by default).
    void setBuildAhead(bool ahead);
    // Builds the next browser and results windows once the events at hand are handled.
    void scheduleSpare();
    // The program is ending: no more windows are built ahead.
    void stop();

private:
    void buildSpare();
    void adopt(BrowserWindow *browser);
    void showResults(const QPointer<BrowserWindow> &from, const ClassRows &hits);
    void locate(const QPointer<BrowserWindow> &from, const QString &code, const QString &table);

    QWidget *m_mainWindow;
    ClassStore &m_store;
    Desk &m_desk;
    QPointer<BrowserWindow> m_browser;
    QPointer<DeskListWindow> m_deskWindows[3];
    // A browser window built ahead, hidden and unnamed until F2 takes it.
    QPointer<BrowserWindow> m_spare;
    QPointer<ResultsWindow> m_results;
    // A results window built ahead, hidden and unnamed until a search takes it.
    QPointer<ResultsWindow> m_spareResults;
    bool m_buildAhead = true;
    bool m_spareScheduled = false;
    bool m_stopped = false;
};

} // namespace velmora
