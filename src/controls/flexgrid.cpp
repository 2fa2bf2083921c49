/*
 * Implements FlexGrid, a QTableView over FlexGridModel in which row 0 is the header and grid rows
 * 1 onward are model rows 0 onward. The model reads a shared GridSource in place and lays cell
 * texts set by setTextMatrix and cell colours over it; headers and alignments come from the format
 * string. Column widths are kept per column in twips (-1 automatic, 0 hidden, positive fixed), and
 * applyColumnLayout turns them into pixels using cached header and text widths. Between
 * beginUpdate and endUpdate, model resets, layout and current-cell moves are gathered and carried
 * out once, at the outermost endUpdate. Mouse presses, clicks and double-clicks are reported
 * through the MouseDown, Click and DblClick signals.
 */
#include "flexgrid.h"

#include "mousecodes.h"
#include "twips.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QStyledItemDelegate>

#include <algorithm>

// ---------------------------------------------------------------------------
// The model: header texts, column settings, the bound source (read in place,
// never copied) and the few cells the program changed by hand.

class FlexGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Read-only and shared; every text() call reads cells from it in place.
    std::shared_ptr<const GridSource> source;
    // Taken from the source when it is set and not read again, so a later change in the source's
    // row count shows only after another setDataSource.
    int dataRows = 0;
    QStringList headers;   // one per column
    // Kept the same length as headers by resizeColumns and setFormatString.
    QList<int> alignments; // one per column, alignment codes 0..9
    // Texts set by hand win over the source; a new source and Clear both drop them.
    QHash<quint64, QString> edits;  // by data cell
    QHash<quint64, QColor> colors;  // by data cell

    // Row in the high 32 bits and column in the low 32; for example, row 2, column 5 gives
    // 0x0000000200000005.
    static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    int cols() const { return int(headers.size()); }

    // Truncates, or pads with empty headers and the general alignment; a negative n counts as
    // zero.
    void resizeColumns(int n)
    {
        n = std::max(0, n);
        headers.resize(n);
        alignments.resize(n, kGeneral);
    }

    QString text(int row, int col) const
    {
        if (row < 0 || row >= dataRows || col < 0 || col >= cols())
            return {};
        const auto edited = edits.constFind(cellKey(row, col));
        if (edited != edits.constEnd())
            return *edited;
        // A column beyond the source's, such as one added by a longer format string, shows empty
        // unless it was edited.
        if (source && col < source->columnCount() && row < source->rowCount()) {
            const QVariant v = source->value(row, col);
            return v.isNull() ? QString() : v.toString();
        }
        return {};
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : dataRows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // A column without a stored alignment shows as general.
            return int(qtAlignment(alignments.value(index.column(), kGeneral)));
        case Qt::BackgroundRole: {
            const auto c = colors.constFind(cellKey(index.row(), index.column()));
            return c != colors.constEnd() ? QVariant(*c) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        // Header texts are always left-aligned and vertically centred, whatever the column's
        // alignment.
        if (role == Qt::DisplayRole)
            return headers.value(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Cells are enabled and selectable but never editable.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void cellChanged(int row, int col)
    {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
    void headerChanged(int col) { emit headerDataChanged(Qt::Horizontal, col, col); }
    // Repaints every cell after an alignment change.
    void columnsRealigned() { emit dataChanged(index(0, 0), index(dataRows - 1, cols() - 1)); }

    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    // Lies outside 0..8, so qtAlignment shows it as left-aligned and vertically centred.
    static constexpr int kGeneral = 9;

    // Alignment codes: 0-2 left, 3-5 centre, 6-8 right (top, centre, bottom
    // within each); 9 is the general setting, shown left and vertically centred.
    static Qt::Alignment qtAlignment(int code)
    {
        if (code < 0 || code > 8)
            return Qt::AlignLeft | Qt::AlignVCenter;
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // For example, 5 gives horizontal[1] | vertical[2], centred at the bottom, and 7 gives
        // right-aligned, vertically centred.
        return horizontal[code / 3] | vertical[code % 3];
    }
};

namespace {

// Draws the current row with a light tint of the highlight colour and frames
// the current cell. The tint is mixed into the cell's own background, so a
// coloured cell keeps its colour visible.
class CurrentCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing selection and focus stops the style drawing its own highlight or focus frame;
        // only cells of the current row are tinted below.
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        if (!current.isValid() || current.row() != index.row())
            return;
        const QColor base = option->backgroundBrush.style() != Qt::NoBrush
                                ? option->backgroundBrush.color()
                                : option->palette.color(QPalette::Base);
        const QColor tint = option->palette.color(QPalette::Highlight);
        // The current cell moves 28% of the way towards the highlight colour and the rest of its
        // row 16%; a base red of 1.0 under a highlight red of 0.0 gives 0.72 and 0.84.
        const double share = current.column() == index.column() ? 0.28 : 0.16;
        option->backgroundBrush = QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * share,
                                                   base.greenF() + (tint.greenF() - base.greenF()) * share,
                                                   base.blueF() + (tint.blueF() - base.blueF()) * share);
    }

public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (view && view->currentIndex() == index) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight).darker(130), 1));
            painter->setBrush(Qt::NoBrush);
            // The rectangle is shrunk by a pixel at the right and bottom so the 1-pixel frame
            // stays inside the cell.
            painter->drawRect(QRect(option.rect).adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};


} // namespace

