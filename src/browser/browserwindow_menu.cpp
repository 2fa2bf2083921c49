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
enum GridMenuItem { UpOneLevel = 1, DownOneLevel = 3, Locate = 5, CopyCode = 7 };
} // namespace

// Opened by the right button on its own (GridView::rightPressed), or by the
// Menu key and Shift+F10 below the current row. The commands act on the row
// that was current before the click; the row under the pointer does not matter.
void BrowserWindow::showGridMenu(const QPoint &at)
{
    PopupMenu menu;
    menu.setPosition(at);
    const int r =
        menu.exec(QStringList{QStringLiteral("上一级分类"), QStringLiteral("-"), QStringLiteral("下一级分类"),
                              QStringLiteral("-"), QStringLiteral("定位"), QStringLiteral("-"), classcopy::menuText()});
    switch (r) {
    case UpOneLevel:
        showParentFamily();
        break;
    case DownOneLevel:
        showRowFamily();
        break;
    case Locate:
        locateClass(trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code));
        break;
    case CopyCode:
        classcopy::copy(classcopy::currentRow(m_classGrid), false);
        break;
    default:
        break;
    }
}

} // namespace velmora
