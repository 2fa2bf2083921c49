#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace velmora {

class Desk;

// A window listing the desk's records: a filter box above the list (typing
// filters the rows on every column; the arrow keys and Enter work the list
// from there), the list, a row of buttons and a line that says what was done.
// Enter or a double-click on a row locates its class. Esc closes the window.
// The list follows the desk as it changes.
class DeskListWindow : public QWidget
{
    Q_OBJECT
public:
    // The roles the first cell of each row carries.
    enum Role { CodeRole = Qt::UserRole + 1, TableRole, IdRole, TimeRole };

    QLineEdit *filterBox() const { return m_filter; }
    QTableView *list() const { return m_list; }
    QLabel *statusLine() const { return m_status; }
    // The codes of the rows shown, top to bottom (a table's classes with the table key in front).
    QStringList shownCodes() const;
    // Selects the shown row of a code (as shownCodes gives it); false when none shows.
    bool selectCode(const QString &code);

    // Asks for a file: save, a target to write (suggested: a file name), or
    // else a file to read. "" when cancelled. The platform's dialog unless
    // replaced, opened in windowstate::dialogFolder; the folder of the file
    // chosen is kept as the one last used.
    std::function<QString(bool save, const QString &suggested, const QString &filter)> fileChooser;

signals:
    // A row was chosen: its class is to be located (table: "" for the main table).
    void locateRequested(const QString &code, const QString &table);

protected:
    DeskListWindow(Desk &desk, const char *name, const QString &title, const QStringList &heads,
                   QWidget *parent = nullptr);
    // Fills the list afresh from the desk.
    virtual void reload() = 0;
    QPushButton *addButton(const char *name, const QString &text);
    void finishLayout();
    // A file from the file dialog. A message that follows names this window
    // as its owner: the window is not yet active again when the dialog has closed.
    QString chooseFile(bool save, const QString &suggested, const QString &filter);
    // The rows of the model chosen in the list (the current one when none is selected).
    QList<int> chosenRows() const;
    void locateRow(int row);

    Desk &m_desk;
    QStandardItemModel *m_rows = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_list = nullptr;
    QWidget *m_controls = nullptr; // beside the filter box (list boxes of the window's own)
    QLabel *m_status = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_buttons = nullptr;
};

// "浏览过的分类" (Ctrl+H): the last classes shown, newest first, with the time.
class SeenWindow : public DeskListWindow
{
    Q_OBJECT
public:
    explicit SeenWindow(Desk &desk, QWidget *parent = nullptr);

protected:
    void reload() override;
};

// "书签" (Ctrl+B): code, name, path and the user's note, which is edited in
// place; sorted by filing order or by the time added; deleted; exported to
// and imported from CSV or JSON.
class BookmarksWindow : public DeskListWindow
{
    Q_OBJECT
public:
    explicit BookmarksWindow(Desk &desk, QWidget *parent = nullptr);

    enum class Order { Filing, Added };
    void setOrder(Order order);
    QComboBox *orderBox() const { return m_order; }
    // The chosen rows, after a question.
    void deleteChosen();
    void exportBookmarks();
    void importBookmarks();

protected:
    void reload() override;

private:
    void noteEdited(int row);

    QComboBox *m_order = nullptr;
    bool m_filling = false;
};

// "给出的分类号" (Ctrl+J): the numbers copied, today's or every day's, with
// date and time; exported as CSV or as a workbook.
class GivenWindow : public DeskListWindow
{
    Q_OBJECT
public:
    explicit GivenWindow(Desk &desk, QWidget *parent = nullptr);

    void setAllDays(bool all);
    QComboBox *daysBox() const { return m_days; }
    // The numbers shown (the days chosen, the filter), as CSV or .xlsx.
    void exportNumbers(bool workbook);

protected:
    void reload() override;

private:
    QComboBox *m_days = nullptr;
};

} // namespace velmora