// ---------------------------------------------------------------------------

namespace {

// The header row: its section sizes come from the grid's own cached text
// widths, so a new format string does not shape every header text again.
class GridHeader : public QHeaderView
{
public:
    GridHeader(FlexGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString()
                                     : QString();
        // The height is the font's height plus 8 pixels.
        return QSize(m_grid->headerTextWidth(text), fontMetrics().height() + 8);
    }

private:
    FlexGrid *m_grid;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setHorizontalHeader(new GridHeader(this));
    setModel(m_model);
    setItemDelegate(new CurrentCellDelegate(this));
    // No selection and no editing: the current cell, drawn by CurrentCellDelegate, is the only
    // marker.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cut texts end in an ellipsis; their whole text shows as a tooltip.
    setTextElideMode(Qt::ElideRight);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font's height plus 6 pixels; visibleWidth multiplies it by the row
    // count.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    // The filter lets presses on the header raise MouseDown.
    header->viewport()->installEventFilter(this);
}

int FlexGrid::headerTextWidth(const QString &text) const
{
    // The same few header texts come back with every load; measure each once per font.
    const QFont font = horizontalHeader()->font();
    // Any font change empties the cache.
    if (font != m_measuredFont) {
        m_measuredFont = font;
        m_headerWidths.clear();
    }
    auto it = m_headerWidths.constFind(text);
    if (it == m_headerWidths.constEnd())
        it = m_headerWidths.insert(text, std::max(16, QFontMetrics(font).horizontalAdvance(text) + 12));
    return it.value();
}

// Turns m_colTwips into pixel widths: positive twips give a fixed width, widened to the widest
// text for FitText columns; -1 gives the header text's width; 0 hides the column.
void FlexGrid::applyColumnLayout()
{
    // Widths of columns dropped by a binding are kept for when they come back.
    const int cols = m_model->cols();
    // The list only grows, and new columns start automatic (-1).
    if (m_colTwips.size() < cols)
        m_colTwips.resize(cols, -1.0);
    QList<int> widths(cols, 0);
    for (int c = 0; c < cols; ++c) {
        const double twips = m_colTwips.at(c);
        if (twips > 0)
            widths[c] = colFit(c) == ColFit::FitText ? std::max(Twips::toPx(twips), widestText(c))
                                                     : Twips::toPx(twips);
        else if (twips < 0)
            widths[c] = headerTextWidth(m_model->headers.at(c));
    }
    // A column that fills the rest gets what the others leave of the visible width.
    for (int c = 0; c < cols; ++c) {
        // Only columns with a positive width of their own can fill the rest.
        if (m_colTwips.at(c) <= 0 || colFit(c) != ColFit::FillRest)
            continue;
        int others = 0;
        for (int o = 0; o < cols; ++o)
            if (o != c)
                others += widths.at(o);
        const int rest = visibleWidth() - others;
        // The column takes the lesser of its own width and what is left, but never less than its
        // header. For example, with 500 visible, 300 used by the others and 250 of its own, it
        // gets 200.
        widths[c] = std::max(headerTextWidth(m_model->headers.at(c)), std::min(widths.at(c), rest));
    }
    for (int c = 0; c < cols; ++c) {
        // A hidden column keeps its width setting in m_colTwips.
        if (m_colTwips.at(c) == 0) {
            setColumnHidden(c, true);
            continue;
        }
        setColumnHidden(c, false);
        setColumnWidth(c, widths.at(c));
    }
}

void FlexGrid::setColFit(int col, ColFit fit)
{
    // A negative column is ignored; columns before col that had no setting become Fixed.
    if (col < 0)
        return;
    if (m_colFit.size() <= col)
        m_colFit.resize(col + 1, ColFit::Fixed);
    m_colFit[col] = fit;
    layoutColumns();
}

int FlexGrid::cellMargins() const
{
    // The text's margin on both sides, the grid line and a pixel to spare.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
}

// The widest text plus margins, cached in m_textWidths with -1 meaning not yet measured.
// beginReset and font or style changes clear the cache; setTextMatrix invalidates its column.
int FlexGrid::widestText(int col)
{
    if (m_textWidths.size() < m_model->cols())
        m_textWidths.resize(m_model->cols(), -1);
    int &widest = m_textWidths[col];
    if (widest < 0) {
        // Each character is measured once; a long listing costs a sum per row.
        m_charWidths.setFont(font());
        int text = 0;
        // Scans every data row; text() includes hand-set texts.
        for (int r = 0; r < m_model->dataRows; ++r)
            text = std::max(text, m_charWidths.width(m_model->text(r, col)));
        // Margins are added so the widest text fits without an ellipsis.
        widest = text + cellMargins();
    }
    return widest;
}

int FlexGrid::visibleWidth() const
{
    // Worked out from the grid's own size, so that it holds before the view
    // has laid itself out after a load.
    int width = contentsRect().width();
    const int rowsHeight = m_model->dataRows * verticalHeader()->defaultSectionSize();
    // The header height is cached until the next font or style change.
    if (m_headerHeight < 0)
        m_headerHeight = horizontalHeader()->sizeHint().height();
    const int room = contentsRect().height() - m_headerHeight;
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    // The scroll bar's width comes off when it is always shown or the rows will not fit; for
    // example, 40 rows of 20 pixels (800) in 600 pixels of room.
    if (policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && rowsHeight > room))
        width -= verticalScrollBar()->sizeHint().width();
    return width;
}

