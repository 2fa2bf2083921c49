#include "search/resultswindow.h"

#include "clc/classtablemodel.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/skin.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"
#include "search/classtools.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace velmora {

namespace {

constexpr int kColumnWidths[] = {1000, 4000, 450};
const QString kStateName = QStringLiteral("results");

// The design, in twips: the panel filling the window, the grid in its frame
// on the left, the buttons and the count down the right.
constexpr double kClientWidth = 7620;
constexpr double kClientHeight = 6150;
constexpr double kPanelRightMargin = 45; // the window's width less the panel's
constexpr double kPanelBottomMargin = 15;
constexpr double kFrameLeft = 120;
constexpr double kFrameBottomMargin = 240; // the panel's height less the frame's bottom
constexpr double kGridLeft = 120;          // in the frame
constexpr double kGridTop = 240;
constexpr double kGridRightMargin = 120;
constexpr double kGridBottomMargin = 120;
constexpr double kFrameToButtons = 105;
constexpr double kButtonsRightMargin = 240;
constexpr double kButtonTop = 120;
constexpr double kButtonWidth = 1095;
constexpr double kButtonHeight = 375;
constexpr double kCountTop = 720;
constexpr double kCountCaptionHeight = 240; // up to the count below it
constexpr double kCountHeight = 255;

template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

ResultsWindow::ResultsWindow(ClassIndexKeeper &index, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmKELsearch"));
    setWindowTitle(QStringLiteral("分类号查询结果"));
    windowframe::setResizable(this);

    m_panel = named(new QWidget(this), "Picture1");
    m_gridFrame = named(new QFrame(m_panel), "Frame1");
    m_gridFrame->setFrameShape(QFrame::StyledPanel);
    m_resultsGrid = named(new GridView(m_gridFrame), "MSHFlexGrid1");
    m_hits = new ClassTableModel(ClassTableModel::Layout::Hits, this);
    m_resultsGrid->setModel(m_hits);
    // Long codes widen their column at the cost of the name column.
    m_resultsGrid->setColumnFit(ClassTableModel::Code, GridView::ColumnFit::FitText);
    m_resultsGrid->setColumnFit(ClassTableModel::Name, GridView::ColumnFit::FillRest);
    m_quitButton = named(new QPushButton(QStringLiteral("退出(&Q)"), m_panel), "Command1(0)");
    m_returnButton = named(new QPushButton(QStringLiteral("返回(&R)"), m_panel), "Command1(1)");
    m_countCaption = named(new QLabel(QStringLiteral("共有记录数："), m_panel), "Label1");
    m_countLabel = named(new QLabel(m_panel), "Label2");
    {
        QPalette p = m_countLabel->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        m_countLabel->setPalette(p);
    }
    buildLayout();
    for (QPushButton *b : {m_quitButton, m_returnButton})
        b->setAutoDefault(false);

    connect(m_resultsGrid, &GridView::cellClicked, this, &ResultsWindow::rememberCurrentRow);
    connect(m_resultsGrid, &GridView::cellDoubleClicked, this, &ResultsWindow::openCurrentRow);
    connect(m_quitButton, &QPushButton::clicked, this, [this] { handleButton(0); });
    connect(m_returnButton, &QPushButton::clicked, this, [this] { handleButton(1); });

    // Conveniences: Esc closes, Enter on a row opens it as a double-click does,
    // Ctrl+C and the right-click copy the code, a row's tooltip shows where its class sits.
    closeOnEscape(this);
    m_resultsGrid->installEventFilter(this);
    classcopy::install(m_resultsGrid, [this] { return classcopy::currentRow(m_resultsGrid); });
    classtips::install(m_resultsGrid, index, classtips::locateGridRow, classtips::shownGridRow);
    connect(m_resultsGrid, &GridView::rightPressed, this, [this] { showCopyMenu(); });
    connect(m_resultsGrid, &GridView::menuKeyPressed, this, [this] { showCopyMenu(m_resultsGrid->menuPosition()); });

    m_resultsGrid->setAccessibleName(QStringLiteral("检索结果"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_resultsGrid, m_quitButton, m_returnButton, m_countCaption, m_countLabel})
        Zoom::instance().follow(w);
    Zoom::instance().addShortcuts(this);
}

void ResultsWindow::buildLayout()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, twips::toPx(kPanelRightMargin), twips::toPx(kPanelBottomMargin));
    root->addWidget(m_panel);
    // The grid takes the room a larger window gives; the buttons and the count
    // keep to the right edge, the quit button to the bottom.
    m_panelLayout = new QHBoxLayout(m_panel);
    m_panelLayout->addWidget(m_gridFrame, 1);
    m_buttonColumn = new QVBoxLayout;
    m_buttonColumn->setSpacing(0);
    m_buttonColumn->addWidget(m_returnButton);
    m_buttonGap = new QSpacerItem(0, 0);
    m_buttonColumn->addSpacerItem(m_buttonGap);
    m_buttonColumn->addWidget(m_countCaption);
    m_buttonColumn->addWidget(m_countLabel);
    m_buttonColumn->addStretch(1);
    m_buttonColumn->addWidget(m_quitButton);
    m_panelLayout->addLayout(m_buttonColumn);
    m_gridLayout = new QVBoxLayout(m_gridFrame);
    m_gridLayout->addWidget(m_resultsGrid);
    fitToZoom();
    connect(&Zoom::instance(), &Zoom::changed, this, &ResultsWindow::fitToZoom);
    // It opens at its design size, and may be made larger or smaller.
    resize(twips::toPx(kClientWidth), twips::toPx(kClientHeight));
}

