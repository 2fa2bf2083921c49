#pragma once

#include "clc/queries.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The advanced search window: up to three conditions joined by "与" or "或".
class AdvancedSearchDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AdvancedSearchDialog(QWidget *parent = nullptr);
    ~AdvancedSearchDialog() override;

    void setUp();
    void resetConditions();
    void startSearch();
    void handleButton(int index);

    // The search the current rows make: empty when no row has a text or when
    // a list shows an entry that is not in its list.
    clc::SearchQuery buildSearch() const;

    // One condition row as the window shows it, and what the rows build.
    using Row = clc::Condition;
    using Built = clc::Built;
    // Joins the rows that have a text into one search; a row's text is taken trimmed.
    static clc::SearchQuery composeSearch(const std::array<Row, 3> &rows, Built *outcome = nullptr);

    // List entries, in list order.
    static QStringList fieldEntries();
    static QStringList modeEntries();
    static QStringList logicEntries();

    // Names the receiver of the condition; "Z" is the browser window.
    QString receiver() const { return m_receiver; }
    void setReceiver(const QString &receiver) { m_receiver = receiver; }

    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2[3] = {};
    QComboBox *Combo1[3] = {};
    QComboBox *Combo2[3] = {};
    QComboBox *Combo3[2] = {};
    QLineEdit *Text1[3] = {};
    QPushButton *Command1[3] = {};

signals:
    // The conditions are to be searched. The window counts a hand-over as
    // failed when nothing is connected here.
    void searchRequested(const clc::SearchQuery &query);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    std::array<Row, 3> rows() const;

    QString m_receiver;
};
