#include "search/searchrunner.h"

#include "controls/busypointer.h"
#include "controls/messagebox.h"

#include <QLineEdit>

namespace velmora {

SearchRunner::SearchRunner(QLineEdit *searchText, QObject *parent) : QObject(parent), m_searchText(searchText) {}

SearchRunner::~SearchRunner() = default;

void SearchRunner::runSearch(const std::optional<SearchQuery> &query)
{
    const BusyGuard busy;
    try {
        if (!query)
            throw Error(QStringLiteral("检索途径或匹配方式不在列表中。"));
        const ClassRows hits = ClassStore().search(*query);
        if (!hits.isEmpty()) {
            emit resultsReady(hits);
        } else {
            MessageBox::exclamation(QStringLiteral("未检索到任何记录"), captions::kSystem);
        }
        if (m_searchText)
            m_searchText->clear();
    } catch (const Error &e) {
        busypointer::clear();
        MessageBox::exclamationOkCancel(QStringLiteral("检索时出错了，出错详细信息：") + e.description(),
                                        captions::kSystem);
    }
}

} // namespace velmora
