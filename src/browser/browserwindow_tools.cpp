// A cataloguer's tools on the browser window: copying a class, where a class
// sits, completion and recent searches in the search bar.
#include "browser/browserwindow.h"

#include "clc/classindex.h"
#include "clc/classtreemodel.h"
#include "clc/nodescheme.h"
#include "controls/gridview.h"
#include "controls/treeview.h"
#include "search/classcompleter.h"
#include "search/classtools.h"
#include "search/searchtextbox.h"

namespace velmora {

namespace {

// A class node's code and name as its text shows them; nothing for the roots
// and the table nodes.
ShownClass shownNode(const ClassTreeModel *model, const QModelIndex &node)
{
    if (!model->isClass(node))
        return {};
    const QString text = node.data(Qt::DisplayRole).toString();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? ShownClass{text, QString(), QString()}
                     : ShownClass{text.left(blank), text.mid(blank + 1), QString()};
}

} // namespace

void BrowserWindow::installClassTools()
{
    classcopy::install(m_classGrid, [this] { return copiedClass(); });
    classcopy::install(m_classTreeView, [this] { return shownNode(m_classTree, m_classTreeView->selectedIndex()); });

    classtips::install(m_classGrid, m_store.index(), classtips::locateGridRow, classtips::shownGridRow);
    classtips::install(
        m_classTreeView, m_store.index(),
        [this](const ClassIndex &index, const QModelIndex &item) {
            return shownNode(m_classTree, item).code.isEmpty() ? -1 : index.findKey(m_classTree->keyAt(item));
        },
        [this](const QModelIndex &item) {
            const ClassTreeModel::ClassEntry entry = m_classTree->classAt(item);
            return ShownClass{entry.code, entry.name, nodescheme::tableOfKey(entry.key)};
        });

    m_completer = new ClassCompleter(m_store, m_searchEdit, m_fieldCombo, this);
    connect(m_completer, &ClassCompleter::classChosen, this, [this](const QString &code, const QString &table) {
        // A number the list continued is located as a number.
        if (table.isEmpty())
            locateNumber(code);
        else
            locateClass(code, table);
    });
    connect(m_completer, &ClassCompleter::allResultsRequested, this, &BrowserWindow::showAllNameHits);
}

// Every class the words of the name list find, best first, in the results window.
void BrowserWindow::showAllNameHits(const QString &text)
{
    const std::shared_ptr<const ClassIndex> index = m_store.index().current();
    if (!index)
        return;
    ClassRows hits;
    for (const int r : index->namesMatching(text, -1)) {
        ClassRow hit;
        hit.code = index->code(r).toString();
        hit.name = index->name(r).toString();
        hit.level = index->level(r);
        hit.status = index->status(r);
        hit.table = index->table(r) > 0 ? nodescheme::auxTableKey(index->table(r)) : QString();
        hits.append(hit);
    }
    if (hits.isEmpty())
        return;
    RecentSearches::add(text);
    emit resultsReady(hits);
}

} // namespace velmora
