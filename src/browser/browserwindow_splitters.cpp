// The two pane splitters: a vertical one between the tree and the right-hand
// panes, a horizontal one between the grid and the notes pane. While a button is
// held only a thin bar follows the pointer; the panes are laid out once, on release.
#include "browser/browserwindow.h"

#include "controls/gridview.h"
#include "controls/richtextbox.h"
#include "controls/splitterhandle.h"
#include "controls/treeview.h"
#include "controls/twips.h"

#include <cmath>

namespace {
// The frame the window was designed with: borders left, right and bottom, and
// the title bar on top.
constexpr double kFrameSide = 45;
constexpr double kFrameTop = 330;
// Nearest the window edges a splitter bar may be dragged.
constexpr double kDragMargin = 1000;
constexpr double kTreeMinWidth = 2500;
constexpr double kGridMinRoom = 1500;
constexpr double kPaneTop = 1080;
constexpr double kNotesBottom = 7535;
} // namespace

double BrowserWindow::outerWidth() const { return Twips::width(this) + 2 * kFrameSide; }
double BrowserWindow::outerHeight() const { return Twips::height(this) + kFrameTop + kFrameSide; }

// Every step stands on its own: a size the control refuses is skipped, and the
// steps after it still run.
void BrowserWindow::resizePanes(double x)
{
    const double W = outerWidth();
    if (x < kTreeMinWidth)
        x = kTreeMinWidth;
    if (x > W - kGridMinRoom)
        x = W - kGridMinRoom;

    Twips::setWidth(TreeView1, x);
    Twips::setLeft(imgSplitter, x);
    Twips::setLeft(MSHFlexGrid2, x + 40);
    Twips::setWidth(MSHFlexGrid2, W - (Twips::width(TreeView1) + 140));
    Twips::setWidth(Text1, Twips::width(MSHFlexGrid2));
    Twips::setLeft(Text1, Twips::left(MSHFlexGrid2));
    Twips::setLeft(Image1, Twips::left(MSHFlexGrid2));
    Twips::setWidth(Image1, Twips::width(MSHFlexGrid2));
    Twips::setLeft(Picture1, Twips::left(MSHFlexGrid2));
    Twips::setWidth(Picture1, Twips::width(MSHFlexGrid2));
}

void BrowserWindow::resizeGridAndPane(double y)
{
    Twips::setTop(Image1, y);
    Twips::setHeight(MSHFlexGrid2, y - kPaneTop);
    Twips::setTop(Text1, y + 40);
    Twips::setHeight(Text1, kNotesBottom - Twips::top(Text1));
}

void BrowserWindow::startTreeSplitterDrag(double, double)
{
    // The bar is half as wide as the handle (whole twips, remainder dropped).
    const double halfWidth = std::floor(std::nearbyint(Twips::width(imgSplitter)) / 2);
    Twips::setLeft(picSplitter, Twips::left(imgSplitter));
    Twips::setTop(picSplitter, Twips::top(imgSplitter));
    Twips::setWidth(picSplitter, halfWidth);
    Twips::setHeight(picSplitter, Twips::height(imgSplitter) - 20);
    picSplitter->setVisible(true);
    m_draggingTreeSplitter = true;
}

void BrowserWindow::dragTreeSplitter(double x, double)
{
    if (!m_draggingTreeSplitter)
        return;
    const double W = outerWidth();
    const double pos = Twips::left(imgSplitter) + x;
    if (pos < kDragMargin)
        Twips::setLeft(picSplitter, kDragMargin);
    else if (pos > W - kDragMargin)
        Twips::setLeft(picSplitter, W - kDragMargin);
    else
        Twips::setLeft(picSplitter, pos);
}

void BrowserWindow::endTreeSplitterDrag(double, double)
{
    resizePanes(Twips::left(picSplitter));
    picSplitter->setVisible(false);
    m_draggingTreeSplitter = false;
    MSHFlexGrid2->viewport()->update();
    Text1->Refresh();
}

void BrowserWindow::startNotesSplitterDrag(double, double)
{
    Twips::setLeft(Picture1, Twips::left(Image1));
    Twips::setTop(Picture1, Twips::top(Image1));
    Twips::setWidth(Picture1, Twips::width(Image1));
    Twips::setHeight(Picture1, Twips::height(Image1));
    Picture1->setVisible(true);
    m_draggingNotesSplitter = true;
}

void BrowserWindow::dragNotesSplitter(double, double y)
{
    if (!m_draggingNotesSplitter)
        return;
    const double H = outerHeight();
    const double pos = Twips::top(Image1) + y;
    if (pos < kDragMargin)
        Twips::setTop(Picture1, kDragMargin);
    else if (pos > H - kDragMargin)
        Twips::setTop(Picture1, H - kDragMargin);
    else
        Twips::setTop(Picture1, pos);
}

void BrowserWindow::endNotesSplitterDrag(double, double)
{
    resizeGridAndPane(Twips::top(Picture1));
    Picture1->setVisible(false);
    m_draggingNotesSplitter = false;
    MSHFlexGrid2->viewport()->update();
    Text1->Refresh();
}