void ResultsWindow::fitToZoom()
{
    const double scale = Zoom::instance().percent() / 100.0;
    const auto scaled = [scale](double twips) { return twips::toPx(twips * scale); };
    const int frame = m_gridFrame->frameWidth();
    m_panelLayout->setContentsMargins(scaled(kFrameLeft), 0, scaled(kButtonsRightMargin), scaled(kFrameBottomMargin));
    m_panelLayout->setSpacing(scaled(kFrameToButtons));
    m_gridLayout->setContentsMargins(scaled(kGridLeft) - frame, scaled(kGridTop) - frame,
                                     scaled(kGridRightMargin) - frame, scaled(kGridBottomMargin) - frame);
    m_buttonColumn->setContentsMargins(0, scaled(kButtonTop), 0, 0);
    for (QPushButton *b : {m_quitButton, m_returnButton})
        b->setFixedSize(scaled(kButtonWidth), scaled(kButtonHeight));
    m_buttonGap->changeSize(0, scaled(kCountTop - kButtonTop - kButtonHeight), QSizePolicy::Minimum,
                            QSizePolicy::Fixed);
    m_countCaption->setFixedSize(scaled(kButtonWidth), scaled(kCountCaptionHeight));
    m_countLabel->setFixedSize(scaled(kButtonWidth), scaled(kCountHeight));
    m_buttonColumn->invalidate();
}

void ResultsWindow::showCopyMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("frmKELsearchMenu"));
    const QAction *copy = menu.addAction(classcopy::menuText());
    if (menu.exec(at.isNull() ? QCursor::pos() : at) == copy)
        classcopy::copy(classcopy::currentRow(m_resultsGrid), false);
}

bool ResultsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resultsGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_resultsGrid->currentIndex().isValid()) {
            openCurrentRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ResultsWindow::~ResultsWindow()
{
    // Open to the end, when the program quits: its size and place are kept now.
    if (isVisible())
        windowstate::save(this, kStateName);
}

void ResultsWindow::setUp()
{
    applySkin(this, 2);
    busypointer::clear();
}

void ResultsWindow::bind(const ClassRows &hits)
{
    {
        const GridView::Update gridUpdate(m_resultsGrid);
        m_hits->setClasses(hits);
        for (int c = 0; c < 3; ++c)
            m_resultsGrid->setColumnTwips(c, kColumnWidths[c]);
        // The first hit is current.
        m_resultsGrid->setCurrentIndex(m_hits->index(0, ClassTableModel::Code));
    }
    m_countLabel->setText(QString::number(hits.size()));
    m_countLabel->repaint();
}

// The code of the current hit; "" while none is current.
QString ResultsWindow::currentHitCode() const
{
    return m_hits->classAt(m_resultsGrid->currentIndex()).code;
}

void ResultsWindow::rememberCurrentRow()
{
    m_currentCode = currentHitCode();
}

void ResultsWindow::openCurrentRow()
{
    chooseCurrentRow();
}

void ResultsWindow::handleButton(int index)
{
    if (index == 0)
        close();
    else if (index == 1)
        chooseCurrentRow();
}

void ResultsWindow::chooseCurrentRow()
{
    m_currentCode = currentHitCode();
    const QPointer<ResultsWindow> self(this);
    // The locate runs to its end, messages and all, before this window goes.
    emit locateRequested(m_currentCode, m_hits->tableAt(m_resultsGrid->currentIndex().row()));
    if (self)
        close();
}

bool ResultsWindow::event(QEvent *event)
{
    windowframe::focusOnActivate(event, m_resultsGrid);
    return QWidget::event(event);
}

void ResultsWindow::showEvent(QShowEvent *event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Where the last one was closed, or else in the middle of the screen.
        if (!windowstate::restore(this, kStateName))
            windowframe::centreFrame(this, screen() ? screen() : QGuiApplication::primaryScreen());
    }
    QWidget::showEvent(event);
}

void ResultsWindow::hideEvent(QHideEvent *event)
{
    // Closed, or hidden as the program quits: its size and place stay for the next one.
    if (!event->spontaneous())
        windowstate::save(this, kStateName);
    QWidget::hideEvent(event);
}

void ResultsWindow::closeEvent(QCloseEvent *event)
{
    // The hits go with the window.
    m_hits->clear();
    QWidget::closeEvent(event);
}

} // namespace velmora
