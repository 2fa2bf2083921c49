// Opening the advanced search window from the search bar.
#include "browser/browserwindow.h"

#include "search/advancedsearchdialog.h"

namespace velmora {

// One advanced search window at most: the open one only comes to the front, with
// the rows the user has entered.
void BrowserWindow::openAdvancedSearch()
{
    if (!m_adSearch) {
        auto *window = new AdvancedSearchDialog(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &AdvancedSearchDialog::searchRequested, this,
                [this](const SearchQuery &query) { runSearch(query); });
        m_adSearch = window;
    }
    m_adSearch->setReceiver(QStringLiteral("Z"));
    m_adSearch->show();
    m_adSearch->raise();
    m_adSearch->activateWindow();
}

AdvancedSearchDialog *BrowserWindow::advancedSearchWindow() const
{
    return m_adSearch;
}

} // namespace velmora
