#pragma once

#include "app/sysinfo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace velmora {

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

    // The controls the tests drive.
    QLabel *disclaimerLabel() const { return m_disclaimerLabel; }
    QPushButton *sysInfoButton() const { return m_sysInfoButton; }
    QPushButton *okButton() const { return m_okButton; }

protected:
    bool event(QEvent *event) override;

private:
    QLabel *m_background = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_siteLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_makerLabel = nullptr;
    QLabel *m_disclaimerLabel = nullptr;
    QPushButton *m_sysInfoButton = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace velmora
