// The desk's windows: classes seen, bookmarks, numbers given.
#include "browser/deskwindows.h"

#include "base/log.h"
#include "base/savefile.h"
#include "clc/filingorder.h"
#include "clc/nodescheme.h"
#include "controls/messagebox.h"
#include "controls/windowframe.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"
#include "desk/desk.h"
#include "desk/deskfiles.h"
#include "search/classtools.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace velmora {

namespace {

// The list windows' opening size in pixels, before finishLayout centres them on the primary
// screen.
constexpr int kWidth = 640;
constexpr int kHeight = 440;
const QString kExportFailed = QStringLiteral("无法导出：");
const QString kImportFailed = QStringLiteral("无法导入：");
// Used for the bookmarks' added time and for other days in shownTime.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// Every cell is read-only; the bookmark note is built separately so it alone can be edited.
QStandardItem *cell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// The code a row shows, with its table in front for a class of an auxiliary table.
QString rowCode(const QStandardItem *first)
{
    // selectCode matches against this combined string, so a class of an auxiliary table is found
    // only with its table in front.
    return first->data(DeskListWindow::TableRole).toString() + first->data(DeskListWindow::CodeRole).toString();
}

// The time as a list shows it: the hour for today, the date too for other days.
QString shownTime(const QDateTime &at)
{
    // Today's rows show "今天" and the hour; any other day shows the full date and time.
    return at.date() == QDate::currentDate() ? at.toString(QStringLiteral("今天 HH:mm")) : at.toString(kTimeFormat);
}

} // namespace

// Subclasses add their buttons and controls in their own constructors and then call finishLayout,
// which lays out what they added and fills the rows.
DeskListWindow::DeskListWindow(Desk &desk, const char *name, const QString &title, const QStringList &heads,
                               QWidget *parent)
    : QWidget(parent, Qt::Window), m_desk(desk)
{
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(title);
    windowframe::setResizable(this);
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);

    // One column for each heading passed in.
    m_rows = new QStandardItemModel(0, int(heads.size()), this);
    m_rows->setHorizontalHeaderLabels(heads);
    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_rows);
    // A column of -1 makes the filter match text in any column, letter case aside.
    m_shown->setFilterKeyColumn(-1);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("输入文字筛选"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(QStringLiteral("筛选"));
    m_filter->installEventFilter(this);
    // The filter text is trimmed, so blanks typed around it do not hide rows.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown->setFilterFixedString(text.trimmed());
        // When filtering leaves no current row but some rows remain, the first shown row becomes
        // current, so Enter and the arrows have a row to act on.
        if (!m_list->currentIndex().isValid() && m_shown->rowCount() > 0)
            m_list->setCurrentIndex(m_shown->index(0, 0));
    });

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setAccessibleName(title);
    m_list->setModel(m_shown);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    // The view's rows are the proxy's, so they are mapped to model rows before the stored code and
    // table are read.
    connect(m_list, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { locateRow(m_shown->mapToSource(index).row()); });
    Zoom::instance().follow(m_list);

    // Placeholders: subclasses fill m_controls and m_buttons before finishLayout places them.
    m_controls = new QWidget(this);
    m_buttons = new QWidget(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);

    // Copying a row's class is giving its number, as everywhere.
    classcopy::install(m_list, [this]() -> ShownClass {
        const QModelIndex current = m_shown->mapToSource(m_list->currentIndex());
        if (!current.isValid())
            return {};
        const QStandardItem *first = m_rows->item(current.row(), 0);
        return {first->data(CodeRole).toString(), m_rows->item(current.row(), 1)->text(), QString()};
    });
    closeOnEscape(this);
    Zoom::instance().addShortcuts(this);
}