// For example, "<Code|^Name|Terms;..." gives the headers Code, Name and Terms, aligned 1, 4 and 9.
void FlexGrid::setFormatString(const QString &format)
{
    m_format = format;
    // Texts before a ";" head the columns; a leading <, ^ or > aligns the column.
    const QString columnPart = format.section(QLatin1Char(';'), 0, 0);
    // An empty first part gives no header texts, so the source alone decides the column count.
    QStringList texts = columnPart.isEmpty() ? QStringList() : columnPart.split(QLatin1Char('|'));
    QList<int> aligned(texts.size(), FlexGridModel::kGeneral);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = texts.at(i);
        if (t.startsWith(QLatin1Char('<')))
            aligned[i] = 1;
        else if (t.startsWith(QLatin1Char('^')))
            aligned[i] = 4;
        else if (t.startsWith(QLatin1Char('>')))
            aligned[i] = 7;
        else
            continue;
        texts[i] = t.mid(1);
    }

    const int sourceCols = m_model->source ? m_model->source->columnCount() : 0;
    // There are as many columns as header texts or source columns, whichever is more; extra
    // columns get empty headers.
    const int cols = std::max(int(texts.size()), sourceCols);
    QStringList headers = texts;
    headers.resize(cols);
    aligned.resize(cols, FlexGridModel::kGeneral);
    // The same header on an empty grid: nothing for the view to learn.
    const bool unchanged = m_model->dataRows == 0 && m_model->headers == headers
                           && m_model->alignments == aligned;
    if (!unchanged) {
        beginReset();
        m_model->headers = headers;
        m_model->alignments = aligned;
        endReset();
    }

    // Every width goes back to automatic on each new format string.
    m_colTwips.fill(-1.0);
    layoutColumns();
    // A current cell that falls outside the new shape moves to row 0 or column 0.
    if (m_col >= Cols())
        m_col = 0;
    if (m_row >= Rows())
        m_row = 0;
    moveCurrentCell();
}

QString FlexGrid::FormatString() const { return m_format; }

// Replaces the source, drops hand-set texts and colours, and sets the columns to the source's
// count; headers beyond it are dropped.
void FlexGrid::setDataSource(std::shared_ptr<const GridSource> source)
{
    beginReset();
    m_model->source = std::move(source);
    m_model->dataRows = m_model->source ? std::max(0, m_model->source->rowCount()) : 0;
    if (m_model->source)
        m_model->resizeColumns(m_model->source->columnCount());
    m_model->edits.clear();
    m_model->colors.clear();
    endReset();

    layoutColumns();
    // With data, row 1 (the first data row) becomes current; without data, row 0, which leaves no
    // current index.
    m_row = m_model->dataRows > 0 ? 1 : 0;
    m_col = 0;
    moveCurrentCell();
}

std::shared_ptr<const GridSource> FlexGrid::DataSource() const { return m_model->source; }

