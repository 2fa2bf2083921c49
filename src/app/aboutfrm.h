/*
 * Declares an About dialog with registry and process-starter hooks and slots for its labels and
 * buttons. Its constructor sets only the name and title, so every control pointer stays null.
 */
#pragma once

#include "app/sysinfo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// The About dialog.
class AboutFrm : public QDialog
{
    Q_OBJECT
public:
    explicit AboutFrm(QWidget *parent = nullptr);

    void StartSysInfo();

    std::shared_ptr<Registry> registry;
    std::shared_ptr<ProcessStarter> starter;

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    bool event(QEvent *event) override;
};
