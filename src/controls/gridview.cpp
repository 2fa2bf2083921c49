#include "gridview.h"

#include "twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace velmora {

namespace {

// Paints highlighted rows in the view's highlight colour, draws the current
// row with a light tint of the palette's highlight and frames the current
// cell. The tint is mixed into the cell's own background, so a highlighted
// row keeps its colour visible.
class CurrentCellDelegate : public QStyledItemDelegate
{
public:
    explicit CurrentCellDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (m_view->rowHighlightRole() >= 0 && index.data(m_view->rowHighlightRole()).toBool())
            option->backgroundBrush = m_view->rowHighlightColor();
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid() || current.row() != index.row())
            return;
        const QColor base = option->backgroundBrush.style() != Qt::NoBrush ? option->backgroundBrush.color()
                                                                           : option->palette.color(QPalette::Base);
        const QColor tint = option->palette.color(QPalette::Highlight);
        const double share = current.column() == index.column() ? 0.28 : 0.16;
        option->backgroundBrush = QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * share,
                                                   base.greenF() + (tint.greenF() - base.greenF()) * share,
                                                   base.blueF() + (tint.blueF() - base.blueF()) * share);
    }

public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (m_view->currentIndex() == index) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight).darker(130), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(option.rect).adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    GridView *m_view;
};

// The header: its section sizes come from the view's cached text widths, so a
// reset does not shape every header text again.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(GridView *view) : QHeaderView(Qt::Horizontal, view), m_view(view) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        return QSize(m_view->headerTextWidth(text), fontMetrics().height() + 8);
    }

private:
    GridView *m_view;
};

bool rightButtonAlone(const QMouseEvent *event)
{
    const Qt::MouseButtons held =
        (event->buttons() | event->button()) & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    return event->button() == Qt::RightButton && held == Qt::RightButton;
}

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new CurrentCellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab and Shift+Tab go on to the next control; the arrows move between cells.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cut texts end in an ellipsis; their whole text shows as a tooltip.
    setTextElideMode(Qt::ElideRight);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->viewport()->installEventFilter(this);
}

void GridView::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QTableView::setModel(model);
    textsChanged();
    if (!model)
        return;
    // Connected after the view's and the header's own handlers: a reset has
    // emptied the header's sections by the time the columns are laid out again.
    auto relayout = [this] { textsChanged(); };
    m_modelConnections = {
        connect(model, &QAbstractItemModel::modelReset, this, relayout),
        connect(model, &QAbstractItemModel::layoutChanged, this, relayout),
        connect(model, &QAbstractItemModel::rowsInserted, this, relayout),
        connect(model, &QAbstractItemModel::rowsRemoved, this, relayout),
        connect(model, &QAbstractItemModel::columnsInserted, this, relayout),
        connect(model, &QAbstractItemModel::columnsRemoved, this, relayout),
        connect(model, &QAbstractItemModel::dataChanged, this, relayout),
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { layoutColumns(); }),
    };
}

void GridView::textsChanged()
{
    m_textWidths.clear();
    layoutColumns();
}

QString GridView::headerText(int column) const
{
    return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
}

int GridView::headerTextWidth(const QString &text) const
{
    // The same few header texts come back with every load; measure each once per font.
    const QFont font = horizontalHeader()->font();
    if (font != m_measuredFont) {
        m_measuredFont = font;
        m_headerWidths.clear();
    }
    auto it = m_headerWidths.constFind(text);
    if (it == m_headerWidths.constEnd())
        it = m_headerWidths.insert(text, std::max(16, QFontMetrics(font).horizontalAdvance(text) + 12));
    return it.value();
}

void GridView::setColumnFit(int column, ColumnFit fit)
{
    if (column < 0)
        return;
    if (m_fit.size() <= column)
        m_fit.resize(column + 1, ColumnFit::Fixed);
    m_fit[column] = fit;
    layoutColumns();
}

void GridView::setColumnTwips(int column, int twips)
{
    if (column < 0)
        return;
    if (m_twips.size() <= column)
        m_twips.resize(column + 1, -1.0);
    m_twips[column] = twips < 0 ? -1.0 : double(twips);
    layoutColumns();
}

int GridView::columnTwips(int column) const
{
    const int columns = model() ? model()->columnCount() : 0;
    if (column < 0 || column >= columns)
        return 0;
    const double twips = m_twips.value(column, -1.0);
    if (m_layoutDue && twips >= 0) // the header has not been told yet
        return int(twips);
    if (isColumnHidden(column))
        return 0;
    const int px = columnWidth(column);
    if (twips > 0 && (twipsToPx(twips) == px || (column == m_stretchedColumn && px > twipsToPx(twips))))
        return int(twips);
    return int(twips::fromPx(px) / m_columnScale);
}

void GridView::setColumnScale(double scale)
{
    if (scale <= 0 || scale == m_columnScale)
        return;
    m_columnScale = scale;
    layoutColumns();
}

int GridView::twipsToPx(double twips) const
{
    return twips::toPx(twips * m_columnScale);
}

void GridView::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

QPoint GridView::menuPosition() const
{
    const QRect cell = visualRect(currentIndex());
    if (!currentIndex().isValid() || !viewport()->rect().intersects(cell))
        return viewport()->mapToGlobal(QPoint(0, 0));
    return viewport()->mapToGlobal(cell.bottomLeft());
}

void GridView::resetColumnWidths()
{
    m_twips.clear();
    layoutColumns();
}

