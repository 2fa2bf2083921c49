#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QUrl;
class QWidget;

namespace velmora {

class BrowserWindow;
class ClassStore;
struct DataFileChoice;
class Desk;
class HelpWindow;
class WindowManager;

// The main window: banner, menu, and the way to the browser window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // programDir is the executable's directory. The window makes the
    // program's class store for dataFile when one is named (--data FILE),
    // else for the user's own kel.dat (made by "导入分类数据…") when there
    // is one, else for kel.dat in programDir.
    explicit MainWindow(const QString &programDir, const QString &dataFile = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Menu commands.
    void openBrowser();     // "中图法（四）", F2
    void showAbout();       // "关于系统"
    void openSupportPage(); // "技术支持": the user guide, in the program's help window
    void quitCommand();     // "退出系统（&Q）"
    void importData();      // "导入分类数据…"

    // The data file open and where it was found.
    const DataFileChoice &dataFile() const { return *m_dataFile; }
    // Opens another data file in place of the one open: the windows reading
    // the old one close, and a browser opens on the new one.
    void openDataFile(const DataFileChoice &file);

    BrowserWindow *browser() const;
    // The program's one class store, which every window reads classes from.
    ClassStore &store() const { return *m_store; }
    // The browser, built-ahead and results windows.
    WindowManager &windows() const { return *m_windows; }
    // The user's desk (classes seen, bookmarks, numbers given), in the
    // user's data folder; opened once the window has first been painted.
    Desk &desk() const { return *m_desk; }
    // The user guide installed with the program (an HTML page), or empty when
    // none is found.
    QString userGuideFile() const;

    // Whether a browser window is built while the program is idle, so that F2
    // only has to load the data (on by default).
    void setBuildBrowserAhead(bool ahead);

    // How the program ends after Yes to the quit question, and how a web
    // address the guide links to is opened (false when it cannot be); tests
    // replace them.
    std::function<void()> quitHandler;
    std::function<bool(const QUrl &)> urlOpener;
    // "导入分类数据…": the file to import, chosen from startDir (empty: none);
    // the database password of an Access file that has another one (nothing:
    // none given), told whether a password given before was wrong; the
    // progress dialog once it shows. Tests replace them; importerProgram is
    // kelimport as installed beside the program unless set.
    std::function<QString(const QString &startDir)> importFileChooser;
    std::function<std::optional<QString>(bool again)> passwordAsker;
    std::function<void(QWidget *dialog)> importProgressShown;
    QString importerProgram;

    // The banner: its panel, the picture filling it and the notice along its foot.
    QWidget *bannerPanel() const { return m_bannerPanel; }
    QLabel *bannerImage() const { return m_bannerImage; }
    QLabel *noticeLabel() const { return m_noticeLabel; }
    // The help window showing the user guide, once "技术支持" has opened it.
    HelpWindow *helpWindow() const { return m_helpWindow; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutBanner();
    void addDeskCommands(QMenu *menu);
    void paintBanner(const QRect &area);
    QWidget *m_bannerPanel = nullptr;
    QLabel *m_bannerImage = nullptr;
    QLabel *m_noticeLabel = nullptr;
    // The store outlives the windows: they go first (~MainWindow).
    std::unique_ptr<ClassStore> m_store;
    std::unique_ptr<Desk> m_desk;
    WindowManager *m_windows = nullptr;
    HelpWindow *m_helpWindow = nullptr;
    bool m_quitting = false;
    bool m_painted = false; // the window has been painted once
    QString m_programDir;
    std::unique_ptr<DataFileChoice> m_dataFile;
    bool m_buildAhead = true;
};

} // namespace velmora
