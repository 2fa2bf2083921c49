#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;
class frmKELsearch;

// Runs class searches for the browser window and keeps its one results window.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    explicit SearchRunner(QLineEdit *searchText, QObject *parent = nullptr);
    ~SearchRunner() override;

    void SearchRe(const QString &WhereStr);
    frmKELsearch *resultsWindow() const { return m_results; }

private:
    QLineEdit *m_searchText;
    QPointer<frmKELsearch> m_results;
};
