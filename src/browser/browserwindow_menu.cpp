// The class grid's context menu.
#include "browser/browserwindow.h"

#include "browser/popupmenu.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "controls/gridview.h"
#include "search/classtools.h"

namespace velmora {

namespace {
enum GridMenuItem { kUpOneLevel = 1, kDownOneLevel = 3, kLocate = 5, kCopyCode = 7 };
} // namespace

// Opened by the right button on its own (GridView::rightPressed). The commands
// act on the row that was current before the click; the row under the pointer
// does not matter.
void BrowserWindow::showGridMenu()
{
    PopupMenu menu;
    const int r =
        menu.exec(QStringList{QStringLiteral("上一级分类"), QStringLiteral("-"), QStringLiteral("下一级分类"),
                              QStringLiteral("-"), QStringLiteral("定位"), QStringLiteral("-"), classcopy::menuText()});
    switch (r) {
    case kUpOneLevel:
        showParentFamily();
        break;
    case kDownOneLevel:
        showRowFamily();
        break;
    case kLocate:
        locateClass(trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code), m_classModel->tableKey());
        break;
    case kCopyCode:
        classcopy::copy(classcopy::currentRow(m_classGrid), false);
        break;
    default:
        break;
    }
}

} // namespace velmora
