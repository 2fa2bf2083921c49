// The browser window: its controls, its set-up and the first filling of the class tree.
#include "browser/browserwindow.h"

#include "base/log.h"
#include "clc/classstore.h"
#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"
#include "clc/queries.h"
#include "controls/accessiblecombo.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/skin.h"
#include "controls/splitterhandle.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "search/advancedsearchdialog.h"
#include "search/classlocator.h"
#include "search/searchrunner.h"
#include "search/searchtextbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace velmora {

namespace {

const QString kCaption = QStringLiteral("《中国图书馆分类法》（第四版）");
const QColor kHeadRowColor(252, 149, 114); // the class grid's family head
constexpr int kTermsEntry = 2;             // "主题词" in the field list
const QString kNoTermsTip = QStringLiteral("此数据文件没有主题词，按主题词检索不到任何分类。");

using twips::place;

QLabel *label(QWidget *parent, const char *name, const QString &text, double left, double top)
{
    auto *l = place(new QLabel(text, parent), name, left, top, 975, 255);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, double left, double top)
{
    return place(new QPushButton(text, parent), name, left, top, 1095, 315);
}

// A list's entries: each text with what it stands for as its data.
template <typename T>
void addEntries(QComboBox *combo, const QStringList &texts, const QList<T> &values)
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        combo->addItem(texts[i], QVariant::fromValue(values.value(i)));
}

} // namespace

BrowserWindow::BrowserWindow(const ClassStore &store, QWidget *parent) : QWidget(parent, Qt::Window), m_store(store)
{
    // Before the first list box is made: a screen reader may ask for it at once.
    AccessibleComboBox::install();
    setObjectName(QStringLiteral("frmKELHelp"));
    setWindowTitle(kCaption);
    twips::setWidth(this, kDesignWidth);
    twips::setHeight(this, kDesignHeight);
    // It opens at its design size and may grow from there.
    windowframe::setResizable(this);
    buildControls();
    connectControls();
    setUpKeysAndNames();
    for (QWidget *w : std::initializer_list<QWidget *>{m_classTreeView, m_classGrid, m_notesPane, m_treeSplitter,
                                                       m_treeSplitterBar, m_notesSplitter, m_notesSplitterBar})
        m_designPanes.append({w, QRectF(twips::left(w), twips::top(w), twips::width(w), twips::height(w))});
    rememberTreeSplit();
    rememberNotesSplit();
    m_designTreeSplit = m_treeSplit;
    m_designNotesSplit = m_notesSplit;
    m_laidOutWidth = twips::width(this);
    m_laidOutHeight = twips::height(this);
}

BrowserWindow::~BrowserWindow()
{
    // Open to the end, when the program quits: its size and place are kept now.
    if (isVisible())
        savePlace();
    busypointer::clear();
}

