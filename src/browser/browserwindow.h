#pragma once

#include "clc/classstore.h"
#include "desk/desk.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QFrame;
class QLabel;
class QProgressBar;
class QSpacerItem;
class QPushButton;
class QToolButton;

namespace velmora {

class GridView;
class RichTextBox;
class PaneSplitter;
class SplitterHandle;
class TreeView;
class ClassTreeModel;
class SearchTextBox;
class AdvancedSearchDialog;
class SearchRunner;
class ClassLocator;
class ClassCompleter;
class ClassTableModel;
struct ShownClass;

// The browser window: class tree, class grid, notes pane and search bar.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    // Its classes come from store; what the user sees, marks and copies is
    // kept on desk. Both outlive the window.
    BrowserWindow(const ClassStore &store, Desk &desk, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    // The set-up, run once before the window is first shown. Returns false when
    // loading the class tree failed and the window has closed itself.
    bool setUp();

    // Work that does not depend on the data, done while the user is not
    // waiting: the look, the styling of every control and the platform window.
    // setUp does the rest (and finds the look already in place).
    void prepareAhead();

    // --- class tree loading ---
    // What loading the main classes came to.
    enum class MainClasses {
        Loaded, // the tree shows them, the main root selected
        None,   // the file has no main class
        Failed, // the user has been told why, and the window has closed itself
    };
    MainClasses loadMainClasses();
    void loadAuxiliaryTables();

    // --- class detail view ---
    void showSelectedClass();
    void showClassFamily();
    void showRowFamily();
    void showParentFamily();
    void refreshNotesPane();
    struct ClassText
    {
        QString notes;
        QString terms;
    };
    ClassText classText(const ClassRow &shown) const;
    void applyGridLayout();

    // --- drill-down ---
    void expandSelectedClass();
    void handleTreeKey(int keyCode, Qt::KeyboardModifiers shift);

    // --- search bar ---
    // Runs a class search; its hits go out by resultsReady.
    void runSearch(const SearchQuery &query);
    // Opens the class tree down to a class code and shows the class; table
    // names the auxiliary table ("ff1".."ff8") of a class shown as one of its rows.
    void locateClass(const QString &txtSearch, const QString &table = {});
    // Locates a number as a cataloguer writes it (TP312-43, K825.2；E251-53,
    // C832.65): a class code as locateClass does; else, when the number's
    // first main-table class is followed by parts that are understood, that
    // class, with the number's analysis in the notes pane; anything else as
    // locateClass does (refused as a code that does not exist).
    void locateNumber(const QString &text);
    // The located number as written while its class is the grid's current
    // row, else the code of the grid's current row ("" for none).
    QString currentNumber() const;
    void startSearch();
    void locateTypedCode();
    // Lists every class the words of the name completion find.
    void showAllNameHits(const QString &text);
    void openAdvancedSearch();
    void quit();
    AdvancedSearchDialog *advancedSearchWindow() const;

    // --- grid context menu ---
    // Shown at a global position; a null one means at the mouse pointer.
    void showGridMenu(const QPoint &at = QPoint());
    // "导出本类及下位类…": the current row's class with the classes below it,
    // written to a file that the user names: a workbook (.xlsx, the default)
    // or CSV (.csv), by the name's extension.
    void exportGridBranch();
    // "组配复分…": a number built from the current row's class (of the main
    // table) and an entry of an auxiliary table, in a modal dialog.
    void openNumberBuilder();
    // Asks for the file the export is written to (empty: cancelled), starting
    // at startPath (windowstate::dialogFolder and "<code>.xlsx"); the
    // platform's file dialog unless replaced.
    std::function<QString(const QString &startPath)> exportFileChooser;

    // --- back and forward, the current class, bookmarks ---
    // Every class the window shows (a located class, a clicked node, a family
    // opened in the grid, a result chosen) is a step of its history, which
    // lasts as long as the window. Going back or forward shows the step's class
    // as a click on its node would, locating it where the tree lacks it.
    void goBack();
    void goForward();
    bool canGoBack() const { return m_historyAt > 0; }
    bool canGoForward() const { return m_historyAt + 1 < m_history.size(); }
    const QList<DeskClass> &history() const { return m_history; }
    int historyPosition() const { return m_historyAt; }
    // The class the window stands on: the grid's current row (after a locate
    // or a click, the class shown); none while the grid is empty.
    DeskClass currentClass() const;
    // Ctrl+D: the current class becomes a bookmark, without a question; a
    // tooltip over the grid says so.
    void bookmarkCurrentClass();
    // Ctrl+C (withName: Ctrl+Shift+C) in the search box without a selection.
    void copyCurrentClass(bool withName);
    QToolButton *backButton() const { return m_backButton; }
    QToolButton *forwardButton() const { return m_forwardButton; }

    // --- window size ---
    // Gives the window the size, place and splitters it had when last closed;
    // false when none were kept (it then opens at its design size).
    bool restorePlace();
    // Keeps them for the next opening.
    void savePlace() const;

    // The controls, for the windows and tools that drive this one.
    SearchTextBox *searchEdit() const { return m_searchEdit; }
    QComboBox *fieldCombo() const { return m_fieldCombo; }
    QComboBox *modeCombo() const { return m_modeCombo; }
    QPushButton *locateButton() const { return m_locateButton; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *advancedButton() const { return m_advancedButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    QProgressBar *progressBar() const { return m_progressBar; }
    TreeView *classTreeView() const { return m_classTreeView; }
    // The nodes the class tree view shows.
    ClassTreeModel *classTree() const { return m_classTree; }
    GridView *classGrid() const { return m_classGrid; }
    RichTextBox *notesPane() const { return m_notesPane; }
    // The splitters: the tree beside the grid and the notes pane, and the
    // grid above the notes pane; their handles and the bars that follow a drag.
    PaneSplitter *paneSplitter() const { return m_paneSplitter; }
    PaneSplitter *notesSplitterPanes() const { return m_notesPanes; }
    SplitterHandle *treeSplitter() const;
    QWidget *treeSplitterBar() const;
    SplitterHandle *notesSplitter() const;
    QWidget *notesSplitterBar() const;

signals:
    // A search found classes: the results window is to show them.
    void resultsReady(const ClassRows &hits);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool copiesForItself(const QObject *control) const;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void connectControls();
    // Names and keys for users of the keyboard and of screen readers.
    void setUpKeysAndNames();
    void installClassTools();
    // clickTold: the click of the same double-click has shown a message, so
    // that this one action shows no second one.
    void loadSubclasses(bool clickTold = false);
    // Shows a family in the grid; table is the auxiliary table it belongs to ("" for the main table).
    void fillFamily(const ClassRows &family, const QString &emptyMessage, const QString &table);
    QString gridRowKey(int row, bool trimmed) const;
    int currentGridRow() const;
    // The export's save dialog, opened at start.
    QString chooseExportFile(const QString &start);
    // The search bar's rows and the panes below it, laid out for the zoom.
    void buildLayout();
    void fitSearchBarToZoom();
    // F8: the tree splitter, then the notes splitter, then back.
    void focusNextSplitter();
    // The desk: the keys, the buttons, and the steps of the history.
    void setUpDesk();
    void recordStep(const DeskClass &shown);
    void showStep(int at);
    void updateHistoryButtons();

    // The controls.
    QFrame *m_searchBar = nullptr;
    SearchTextBox *m_searchEdit = nullptr;
    QComboBox *m_fieldCombo = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QLabel *m_fieldLabel = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_modeLabel = nullptr;
    QPushButton *m_locateButton = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_advancedButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    TreeView *m_classTreeView = nullptr;
    ClassTreeModel *m_classTree = nullptr; // the nodes the class tree view shows
    GridView *m_classGrid = nullptr;
    RichTextBox *m_notesPane = nullptr;
    PaneSplitter *m_paneSplitter = nullptr; // the tree | the grid over the notes pane
    PaneSplitter *m_notesPanes = nullptr;   // the grid | the notes pane
    QWidget *m_treePane = nullptr;
    QBoxLayout *m_searchFields = nullptr;
    QBoxLayout *m_searchFieldRow = nullptr;
    QGridLayout *m_searchButtons = nullptr;
    QSpacerItem *m_listGap = nullptr;       // between the two lists
    QSpacerItem *m_listRowHeight = nullptr; // the row of the lists, their labels included
    QBoxLayout *m_searchBarLayout = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;

    const ClassStore &m_store;
    Desk &m_desk;
    QList<DeskClass> m_history;
    int m_historyAt = -1;
    bool m_walkingHistory = false;     // a step is being shown again: it is no new step
    QList<DeskClass> m_unrecordedSeen; // shown, not yet written to the desk
    SearchRunner *m_searchRunner = nullptr;
    ClassLocator *m_locator = nullptr;
    QPointer<AdvancedSearchDialog> m_adSearch;
    ClassCompleter *m_completer = nullptr;
    ClassTableModel *m_classModel = nullptr; // the class grid's family
    // The family shown last came with a message (a failure, or no class).
    bool m_familyTold = false;
    // The number located last, with the class it opened and its analysis;
    // forgotten when another family is shown or another class located.
    struct LocatedNumber
    {
        QString number;
        QString classCode;
        QStringList analysis;
    };
    LocatedNumber m_number;
    bool showsLocatedNumber() const;
    // What Ctrl+C and the menus copy of the grid: the number just located, as
    // written, while its class is the current row; else the current row.
    ShownClass copiedClass() const;
};

} // namespace velmora
