#include "search/searchrunner.h"

#include "search/frmkelsearch.h"

SearchRunner::SearchRunner(QLineEdit *searchText, QObject *parent)
    : QObject(parent), m_searchText(searchText) {}
SearchRunner::~SearchRunner() = default;
void SearchRunner::SearchRe(const QString &) {}
