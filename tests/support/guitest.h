#pragma once

#include "clc/classtreemodel.h"
#include "controls/messagebox.h"

#include <QApplication>
#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {
class ClassIndexKeeper;
class MainWindow;
class BrowserWindow;
class ResultsWindow;
class GridView;
class RichTextBox;
class TreeView;
} // namespace velmora

namespace velmora::modelcheck {
class WindowModels;
} // namespace velmora::modelcheck

namespace velmora::guitest {

// A program directory with a kel.dat built from tab-separated fixture text
// (code, name, level, parent code, status, table, notes, subject terms).
class ProgramDir
{
public:
    explicit ProgramDir(const QString &tsvText);
    QString path() const { return m_dir.path(); }
    QString dataFile() const;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};

// The text of a file in tests/fixtures ("" when it cannot be read).
QString readFixture(const QString &name);

// The real main window on a program directory, with message boxes answered
// automatically and the quit handler replaced. Each test program keeps its
// window state and its user data folder (XDG_DATA_HOME: the desk) apart
// from every other program's; its sessions share them, as runs do. The class tree and table models
// of every window it opens are checked as they change (modelcheck.h).
struct App
{
    explicit App(const QString &programDir);
    ~App();
    // Presses F2 (the menu command) and returns the browser window, or nullptr.
    BrowserWindow *openBrowser();
    std::unique_ptr<modelcheck::WindowModels> checkedModels;
    std::unique_ptr<MainWindow> main;
    int quitRequests = 0;
    // The quit the program itself would carry out (hide every window, end the loop).
    std::function<void()> programQuitHandler;
    // The App of the running test, or nullptr.
    static App *current();
};

// The open results window of the running test's main window, or nullptr.
ResultsWindow *resultsWindow();
// The class index of the running test's main window (its store's).
ClassIndexKeeper &classIndex();

// Runs SQL on a fixture's data file, for rows the importer would not write.
bool execSql(const QString &file, const QString &sql, QString *error);

// A program directory with the given classes (optionally changed by tweakSql),
// the main window and an open browser window; error says what went wrong.
struct BrowserSession
{
    explicit BrowserSession(const QString &tsv, const QString &tweakSql = {});
    TreeView *tree() const;
    velmora::ClassTreeModel *model() const;
    GridView *grid() const;
    RichTextBox *pane() const;
    // The tree node with this key (invalid when there is none).
    QModelIndex node(const QString &key) const;

    ProgramDir dir;
    std::unique_ptr<App> app;
    BrowserWindow *w = nullptr;
    QString error;
};

// Stops a test whose session did not open, saying why (use inside a test function).
#define OPEN_SESSION(s) QVERIFY2((s).w, qPrintable((s).error))

// The node of a browser's class tree with this key (invalid when there is none).
QModelIndex findNode(const TreeView *tree, const QString &key);
// Reading a class tree node through its model's roles.
QString key(const QModelIndex &node);
QString text(const QModelIndex &node);
int level(const QModelIndex &node);
// The node's picture as the user sees it: "level N" for a level picture,
// "open book", "closed book", or "" for none.
QString icon(const QModelIndex &node);
QModelIndexList children(const QModelIndex &node);
QStringList childKeys(const QModelIndex &node);
// The selected node's key ("" when none is selected).
QString selectedKey(const TreeView *tree);
// Adds class nodes below a parent in one go, each keyed by its code with the
// text "code 类", as a level load does.
void addLevel(velmora::ClassTreeModel *model, const QString &parentKey, const QStringList &keys, int level);

// Finds a child by object name (also among top-level windows when root is null).
template <typename T>
T *find(QObject *root, const QString &name)
{
    if (root)
        return root->findChild<T *>(name);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            if (auto *t = qobject_cast<T *>(w))
                return t;
    }
    return nullptr;
}

// Top-level window by object name that is currently visible.
QWidget *visibleWindow(const QString &name);

// Resets the message-box log and answers boxes automatically.
void resetMessages();
// The boxes shown since the last reset.
const QList<MessageBox::Shown> &messages();
// The text of the last box shown ("" when none).
QString lastMessage();

} // namespace velmora::guitest
