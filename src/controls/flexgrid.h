#pragma once

#include "gridsource.h"
#include "textwidth.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTableView>

#include <memory>

class FlexGridModel;

// A grid with one fixed header row (row 0, the view's header) and data rows
// 1..Rows()-1, bound to a GridSource without copying it.
class FlexGrid : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    // Header texts separated by "|": one column per text, each as wide as its text.
    void setFormatString(const QString &format);
    QString FormatString() const;

    // Shows the source's columns from column 0 on, one row per source row;
    // row 1 becomes current. The grid holds the source until it is cleared or rebound.
    void setDataSource(std::shared_ptr<const GridSource> source);
    std::shared_ptr<const GridSource> DataSource() const;
    // Empties the grid: no data rows; header and columns stay.
    void Clear();
    // Drops the columns too (no header, no columns).
    void ClearStructure();

    int Rows() const;   // header row included
    int Cols() const;
    void setCols(int cols);
    // The current cell: moved by a left click on a data cell and by the
    // keyboard, never by another button. Row 0 means no data row is current.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    // Makes a cell current; out-of-range values are refused (false).
    bool setRow(int row);
    bool setCol(int col);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    int ColWidth(int col) const;            // twips
    void setColWidth(int col, int twips);   // 0 hides the column
    // Alignment codes 0-8 (left/centre/right, each top/centre/bottom); 9, the
    // default, shows text left and vertically centred.
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment); // 4: centred both ways
    // How a column that was given a width follows what it shows. Fixed: the
    // width given. FitText: the width given, wider when a text of the column
    // needs more. FillRest: the width given, narrower when the other columns
    // leave less of the grid's visible width, but never narrower than its
    // header text. The setting stays through clearing, rebinding and format strings.
    enum class ColFit { Fixed, FitText, FillRest };
    void setColFit(int col, ColFit fit);
    ColFit colFit(int col) const { return m_colFit.value(col, ColFit::Fixed); }
    void setCellBackColor(const QColor &color); // of the current cell
    QColor cellBackColor(int row, int col) const;
    void Refresh();
    // Width in pixels a column needs for its header text (measured once per text and font).
    int headerTextWidth(const QString &text) const;

    // Changes made between these two calls reach the view once, at the end: one
    // model reset however many times the grid was cleared or rebound, one column
    // layout, one move of the current cell. Calls nest. Nothing that runs an
    // event loop (a message box) may come between them.
    void beginUpdate();
    void endUpdate();

signals:
    // A left click on a data cell, raised on release once Row and Col point at it.
    void Click();
    // A left double-click on a data cell; the Click of its first press came before.
    void DblClick();
    // Every press on the grid, header row included. button: 1 left, 2 right, 4 middle (or-ed when several); shift: 1 Shift, 2 Ctrl, 4 Alt.
    void MouseDown(int button, int shift, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A cell cut short by its column shows its whole text as a tooltip.
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCurrentIndex();
    void applyColumnLayout();
    // Inside an update these only note that the work is due.
    void beginReset();
    void endReset();
    void layoutColumns();
    void moveCurrentCell();
    void emitMouseDown(const QMouseEvent *event, const QPoint &posInGrid);
    int widestText(int col);
    int cellMargins() const;
    int visibleWidth() const;

    FlexGridModel *m_model;
    int m_row = 0;
    int m_col = 0;
    bool m_clickPending = false;
    mutable QFont m_measuredFont;
    mutable QHash<QString, int> m_headerWidths;
    QString m_format;
    // Per column: the width in twips last given (negative: as wide as the header text).
    QList<double> m_colTwips;
    QList<ColFit> m_colFit;
    // Per column: the widest text in pixels, cell margins included (-1: not measured since the last change).
    QList<int> m_textWidths;
    CharWidths m_charWidths;
    mutable int m_headerHeight = -1; // the header row's height, for the room left to data rows
    int m_updateDepth = 0;
    bool m_resetOpen = false;
    bool m_layoutDue = false;
    bool m_currentDue = false;
};