// Drops the data but keeps the columns, headers and width settings.
void FlexGrid::Clear()
{
    beginReset();
    m_model->source.reset();
    m_model->dataRows = 0;
    m_model->edits.clear();
    m_model->colors.clear();
    endReset();

    layoutColumns();
    m_row = 0;
    m_col = 0;
    moveCurrentCell();
}

// Also drops the columns, the format string and the width settings; no relayout follows.
void FlexGrid::ClearStructure()
{
    beginReset();
    m_model->source.reset();
    m_model->dataRows = 0;
    m_model->edits.clear();
    m_model->colors.clear();
    m_model->resizeColumns(0);
    endReset();

    m_format.clear();
    m_colTwips.clear();
    m_row = 0;
    m_col = 0;
    moveCurrentCell();
}

// The header counts as row 0.
int FlexGrid::Rows() const { return 1 + m_model->dataRows; }

int FlexGrid::Cols() const { return m_model->cols(); }

void FlexGrid::setCols(int cols)
{
    // A negative or unchanged count does nothing; otherwise the model reset also clears the cached
    // text widths.
    if (cols < 0 || cols == Cols())
        return;
    beginReset();
    m_model->resizeColumns(cols);
    endReset();
    layoutColumns();
    if (m_col >= cols)
        m_col = 0;
    moveCurrentCell();
}

bool FlexGrid::setRow(int row)
{
    // Row 0, the header, is accepted and leaves no current index.
    if (row < 0 || row >= Rows())
        return false;
    m_row = row;
    moveCurrentCell();
    return true;
}

bool FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return false;
    m_col = col;
    moveCurrentCell();
    return true;
}

// Calls nest; each one needs a matching endUpdate.
void FlexGrid::beginUpdate() { ++m_updateDepth; }

void FlexGrid::endUpdate()
{
    // An endUpdate at depth 0 is ignored, and only the outermost one does any work.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // The reset is closed first, so the layout and the current index see the new model.
    if (m_resetOpen) {
        m_resetOpen = false;
        m_model->endResetModel();
    }
    if (m_layoutDue) {
        m_layoutDue = false;
        applyColumnLayout();
    }
    if (m_currentDue) {
        m_currentDue = false;
        syncCurrentIndex();
    }
}

void FlexGrid::beginReset()
{
    // The text-width cache is cleared on every reset. Inside a batch only the first reset calls
    // beginResetModel, and later resets in the same batch join it.
    m_textWidths.clear();
    if (m_updateDepth == 0)
        m_model->beginResetModel();
    else if (!m_resetOpen) {
        m_resetOpen = true;
        m_model->beginResetModel();
    }
}

void FlexGrid::endReset()
{
    // Inside a batch, the reset is closed by the outermost endUpdate instead.
    if (m_updateDepth == 0)
        m_model->endResetModel();
}

void FlexGrid::layoutColumns()
{
    // Inside a batch, the layout is only marked as due.
    if (m_updateDepth > 0)
        m_layoutDue = true;
    else
        applyColumnLayout();
}

void FlexGrid::moveCurrentCell()
{
    // Inside a batch, the sync is only marked as due.
    if (m_updateDepth > 0)
        m_currentDue = true;
    else
        syncCurrentIndex();
}

void FlexGrid::syncCurrentIndex()
{
    if (!selectionModel())
        return;
    // Row 0, or a column out of range, gives an invalid index, which clears the view's current
    // cell.
    const QModelIndex target = (m_row >= 1 && m_col >= 0 && m_col < Cols())
                                   ? m_model->index(m_row - 1, m_col)
                                   : QModelIndex();
    // currentChanged() copies the view's current cell back; keep ours.
    const int row = m_row;
    const int col = m_col;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_row = row;
    m_col = col;
    viewport()->update();
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        // The view's current cell is copied back as a grid row, plus one for the header.
        m_row = current.row() + 1;
        m_col = current.column();
    } else if (m_row > m_model->dataRows) {
        m_row = 0;
    }
    viewport()->update();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    // Row 0 gives the header; any other row outside the data gives an empty text.
    if (col < 0 || col >= Cols())
        return {};
    if (row == 0)
        return m_model->headers.at(col);
    return m_model->text(row - 1, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows())
        return;
    if (row == 0) {
        // A header text changes headers directly; a data text is laid over the source in edits.
        m_model->headers[col] = text;
        // While a batched reset is open, no signal is sent; the reset covers the change.
        if (!m_resetOpen)
            m_model->headerChanged(col);
        return;
    }
    m_model->edits.insert(FlexGridModel::cellKey(row - 1, col), text);
    // The column's measured width is discarded, but only FitText columns depend on it, so only
    // they relayout.
    if (col < m_textWidths.size() && m_textWidths.at(col) >= 0) {
        m_textWidths[col] = -1;
        if (colFit(col) == ColFit::FitText)
            layoutColumns();
    }
    if (!m_resetOpen)
        m_model->cellChanged(row - 1, col);
}

