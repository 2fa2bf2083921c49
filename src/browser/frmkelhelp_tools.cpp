// A cataloguer's tools on the browser window: copying a class, where a class
// sits, completion and recent searches in the search bar.
#include "browser/frmkelhelp.h"

#include "controls/gridview.h"
#include "controls/treeview.h"
#include "clc/classindex.h"
#include "search/classcompleter.h"
#include "search/classtools.h"
#include "clc/nodescheme.h"
#include "search/searchtextbox.h"

namespace {

// A class node's code and name; nothing for the roots and the table nodes.
ShownClass shownNode(const TreeNode *node)
{
    if (!node || node->Key() == NodeScheme::kMainRootKey || node->Key() == NodeScheme::kAuxRootKey
        || NodeScheme::isTableNodeKey(node->Key()))
        return {};
    const QString text = node->Text();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? ShownClass{text, QString()} : ShownClass{text.left(blank), text.mid(blank + 1)};
}

} // namespace

void frmKELHelp::installClassTools()
{
    ClassCopy::install(MSHFlexGrid2, [this] { return ClassCopy::currentRow(MSHFlexGrid2); });
    ClassCopy::install(TreeView1, [this] { return shownNode(TreeView1->SelectedItem()); });

    ClassTips::install(MSHFlexGrid2, ClassTips::locateGridRow);
    ClassTips::install(TreeView1, [this](const kel::ClassIndex &index, const QModelIndex &item) {
        const TreeNode *node = TreeView1->nodeAt(item);
        return shownNode(node).code.isEmpty() ? -1 : index.findKey(node->Key());
    });

    m_completer = new ClassCompleter(Text2, Combo1, this);
    connect(m_completer, &ClassCompleter::classChosen, this, [this](const QString &code) { Search(code); });
}
