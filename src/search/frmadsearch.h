#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The advanced search window: up to three conditions joined by "与" or "或".
class frmAdSearch : public QWidget
{
    Q_OBJECT
public:
    explicit frmAdSearch(QWidget *parent = nullptr);
    ~frmAdSearch() override;

    void Form_Load();
    void ResertF();
    void AdSearch();
    void Command1_Click(int index);

    // The WHERE text for the current rows, "" when no row has a text.
    QString buildWhere() const;

    // Names the receiver of the condition; "Z" is the browser window.
    QString WHereFrm;

    QFrame *Frame1 = nullptr;
    QComboBox *Combo1[3] = {};
    QComboBox *Combo2[3] = {};
    QComboBox *Combo3[2] = {};
    QLineEdit *Text1[3] = {};
    QPushButton *Command1[3] = {};

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
