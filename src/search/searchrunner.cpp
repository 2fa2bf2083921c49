/*
 * Runs a class search on the data file and reports how it went: hits go out through resultsReady,
 * while an empty result or a thrown Error becomes a message box. runSearch keeps a busy pointer
 * and a step timer for the whole call. hasSubjectTerms answers from the class index when it is
 * ready and otherwise asks the store, so that a subject-term search that finds nothing can add
 * that the file has no terms.
 */
#include "search/searchrunner.h"

#include "base/log.h"
#include "clc/classindex.h"
#include "controls/busypointer.h"
#include "controls/messagebox.h"

#include <QLineEdit>

#include <algorithm>

namespace velmora {

const QString SearchRunner::kNoSubjectTerms = QStringLiteral("此数据文件没有主题词。");

SearchRunner::SearchRunner(const ClassStore &store, QLineEdit *searchText, QObject *parent)
    : QObject(parent), m_store(store), m_searchText(searchText)
{}

SearchRunner::~SearchRunner() = default;

bool SearchRunner::hasSubjectTerms() const
{
    // The class index knows without a look through the whole file.
    if (const auto index = m_store.index().ifReady())
        return index->hasSubjectTerms();
    // Without a ready index the store is asked; a read Error counts as no terms, so this check
    // never throws into the message path.
    try {
        return m_store.hasSubjectTerms();
    } catch (const Error &) {
        return false;
    }
}

void SearchRunner::runSearch(const std::optional<SearchQuery> &query)
{
    const BusyGuard busy;
    const StepTimer timing("search");
    try {
        // A missing query is turned into an Error so that it reaches the same message box as a
        // failing search.
        if (!query)
            throw Error(QStringLiteral("检索途径或匹配方式不在列表中。"));
        const ClassRows hits = m_store.search(*query);
        timing.mark("rows read");
        if (!hits.isEmpty()) {
            emit resultsReady(hits);
        } else {
            QString message = QStringLiteral("未检索到任何记录");
            // Terms that no class has are no search that found nothing.
            const bool terms = std::any_of(query->begin(), query->end(),
                                           [](const SearchCondition &c) { return c.field == SearchField::Terms; });
            // The extra line needs a condition on subject terms; only then is hasSubjectTerms
            // called, because && skips it otherwise.
            if (terms && !hasSubjectTerms())
                message += QStringLiteral("\r\n") + kNoSubjectTerms;
            MessageBox::exclamation(message, captions::kSystem);
        }
        // The text box is cleared after hits and after no hits, but not after an Error, which
        // jumps past this step.
        if (m_searchText)
            m_searchText->clear();
    } catch (const Error &e) {
        // The busy pointer is cleared before the message box shows, while busy is still in scope.
        busypointer::clear();
        MessageBox::exclamationOkCancel(QStringLiteral("检索时出错了，出错详细信息：") + e.description(),
                                        captions::kSystem);
    }
}

} // namespace velmora
