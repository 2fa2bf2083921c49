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

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace velmora {

namespace {

constexpr int kColumnWidths[] = {1000, 4000, 450};
// The client size the window is designed at; it never gets smaller.
constexpr double kDesignWidth = 7620;
constexpr double kDesignHeight = 6150;
const QString kStateName = QStringLiteral("results");

using twips::place;

} // namespace

ResultsWindow::ResultsWindow(ClassIndexKeeper &index, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmKELsearch"));
    setWindowTitle(QStringLiteral("分类号查询结果"));
    twips::setWidth(this, kDesignWidth);
    twips::setHeight(this, kDesignHeight);
    windowframe::setResizable(this);

    m_panel = place(new QWidget(this), "Picture1", 0, 0, 7575, 6135);
    m_gridFrame = place(new QFrame(m_panel), "Frame1", 120, 0, 6015, 5895);
    m_gridFrame->setFrameShape(QFrame::StyledPanel);
    m_resultsGrid = place(new GridView(m_gridFrame), "MSHFlexGrid1", 120, 240, 5775, 5535);
    m_hits = new ClassTableModel(ClassTableModel::Layout::Hits, this);
    m_resultsGrid->setModel(m_hits);
    // Long codes widen their column at the cost of the name column.
    m_resultsGrid->setColumnFit(ClassTableModel::Code, GridView::ColumnFit::FitText);
    m_resultsGrid->setColumnFit(ClassTableModel::Name, GridView::ColumnFit::FillRest);
    m_quitButton = place(new QPushButton(QStringLiteral("退出(&Q)"), m_panel), "Command1(0)", 6240, 5520, 1095, 375);
    m_returnButton = place(new QPushButton(QStringLiteral("返回(&R)"), m_panel), "Command1(1)", 6240, 120, 1095, 375);
    m_countCaption = place(new QLabel(QStringLiteral("共有记录数："), m_panel), "Label1", 6240, 720, 1095, 255);
    m_countLabel = place(new QLabel(m_panel), "Label2", 6240, 960, 1095, 255);
    {
        QPalette p = m_countLabel->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        m_countLabel->setPalette(p);
    }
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
    classtips::install(m_resultsGrid, index, classtips::locateGridRow);
    connect(m_resultsGrid, &GridView::rightPressed, this, [this] { showCopyMenu(); });
    connect(m_resultsGrid, &GridView::menuKeyPressed, this, [this] { showCopyMenu(m_resultsGrid->menuPosition()); });

    m_resultsGrid->setAccessibleName(QStringLiteral("检索结果"));
    Zoom::instance().follow(m_resultsGrid);
    Zoom::instance().addShortcuts(this);
}

void ResultsWindow::fitToWindow()
{
    const double dw = twips::width(this) - kDesignWidth;
    const double dh = twips::height(this) - kDesignHeight;
    twips::setGeometry(m_panel, 0, 0, 7575 + dw, 6135 + dh);
    twips::setGeometry(m_gridFrame, 120, 0, 6015 + dw, 5895 + dh);
    twips::setGeometry(m_resultsGrid, 120, 240, 5775 + dw, 5535 + dh);
    twips::setGeometry(m_quitButton, 6240 + dw, 5520 + dh, 1095, 375);
    twips::setGeometry(m_returnButton, 6240 + dw, 120, 1095, 375);
    twips::setGeometry(m_countCaption, 6240 + dw, 720, 1095, 255);
    twips::setGeometry(m_countLabel, 6240 + dw, 960, 1095, 255);
}

void ResultsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToWindow();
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

void ResultsWindow::closeEvent(QCloseEvent *event)
{
    // The hits go with the window; its size and place stay for the next one.
    m_hits->clear();
    if (isVisible())
        windowstate::save(this, kStateName);
    QWidget::closeEvent(event);
}

} // namespace velmora
