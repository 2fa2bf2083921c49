// The class grid's context menu.
#include "browser/browserwindow.h"

#include "browser/popupmenu.h"
#include "clc/classexport.h"
#include "clc/classindex.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/windowstate.h"
#include "search/classtools.h"
#include "search/numberbuilder.h"

#include <QDir>
#include <QFileDialog>

namespace velmora {

namespace {
// Each value is the item's place in the list passed to exec below, counted from one with the "-"
// separators included: "定位" is the fifth entry, so Locate is 5. The switch compares exec's result
// with these, so adding, removing or reordering an entry means renumbering them.
enum GridMenuItem { UpOneLevel = 1, DownOneLevel = 3, Locate = 5, CopyCode = 7, ExportBranch = 9, BuildNumber = 11 };

// It ends in an ellipsis, which chopped(1) drops where the text titles the save dialog.
const QString kExportText = QStringLiteral("导出本类及下位类…");
const QString kExportFailed = QStringLiteral("无法导出：");
const QString kBuildText = QStringLiteral("组配复分…");
} // namespace

// Opened by the right button on its own (GridView::rightPressed), or by the
// Menu key and Shift+F10 below the current row. The commands act on the row
// that was current before the click; the row under the pointer does not matter.
void BrowserWindow::showGridMenu(const QPoint &at)
{
    PopupMenu menu;
    menu.setPosition(at);
    // Any result that matches no command, such as the menu being dismissed, falls to the default
    // case and does nothing.
    const int r =
        menu.exec(QStringList{QStringLiteral("上一级分类"), QStringLiteral("-"), QStringLiteral("下一级分类"),
                              QStringLiteral("-"), QStringLiteral("定位"), QStringLiteral("-"), classcopy::menuText(),
                              QStringLiteral("-"), kExportText, QStringLiteral("-"), kBuildText});
    switch (r) {
    case UpOneLevel:
        showParentFamily();
        break;
    case DownOneLevel:
        showRowFamily();
        break;
    case Locate:
        // The code is the current row's, blanks trimmed, and it is located in whatever table the
        // grid now shows.
        locateClass(trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code), m_classModel->tableKey());
        break;
    case CopyCode:
        classcopy::copy(copiedClass(), false);
        break;
    case ExportBranch:
        exportGridBranch();
        break;
    case BuildNumber:
        openNumberBuilder();
        break;
    default:
        break;
    }
}

// The save dialog of the export: a workbook by default, or CSV; a name typed
// without an extension gets the one of the filter chosen (before the dialog
// asks whether to replace a file of that name).
QString BrowserWindow::chooseExportFile(const QString &start)
{
    const QString xlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString csvFilter = QStringLiteral("CSV 文件 (*.csv)");
    QFileDialog dialog(this, kExportText.chopped(1), start, xlsxFilter + QStringLiteral(";;") + csvFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The dialog is captured by reference; this is safe to rely on only because the lambda cannot
    // outlive the dialog, which lives until this function returns.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, csvFilter](const QString &filter) {
        dialog.setDefaultSuffix(filter == csvFilter ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
    // A cancelled dialog gives an empty string, and callers take that as "no file".
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void BrowserWindow::exportGridBranch()
{
    const int row = currentGridRow();
    // A row with no code exports nothing and asks for no file.
    const QString code = m_classModel->classAt(row).code.trimmed();
    if (code.isEmpty())
        return;
    // The suggested name sits in the last folder a dialog used; a '/' in a code would read as a
    // folder separator, so "A/B" becomes "A-B.xlsx".
    const QString start =
        QDir(windowstate::dialogFolder())
            .filePath(QString(code).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".xlsx"));
    // When exportFileChooser is set it replaces the dialog and gets the same suggested path.
    const QString file = exportFileChooser ? exportFileChooser(start) : chooseExportFile(start);
    if (file.isEmpty())
        return;

    const BusyGuard busy;
    const std::shared_ptr<const ClassIndex> index = m_store.index().current();
    // With no index at hand the rows stay empty and the user is told the class was not found.
    const QList<int> rows = index ? classexport::branch(*index, gridRowKey(row, true)) : QList<int>();
    QString failure;
    QString why;
    if (rows.isEmpty())
        failure = QStringLiteral("没有找到该分类的信息！");
    else if (!classexport::write(file, *index, rows, &why))
        failure = QDir::toNativeSeparators(file) + QStringLiteral("：") + why;
    if (!failure.isEmpty()) {
        // The busy pointer is cleared before the message box so the box does not show it; on
        // success the guard restores it on return.
        busypointer::clear();
        MessageBox::exclamation(kExportFailed + failure, captions::kOperation, this);
        return;
    }
    // The folder is kept only after a successful export.
    windowstate::keepDialogFolder(file);
}

void BrowserWindow::openNumberBuilder()
{
    const QString code = trimBlanks(m_classModel->classAt(m_classGrid->currentIndex()).code);
    if (code.isEmpty())
        return;
    // A non-empty table key means the grid shows an auxiliary table, which the builder cannot
    // start from.
    if (!m_classModel->tableKey().isEmpty()) {
        MessageBox::information(QStringLiteral("组配复分只能从主表的类目开始。"), captions::kOperation);
        return;
    }
    std::optional<Error> failure;
    // Passing failure lets current() say why there is no index; the reason is shown only when the
    // code is also not found.
    const std::shared_ptr<const ClassIndex> index = m_store.index().current(&failure);
    const int row = index ? index->findInTable(0, code) : -1;
    // A code missing from the table with no failure reported closes silently.
    if (row < 0) {
        if (failure)
            MessageBox::information(failure->description(), captions::kOperation);
        return;
    }
    NumberBuilderDialog dialog(index, row, this);
    dialog.exec();
}

} // namespace velmora
