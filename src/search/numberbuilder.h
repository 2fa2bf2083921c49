#pragma once

#include "clc/classnumber.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class ClassIndex;

// "组配复分": builds a number from a main-table class and entries of the
// auxiliary tables. The user picks the table and, in a list the filter
// narrows (code, name, pinyin or its initials), the entry; the number built
// and its analysis show as the choice changes, and "复制" or Ctrl+C copies
// it. Only what the notation allows is built: on a range class the entry
// takes the place of the span (C832.1/.7 with 65 is C832.65) and only entries
// within it are listed; a class whose note names the table takes the digits
// straight after its own (F127.51); where no note decides, both ways of
// writing it are offered and nothing is copied until one is picked.
// "继续组配" goes on from the number built with another table
// (C832.65, then -54). Modal; Esc closes it.
class NumberBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    // classRow: a main-table class of index, which outlives the dialog.
    NumberBuilderDialog(std::shared_ptr<const ClassIndex> index, int classRow, QWidget *parent = nullptr);
    ~NumberBuilderDialog() override;

    // The number as built now: the class's code (or the number built by the
    // steps before), with the chosen entry; empty while the cataloguer has
    // still to pick one of two ways of writing it.
    QString number() const { return m_number; }
    // Puts the number on the clipboard, through the program's one way of
    // copying a class; nothing while no entry has been added.
    void copyNumber();
    // Takes the number built as the start of the next step.
    void nextStep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTable();
    void filterEntries();
    void showNumber();
    void showStart();

    std::shared_ptr<const ClassIndex> m_index;
    int m_classRow;
    // What the next entry is added to: the class (m_baseRow), or the number
    // the steps before built (m_baseRow -1).
    QString m_base;
    QString m_baseMeaning;
    int m_baseRow;
    // What the class's notes say of dividing it, read once for every entry.
    Instruction m_told;
    QString m_number;
    QString m_meaning;
    QLabel *m_classLabel = nullptr;
    QLabel *m_instructionLabel = nullptr;
    QRadioButton *m_directOption = nullptr;
    QRadioButton *m_markedOption = nullptr;
    QPushButton *m_nextButton = nullptr;
    QListWidget *m_tables = nullptr;
    QLineEdit *m_filter = nullptr;
    QListWidget *m_entries = nullptr;
    QLineEdit *m_numberBox = nullptr;
    QPlainTextEdit *m_analysis = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace velmora
