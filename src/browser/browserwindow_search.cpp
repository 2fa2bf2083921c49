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

void BrowserWindow::locateClass(const QString &txtSearch, const QString &table)
{
    m_locator->locate(txtSearch, table);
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
    // Codes are plain letters, digits and signs: full-width ones typed are meant
    // as those. Names keep theirs (the classes' names hold full-width brackets).
    const QString text = entryValue<SearchField>(m_fieldCombo->currentData()) == SearchField::Code
                             ? halfWidth(m_searchEdit->text())
                             : m_searchEdit->text();
    m_searchRunner->runSearch(quickSearch(m_fieldCombo->currentData(), m_modeCombo->currentData(), trimBlanks(text)));
}

// The locate button: only a class code can be located.
void BrowserWindow::locateTypedCode()
{
    if (m_searchEdit->text().isEmpty()) {
        MessageBox::exclamation(QStringLiteral("请输入你要查找的分类号"), captions::kSystem);
        m_searchEdit->setFocus();
        return;
    }
    // "Ｋ８２５．６" is K825.6.
    const QString code = trimBlanks(halfWidth(m_searchEdit->text()));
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
