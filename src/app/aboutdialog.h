#pragma once

#include "app/sysinfo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// The About dialog: product name and the maker's details over a background
// picture, and a button that starts the system-information program.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Starts the system-information program named by the registry, or says
    // that it is unavailable.
    void startSystemInfo();

    // Where startSystemInfo looks and how it starts a program; the platform's own
    // unless replaced.
    std::shared_ptr<Registry> registry;
    std::shared_ptr<ProcessStarter> starter;

    QLabel *Image1 = nullptr;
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
