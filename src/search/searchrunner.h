#pragma once

#include "data/recordset.h"

#include <QObject>
#include <QString>

class QLineEdit;

// Runs class searches for the browser window. Hits go out by resultsReady; a
// search without hits, or a failing one, is reported here.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    // parent is the browser window.
    explicit SearchRunner(QLineEdit *searchText, QObject *parent = nullptr);
    ~SearchRunner() override;

    void SearchRe(const QString &WhereStr);

signals:
    void resultsReady(kel::RecordsetPtr recordset);

private:
    QLineEdit *m_searchText;
};