// Returns the width in twips.
int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    const double twips = m_colTwips.value(col, -1.0);
    if (m_layoutDue && twips >= 0) // the view has not been told yet
        return int(twips);
    if (isColumnHidden(col))
        return 0;
    const int px = columnWidth(col);
    // A stored width still matching the view's pixels comes back exactly, avoiding rounding
    // through fromPx.
    if (twips > 0 && Twips::toPx(twips) == px)
        return int(twips);
    return int(Twips::fromPx(px));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    if (m_colTwips.size() < Cols())
        m_colTwips.resize(Cols(), -1.0);
    // A negative value means automatic and 0 hides the column.
    m_colTwips[col] = twips < 0 ? -1.0 : double(twips);
    layoutColumns();
}

// Any column out of range gives the general alignment.
int FlexGrid::ColAlignment(int col) const { return m_model->alignments.value(col, FlexGridModel::kGeneral); }

void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= Cols())
        return;
    // The code is stored unchecked; codes outside 0..8 show as general.
    m_model->alignments[col] = alignment;
    if (!m_resetOpen)
        m_model->columnsRealigned();
}

// Colours the current cell; the header row or an out-of-range cell is ignored.
void FlexGrid::setCellBackColor(const QColor &color)
{
    if (m_row < 1 || m_row >= Rows() || m_col < 0 || m_col >= Cols())
        return;
    m_model->colors.insert(FlexGridModel::cellKey(m_row - 1, m_col), color);
    if (!m_resetOpen)
        m_model->cellChanged(m_row - 1, m_col);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    // Gives an invalid QColor for the header row or a cell with no colour set.
    if (row < 1)
        return {};
    return m_model->colors.value(FlexGridModel::cellKey(row - 1, col));
}

void FlexGrid::Refresh()
{
    // Repaints only, without rereading the source or laying out the columns.
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void FlexGrid::emitMouseDown(const QMouseEvent *event, const QPoint &posInGrid)
{
    // The position is converted to twips relative to the grid widget, not its viewport.
    emit MouseDown(MouseCodes::buttons(event->buttons() | event->button()), MouseCodes::shift(event->modifiers()),
                   Twips::fromPx(posInGrid.x()), Twips::fromPx(posInGrid.y()));
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool onCell = indexAt(pos).isValid();
    m_clickPending = false;
    if (event->button() == Qt::LeftButton) {
        // The view makes the cell under the pointer current.
        QTableView::mousePressEvent(event);
        // Only a left press on a cell can lead to Click.
        m_clickPending = onCell;
    } else {
        // Other buttons leave the current cell where it is.
        setFocus(Qt::MouseFocusReason);
        event->accept();
    }
    // MouseDown is raised for every button, after the press has been handled.
    emitMouseDown(event, viewport()->mapTo(this, pos));
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTableView::mouseReleaseEvent(event);
    else
        event->accept();
    // Click needs a left release after a left press on a cell.
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        emit Click();
    }
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const bool onCell = indexAt(event->position().toPoint()).isValid();
    // Cleared before the base handler, so only a press that the handler forwards sets it again.
    m_clickPending = false;
    QTableView::mouseDoubleClickEvent(event);
    // A double-click on another cell than the one just pressed counts as a
    // fresh press there; its release raises Click.
    if (m_clickPending)
        return;
    // DblClick only when the double-click lands on a cell.
    if (onCell)
        emit DblClick();
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The header row is part of the grid: presses on it are reported too.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        emitMouseDown(mouse, horizontalHeader()->viewport()->mapTo(this, mouse->position().toPoint()));
    }
    // The event still goes on, so the header handles it as usual.
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Only FillRest widths depend on the grid's width.
    if (m_colFit.contains(ColFit::FillRest))
        layoutColumns();
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Every cached width and the header height depend on the font and style.
        m_textWidths.clear();
        m_headerHeight = -1;
        layoutColumns();
    }
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    // Only tooltip events are handled here.
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? m_model->text(index.row(), index.column()) : QString();
    // A tooltip shows only when the text is wider than its column, which is when it is cut with an
    // ellipsis.
    if (!text.isEmpty()
        && fontMetrics().horizontalAdvance(text) + cellMargins() > columnWidth(index.column())) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    // Tooltip events are always taken here; the event is ignored when nothing is shown.
    return true;
}
