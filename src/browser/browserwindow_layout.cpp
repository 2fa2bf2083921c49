// The window's size: the panes take the room a larger window gives, and the
// size, place and splitters are kept for the next opening.
#include "browser/browserwindow.h"

#include "controls/gridview.h"
#include "controls/richtextbox.h"
#include "controls/splitterhandle.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "controls/windowstate.h"

#include <QCloseEvent>
#include <QFrame>
#include <QResizeEvent>

#include <cmath>

namespace velmora {

namespace {
const QString kStateName = QStringLiteral("browser");
// What the search bar and the panes leave free at the window's right and bottom edges.
constexpr double kSearchBarRightMargin = 30;
constexpr double kTreeBottomMargin = 95;
constexpr double kPaneTop = 1080;
// The tree splitter's handle reaches below the window's bottom edge by this much.
constexpr double kHandleOverhang = 60;

// A split set for one extent, carried over to another in proportion (whole twips).
double carried(double part, double from, double to)
{
    return from > 0 ? std::round(part * to / from) : part;
}
} // namespace

void BrowserWindow::rememberTreeSplit()
{
    m_treeSplit = {twips::width(m_classTreeView), outerWidth()};
}

void BrowserWindow::rememberNotesSplit()
{
    m_notesSplit = {twips::top(m_notesSplitter), notesBottom()};
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPanesToWindow();
}

void BrowserWindow::fitPanesToWindow(bool force)
{
    const double width = twips::width(this);
    const double height = twips::height(this);
    if (!force && width == m_laidOutWidth && height == m_laidOutHeight)
        return;
    m_laidOutWidth = width;
    m_laidOutHeight = height;

    // The search bar keeps its height and its controls their places.
    twips::setWidth(m_searchBar, width - kSearchBarRightMargin);

    // At the design size, with the splitters as they were designed, every
    // pane is where it was designed to be.
    if (width == kDesignWidth && height == kDesignHeight && m_treeSplit == m_designTreeSplit
        && m_notesSplit == m_designNotesSplit) {
        for (const auto &[w, r] : std::as_const(m_designPanes))
            twips::setGeometry(w, r.left(), r.top(), r.width(), r.height());
        return;
    }

    twips::setHeight(m_classTreeView, height - kPaneTop - kTreeBottomMargin);
    twips::setHeight(m_treeSplitter, height - kPaneTop + kHandleOverhang);
    resizePanes(carried(m_treeSplit.at, m_treeSplit.extent, outerWidth()));
    const double notesTop =
        kPaneTop + carried(m_notesSplit.at - kPaneTop, m_notesSplit.extent - kPaneTop, notesBottom() - kPaneTop);
    resizeGridAndPane(notesTop);
}

bool BrowserWindow::restorePlace()
{
    const QVariant tree = windowstate::value(kStateName, QStringLiteral("treeSplit"));
    const QVariant notes = windowstate::value(kStateName, QStringLiteral("notesSplit"));
    if (tree.canConvert<QPointF>() && notes.canConvert<QPointF>()) {
        const QPointF t = tree.toPointF();
        const QPointF n = notes.toPointF();
        if (t.y() > 0 && n.y() > 0) {
            m_treeSplit = {t.x(), t.y()};
            m_notesSplit = {n.x(), n.y()};
        }
    }
    const bool placed = windowstate::restore(this, kStateName);
    fitPanesToWindow(true);
    return placed;
}

void BrowserWindow::savePlace() const
{
    windowstate::save(this, kStateName);
    windowstate::setValue(kStateName, QStringLiteral("treeSplit"), QPointF(m_treeSplit.at, m_treeSplit.extent));
    windowstate::setValue(kStateName, QStringLiteral("notesSplit"), QPointF(m_notesSplit.at, m_notesSplit.extent));
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    // A window that never showed (its set-up failed) leaves nothing to keep.
    if (isVisible())
        savePlace();
    QWidget::closeEvent(event);
}

} // namespace velmora
