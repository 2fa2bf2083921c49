// Opening the advanced search window from the search bar.
#include "browser/frmkelhelp.h"

#include "search/frmadsearch.h"

// One advanced search window at most: the open one only comes to the front, with
// the rows the user has entered.
void frmKELHelp::Command2_Click()
{
    if (!m_adSearch) {
        auto *window = new frmAdSearch(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &frmAdSearch::searchRequested, this, [this](const clc::SearchQuery &query) { SearchRe(query); });
        m_adSearch = window;
    }
    m_adSearch->WHereFrm = QStringLiteral("Z");
    m_adSearch->show();
    m_adSearch->raise();
    m_adSearch->activateWindow();
}

frmAdSearch *frmKELHelp::advancedSearchWindow() const { return m_adSearch; }
