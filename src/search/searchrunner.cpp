#include "search/searchrunner.h"

#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "data/adoclass.h"
#include "data/apppaths.h"
#include "data/dberror.h"
#include "search/browserapi.h"
#include "search/frmkelsearch.h"
#include "search/quicksearch.h"

#include <QLineEdit>
#include <QPointer>

namespace {

const QString kSysTitle = QStringLiteral("系统提示");

// A top-level window without a parent, so it is kept here rather than by a browser.
QPointer<frmKELsearch> &openResults()
{
    static QPointer<frmKELsearch> window;
    return window;
}

} // namespace

SearchRunner::SearchRunner(QLineEdit *searchText, QObject *parent)
    : QObject(parent), m_searchText(searchText) {}

SearchRunner::~SearchRunner() = default;

frmKELsearch *SearchRunner::resultsWindow() { return openResults(); }

void SearchRunner::SearchRe(const QString &WhereStr)
{
    BusyPointer::set();
    try {
        // The record set stays connected: the results grid holds it, and its
        // connection, for as long as the window is open.
        kel::RecordsetPtr rs = kel::openConnectedRecordset(strConn, QuickSearch::searchStatement(WhereStr));
        if (rs->RecordCount() != 0) {
            if (frmKELsearch *old = openResults()) {
                old->close();
                openResults() = nullptr;
            }
            auto *results = new frmKELsearch(nullptr);
            results->setAttribute(Qt::WA_DeleteOnClose);
            openResults() = results;
            results->setBrowser(parent(), dynamic_cast<BrowserApi *>(parent()));
            results->Form_Load();
            results->bind(std::move(rs));
            results->show();
            results->raise();
            results->activateWindow();
        } else {
            MessageBox::exclamation(QStringLiteral("未检索到任何记录"), kSysTitle);
        }
        if (m_searchText)
            m_searchText->clear();
        BusyPointer::clear();
    } catch (const kel::DbError &e) {
        BusyPointer::clear();
        MessageBox::exclamationOkCancel(QStringLiteral("检索时出错了，出错详细信息：") + e.description(), kSysTitle);
    }
}