// Must run after the subclass has added its buttons, since it places m_buttons and ends their row
// with a stretch.
void DeskListWindow::finishLayout()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("筛选："), this);
    label->setBuddy(m_filter);
    top->addWidget(label);
    top->addWidget(m_filter, 1);
    top->addWidget(m_controls);
    root->addLayout(top);
    root->addWidget(m_list, 1);
    root->addWidget(m_buttons);
    root->addWidget(m_status);
    // The stretch after the buttons pushes them to the left; a window with no buttons has no
    // layout here and gets none.
    auto *buttons = qobject_cast<QHBoxLayout *>(m_buttons->layout());
    if (buttons)
        buttons->addStretch(1);
    resize(kWidth, kHeight);
    windowframe::centreFrame(this, QGuiApplication::primaryScreen());
    // The rows are filled before the first one is made current, so a window that opens on an empty
    // list has no current row.
    reload();
    if (m_shown->rowCount() > 0)
        m_list->setCurrentIndex(m_shown->index(0, 0));
    // Focus starts in the filter box, so typing filters at once and the arrows still move in the
    // list through eventFilter.
    m_filter->setFocus();
}

QPushButton *DeskListWindow::addButton(const char *name, const QString &text)
{
    // The buttons' layout is made on the first call; later calls append to it in call order.
    auto *layout = qobject_cast<QHBoxLayout *>(m_buttons->layout());
    if (!layout) {
        layout = new QHBoxLayout(m_buttons);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto *button = new QPushButton(text, m_buttons);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// Codes are listed in the order the view shows them, filtered rows left out, so an index into this
// list is a proxy row.
QStringList DeskListWindow::shownCodes() const
{
    QStringList codes;
    for (int r = 0; r < m_shown->rowCount(); ++r)
        codes << rowCode(m_rows->item(m_shown->mapToSource(m_shown->index(r, 0)).row(), 0));
    return codes;
}

bool DeskListWindow::selectCode(const QString &code)
{
    // The first matching row wins when a code appears twice; false when the code is absent or
    // filtered out.
    const qsizetype row = shownCodes().indexOf(code);
    if (row < 0)
        return false;
    m_list->setCurrentIndex(m_shown->index(int(row), 0));
    // The row is both made current and selected, so chosenRows returns it.
    m_list->selectRow(int(row));
    return true;
}

QList<int> DeskListWindow::chosenRows() const
{
    QList<int> rows;
    // Rows are model rows, mapped from the proxy.
    for (const QModelIndex &i : m_list->selectionModel()->selectedRows())
        rows << m_shown->mapToSource(i).row();
    // Without a selection the current row stands in; with neither, the list is empty and the
    // buttons do nothing.
    if (rows.isEmpty() && m_list->currentIndex().isValid())
        rows << m_shown->mapToSource(m_list->currentIndex()).row();
    // Sorted into model order, so "first" below is the topmost chosen row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DeskListWindow::locateRow(int row)
{
    const QStandardItem *first = m_rows->item(row, 0);
    // A row out of range has no item, and nothing is emitted.
    if (!first)
        return;
    // The code is sent without the table prefix, with the table as its own argument.
    emit locateRequested(first->data(CodeRole).toString(), first->data(TableRole).toString());
}

QString DeskListWindow::chooseFile(bool save, const QString &suggested, const QString &filter)
{
    const QString start = QDir(windowstate::dialogFolder()).filePath(suggested);
    // When fileChooser is set it replaces both dialogs and gets only the suggested name, not the
    // start folder.
    QString file = fileChooser ? fileChooser(save, suggested, filter)
                   : save      ? QFileDialog::getSaveFileName(this, windowTitle(), start, filter)
                               : QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
    // Every path, a cancelled one included, passes its result to keepDialogFolder.
    windowstate::keepDialogFolder(file);
    return file;
}

bool DeskListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter box works the list: the arrows move in it, Enter locates.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The key is handed to the list and eaten, so the current row moves while the caret
            // stays in the filter box.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QModelIndex current = m_list->currentIndex();
            // With no current row, Enter takes the first shown row.
            if (!current.isValid() && m_shown->rowCount() > 0)
                current = m_shown->index(0, 0);
            if (current.isValid())
                locateRow(m_shown->mapToSource(current).row());
            // Enter is consumed even when no row is shown, so it reaches nothing else.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- classes seen ---

SeenWindow::SeenWindow(Desk &desk, QWidget *parent)
    : DeskListWindow(desk, "frmSeen", QStringLiteral("浏览过的分类"),
                     {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("时间")}, parent)
{
    // Only the first chosen row is located, even when several are selected.
    connect(addButton("cmdLocate", QStringLiteral("定位")), &QPushButton::clicked, this, [this] {
        const QList<int> rows = chosenRows();
        if (!rows.isEmpty())
            locateRow(rows.first());
    });
    connect(addButton("cmdClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QWidget::close);
    // The list is rebuilt whenever the desk reports a change to the classes seen.
    connect(&m_desk, &Desk::seenChanged, this, &SeenWindow::reload);
    finishLayout();
    // Widths in pixels, set after finishLayout; the last column stretches to the window's edge.
    m_list->setColumnWidth(0, 110);
    m_list->setColumnWidth(1, 360);
}

void SeenWindow::reload()
{
    // Rebuilt from scratch on each reload; the real time stays in TimeRole while column 2 shows
    // shownTime's form.
    m_rows->removeRows(0, m_rows->rowCount());
    for (const SeenClass &s : m_desk.seen()) {
        QStandardItem *code = cell(s.code);
        code->setData(s.code, CodeRole);
        code->setData(s.table, TableRole);
        code->setData(s.at, TimeRole);
        m_rows->appendRow({code, cell(nodescheme::withTableTitle(s.name, s.table)), cell(shownTime(s.at))});
    }
}

// --- bookmarks ---

BookmarksWindow::BookmarksWindow(Desk &desk, QWidget *parent)
    : DeskListWindow(desk, "frmBookmarks", QStringLiteral("书签"),
                     {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("路径"), QStringLiteral("附注"),
                      QStringLiteral("加入时间")},
                     parent)
{
    // The order list sits in the controls beside the filter box.
    m_order = new QComboBox(m_controls);
    m_order->setObjectName(QStringLiteral("order"));
    m_order->setAccessibleName(QStringLiteral("排列"));
    m_order->addItem(QStringLiteral("按分类号排列"), int(Order::Filing));
    m_order->addItem(QStringLiteral("按加入时间排列"), int(Order::Added));
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_order);
    connect(m_order, &QComboBox::currentIndexChanged, this, &BookmarksWindow::reload);

    // The note is the user's: a double-click or typing on it edits it in place
    // (F2 is the program's key for the browser, in every window).
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // m_filling keeps reload's own rebuilding from being taken as an edit; only column 3, the
    // note, is saved.
    connect(m_rows, &QStandardItemModel::itemChanged, this, [this](const QStandardItem *item) {
        if (!m_filling && item->column() == 3)
            noteEdited(item->row());
    });

    connect(addButton("cmdLocate", QStringLiteral("定位")), &QPushButton::clicked, this, [this] {
        const QList<int> rows = chosenRows();
        if (!rows.isEmpty())
            locateRow(rows.first());
    });
    connect(addButton("cmdDelete", QStringLiteral("删除")), &QPushButton::clicked, this,
            &BookmarksWindow::deleteChosen);
    connect(addButton("cmdExport", QStringLiteral("导出…")), &QPushButton::clicked, this,
            &BookmarksWindow::exportBookmarks);
    connect(addButton("cmdImport", QStringLiteral("导入…")), &QPushButton::clicked, this,
            &BookmarksWindow::importBookmarks);
    connect(addButton("cmdClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QWidget::close);
    connect(&m_desk, &Desk::bookmarksChanged, this, &BookmarksWindow::reload);
    // A widget shortcut fires only while the list has focus, so Delete typed in the filter box
    // still edits the text.
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &BookmarksWindow::deleteChosen);
    finishLayout();
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 180);
    m_list->setColumnWidth(2, 160);
    m_list->setColumnWidth(3, 120);
}

void BookmarksWindow::setOrder(Order order)
{
    m_order->setCurrentIndex(m_order->findData(int(order)));
}

void BookmarksWindow::reload()
{
    // In Added order the rows keep the order the desk returns them in.
    QList<Bookmark> marks = m_desk.bookmarks();
    if (m_order->currentData().toInt() == int(Order::Filing))
        std::stable_sort(marks.begin(), marks.end(), [](const Bookmark &a, const Bookmark &b) {
            return filingorder::compareClasses(a.table, a.code, b.table, b.code) < 0;
        });
    // The current row is remembered by its bookmark id and column, since row numbers change when
    // rows are rebuilt; an id of 0 means no current row.
    const QModelIndex current = m_list->currentIndex();
    const int currentColumn = current.isValid() ? current.column() : 0;
    const qint64 currentId =
        current.isValid() ? m_rows->item(m_shown->mapToSource(current).row(), 0)->data(IdRole).toLongLong() : 0;
    // Set around the rebuild so the itemChanged handler ignores it.
    m_filling = true;
    m_rows->removeRows(0, m_rows->rowCount());
    for (const Bookmark &b : std::as_const(marks)) {
        QStandardItem *code = cell(b.code);
        code->setData(b.code, CodeRole);
        code->setData(b.table, TableRole);
        code->setData(b.id, IdRole);
        code->setData(b.added, TimeRole);
        auto *note = new QStandardItem(b.note);
        note->setEditable(true);
        note->setToolTip(QStringLiteral("双击或直接输入，编辑附注"));
        QStandardItem *path = cell(b.path);
        path->setToolTip(b.path);
        m_rows->appendRow({code, cell(b.name), path, note, cell(b.added.toString(kTimeFormat))});
    }
    m_filling = false;
    // The row the user was on stays current after a change.
    for (int r = 0; currentId != 0 && r < m_shown->rowCount(); ++r) {
        const QModelIndex i = m_shown->index(r, 0);
        if (m_rows->item(m_shown->mapToSource(i).row(), 0)->data(IdRole).toLongLong() == currentId) {
            m_list->setCurrentIndex(m_shown->index(r, currentColumn));
            break;
        }
    }
}

void BookmarksWindow::noteEdited(int row)
{
    // The note is saved by the bookmark's id, taken from the row's first cell.
    const qint64 id = m_rows->item(row, 0)->data(IdRole).toLongLong();
    if (!m_desk.setNote(id, m_rows->item(row, 3)->text()))
        MessageBox::exclamation(QStringLiteral("附注未能保存：") + m_desk.lastError(), captions::kOperation);
}

void BookmarksWindow::deleteChosen()
{
    // Nothing chosen: no question is asked.
    const QList<int> rows = chosenRows();
    if (rows.isEmpty())
        return;
    QStringList names;
    QList<qint64> ids;
    for (const int r : rows) {
        names << m_rows->item(r, 0)->text() + QLatin1Char(' ') + m_rows->item(r, 1)->text();
        ids << m_rows->item(r, 0)->data(IdRole).toLongLong();
    }
    // One bookmark is named by code and name; three are named "这 3 个书签".
    const QString which = names.size() == 1 ? names.first() : QStringLiteral("这 %1 个书签").arg(names.size());
    if (MessageBox::informationYesNo(QStringLiteral("确定删除书签 %1 吗？").arg(which), captions::kOperation)
        != QMessageBox::Yes)
        return;
    // Removal goes one id at a time and stops at the first failure; bookmarks removed before it
    // stay removed and no count is shown.
    for (const qint64 id : std::as_const(ids)) {
        if (!m_desk.removeBookmark(id)) {
            MessageBox::exclamation(QStringLiteral("书签未能删除：") + m_desk.lastError(), captions::kOperation);
            return;
        }
    }
    m_status->setText(QStringLiteral("已删除 %1 个书签。").arg(ids.size()));
}

void BookmarksWindow::exportBookmarks()
{
    const QString file =
        chooseFile(true, QStringLiteral("书签.csv"), QStringLiteral("CSV 文件 (*.csv);;JSON 文件 (*.json)"));
    if (file.isEmpty())
        return;
    // The export takes every bookmark from the desk, not only the rows the filter shows.
    const QList<Bookmark> marks = m_desk.bookmarks();
    // The file's format follows the name chosen: JSON when formatOf finds it, CSV otherwise.
    const QByteArray data = deskfiles::formatOf(file) == deskfiles::Format::Json ? deskfiles::bookmarksJson(marks)
                                                                                 : deskfiles::bookmarksCsv(marks);
    QString error;
    if (!savefile::write(file, data, &error)) {
        MessageBox::exclamation(kExportFailed + QDir::toNativeSeparators(file) + QStringLiteral("：") + error,
                                captions::kOperation, this);
        return;
    }
    m_status->setText(QStringLiteral("已导出 %1 个书签到 %2").arg(marks.size()).arg(QDir::toNativeSeparators(file)));
}

void BookmarksWindow::importBookmarks()
{
    const QString file = chooseFile(false, QString(), QStringLiteral("书签文件 (*.csv *.json);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    const auto refuse = [this, &file](const QString &why) {
        MessageBox::exclamation(kImportFailed + QDir::toNativeSeparators(file) + QStringLiteral("：") + why,
                                captions::kOperation, this);
    };
    // Each check below reports its own reason through refuse and ends the import.
    QFile in(file);
    if (!QFileInfo(file).isFile())
        return refuse(QStringLiteral("不是普通文件"));
    if (in.size() > deskfiles::kMaxImportBytes)
        return refuse(QStringLiteral("文件太大"));
    if (!in.open(QIODevice::ReadOnly))
        return refuse(in.errorString());
    // At most one byte past the limit is read.
    const QByteArray data = in.read(deskfiles::kMaxImportBytes + 1);
    // The format is judged from the content, not the file name as in the export.
    const deskfiles::ReadBookmarks read = deskfiles::readBookmarks(data, deskfiles::formatOfContent(data));
    if (!read.error.isEmpty())
        return refuse(read.error);
    // A negative count means the desk failed; its last error is shown.
    const int added = m_desk.importBookmarks(read.marks);
    if (added < 0)
        return refuse(m_desk.lastError());
    QString said = QStringLiteral("已导入 %1 个书签").arg(added);
    // Marks read but not added are taken as already present: 10 read and 7 added gives "3 个已在书签中".
    if (const qsizetype there = read.marks.size() - added; there > 0)
        said += QStringLiteral("，%1 个已在书签中").arg(there);
    // Rows without a usable code were skipped by the reader and are reported after the counts.
    if (read.skipped > 0)
        said += QStringLiteral("，%1 行没有可用的分类号，未导入").arg(read.skipped);
    m_status->setText(said + QStringLiteral("。"));
}

// --- numbers given ---

GivenWindow::GivenWindow(Desk &desk, QWidget *parent)
    : DeskListWindow(desk, "frmGiven", QStringLiteral("给出的分类号"),
                     {QStringLiteral("分类号"), QStringLiteral("类名"), QStringLiteral("日期"), QStringLiteral("时间")},
                     parent)
{
    m_days = new QComboBox(m_controls);
    m_days->setObjectName(QStringLiteral("days"));
    m_days->setAccessibleName(QStringLiteral("日期范围"));
    // The item data is whether every day is shown: false for today only, true for all.
    m_days->addItem(QStringLiteral("今天"), false);
    m_days->addItem(QStringLiteral("全部日期"), true);
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_days);
    // Changing the day range reloads the rows.
    connect(m_days, &QComboBox::currentIndexChanged, this, &GivenWindow::reload);

    connect(addButton("cmdLocate", QStringLiteral("定位")), &QPushButton::clicked, this, [this] {
        const QList<int> rows = chosenRows();
        if (!rows.isEmpty())
            locateRow(rows.first());
    });
    // Two exports share one method, the flag choosing the workbook or CSV.
    connect(addButton("cmdExportCsv", QStringLiteral("导出 CSV…")), &QPushButton::clicked, this,
            [this] { exportNumbers(false); });
    connect(addButton("cmdExportXlsx", QStringLiteral("导出 Excel…")), &QPushButton::clicked, this,
            [this] { exportNumbers(true); });
    connect(addButton("cmdClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QWidget::close);
    connect(&m_desk, &Desk::givenChanged, this, &GivenWindow::reload);
    finishLayout();
    m_list->setColumnWidth(0, 110);
    m_list->setColumnWidth(1, 300);
    m_list->setColumnWidth(2, 90);
}

void GivenWindow::setAllDays(bool all)
{
    m_days->setCurrentIndex(m_days->findData(all));
}

void GivenWindow::reload()
{
    const bool all = m_days->currentData().toBool();
    const QDate today = QDate::currentDate();
    m_rows->removeRows(0, m_rows->rowCount());
    // For all days a null time is passed; otherwise only numbers since the start of today.
    for (const GivenNumber &g : m_desk.given(all ? QDateTime() : today.startOfDay())) {
        QStandardItem *number = cell(g.number);
        number->setData(g.number, CodeRole);
        // The table is left empty, so rowCode is the number alone.
        number->setData(QString(), TableRole);
        number->setData(g.id, IdRole);
        number->setData(g.at, TimeRole);
        // Today's rows show "今天"; other days show their date.
        const QString day = g.at.date() == today ? QStringLiteral("今天") : g.at.toString(QStringLiteral("yyyy-MM-dd"));
        m_rows->appendRow({number, cell(g.name), cell(day), cell(g.at.toString(QStringLiteral("HH:mm:ss")))});
    }
}

void GivenWindow::exportNumbers(bool workbook)
{
    // The suggested name carries the range: for all days "给出的分类号-全部.csv" or ".xlsx", otherwise
    // today's date.
    const QString day = m_days->currentData().toBool() ? QStringLiteral("全部")
                                                       : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString file =
        chooseFile(true, QStringLiteral("给出的分类号-") + day + (workbook ? ".xlsx" : ".csv"),
                   workbook ? QStringLiteral("Excel 工作簿 (*.xlsx)") : QStringLiteral("CSV 文件 (*.csv)"));
    if (file.isEmpty())
        return;
    // Only the rows shown are exported, in the view's order, so the filter and the day range both
    // narrow the file.
    QList<GivenNumber> numbers;
    for (int r = 0; r < m_shown->rowCount(); ++r) {
        const int row = m_shown->mapToSource(m_shown->index(r, 0)).row();
        const QStandardItem *first = m_rows->item(row, 0);
        numbers.append(GivenNumber{first->data(IdRole).toLongLong(), first->data(CodeRole).toString(),
                                   m_rows->item(row, 1)->text(), first->data(TimeRole).toDateTime()});
    }
    QString error;
    // The workbook is written by deskfiles itself; the CSV text goes through savefile.
    const bool written = workbook ? deskfiles::writeGivenXlsx(file, numbers, &error)
                                  : savefile::write(file, deskfiles::givenCsv(numbers), &error);
    if (!written) {
        MessageBox::exclamation(kExportFailed + QDir::toNativeSeparators(file) + QStringLiteral("：") + error,
                                captions::kOperation, this);
        return;
    }
    // The count is of the rows written, which may be fewer than the desk holds.
    m_status->setText(
        QStringLiteral("已导出 %1 个分类号到 %2").arg(numbers.size()).arg(QDir::toNativeSeparators(file)));
}

} // namespace velmora
