// The browser window: its controls, its set-up and the first filling of the class tree.
#include "browser/browserwindow.h"

#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"
#include "clc/queries.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/skin.h"
#include "controls/splitterhandle.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "clc/classstore.h"
#include "base/log.h"
#include "search/classlocator.h"
#include "search/advancedsearchdialog.h"
#include "search/searchrunner.h"
#include "search/searchtextbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("《中国图书馆分类法》（第四版）");
const QColor kHeadRowColor(252, 149, 114); // the class grid's family head

using Twips::place;

QLabel *label(QWidget *parent, const char *name, const QString &text, double left, double top)
{
    auto *l = place(new QLabel(text, parent), name, left, top, 975, 255);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, double left, double top)
{
    return place(new QPushButton(text, parent), name, left, top, 1095, 315);
}

} // namespace

BrowserWindow::BrowserWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmKELHelp"));
    setWindowTitle(kCaption);
    WindowFrame::setFixed(this);
    Twips::setClientSize(this, 10365, 7605);
    buildControls();
    connectControls();
}

BrowserWindow::~BrowserWindow() { BusyPointer::clear(); }

void BrowserWindow::buildControls()
{
    Frame3 = place(new QFrame(this), "Frame3", 0, 0, 10335, 975);
    Frame3->setFrameShape(QFrame::StyledPanel);

    Label3_1 = label(Frame3, "Label3(1)", QStringLiteral("检索内容："), 240, 240);
    Text2 = place(new SearchTextBox(Frame3), "Text2", 1200, 240, 6615, 270);
    Label3_0 = label(Frame3, "Label3(0)", QStringLiteral("检索途径："), 240, 660);
    Combo1 = place(new QComboBox(Frame3), "Combo1", 1200, 600, 2655, 300);
    Combo1->addItems(clc::quickSearchFields());
    Combo1->setCurrentIndex(-1);
    Label1 = label(Frame3, "Label1", QStringLiteral("匹配方式："), 4080, 660);
    Combo2 = place(new QComboBox(Frame3), "Combo2", 5040, 600, 2775, 300);
    Command1 = button(Frame3, "Command1", QStringLiteral("定位目录树"), 7920, 180);
    Command1->setToolTip(QStringLiteral("只能通过分类号定位到目录树"));
    cmdFind = button(Frame3, "cmdFind", QStringLiteral("检索(&F)"), 7920, 540);
    Command2 = button(Frame3, "Command2", QStringLiteral("高级检索"), 9120, 180);
    cmdQuit = button(Frame3, "cmdQuit", QStringLiteral("退出(&Q)"), 9120, 540);
    for (QPushButton *b : {Command1, cmdFind, Command2, cmdQuit})
        b->setAutoDefault(false);

    barJinduTishi = place(new QProgressBar(this), "barJinduTishi", 2640, 0, 4455, 255);
    barJinduTishi->setRange(0, 100);
    barJinduTishi->setValue(0);
    barJinduTishi->setVisible(false);

    TreeView1 = place(new TreeView(this), "TreeView1", 0, 1080, 3855, 6430);
    classTree = new clc::ClassTreeModel(TreeView1);
    TreeView1->setModel(classTree);
    MSHFlexGrid2 = place(new GridView(this), "MSHFlexGrid2", 3915, 1080, 6375, 4575);
    m_classModel = new clc::ClassTableModel(clc::ClassTableModel::Layout::Family, this);
    MSHFlexGrid2->setModel(m_classModel);
    MSHFlexGrid2->setRowHighlight(clc::ClassTableModel::HighlightRole, kHeadRowColor);
    // Long codes widen their column at the cost of the name column.
    MSHFlexGrid2->setColumnFit(clc::ClassTableModel::Code, GridView::ColumnFit::FitText);
    MSHFlexGrid2->setColumnFit(clc::ClassTableModel::Name, GridView::ColumnFit::FillRest);
    Text1 = place(new RichTextBox(this), "Text1", 3920, 5720, 6375, 1815);

    imgSplitter = place(new SplitterHandle(Qt::Vertical, this), "imgSplitter", 3840, 1080, 135, 6585);
    picSplitter = place(new QWidget(this), "picSplitter", 3840, 1080, 72, 6465);
    picSplitter->setAutoFillBackground(true);
    {
        QPalette p = picSplitter->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        picSplitter->setPalette(p);
    }
    picSplitter->setVisible(false);
    Image1 = place(new SplitterHandle(Qt::Horizontal, this), "Image1", 3960, 5640, 6375, 135);
    Picture1 = place(new QWidget(this), "Picture1", 3840, 5640, 6495, 72);
    Picture1->setAutoFillBackground(true);
    {
        QPalette p = Picture1->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Inactive, QPalette::Highlight));
        Picture1->setPalette(p);
    }
    Picture1->setVisible(false);

    // The handles and drag bars lie above the panes; the progress bar above the search bar.
    imgSplitter->raise();
    Image1->raise();
    picSplitter->raise();
    Picture1->raise();
    barJinduTishi->raise();

    setTabOrder(Text2, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, cmdFind);
    setTabOrder(cmdFind, Command2);
    setTabOrder(Command2, cmdQuit);
    setTabOrder(cmdQuit, TreeView1);
    setTabOrder(TreeView1, MSHFlexGrid2);
    setTabOrder(MSHFlexGrid2, Text1);

    m_searchRunner = new SearchRunner(Text2, this);
    connect(m_searchRunner, &SearchRunner::resultsReady, this, &BrowserWindow::resultsReady);
    ClassLocator::Hooks hooks;
    hooks.resetGrid = [this] {
        const GridView::Update gridUpdate(MSHFlexGrid2);
        m_classModel->clear();
        applyGridLayout();
    };
    hooks.clickAction = [this] { showSelectedClass(); };
    m_locator = new ClassLocator(TreeView1, classTree, barJinduTishi, std::move(hooks));
}

