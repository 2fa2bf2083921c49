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

namespace velmora {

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
// Below the notes pane, down to the window's bottom edge.
constexpr double kNotesBottomMargin = 70;
} // namespace

double BrowserWindow::outerWidth() const
{
    return twips::width(this) + 2 * kFrameSide;
}
double BrowserWindow::outerHeight() const
{
    return twips::height(this) + kFrameTop + kFrameSide;
}

// Every step stands on its own: a size the control refuses is skipped, and the
// steps after it still run.
void BrowserWindow::resizePanes(double x)
{
    const double outer = outerWidth();
    if (x < kTreeMinWidth)
        x = kTreeMinWidth;
    if (x > outer - kGridMinRoom)
        x = outer - kGridMinRoom;

    twips::setWidth(m_classTreeView, x);
    twips::setLeft(m_treeSplitter, x);
    twips::setLeft(m_classGrid, x + 40);
    twips::setWidth(m_classGrid, outer - (twips::width(m_classTreeView) + 140));
    twips::setWidth(m_notesPane, twips::width(m_classGrid));
    twips::setLeft(m_notesPane, twips::left(m_classGrid));
    twips::setLeft(m_notesSplitter, twips::left(m_classGrid));
    twips::setWidth(m_notesSplitter, twips::width(m_classGrid));
    twips::setLeft(m_notesSplitterBar, twips::left(m_classGrid));
    twips::setWidth(m_notesSplitterBar, twips::width(m_classGrid));
}

void BrowserWindow::resizeGridAndPane(double y)
{
    twips::setTop(m_notesSplitter, y);
    twips::setHeight(m_classGrid, y - kPaneTop);
    twips::setTop(m_notesPane, y + 40);
    twips::setHeight(m_notesPane, notesBottom() - twips::top(m_notesPane));
}

double BrowserWindow::notesBottom() const
{
    return twips::height(this) - kNotesBottomMargin;
}

void BrowserWindow::startTreeSplitterDrag(double, double)
{
    // The bar is half as wide as the handle (whole twips, remainder dropped).
    const double halfWidth = std::floor(std::nearbyint(twips::width(m_treeSplitter)) / 2);
    twips::setLeft(m_treeSplitterBar, twips::left(m_treeSplitter));
    twips::setTop(m_treeSplitterBar, twips::top(m_treeSplitter));
    twips::setWidth(m_treeSplitterBar, halfWidth);
    twips::setHeight(m_treeSplitterBar, twips::height(m_treeSplitter) - 20);
    m_treeSplitterBar->setVisible(true);
    m_draggingTreeSplitter = true;
}

void BrowserWindow::dragTreeSplitter(double x, double)
{
    if (!m_draggingTreeSplitter)
        return;
    twips::setLeft(m_treeSplitterBar, withinDragMargins(twips::left(m_treeSplitter) + x, outerWidth()));
}

void BrowserWindow::endTreeSplitterDrag(double, double)
{
    resizePanes(twips::left(m_treeSplitterBar));
    rememberTreeSplit();
    m_treeSplitterBar->setVisible(false);
    m_draggingTreeSplitter = false;
    repaintPanes();
}

void BrowserWindow::startNotesSplitterDrag(double, double)
{
    twips::setLeft(m_notesSplitterBar, twips::left(m_notesSplitter));
    twips::setTop(m_notesSplitterBar, twips::top(m_notesSplitter));
    twips::setWidth(m_notesSplitterBar, twips::width(m_notesSplitter));
    twips::setHeight(m_notesSplitterBar, twips::height(m_notesSplitter));
    m_notesSplitterBar->setVisible(true);
    m_draggingNotesSplitter = true;
}

void BrowserWindow::dragNotesSplitter(double, double y)
{
    if (!m_draggingNotesSplitter)
        return;
    twips::setTop(m_notesSplitterBar, withinDragMargins(twips::top(m_notesSplitter) + y, outerHeight()));
}

void BrowserWindow::endNotesSplitterDrag(double, double)
{
    resizeGridAndPane(twips::top(m_notesSplitterBar));
    rememberNotesSplit();
    m_notesSplitterBar->setVisible(false);
    m_draggingNotesSplitter = false;
    repaintPanes();
}

void BrowserWindow::repaintPanes()
{
    m_classGrid->viewport()->update();
    m_notesPane->refresh();
}

} // namespace velmora
