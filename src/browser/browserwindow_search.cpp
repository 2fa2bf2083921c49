// The search bar: quick search, the results window and locating a class code.
#include "browser/browserwindow.h"

#include "base/log.h"
#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "search/classcompleter.h"
#include "search/classlocator.h"
#include "search/classtools.h"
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
    m_number = {};
    m_locator->locate(txtSearch, table);
}

namespace {

// A code the locator takes as it stands: a class of any table (letter case
// aside), or an alternate or withdrawn class typed without its brackets.
bool isClassCode(const ClassIndex &index, const QString &code)
{
    return index.findShown(code) >= 0 || index.findShown(QLatin1Char('[') + code + QLatin1Char(']')) >= 0
           || index.findShown(QLatin1Char('{') + code + QLatin1Char('}')) >= 0;
}

} // namespace

void BrowserWindow::locateNumber(const QString &text)
{
    const StepTimer timing("locate a number");
    // A class code needs no analysis: before the class index is at hand the
    // locator walks to it from the file, without waiting for the index.
    std::shared_ptr<const ClassIndex> index = m_store.index().ifReady();
    if (!index && m_locator->isCodeInFile(text)) {
        locateClass(text);
        return;
    }
    if (!index)
        index = m_store.index().current();
    if (index && !text.isEmpty() && !isClassCode(*index, text)) {
        const NumberAnalysis analysis = classnumber::analyse(*index, text);
        timing.mark("analysed");
        if (analysis.located >= 0) {
            m_number = {analysis.number, index->code(analysis.located).toString(),
                        classnumber::describe(*index, analysis)};
            timing.mark("described");
            // The walk ends showing the class, and the pane the analysis with it.
            m_locator->locate(m_number.classCode);
            return;
        }
    }
    locateClass(text);
}

QString BrowserWindow::currentNumber() const
{
    if (showsLocatedNumber())
        return m_number.number;
    return trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code);
}

ShownClass BrowserWindow::copiedClass() const
{
    // A number just located is copied as it was written, with what its parts mean.
    if (showsLocatedNumber()) {
        QStringList meaning;
        for (const QString &line : m_number.analysis.mid(1))
            meaning << line.trimmed();
        return ShownClass{m_number.number, meaning.join(QStringLiteral("；")), QString()};
    }
    return classcopy::currentRow(m_classGrid);
}

// Whether the grid's current row is the class the number located last opened.
bool BrowserWindow::showsLocatedNumber() const
{
    return !m_number.number.isEmpty() && m_classModel->tableKey().isEmpty()
           && trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code) == m_number.classCode;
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
    // Kept with the searches for Alt+Down: a number located is typed again as often.
    RecentSearches::add(m_searchEdit->text());
    locateNumber(code);
}

} // namespace velmora