void BrowserWindow::connectControls()
{
    // The main root and the tables show an open book while they are open.
    connect(TreeView1, &QTreeView::expanded, classTree,
            [this](const QModelIndex &index) { classTree->setExpanded(index, true); });
    connect(TreeView1, &QTreeView::collapsed, classTree,
            [this](const QModelIndex &index) { classTree->setExpanded(index, false); });
    connect(TreeView1, &TreeView::clickReleased, this, &BrowserWindow::showSelectedClass);
    connect(TreeView1, &TreeView::rowDoubleClicked, this, &BrowserWindow::expandSelectedClass);
    connect(TreeView1, &TreeView::keyReleased, this, &BrowserWindow::handleTreeKey);
    connect(MSHFlexGrid2, &GridView::cellClicked, this, &BrowserWindow::refreshNotesPane);
    connect(MSHFlexGrid2, &GridView::cellDoubleClicked, this, &BrowserWindow::showRowFamily);
    connect(MSHFlexGrid2, &GridView::rightPressed, this, &BrowserWindow::showGridMenu);
    connect(cmdFind, &QPushButton::clicked, this, &BrowserWindow::startSearch);
    connect(Text2, &SearchTextBox::enterPressed, this, &BrowserWindow::startSearch);
    connect(Command1, &QPushButton::clicked, this, &BrowserWindow::locateTypedCode);
    connect(Command2, &QPushButton::clicked, this, &BrowserWindow::openAdvancedSearch);
    connect(cmdQuit, &QPushButton::clicked, this, &BrowserWindow::quit);
    connect(imgSplitter, &SplitterHandle::pressed, this,
            [this](int, int, double x, double y) { startTreeSplitterDrag(x, y); });
    connect(imgSplitter, &SplitterHandle::dragged, this,
            [this](int, int, double x, double y) { dragTreeSplitter(x, y); });
    connect(imgSplitter, &SplitterHandle::released, this,
            [this](int, int, double x, double y) { endTreeSplitterDrag(x, y); });
    connect(Image1, &SplitterHandle::pressed, this,
            [this](int, int, double x, double y) { startNotesSplitterDrag(x, y); });
    connect(Image1, &SplitterHandle::dragged, this,
            [this](int, int, double x, double y) { dragNotesSplitter(x, y); });
    connect(Image1, &SplitterHandle::released, this,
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
    const clc::ClassStore::Batch oneLook;
    applySkin(this, 1);

    const QString result = loadMainClasses(QStringLiteral("root"));
    if (result == QLatin1String("error"))
        return false;
    if (result.isEmpty()) {
        // The window opens with an empty grid without column heads, also when
        // it was built ahead with its layout in place.
        m_classModel->setColumnsShown(false);
        MessageBox::information(QStringLiteral("没有查找到一级分类号，请重新操作！"), Captions::kOperation);
        return true;
    }

    loadAuxiliaryTables();
    applyGridLayout();
    Combo1->setCurrentIndex(0);
    Combo2->clear();
    Combo2->addItems(clc::quickMatchModes());
    Combo2->setCurrentIndex(0);
    return true;
}

void BrowserWindow::applyGridLayout()
{
    const GridView::Update gridUpdate(MSHFlexGrid2);
    m_classModel->setColumnsShown(true);
    // The number column stays hidden.
    const int widths[] = {1000, 3800, 500, 0};
    for (int c = 0; c < 4; ++c)
        MSHFlexGrid2->setColumnTwips(c, widths[c]);
}

QString BrowserWindow::loadMainClasses(const QString &ifRoot)
{
    const BusyGuard busy;
    try {
        if (ifRoot != QLatin1String("root"))
            return clc::ClassStore().mainClasses().isEmpty() ? QString() : QStringLiteral("yes");
        const TreeView::Update treeUpdate(TreeView1);
        if (!classTree->loadMainClasses())
            return QString();
        TreeView1->selectIndex(classTree->mainRoot());
        return QStringLiteral("yes");
    } catch (const velmora::Error &e) {
        BusyPointer::clear();
        MessageBox::information(QStringLiteral("出现意外错误！详细信息如下：\r\n") + e.description()
                                    + QStringLiteral("\r\n请重新操作！"),
                                Captions::kOperation);
        close();
        return QStringLiteral("error");
    }
}

void BrowserWindow::loadAuxiliaryTables()
{
    const BusyGuard busy;
    try {
        const TreeView::Update treeUpdate(TreeView1);
        classTree->loadAuxiliaryTables();
    } catch (const velmora::Error &e) {
        BusyPointer::clear();
        MessageBox::exclamation(QStringLiteral("加载复分表时出错了,详细信息:") + e.description(), Captions::kSystem);
    }
}

void BrowserWindow::quit() { close(); }

bool BrowserWindow::event(QEvent *event)
{
    WindowFrame::focusOnActivate(event, TreeView1);
    return QWidget::event(event);
}
