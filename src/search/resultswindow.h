#pragma once

#include "clc/classstore.h"

#include <QString>
#include <QWidget>

class GridView;
namespace clc { class ClassTableModel; }
class QFrame;
class QLabel;
class QPushButton;

// The search results window: the hits of one search, bound to its record set.
// A top-level window of its own; it may outlive the browser window that opened it.
class ResultsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsWindow(QWidget *parent = nullptr);
    ~ResultsWindow() override;

    void setUp();
    // Shows the hits: the grid's rows, header and widths, and their count.
    void bind(const clc::ClassRows &hits);

    void rememberCurrentRow();
    void openCurrentRow();
    void handleButton(int index);
    QString currentCode() const { return m_currentCode; }

    QWidget *Picture1 = nullptr;
    QFrame *Frame1 = nullptr;
    GridView *MSHFlexGrid1 = nullptr;
    QPushButton *Command1_0 = nullptr;
    QPushButton *Command1_1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

signals:
    // A row was chosen (double-click or "返回(&R)"): its class is to be located.
    // The window closes once the locate has run.
    void locateRequested(const QString &code);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseCurrentRow();
    void showCopyMenu();

    QString currentHitCode() const;

    clc::ClassTableModel *m_hits = nullptr;
    QString m_currentCode;
    bool m_shownOnce = false;
};
