#pragma once

#include "app/sysinfo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace velmora {

class ClassStore;

// The About dialog: product name and the maker's details over a background
// picture; below them the program's version and what the data file holds; and
// a button that shows this machine's facts, from where the system-information
// program can be started.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // What it tells of the data file comes from store, which outlives it;
    // dataFileOrigin says where the program found that file.
    explicit AboutDialog(const ClassStore &store, QWidget *parent = nullptr, const QString &dataFileOrigin = {});

    // Starts the system-information program named by the registry, or says
    // that it is unavailable.
    void startSystemInfo();
    // "系统资源": the program's, Qt's and SQLite's versions, the system and the
    // data file; its button "打开" starts the system-information program.
    void showSystemFacts();

    // The lines below the dialog's own texts: version, edition, which data
    // file is open (and where it was found, when told) and what it says of
    // itself (or why it cannot be read).
    static QString dataFactsText(const ClassStore &store, const QString &dataFileOrigin = {});

    // Where startSystemInfo looks and how it starts a program; the platform's own
    // unless replaced.
    std::shared_ptr<Registry> registry;
    std::shared_ptr<ProcessStarter> starter;

    // The controls the tests drive.
    QLabel *disclaimerLabel() const { return m_disclaimerLabel; }
    QLabel *dataFactsLabel() const { return m_dataFactsLabel; }
    QPushButton *sysInfoButton() const { return m_sysInfoButton; }
    QPushButton *okButton() const { return m_okButton; }

protected:
    bool event(QEvent *event) override;

private:
    const ClassStore &m_store;
    QLabel *m_background = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_siteLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_makerLabel = nullptr;
    QLabel *m_disclaimerLabel = nullptr;
    QLabel *m_dataFactsLabel = nullptr;
    QPushButton *m_sysInfoButton = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace velmora