void BrowserWindow::buildControls()
{
    m_searchBar = place(new QFrame(this), "Frame3", 0, 0, 10335, 975);
    m_searchBar->setFrameShape(QFrame::StyledPanel);

    m_searchLabel = label(m_searchBar, "Label3(1)", QStringLiteral("检索内容："), 240, 240);
    m_searchEdit = place(new SearchTextBox(m_searchBar), "Text2", 1200, 240, 6615, 270);
    m_fieldLabel = label(m_searchBar, "Label3(0)", QStringLiteral("检索途径："), 240, 660);
    m_fieldCombo = place(new QComboBox(m_searchBar), "Combo1", 1200, 600, 2655, 300);
    addEntries(m_fieldCombo, quickSearchFields(), quickSearchFieldValues());
    m_fieldCombo->setCurrentIndex(-1);
    m_modeLabel = label(m_searchBar, "Label1", QStringLiteral("匹配方式："), 4080, 660);
    m_modeCombo = place(new QComboBox(m_searchBar), "Combo2", 5040, 600, 2775, 300);
    m_locateButton = button(m_searchBar, "Command1", QStringLiteral("定位目录树"), 7920, 180);
    m_locateButton->setToolTip(QStringLiteral("只能通过分类号定位到目录树"));
    m_findButton = button(m_searchBar, "cmdFind", QStringLiteral("检索(&F)"), 7920, 540);
    m_advancedButton = button(m_searchBar, "Command2", QStringLiteral("高级检索"), 9120, 180);
    m_quitButton = button(m_searchBar, "cmdQuit", QStringLiteral("退出(&Q)"), 9120, 540);
    for (QPushButton *b : {m_locateButton, m_findButton, m_advancedButton, m_quitButton})
        b->setAutoDefault(false);

    m_progressBar = place(new QProgressBar(this), "barJinduTishi", 2640, 0, 4455, 255);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setVisible(false);

    m_classTreeView = place(new TreeView(this), "TreeView1", 0, 1080, 3855, 6430);
    m_classTree = new ClassTreeModel(m_store, m_classTreeView);
    m_classTreeView->setModel(m_classTree);
    m_classGrid = place(new GridView(this), "MSHFlexGrid2", 3915, 1080, 6375, 4575);
    m_classModel = new ClassTableModel(ClassTableModel::Layout::Family, this);
    m_classGrid->setModel(m_classModel);
    m_classGrid->setRowHighlight(ClassTableModel::HighlightRole, kHeadRowColor);
    // Long codes widen their column at the cost of the name column.
    m_classGrid->setColumnFit(ClassTableModel::Code, GridView::ColumnFit::FitText);
    m_classGrid->setColumnFit(ClassTableModel::Name, GridView::ColumnFit::FillRest);
    m_notesPane = place(new RichTextBox(this), "Text1", 3920, 5720, 6375, 1815);

    m_treeSplitter = place(new SplitterHandle(Qt::Vertical, this), "imgSplitter", 3840, 1080, 135, 6585);
    m_treeSplitterBar = place(new QWidget(this), "picSplitter", 3840, 1080, 72, 6465);
    m_treeSplitterBar->setAutoFillBackground(true);
    {
        QPalette p = m_treeSplitterBar->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        m_treeSplitterBar->setPalette(p);
    }
    m_treeSplitterBar->setVisible(false);
    m_notesSplitter = place(new SplitterHandle(Qt::Horizontal, this), "Image1", 3960, 5640, 6375, 135);
    m_notesSplitterBar = place(new QWidget(this), "Picture1", 3840, 5640, 6495, 72);
    m_notesSplitterBar->setAutoFillBackground(true);
    {
        QPalette p = m_notesSplitterBar->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Inactive, QPalette::Highlight));
        m_notesSplitterBar->setPalette(p);
    }
    m_notesSplitterBar->setVisible(false);

    // The handles and drag bars lie above the panes; the progress bar above the search bar.
    m_treeSplitter->raise();
    m_notesSplitter->raise();
    m_treeSplitterBar->raise();
    m_notesSplitterBar->raise();
    m_progressBar->raise();

    setTabOrder(m_searchEdit, m_fieldCombo);
    setTabOrder(m_fieldCombo, m_modeCombo);
    setTabOrder(m_modeCombo, m_locateButton);
    setTabOrder(m_locateButton, m_findButton);
    setTabOrder(m_findButton, m_advancedButton);
    setTabOrder(m_advancedButton, m_quitButton);
    setTabOrder(m_quitButton, m_classTreeView);
    setTabOrder(m_classTreeView, m_classGrid);
    setTabOrder(m_classGrid, m_notesPane);

    m_searchRunner = new SearchRunner(m_store, m_searchEdit, this);
    connect(m_searchRunner, &SearchRunner::resultsReady, this, &BrowserWindow::resultsReady);
    ClassLocator::Hooks hooks;
    hooks.resetGrid = [this] {
        const GridView::Update gridUpdate(m_classGrid);
        m_classModel->clear();
        applyGridLayout();
    };
    hooks.clickAction = [this] { showSelectedClass(); };
    m_locator = new ClassLocator(m_store, m_classTreeView, m_classTree, m_progressBar, std::move(hooks));
}

void BrowserWindow::connectControls()
{
    // The main root and the tables show an open book while they are open.
    connect(m_classTreeView, &QTreeView::expanded, m_classTree,
            [this](const QModelIndex &index) { m_classTree->setExpanded(index, true); });
    connect(m_classTreeView, &QTreeView::collapsed, m_classTree,
            [this](const QModelIndex &index) { m_classTree->setExpanded(index, false); });
    connect(m_classTreeView, &TreeView::clickReleased, this, &BrowserWindow::showSelectedClass);
    connect(m_classTreeView, &TreeView::rowDoubleClicked, this, &BrowserWindow::expandSelectedClass);
    connect(m_classTreeView, &TreeView::keyReleased, this, &BrowserWindow::handleTreeKey);
    connect(m_classGrid, &GridView::cellClicked, this, &BrowserWindow::refreshNotesPane);
    connect(m_classGrid, &GridView::cellDoubleClicked, this, &BrowserWindow::showRowFamily);
    connect(m_classGrid, &GridView::rightPressed, this, [this] { showGridMenu(); });
    connect(m_classGrid, &GridView::menuKeyPressed, this, [this] { showGridMenu(m_classGrid->menuPosition()); });
    connect(m_findButton, &QPushButton::clicked, this, &BrowserWindow::startSearch);
    connect(m_searchEdit, &SearchTextBox::enterPressed, this, &BrowserWindow::startSearch);
    connect(m_locateButton, &QPushButton::clicked, this, &BrowserWindow::locateTypedCode);
    connect(m_advancedButton, &QPushButton::clicked, this, &BrowserWindow::openAdvancedSearch);
    connect(m_quitButton, &QPushButton::clicked, this, &BrowserWindow::quit);
    connect(m_treeSplitter, &SplitterHandle::pressed, this,
            [this](int, int, double x, double y) { startTreeSplitterDrag(x, y); });
    connect(m_treeSplitter, &SplitterHandle::dragged, this,
            [this](int, int, double x, double y) { dragTreeSplitter(x, y); });
    connect(m_treeSplitter, &SplitterHandle::released, this,
            [this](int, int, double x, double y) { endTreeSplitterDrag(x, y); });
    connect(m_notesSplitter, &SplitterHandle::pressed, this,
            [this](int, int, double x, double y) { startNotesSplitterDrag(x, y); });
    connect(m_notesSplitter, &SplitterHandle::dragged, this,
            [this](int, int, double x, double y) { dragNotesSplitter(x, y); });
    connect(m_notesSplitter, &SplitterHandle::released, this,
            [this](int, int, double x, double y) { endNotesSplitterDrag(x, y); });
    installClassTools();
}

