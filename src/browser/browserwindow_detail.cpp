// Class detail view: the class grid lists a class family (the class with its
// direct subclasses) and the notes pane shows the code and name of the current row.
#include "browser/browserwindow.h"

#include "base/log.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"
#include "clc/nodescheme.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"

#include <QColor>
#include <QRegularExpression>

namespace velmora {

namespace {

const QString kNoClass = QStringLiteral("没有找到该分类的信息！");
const QString kNoSubclasses = QStringLiteral("没有找到该分类子分类的信息！");
const QString kErrorLead = QStringLiteral("出现意外错误！详细信息如下：");
const QColor kCodeColor(0, 0, 255);
const QString kNotesLabel = QStringLiteral("注释：");
const QString kTermsLabel = QStringLiteral("主题词：");

void reportTrappedError(const Error &e)
{
    busypointer::clear();
    MessageBox::information(kErrorLead + QStringLiteral("\r\n") + e.description(), captions::kOperation);
}

} // namespace

void BrowserWindow::showSelectedClass()
{
    m_familyTold = false;
    // The roots and the tables are no class.
    if (!m_classTree->isClass(m_classTreeView->selectedIndex()))
        return;
    showClassFamily();
}

void BrowserWindow::showClassFamily()
{
    const BusyGuard busy;
    try {
        const QModelIndex node = m_classTreeView->selectedIndex();
        const QString classKey = m_classTree->keyAt(node);
        if (classKey.isEmpty())
            return;
        fillFamily(m_store.family(classKey), kNoClass, node.data(ClassTreeModel::TableRole).toString());
    } catch (const Error &e) {
        m_familyTold = true;
        reportTrappedError(e);
    }
}

void BrowserWindow::showRowFamily()
{
    const BusyGuard busy;
    try {
        // Without a current class, or a grid whose head has no code, there is nothing to show.
        const int row = currentGridRow();
        if (m_classModel->classAt(0).code.isEmpty() || row < 0)
            return;
        const QString classKey = gridRowKey(row, false);
        fillFamily(m_store.family(classKey), kNoSubclasses, nodescheme::tableOfKey(classKey));
    } catch (const Error &e) {
        m_familyTold = true;
        reportTrappedError(e);
    }
}

void BrowserWindow::showParentFamily()
{
    const int row = currentGridRow();
    if (m_classModel->classAt(row).code.trimmed().isEmpty())
        return;
    const QString code = gridRowKey(row, true);
    try {
        const ClassStore &store = m_store;
        const ClassStore::Batch oneLook(store);
        const std::optional<QString> parent = store.parentCode(code);
        if (!parent)
            return;
        const std::optional<QString> grandparent = store.parentCode(*parent);
        if (!grandparent)
            return;
        fillFamily(store.family(*grandparent), kNoSubclasses, nodescheme::tableOfKey(*grandparent));
    } catch (const Error &e) {
        m_familyTold = true;
        reportTrappedError(e);
    }
}

// Steps shared by every load once the family query has run: show the rows with
// the family's head highlighted, or say that nothing was found; then the pane.
void BrowserWindow::fillFamily(const ClassRows &family, const QString &emptyMessage, const QString &table)
{
    const auto n = family.size();

    // The grid takes all of this as one change: one reset, one column layout.
    auto gridUpdate = std::make_optional<GridView::Update>(m_classGrid);
    m_classModel->setClasses(family, table);
    // A located number belongs to its class's family only.
    if (!table.isEmpty() || n == 0 || trimBlanks(family.first().code) != m_number.classCode)
        m_number = {};

    if (n > 0) {
        applyGridLayout();
        // The head becomes current on its hidden number cell: the row is
        // marked, no cell of it framed until the user picks one.
        m_classGrid->setCurrentIndex(m_classModel->index(0, ClassTableModel::Number));
        gridUpdate.reset();
        // The class shown is a step of the window's history, and a class seen;
        // a number located is the step, as written.
        recordStep(
            {m_number.number.isEmpty() ? family.first().code.trimmed() : m_number.number, family.first().name, table});
    } else {
        // Without a family the columns are as wide as their header texts.
        m_classGrid->resetColumnWidths();
        gridUpdate.reset();
        // Nobody waits on the database while the box waits on the user.
        busypointer::clear();
        m_familyTold = true;
        MessageBox::information(emptyMessage, captions::kOperation);
    }

    refreshNotesPane();
    busypointer::clear();
}

// The grid shows bare codes; a row of an auxiliary table is named by its table
// key and code, as its tree node is, so that the same code in another table is
// never taken for it.
QString BrowserWindow::gridRowKey(int row, bool trimmed) const
{
    const QString stored = m_classModel->classAt(row).code;
    const QString code = trimmed ? stored.trimmed() : stored;
    return m_classModel->tableKey() + code;
}

// The row of the current class in the grid, -1 for none.
int BrowserWindow::currentGridRow() const
{
    const QModelIndex current = m_classGrid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The notes and subject terms of the class a grid row shows: from the class
// index when it is at hand, else from the file (the class with the code and
// the name; an auxiliary class in its own table). Nothing when the file has
// none, or cannot be read now: the pane then shows code and name alone.
BrowserWindow::ClassText BrowserWindow::classText(const ClassRow &shown) const
{
    const QString code = shown.code.trimmed();
    if (code.isEmpty())
        return {};
    const QString tableKey = m_classModel->tableKey();
    const int table = tableKey.isEmpty() ? 0 : tableKey.mid(2).toInt();
    if (const std::shared_ptr<const ClassIndex> index = m_store.index().ifReady()) {
        const int row = index->findInTable(table, code, shown.name);
        if (row < 0)
            return {};
        return {index->notes(row).toString(), index->terms(row).toString()};
    }
    try {
        const ClassRows rows = m_store.lookup(code);
        for (const ClassRow &r : rows) {
            if (r.name == shown.name)
                return {r.notes, r.terms};
        }
    } catch (const Error &e) {
        qCDebug(lcUi) << "notes of" << code << "not read:" << e.description();
    }
    return {};
}

namespace {

// A text of the file as lines of the pane: its own line breaks kept, blank
// lines and blanks around the text dropped.
QString paneLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    for (QString &line : lines)
        line = trimBlanks(line);
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void BrowserWindow::refreshNotesPane()
{
    // Without a current class the pane shows none.
    const ClassRow shown = m_classModel->classAt(m_classGrid->currentIndex());
    const QString code = shown.code.trimmed();
    const QString &name = shown.name;

    // Below the class: a number located, the number's analysis; then the
    // class's notes and subject terms, where the file has them.
    QString below;
    if (showsLocatedNumber())
        below += QStringLiteral("\n\n") + m_number.analysis.join(QLatin1Char('\n'));
    const ClassText text = classText(shown);
    if (const QString notes = paneLines(text.notes); !notes.isEmpty())
        below += QStringLiteral("\n\n") + kNotesLabel + notes;
    if (const QString terms = paneLines(text.terms); !terms.isEmpty())
        below += QStringLiteral("\n\n") + kTermsLabel + terms;

    m_notesPane->beginUpdate();
    m_notesPane->setText(QStringLiteral("   ") + code + QStringLiteral("   ") + name + below);
    m_notesPane->setSelectionStart(3);
    m_notesPane->setSelectionLength(int(code.size()));
    m_notesPane->setSelectionBold(true);
    m_notesPane->setSelectionColor(kCodeColor);
    m_notesPane->setSelectionStart(3 + int(code.size()));
    m_notesPane->setSelectionLength(0);
    m_notesPane->endUpdate();
}

} // namespace velmora
