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

namespace velmora {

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
    SearchQuery buildSearch() const;

    // One condition row as the window shows it, and what the rows build.
    using Row = Condition;
    using Built = velmora::Built;
    // Joins the rows that have a text into one search; a row's text is taken trimmed.
    static SearchQuery composeSearch(const std::array<Row, 3> &rows, Built *outcome = nullptr);

    // List entries, in list order.
    static QStringList fieldEntries();
    static QStringList modeEntries();
    static QStringList logicEntries();

    // Names the receiver of the condition; "Z" is the browser window.
    QString receiver() const { return m_receiver; }
    void setReceiver(const QString &receiver) { m_receiver = receiver; }

    // The controls of condition row i (0 to 2), for the tests and the bench.
    QComboBox *fieldCombo(int i) const { return m_fieldCombos.at(i); }
    QComboBox *modeCombo(int i) const { return m_modeCombos.at(i); }
    QLineEdit *textEdit(int i) const { return m_textEdits.at(i); }
    // The list joining row i + 1 to the rows above it (i is 0 or 1).
    QComboBox *joinerCombo(int i) const { return m_joinerCombos.at(i); }
    const std::array<QComboBox *, 2> &joinerCombos() const { return m_joinerCombos; }
    // The buttons: 0 searches, 1 clears the conditions, 2 closes the window.
    QPushButton *button(int i) const { return m_buttons.at(i); }

signals:
    // The conditions are to be searched. The window counts a hand-over as
    // failed when nothing is connected here.
    void searchRequested(const SearchQuery &query);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void widenLists();
    std::array<Row, 3> rows() const;

    // The controls.
    QFrame *m_conditionFrame = nullptr;
    QLabel *m_joinerLabel = nullptr;
    std::array<QLabel *, 3> m_headingLabels = {};
    std::array<QComboBox *, 3> m_fieldCombos = {};
    std::array<QComboBox *, 3> m_modeCombos = {};
    std::array<QComboBox *, 2> m_joinerCombos = {};
    std::array<QLineEdit *, 3> m_textEdits = {};
    std::array<QPushButton *, 3> m_buttons = {};

    QString m_receiver;
};

} // namespace velmora
