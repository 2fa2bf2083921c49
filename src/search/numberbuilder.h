#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class ClassIndex;

// "组配复分": builds a number from a main-table class and an entry of an
// auxiliary table. The user picks the table and, in a list the filter
// narrows, the entry; the number built (written with the table's mark) and
// its analysis show as the choice changes, and "复制" or Ctrl+C copies it.
// Modal; Esc closes it.
class NumberBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    // classRow: a main-table class of index, which outlives the dialog.
    NumberBuilderDialog(std::shared_ptr<const ClassIndex> index, int classRow, QWidget *parent = nullptr);
    ~NumberBuilderDialog() override;

    // The number as built now: the class's code, with the chosen entry.
    QString number() const { return m_number; }
    // Puts the number on the clipboard, through the program's one way of
    // copying a class.
    void copyNumber();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTable();
    void filterEntries();
    void showNumber();

    std::shared_ptr<const ClassIndex> m_index;
    int m_classRow;
    QString m_number;
    QString m_meaning;
    QListWidget *m_tables = nullptr;
    QLineEdit *m_filter = nullptr;
    QListWidget *m_entries = nullptr;
    QLineEdit *m_numberBox = nullptr;
    QPlainTextEdit *m_analysis = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace velmora
