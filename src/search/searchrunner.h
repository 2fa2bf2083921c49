#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class frmKELsearch;

// Runs class searches for the browser window and opens their results window.
// There is one results window in the whole program: a new search with hits
// replaces it, whichever browser window ran the earlier search.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    // parent is the browser window; chosen rows of the results are located in it.
    explicit SearchRunner(QLineEdit *searchText, QObject *parent = nullptr);
    ~SearchRunner() override;

    void SearchRe(const QString &WhereStr);
    // The open results window, or nullptr.
    static frmKELsearch *resultsWindow();

private:
    QLineEdit *m_searchText;
};