void GridView::setRowHighlight(int role, const QColor &color)
{
    m_highlightRole = role;
    m_highlightColor = color;
    viewport()->update();
}

void GridView::beginUpdate()
{
    ++m_updateDepth;
}

void GridView::endUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_layoutDue) {
        m_layoutDue = false;
        applyColumnLayout();
    }
}

void GridView::layoutColumns()
{
    if (m_updateDepth > 0)
        m_layoutDue = true;
    else
        applyColumnLayout();
}

void GridView::applyColumnLayout()
{
    const int columns = model() ? model()->columnCount() : 0;
    // Widths of columns a model dropped are kept for when they come back.
    if (m_twips.size() < columns)
        m_twips.resize(columns, -1.0);
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        const double twips = m_twips.at(c);
        if (twips > 0)
            widths[c] =
                columnFit(c) == ColumnFit::FitText ? std::max(twipsToPx(twips), widestText(c)) : twipsToPx(twips);
        else if (twips < 0)
            widths[c] = headerTextWidth(headerText(c));
    }
    // A column that fills the rest gets what the others leave of the visible width.
    for (int c = 0; c < columns; ++c) {
        if (m_twips.at(c) <= 0 || columnFit(c) != ColumnFit::FillRest)
            continue;
        int others = 0;
        for (int o = 0; o < columns; ++o)
            if (o != c)
                others += widths.at(o);
        const int rest = visibleWidth() - others;
        widths[c] = std::max(headerTextWidth(headerText(c)), std::min(widths.at(c), rest));
    }
    // The column that fills the rest, else the last column shown, takes what
    // the others leave, so that no empty room stays to the right of the
    // columns: names get the room, not a column of one digit.
    m_stretchedColumn = -1;
    int taker = -1;
    for (int c = columns - 1; c >= 0; --c) {
        if (m_twips.at(c) == 0)
            continue;
        if (taker < 0 || columnFit(c) == ColumnFit::FillRest)
            taker = c;
        if (columnFit(taker) == ColumnFit::FillRest)
            break;
    }
    if (taker >= 0) {
        int shown = 0;
        for (int o = 0; o < columns; ++o)
            if (m_twips.at(o) != 0)
                shown += widths.at(o);
        if (shown < visibleWidth()) {
            widths[taker] += visibleWidth() - shown;
            m_stretchedColumn = taker;
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (m_twips.at(c) == 0) {
            setColumnHidden(c, true);
            continue;
        }
        setColumnHidden(c, false);
        setColumnWidth(c, widths.at(c));
    }
}

int GridView::cellMargins() const
{
    // The text's margin on both sides, the grid line and a pixel to spare.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
}

int GridView::widestText(int column)
{
    const int columns = model()->columnCount();
    if (m_textWidths.size() < columns)
        m_textWidths.resize(columns, -1);
    int &widest = m_textWidths[column];
    if (widest < 0) {
        // Each character is measured once; a long listing costs a sum per row.
        m_charWidths.setFont(font());
        int text = 0;
        const int rows = model()->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QVariant cell = model()->index(r, column).data();
            // A text is read where it lies, without a copy.
            text = std::max(text, cell.typeId() == QMetaType::QString
                                      ? m_charWidths.width(*static_cast<const QString *>(cell.constData()))
                                      : m_charWidths.width(cell.toString()));
        }
        widest = text + cellMargins();
    }
    return widest;
}

int GridView::visibleWidth() const
{
    // Worked out from the view's own size, so that it holds before the view
    // has laid itself out after a load.
    int width = contentsRect().width();
    const int rows = model() ? model()->rowCount() : 0;
    const int rowsHeight = rows * verticalHeader()->defaultSectionSize();
    if (m_headerHeight < 0)
        m_headerHeight = horizontalHeader()->sizeHint().height();
    const int room = contentsRect().height() - m_headerHeight;
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && rowsHeight > room))
        width -= verticalScrollBar()->sizeHint().width();
    return width;
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The tint of the current row spans every cell of it.
    viewport()->update();
}

void GridView::noteRightPress(const QMouseEvent *event)
{
    if (rightButtonAlone(event))
        emit rightPressed();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const bool onCell = indexAt(event->position().toPoint()).isValid();
    m_clickPending = false;
    if (event->button() == Qt::LeftButton) {
        // The view makes the cell under the pointer current.
        QTableView::mousePressEvent(event);
        m_clickPending = onCell;
    } else {
        // Other buttons leave the current cell where it is.
        setFocus(Qt::MouseFocusReason);
        event->accept();
    }
    noteRightPress(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTableView::mouseReleaseEvent(event);
    else
        event->accept();
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        emit cellClicked(currentIndex());
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const bool onCell = indexAt(event->position().toPoint()).isValid();
    m_clickPending = false;
    QTableView::mouseDoubleClickEvent(event);
    // A double-click on another cell than the one just pressed counts as a
    // fresh press there; its release raises cellClicked.
    if (m_clickPending)
        return;
    if (onCell)
        emit cellDoubleClicked(currentIndex());
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        event->accept();
        emit menuKeyPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    // Presses on the header count as presses on the view.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
        noteRightPress(static_cast<QMouseEvent *>(event));
    return QTableView::eventFilter(watched, event);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The columns that fill the view follow its width.
    layoutColumns();
}

void GridView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_headerHeight = -1;
        fitRowHeight();
        textsChanged();
    }
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data().toString() : QString();
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + cellMargins() > columnWidth(index.column())) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

} // namespace velmora
