#include "search/classlocator.h"

ClassLocator::ClassLocator(TreeView *tree, QProgressBar *progress, Hooks hooks)
    : m_tree(tree), m_progress(progress), m_hooks(std::move(hooks)) {}
void ClassLocator::Search(const QString &) {}
QString ClassLocator::LocateNextLevel(kel::Connection &, int, const QString &, const QString &)
{
    return {};
}
