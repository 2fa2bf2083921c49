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

// Where a drag bar may go along an extent: no nearer to either end than the margin
// (the near end wins when the extent is too small for both).
double withinDragMargins(double pos, double extent)
{
    if (pos < kDragMargin)
        return kDragMargin;
    if (pos > extent - kDragMargin)
        return extent - kDragMargin;
    return pos;
}
constexpr double kTreeMinWidth = 2500;
constexpr double kGridMinRoom = 1500;
constexpr double kPaneTop = 1080;
constexpr double kNotesBottom = 7535;
} // namespace

double BrowserWindow::outerWidth() const
{
    return Twips::width(this) + 2 * kFrameSide;
}
double BrowserWindow::outerHeight() const
{
    return Twips::height(this) + kFrameTop + kFrameSide;
}

// Every step stands on its own: a size the control refuses is skipped, and the
// steps after it still run.
void BrowserWindow::resizePanes(double x)
{
    const double W = outerWidth();
    if (x < kTreeMinWidth)
        x = kTreeMinWidth;
    if (x > W - kGridMinRoom)
        x = W - kGridMinRoom;

    Twips::setWidth(m_classTreeView, x);
    Twips::setLeft(m_treeSplitter, x);
    Twips::setLeft(m_classGrid, x + 40);
    Twips::setWidth(m_classGrid, W - (Twips::width(m_classTreeView) + 140));
    Twips::setWidth(m_notesPane, Twips::width(m_classGrid));
    Twips::setLeft(m_notesPane, Twips::left(m_classGrid));
    Twips::setLeft(m_notesSplitter, Twips::left(m_classGrid));
    Twips::setWidth(m_notesSplitter, Twips::width(m_classGrid));
    Twips::setLeft(m_notesSplitterBar, Twips::left(m_classGrid));
    Twips::setWidth(m_notesSplitterBar, Twips::width(m_classGrid));
}

void BrowserWindow::resizeGridAndPane(double y)
{
    Twips::setTop(m_notesSplitter, y);
    Twips::setHeight(m_classGrid, y - kPaneTop);
    Twips::setTop(m_notesPane, y + 40);
    Twips::setHeight(m_notesPane, kNotesBottom - Twips::top(m_notesPane));
}

void BrowserWindow::startTreeSplitterDrag(double, double)
{
    // The bar is half as wide as the handle (whole twips, remainder dropped).
    const double halfWidth = std::floor(std::nearbyint(Twips::width(m_treeSplitter)) / 2);
    Twips::setLeft(m_treeSplitterBar, Twips::left(m_treeSplitter));
    Twips::setTop(m_treeSplitterBar, Twips::top(m_treeSplitter));
    Twips::setWidth(m_treeSplitterBar, halfWidth);
    Twips::setHeight(m_treeSplitterBar, Twips::height(m_treeSplitter) - 20);
    m_treeSplitterBar->setVisible(true);
    m_draggingTreeSplitter = true;
}

void BrowserWindow::dragTreeSplitter(double x, double)
{
    if (!m_draggingTreeSplitter)
        return;
    Twips::setLeft(m_treeSplitterBar, withinDragMargins(Twips::left(m_treeSplitter) + x, outerWidth()));
}

void BrowserWindow::endTreeSplitterDrag(double, double)
{
    resizePanes(Twips::left(m_treeSplitterBar));
    m_treeSplitterBar->setVisible(false);
    m_draggingTreeSplitter = false;
    repaintPanes();
}

void BrowserWindow::startNotesSplitterDrag(double, double)
{
    Twips::setLeft(m_notesSplitterBar, Twips::left(m_notesSplitter));
    Twips::setTop(m_notesSplitterBar, Twips::top(m_notesSplitter));
    Twips::setWidth(m_notesSplitterBar, Twips::width(m_notesSplitter));
    Twips::setHeight(m_notesSplitterBar, Twips::height(m_notesSplitter));
    m_notesSplitterBar->setVisible(true);
    m_draggingNotesSplitter = true;
}

void BrowserWindow::dragNotesSplitter(double, double y)
{
    if (!m_draggingNotesSplitter)
        return;
    Twips::setTop(m_notesSplitterBar, withinDragMargins(Twips::top(m_notesSplitter) + y, outerHeight()));
}

void BrowserWindow::endNotesSplitterDrag(double, double)
{
    resizeGridAndPane(Twips::top(m_notesSplitterBar));
    m_notesSplitterBar->setVisible(false);
    m_draggingNotesSplitter = false;
    repaintPanes();
}

void BrowserWindow::repaintPanes()
{
    m_classGrid->viewport()->update();
    m_notesPane->Refresh();
}
