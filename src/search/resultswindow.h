#pragma once

#include "clc/classstore.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace velmora {

class GridView;
class ClassTableModel;

// The search results window: the hits of one search, bound to its record set.
// A top-level window of its own; it may outlive the browser window that opened it.
class ResultsWindow : public QWidget
{
    Q_OBJECT
public:
    // Its tooltips read the class index of index, which outlives the window.
    explicit ResultsWindow(ClassIndexKeeper &index, QWidget *parent = nullptr);
    ~ResultsWindow() override;

    void setUp();
    // Shows the hits: the grid's rows, header and widths, and their count.
    void bind(const ClassRows &hits);

    void rememberCurrentRow();
    void openCurrentRow();
    void handleButton(int index);
    QString currentCode() const { return m_currentCode; }

    // The controls, for the tests and the windows that drive this one.
    GridView *resultsGrid() const { return m_resultsGrid; }
    QPushButton *quitButton() const { return m_quitButton; }
    QPushButton *returnButton() const { return m_returnButton; }
    // The caption of the count, and the count of hits.
    QLabel *countCaption() const { return m_countCaption; }
    QLabel *countLabel() const { return m_countLabel; }

signals:
    // A row was chosen (double-click or "返回(&R)"): its class is to be located
    // (table: its auxiliary table, "" for the main table). The window closes
    // once the locate has run.
    void locateRequested(const QString &code, const QString &table);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseCurrentRow();
    // At a global position; a null one means at the mouse pointer.
    void showCopyMenu(const QPoint &at = QPoint());
    void buildLayout();
    // The margins and the buttons' sizes follow the zoom.
    void fitToZoom();

    QString currentHitCode() const;

    // The controls.
    QWidget *m_panel = nullptr;
    QFrame *m_gridFrame = nullptr;
    GridView *m_resultsGrid = nullptr;
    QPushButton *m_quitButton = nullptr;
    QPushButton *m_returnButton = nullptr;
    QLabel *m_countCaption = nullptr;
    QLabel *m_countLabel = nullptr;
    QBoxLayout *m_panelLayout = nullptr;
    QBoxLayout *m_buttonColumn = nullptr;
    QBoxLayout *m_gridLayout = nullptr;
    QSpacerItem *m_buttonGap = nullptr; // between the return button and the count

    ClassTableModel *m_hits = nullptr;
    QString m_currentCode;
    bool m_shownOnce = false;
};

} // namespace velmora
