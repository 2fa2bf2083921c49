// The search bar: quick search, the results window and locating a class code.
#include "browser/browserwindow.h"

#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "controls/messagebox.h"
#include "search/classcompleter.h"
#include "search/classlocator.h"
#include "search/searchrunner.h"
#include "search/searchtextbox.h"

#include <QComboBox>

namespace velmora {

void BrowserWindow::runSearch(const SearchQuery &query)
{
    m_searchRunner->runSearch(query);
}

void BrowserWindow::locateClass(const QString &txtSearch)
{
    m_locator->locate(txtSearch);
}

void BrowserWindow::startSearch()
{
    if (m_fieldCombo->currentText().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("请选择检索项！"), captions::kSystem);
        m_fieldCombo->setFocus();
        return;
    }
    if (m_modeCombo->currentText().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("请选择检索条件的匹配方式！"), captions::kSystem);
        m_modeCombo->setFocus();
        return;
    }
    if (m_searchEdit->text().isEmpty()) {
        MessageBox::exclamationOkCancel(QStringLiteral("检索内容不能为空，请输入你要检索的内容！"), captions::kSystem);
        m_searchEdit->setFocus();
        return;
    }
    RecentSearches::add(m_searchEdit->text());
    m_searchRunner->runSearch(
        quickSearch(m_fieldCombo->currentText(), m_modeCombo->currentText(), trimBlanks(m_searchEdit->text())));
}

// The locate button: only a class code can be located.
void BrowserWindow::locateTypedCode()
{
    if (m_searchEdit->text().isEmpty()) {
        MessageBox::exclamation(QStringLiteral("请输入你要查找的分类号"), captions::kSystem);
        m_searchEdit->setFocus();
        return;
    }
    const QString code = trimBlanks(m_searchEdit->text());
    if (ClassLocator::startsDoubleByte(code)) {
        MessageBox::exclamation(QStringLiteral("定位到分类树只能是通过分类号来检索，请输入正确分类号!"),
                                captions::kSystem);
        m_searchEdit->clear();
        m_searchEdit->setFocus();
        return;
    }
    locateClass(code);
}

} // namespace velmora
