#pragma once

#include "clc/classstore.h"

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;

namespace velmora {

// Runs class searches for the browser window. Hits go out by resultsReady; a
// search without hits, or a failing one, is reported here.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    // parent is the browser window; store outlives it.
    SearchRunner(const ClassStore &store, QLineEdit *searchText, QObject *parent = nullptr);
    ~SearchRunner() override;

    // Nothing: the search bar's lists showed an entry that makes no search.
    void runSearch(const std::optional<SearchQuery> &query);

    // Whether any class of the data file has subject terms (false when the
    // file cannot be read).
    bool hasSubjectTerms() const;
    // What the user is told when searching subject terms in a file without any.
    static const QString kNoSubjectTerms;

signals:
    void resultsReady(const ClassRows &hits);

private:
    const ClassStore &m_store;
    QLineEdit *m_searchText;
};

} // namespace velmora
