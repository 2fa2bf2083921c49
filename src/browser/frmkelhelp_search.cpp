// The search bar: quick search, the results window and locating a class code.
#include "browser/frmkelhelp.h"

#include "controls/messagebox.h"
#include "search/classlocator.h"
#include "search/quicksearch.h"
#include "search/searchrunner.h"
#include "search/searchtextbox.h"

#include <QComboBox>

namespace {
// The title of every message box this file shows.
const QString kSysTitle = QStringLiteral("系统提示");
} // namespace

// Both entry points only forward: SearchRe passes the finished condition text to the search
// runner, and Search passes a class code to the class locator.
void frmKELHelp::SearchRe(const QString &WhereStr) { m_searchRunner->SearchRe(WhereStr); }

void frmKELHelp::Search(const QString &txtSearch) { m_locator->Search(txtSearch); }

void frmKELHelp::cmdFind_Click()
{
    // The three inputs are checked in this order. The first empty one gets a message and the
    // focus, and the click ends with nothing searched.
    if (Combo1->currentText().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("请选择检索项！"), kSysTitle);
        Combo1->setFocus();
        return;
    }
    if (Combo2->currentText().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("请选择检索条件的匹配方式！"), kSysTitle);
        Combo2->setFocus();
        return;
    }
    if (Text2->text().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("检索内容不能为空，请输入你要检索的内容！"), kSysTitle);
        Text2->setFocus();
        return;
    }
    // The condition is the head for the chosen field followed by the tail for the chosen match
    // mode and the text with its blanks trimmed.
    SearchRe(QuickSearch::whereHead(Combo1->currentText())
             + QuickSearch::whereTail(Combo2->currentText(), QuickSearch::trimBlanks(Text2->text())));
}

// The locate button: only a class code can be located.
void frmKELHelp::Command1_Click()
{
    // Emptiness is checked before trimming. The trimmed code is what the double-byte check and
    // Search receive.
    if (Text2->text().isEmpty()) {
        MessageBox::exclamation(QStringLiteral("请输入你要查找的分类号"), kSysTitle);
        Text2->setFocus();
        return;
    }
    const QString code = QuickSearch::trimBlanks(Text2->text());
    if (ClassLocator::startsDoubleByte(code)) {
        MessageBox::exclamation(QStringLiteral("定位到分类树只能是通过分类号来检索，请输入正确分类号!"), kSysTitle);
        Text2->clear();
        Text2->setFocus();
        return;
    }
    Search(code);
}
