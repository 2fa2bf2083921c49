#pragma once

#include "clc/classstore.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class frmKELHelp;
class frmKELsearch;

// The one owner of the windows the main window opens: the browser window, the
// browser window built ahead for the next F2, and the one results window. The
// results and advanced search windows ask for what they need by signals; this
// is where those requests find a browser window.
class OpenWindows : public QObject
{
    Q_OBJECT
public:
    // mainWindow: windows are built ahead only while it is visible.
    explicit OpenWindows(QWidget *mainWindow);
    ~OpenWindows() override;

    // The open browser window, or nullptr.
    frmKELHelp *browser() const;
    // F2: loads a browser window (the one built ahead when there is one) and
    // shows it centred, or brings the open one back to the front. nullptr when
    // its set-up failed and it has closed itself after telling the user why.
    frmKELHelp *openBrowser();
    // The open results window, or nullptr. A new search with hits replaces it,
    // whichever browser window ran the earlier search.
    frmKELsearch *resultsWindow() const;

    // Whether a browser window is built while the program is idle (on by default).
    void setBuildAhead(bool ahead);
    // Builds the next browser window once the events at hand are handled.
    void scheduleSpare();
    // The program is ending: no more windows are built ahead.
    void stop();

private:
    void buildSpare();
    void adopt(frmKELHelp *browser);
    void showResults(const QPointer<frmKELHelp> &from, const clc::ClassRows &hits);
    void locate(const QPointer<frmKELHelp> &from, const QString &code);

    QWidget *m_mainWindow;
    QPointer<frmKELHelp> m_browser;
    // A browser window built ahead, hidden and unnamed until F2 takes it.
    QPointer<frmKELHelp> m_spare;
    QPointer<frmKELsearch> m_results;
    bool m_buildAhead = true;
    bool m_spareScheduled = false;
    bool m_stopped = false;
};
