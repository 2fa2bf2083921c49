#include "search/resultswindow.h"

#include "clc/classtablemodel.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/skin.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "search/classtools.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kColumnWidths[] = {1000, 4000, 450};

using Twips::place;

} // namespace

ResultsWindow::ResultsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmKELsearch"));
    setWindowTitle(QStringLiteral("分类号查询结果"));
    WindowFrame::setFixed(this);
    Twips::setClientSize(this, 7620, 6150);

    Picture1 = place(new QWidget(this), "Picture1", 0, 0, 7575, 6135);
    Frame1 = place(new QFrame(Picture1), "Frame1", 120, 0, 6015, 5895);
    Frame1->setFrameShape(QFrame::StyledPanel);
    MSHFlexGrid1 = place(new GridView(Frame1), "MSHFlexGrid1", 120, 240, 5775, 5535);
    m_hits = new clc::ClassTableModel(clc::ClassTableModel::Layout::Hits, this);
    MSHFlexGrid1->setModel(m_hits);
    // Long codes widen their column at the cost of the name column.
    MSHFlexGrid1->setColumnFit(clc::ClassTableModel::Code, GridView::ColumnFit::FitText);
    MSHFlexGrid1->setColumnFit(clc::ClassTableModel::Name, GridView::ColumnFit::FillRest);
    Command1_0 = place(new QPushButton(QStringLiteral("退出(&Q)"), Picture1), "Command1(0)", 6240, 5520, 1095, 375);
    Command1_1 = place(new QPushButton(QStringLiteral("返回(&R)"), Picture1), "Command1(1)", 6240, 120, 1095, 375);
    Label1 = place(new QLabel(QStringLiteral("共有记录数："), Picture1), "Label1", 6240, 720, 1095, 255);
    Label2 = place(new QLabel(Picture1), "Label2", 6240, 960, 1095, 255);
    {
        QPalette p = Label2->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        Label2->setPalette(p);
    }
    for (QPushButton *b : {Command1_0, Command1_1})
        b->setAutoDefault(false);

    connect(MSHFlexGrid1, &GridView::cellClicked, this, &ResultsWindow::rememberCurrentRow);
    connect(MSHFlexGrid1, &GridView::cellDoubleClicked, this, &ResultsWindow::openCurrentRow);
    connect(Command1_0, &QPushButton::clicked, this, [this] { handleButton(0); });
    connect(Command1_1, &QPushButton::clicked, this, [this] { handleButton(1); });

    // Conveniences: Esc closes, Enter on a row opens it as a double-click does,
    // Ctrl+C and the right-click copy the code, a row's tooltip shows where its class sits.
    closeOnEscape(this);
    MSHFlexGrid1->installEventFilter(this);
    ClassCopy::install(MSHFlexGrid1, [this] { return ClassCopy::currentRow(MSHFlexGrid1); });
    ClassTips::install(MSHFlexGrid1, ClassTips::locateGridRow);
    connect(MSHFlexGrid1, &GridView::rightPressed, this, &ResultsWindow::showCopyMenu);
}

void ResultsWindow::showCopyMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("frmKELsearchMenu"));
    const QAction *copy = menu.addAction(ClassCopy::menuText());
    if (menu.exec(QCursor::pos()) == copy)
        ClassCopy::copy(ClassCopy::currentRow(MSHFlexGrid1), false);
}

bool ResultsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MSHFlexGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && MSHFlexGrid1->currentIndex().isValid()) {
            openCurrentRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::setUp()
{
    applySkin(this, 2);
    BusyPointer::clear();
}

void ResultsWindow::bind(const clc::ClassRows &hits)
{
    {
        const GridView::Update gridUpdate(MSHFlexGrid1);
        m_hits->setClasses(hits);
        for (int c = 0; c < 3; ++c)
            MSHFlexGrid1->setColumnTwips(c, kColumnWidths[c]);
        // The first hit is current.
        MSHFlexGrid1->setCurrentIndex(m_hits->index(0, clc::ClassTableModel::Code));
    }
    Label2->setText(QString::number(hits.size()));
    Label2->repaint();
}

// The code of the current hit; "" while none is current.
QString ResultsWindow::currentHitCode() const { return m_hits->classAt(MSHFlexGrid1->currentIndex()).code; }

void ResultsWindow::rememberCurrentRow() { m_currentCode = currentHitCode(); }

void ResultsWindow::openCurrentRow() { chooseCurrentRow(); }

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
    emit locateRequested(m_currentCode);
    if (self)
        close();
}

bool ResultsWindow::event(QEvent *event)
{
    WindowFrame::focusOnActivate(event, MSHFlexGrid1);
    return QWidget::event(event);
}

void ResultsWindow::showEvent(QShowEvent *event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        WindowFrame::centreFrame(this, screen() ? screen() : QGuiApplication::primaryScreen());
    }
    QWidget::showEvent(event);
}

void ResultsWindow::closeEvent(QCloseEvent *event)
{
    // The hits go with the window.
    m_hits->clear();
    QWidget::closeEvent(event);
}
