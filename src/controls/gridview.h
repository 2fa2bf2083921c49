#pragma once

#include "textwidth.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTableView>

namespace velmora {

// A table of records: no row header and no selection (the current cell alone
// is marked), column widths given in twips that may follow the texts, cut
// texts shown whole as a tooltip, and a click reported once its cell is current.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // How a column follows what it shows. Fixed: the width given. FitText: the
    // width given, wider when a text of the column needs more. FillRest: what
    // the other columns leave of the visible width, more or less than the width
    // given, but never narrower than its header text. Kept through model resets.
    enum class ColumnFit { Fixed, FitText, FillRest };
    void setColumnFit(int column, ColumnFit fit);
    ColumnFit columnFit(int column) const { return m_fit.value(column, ColumnFit::Fixed); }

    // A column's width in twips: 0 hides it, a negative width makes it as wide
    // as its header text (the default). A column that fills the rest (else the
    // last column shown) also takes what the others leave of the view's width.
    // Widths outlive model resets, and
    // read back as given while the column shows them.
    void setColumnTwips(int column, int twips);
    int columnTwips(int column) const;
    // Every column as wide as its header text again, none hidden.
    void resetColumnWidths();
    // Width in pixels a column needs for its header text (measured once per text and font).
    int headerTextWidth(const QString &text) const;
    // Columns given in twips show that many twips times the scale (the zoom of
    // the text); their widths still read back as given.
    void setColumnScale(double scale);
    double columnScale() const { return m_columnScale; }

    // Where a menu the keyboard asked for opens: below the current cell (the
    // view's top-left corner when no cell is current), in global pixels.
    QPoint menuPosition() const;

    // Rows whose cells hold true in role are painted in color; the current row
    // is tinted on top of it.
    void setRowHighlight(int role, const QColor &color);
    int rowHighlightRole() const { return m_highlightRole; }
    QColor rowHighlightColor() const { return m_highlightColor; }

    // Changes made between these calls (model resets, widths, fits) lay the
    // columns out once, at the end. Calls nest.
    void beginUpdate();
    void endUpdate();
    class Update
    {
    public:
        explicit Update(GridView *view) : m_view(view) { m_view->beginUpdate(); }
        ~Update() { m_view->endUpdate(); }
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;

    private:
        GridView *m_view;
    };

signals:
    // A left click on a cell, raised on release once that cell is current.
    void cellClicked(const QModelIndex &current);
    // A left double-click on a cell; the cellClicked of its first press came before.
    void cellDoubleClicked(const QModelIndex &current);
    // The right button alone was pressed on the cells or the header; the
    // current cell stays where it was.
    void rightPressed();
    // The Menu key or Shift+F10: the menu of the current row is asked for.
    void menuKeyPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A cell cut short by its column shows its whole text as a tooltip.
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textsChanged();
    void layoutColumns();
    void applyColumnLayout();
    void noteRightPress(const QMouseEvent *event);
    int widestText(int column);
    int cellMargins() const;
    int visibleWidth() const;
    QString headerText(int column) const;
    int twipsToPx(double twips) const;
    void fitRowHeight();

    bool m_clickPending = false;
    mutable QFont m_measuredFont;
    mutable QHash<QString, int> m_headerWidths;
    // Per column: the width in twips last given (negative: as wide as the header text).
    QList<double> m_twips;
    double m_columnScale = 1.0;
    QList<ColumnFit> m_fit;
    // Per column: the widest text in pixels, cell margins included (-1: not measured since the last change).
    QList<int> m_textWidths;
    CharWidths m_charWidths;
    mutable int m_headerHeight = -1; // the header's height, for the room left to the rows
    int m_updateDepth = 0;
    bool m_layoutDue = false;
    int m_stretchedColumn = -1; // the last column shown, when it took the room the others left
    int m_highlightRole = -1;
    QColor m_highlightColor;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace velmora