void BrowserWindow::prepareAhead()
{
    applySkin(this, 1);
    applyGridLayout();
    ensurePolished();
    create();
    // Every control learns its place and size now rather than when the window
    // first shows: the move and resize events a first show would send.
    QList<QWidget *> controls = findChildren<QWidget *>();
    controls.prepend(this);
    for (QWidget *w : std::as_const(controls)) {
        if (w->testAttribute(Qt::WA_PendingMoveEvent)) {
            QMoveEvent moved(w->pos(), w->pos());
            QCoreApplication::sendEvent(w, &moved);
            w->setAttribute(Qt::WA_PendingMoveEvent, false);
        }
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resized(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resized);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}

bool BrowserWindow::setUp()
{
    // The set-up's queries follow one another without a pause for the user.
    const ClassStore::Batch oneLook(m_store);
    applySkin(this, 1);

    const StepTimer timing("set up the browser");
    const MainClasses result = loadMainClasses();
    timing.mark("main classes");
    if (result == MainClasses::Failed)
        return false;
    if (result == MainClasses::None) {
        // The window opens with an empty grid without column heads, also when
        // it was built ahead with its layout in place.
        m_classModel->setColumnsShown(false);
        MessageBox::information(QStringLiteral("没有查找到一级分类号，请重新操作！"), captions::kOperation);
        return true;
    }

    loadAuxiliaryTables();
    timing.mark("auxiliary tables");
    applyGridLayout();
    m_fieldCombo->setCurrentIndex(0);
    // A file without subject terms says so where the user picks them.
    m_fieldCombo->setItemData(kTermsEntry, m_searchRunner->hasSubjectTerms() ? QVariant() : QVariant(kNoTermsTip),
                              Qt::ToolTipRole);
    m_modeCombo->clear();
    addEntries(m_modeCombo, quickMatchModes(), quickMatchModeValues());
    m_modeCombo->setCurrentIndex(0);
    return true;
}

void BrowserWindow::applyGridLayout()
{
    const GridView::Update gridUpdate(m_classGrid);
    m_classModel->setColumnsShown(true);
    // The number column stays hidden.
    const int widths[] = {1000, 3800, 500, 0};
    for (int c = 0; c < 4; ++c)
        m_classGrid->setColumnTwips(c, widths[c]);
}

BrowserWindow::MainClasses BrowserWindow::loadMainClasses()
{
    const BusyGuard busy;
    try {
        const TreeView::Update treeUpdate(m_classTreeView);
        if (!m_classTree->loadMainClasses())
            return MainClasses::None;
        m_classTreeView->selectIndex(m_classTree->mainRoot());
        return MainClasses::Loaded;
    } catch (const Error &e) {
        busypointer::clear();
        MessageBox::information(QStringLiteral("出现意外错误！详细信息如下：\r\n") + e.description()
                                    + QStringLiteral("\r\n请重新操作！"),
                                captions::kOperation);
        close();
        return MainClasses::Failed;
    }
}

void BrowserWindow::loadAuxiliaryTables()
{
    const BusyGuard busy;
    try {
        const TreeView::Update treeUpdate(m_classTreeView);
        m_classTree->loadAuxiliaryTables();
    } catch (const Error &e) {
        busypointer::clear();
        MessageBox::exclamation(QStringLiteral("加载复分表时出错了,详细信息:") + e.description(), captions::kSystem);
    }
}

void BrowserWindow::quit()
{
    close();
}

bool BrowserWindow::event(QEvent *event)
{
    windowframe::focusOnActivate(event, m_classTreeView);
    return QWidget::event(event);
}

} // namespace velmora
