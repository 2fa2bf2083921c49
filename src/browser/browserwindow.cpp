// The browser window: its controls, its set-up and the first filling of the class tree.
#include "browser/browserwindow.h"

#include "base/log.h"
#include "clc/classstore.h"
#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"
#include "clc/queries.h"
#include "controls/accessiblecombo.h"
#include "controls/busypointer.h"
#include "controls/comboentries.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/panesplitter.h"
#include "controls/richtextbox.h"
#include "controls/skin.h"
#include "controls/treeview.h"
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
#include <QLayout>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace velmora {

namespace {

const QString kCaption = QStringLiteral("《中国图书馆分类法》（第四版）");
const QColor kHeadRowColor(252, 149, 114); // the class grid's family head
constexpr int kTermsEntry = 2;             // "主题词" in the field list
const QString kNoTermsTip = QStringLiteral("此数据文件没有主题词，按主题词检索不到任何分类。");

// A control with its name from the design.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

BrowserWindow::BrowserWindow(const ClassStore &store, Desk &desk, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_desk(desk)
{
    // Before the first list box is made: a screen reader may ask for it at once.
    AccessibleComboBox::install();
    setObjectName(QStringLiteral("frmKELHelp"));
    setWindowTitle(kCaption);
    windowframe::setResizable(this);
    buildControls();
    buildLayout();
    connectControls();
    setUpKeysAndNames();
    setUpDesk();
}

BrowserWindow::~BrowserWindow()
{
    // Open to the end, when the program quits: its size and place are kept now.
    if (isVisible())
        savePlace();
    // The classes seen last, not yet written.
    for (const DeskClass &c : std::as_const(m_unrecordedSeen))
        m_desk.addSeen(c);
    busypointer::clear();
}

void BrowserWindow::buildControls()
{
    m_searchBar = named(new QFrame(this), "Frame3");
    m_searchBar->setFrameShape(QFrame::StyledPanel);

    m_searchLabel = named(new QLabel(QStringLiteral("检索内容："), m_searchBar), "Label3(1)");
    m_searchEdit = named(new SearchTextBox(m_searchBar), "Text2");
    m_fieldLabel = named(new QLabel(QStringLiteral("检索途径："), m_searchBar), "Label3(0)");
    m_fieldCombo = named(new QComboBox(m_searchBar), "Combo1");
    addEntries(m_fieldCombo, quickSearchFields(), quickSearchFieldValues());
    m_fieldCombo->setCurrentIndex(-1);
    m_modeLabel = named(new QLabel(QStringLiteral("匹配方式："), m_searchBar), "Label1");
    m_modeCombo = named(new QComboBox(m_searchBar), "Combo2");
    m_locateButton = named(new QPushButton(QStringLiteral("定位目录树"), m_searchBar), "Command1");
    m_locateButton->setToolTip(QStringLiteral("只能通过分类号定位到目录树"));
    // The button's tip is its own; the box tells its two keys.
    m_searchEdit->setToolTip(QStringLiteral("Enter：检索\nCtrl+Enter：定位目录树"));
    m_findButton = named(new QPushButton(QStringLiteral("检索(&F)"), m_searchBar), "cmdFind");
    m_advancedButton = named(new QPushButton(QStringLiteral("高级检索"), m_searchBar), "Command2");
    m_quitButton = named(new QPushButton(QStringLiteral("退出(&Q)"), m_searchBar), "cmdQuit");
    for (QPushButton *b : {m_locateButton, m_findButton, m_advancedButton, m_quitButton})
        b->setAutoDefault(false);
    // Back and forward, small, in the room above the search text; the keys
    // (Alt+Left, Alt+Right) and the mouse's buttons are the ways from the keyboard.
    m_backButton = named(new QToolButton(m_searchBar), "cmdBack");
    m_backButton->setArrowType(Qt::LeftArrow);
    m_backButton->setAccessibleName(QStringLiteral("后退"));
    m_forwardButton = named(new QToolButton(m_searchBar), "cmdForward");
    m_forwardButton->setArrowType(Qt::RightArrow);
    m_forwardButton->setAccessibleName(QStringLiteral("前进"));
    for (QToolButton *b : {m_backButton, m_forwardButton}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }

    // It shows above the search bar while a class is located.
    m_progressBar = named(new QProgressBar(this), "barJinduTishi");
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setVisible(false);

    m_paneSplitter = new PaneSplitter(Qt::Horizontal, this);
    m_notesPanes = new PaneSplitter(Qt::Vertical, this);
    m_treePane = new QWidget;
    m_classTreeView = named(new TreeView(m_treePane), "TreeView1");
    m_classTree = new ClassTreeModel(m_store, m_classTreeView);
    m_classTreeView->setModel(m_classTree);
    m_classGrid = named(new GridView, "MSHFlexGrid2");
    m_classModel = new ClassTableModel(ClassTableModel::Layout::Family, this);
    m_classGrid->setModel(m_classModel);
    m_classGrid->setRowHighlight(ClassTableModel::HighlightRole, kHeadRowColor);
    // Long codes widen their column at the cost of the name column.
    m_classGrid->setColumnFit(ClassTableModel::Code, GridView::ColumnFit::FitText);
    m_classGrid->setColumnFit(ClassTableModel::Name, GridView::ColumnFit::FillRest);
    m_notesPane = named(new RichTextBox, "Text1");
    m_notesPanes->addWidget(m_classGrid);
    m_notesPanes->addWidget(m_notesPane);
    m_notesPanes->nameHandle(QStringLiteral("Image1"), QStringLiteral("Picture1"), QStringLiteral("类目内容高度"));
    {
        QWidget *bar = m_notesPanes->dragBar();
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Inactive, QPalette::Highlight));
        bar->setPalette(p);
    }
    m_paneSplitter->addWidget(m_treePane);
    m_paneSplitter->addWidget(m_notesPanes);
    m_paneSplitter->nameHandle(QStringLiteral("imgSplitter"), QStringLiteral("picSplitter"),
                               QStringLiteral("分类树宽度"));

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
    connect(m_searchEdit, &SearchTextBox::locatePressed, this, &BrowserWindow::locateTypedCode);
    connect(m_locateButton, &QPushButton::clicked, this, &BrowserWindow::locateTypedCode);
    connect(m_advancedButton, &QPushButton::clicked, this, &BrowserWindow::openAdvancedSearch);
    connect(m_quitButton, &QPushButton::clicked, this, &BrowserWindow::quit);
    installClassTools();
}

void BrowserWindow::prepareAhead()
{
    applySkin(this, 1);
    applyGridLayout();
    ensurePolished();
    create();
    // The controls take their places now, and learn of them, rather than when
    // the window first shows: the move and resize events a first show would send.
    layout()->activate();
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
