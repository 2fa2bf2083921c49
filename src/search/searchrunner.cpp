#include "search/searchrunner.h"

#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "data/adoclass.h"
#include "data/apppaths.h"
#include "data/dberror.h"
#include "clc/nodescheme.h"
#include "clc/queries.h"

#include <QLineEdit>

SearchRunner::SearchRunner(QLineEdit *searchText, QObject *parent)
    : QObject(parent), m_searchText(searchText) {}

SearchRunner::~SearchRunner() = default;

void SearchRunner::SearchRe(const QString &WhereStr)
{
    const BusyGuard busy;
    try {
        // The record set stays connected: the results grid holds it, and its
        // connection, for as long as the window is open.
        kel::RecordsetPtr rs = kel::openConnectedRecordset(strConn, clc::searchSql(WhereStr));
        if (rs->RecordCount() != 0) {
            emit resultsReady(std::move(rs));
        } else {
            MessageBox::exclamation(QStringLiteral("未检索到任何记录"), Captions::kSystem);
        }
        if (m_searchText)
            m_searchText->clear();
    } catch (const kel::DbError &e) {
        BusyPointer::clear();
        MessageBox::exclamationOkCancel(QStringLiteral("检索时出错了，出错详细信息：") + e.description(), Captions::kSystem);
    }
}
