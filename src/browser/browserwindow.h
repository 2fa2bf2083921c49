#pragma once

#include "clc/classstore.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class GridView;
class RichTextBox;
class SplitterHandle;
class TreeView;
namespace clc { class ClassTreeModel; }
class SearchTextBox;
class AdvancedSearchDialog;
class SearchRunner;
class ClassLocator;
class ClassCompleter;
namespace clc { class ClassTableModel; }

// The browser window: class tree, class grid, notes pane and search bar.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserWindow(QWidget *parent = nullptr);
    ~BrowserWindow() override;

    // The set-up, run once before the window is first shown. Returns false when
    // loading the class tree failed and the window has closed itself.
    bool setUp();

    // Work that does not depend on the data, done while the user is not
    // waiting: the look, the styling of every control and the platform window.
    // setUp does the rest (and finds the look already in place).
    void prepareAhead();

    // --- class tree loading ---
    QString loadMainClasses(const QString &ifRoot);
    void loadAuxiliaryTables();

    // --- class detail view ---
    void showSelectedClass();
    void showClassFamily();
    void showRowFamily();
    void showParentFamily();
    void refreshNotesPane();
    void applyGridLayout();

    // --- drill-down ---
    void expandSelectedClass();
    void handleTreeKey(int keyCode, Qt::KeyboardModifiers shift);

    // --- search bar ---
    // Runs a class search; its hits go out by resultsReady.
    void runSearch(const clc::SearchQuery &query);
    // Opens the class tree down to a class code and shows the class.
    void locateClass(const QString &txtSearch);
    void startSearch();
    void locateTypedCode();
    void openAdvancedSearch();
    void quit();
    AdvancedSearchDialog *advancedSearchWindow() const;

    // --- grid context menu ---
    void showGridMenu();

    // --- splitters ---
    void resizePanes(double x);
    void resizeGridAndPane(double y);
    // Whether a drag of the tree splitter (between tree and grid) or of the
    // notes splitter (between grid and notes pane) is under way.
    bool isDraggingTreeSplitter() const { return m_draggingTreeSplitter; }
    bool isDraggingNotesSplitter() const { return m_draggingNotesSplitter; }
    // Outer width and height in twips (client area plus the frame of the design).
    double outerWidth() const;
    double outerHeight() const;

    // Controls, named as the rest of the program knows them.
    QFrame *Frame3 = nullptr;
    SearchTextBox *Text2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *Label3_0 = nullptr;
    QLabel *Label3_1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *cmdQuit = nullptr;
    QProgressBar *barJinduTishi = nullptr;
    TreeView *TreeView1 = nullptr;
    clc::ClassTreeModel *classTree = nullptr; // the nodes TreeView1 shows
    GridView *MSHFlexGrid2 = nullptr;
    RichTextBox *Text1 = nullptr;
    SplitterHandle *imgSplitter = nullptr;
    QWidget *picSplitter = nullptr;
    SplitterHandle *Image1 = nullptr;
    QWidget *Picture1 = nullptr;

signals:
    // A search found classes: the results window is to show them.
    void resultsReady(const clc::ClassRows &hits);

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void installClassTools();
    void loadSubclasses();
    // Shows a family in the grid; table is the auxiliary table it belongs to ("" for the main table).
    void fillFamily(const clc::ClassRows &family, const QString &emptyMessage, const QString &table);
    QString gridRowKey(int row, bool trimmed) const;
    int currentGridRow() const;
    void startTreeSplitterDrag(double x, double y);
    void dragTreeSplitter(double x, double y);
    void endTreeSplitterDrag(double x, double y);
    void startNotesSplitterDrag(double x, double y);
    void dragNotesSplitter(double x, double y);
    void endNotesSplitterDrag(double x, double y);

    SearchRunner *m_searchRunner = nullptr;
    ClassLocator *m_locator = nullptr;
    QPointer<AdvancedSearchDialog> m_adSearch;
    ClassCompleter *m_completer = nullptr;
    clc::ClassTableModel *m_classModel = nullptr; // the class grid's family
    bool m_draggingTreeSplitter = false;
    bool m_draggingNotesSplitter = false;
};
