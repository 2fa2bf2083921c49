// The cataloguer's desk in the browser: back and forward through the classes
// shown, the classes seen, bookmarks, and copying the current class from the
// search box.
#include "browser/browserwindow.h"

#include "clc/classindex.h"
#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"
#include "controls/gridview.h"
#include "controls/messagebox.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "search/classtools.h"
#include "search/searchtextbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <utility>

namespace velmora {

namespace {

constexpr qsizetype kMaxSteps = 1000;
// How long after a step the classes seen are written: after the frame that
// shows the step; only a kill within it loses the step.
constexpr int kSeenWriteDelayMs = 50;
const QString kBackKeys = QStringLiteral("Alt+Left");
const QString kForwardKeys = QStringLiteral("Alt+Right");

bool sameClass(const DeskClass &a, const DeskClass &b)
{
    return a.code == b.code && a.table == b.table;
}

QString stepText(const DeskClass &step)
{
    return step.code + QLatin1Char(' ') + step.name;
}

} // namespace

void BrowserWindow::setUpDesk()
{
    connect(m_backButton, &QToolButton::clicked, this, &BrowserWindow::goBack);
    connect(m_forwardButton, &QToolButton::clicked, this, &BrowserWindow::goForward);
    updateHistoryButtons();

    const auto shortcut = [this](const QKeySequence &keys, const QString &name, auto slot) {
        auto *s = new QShortcut(keys, this);
        s->setObjectName(name);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), QStringLiteral("back Alt+Left"), &BrowserWindow::goBack);
    shortcut(QKeySequence(Qt::Key_Back), QStringLiteral("back key"), &BrowserWindow::goBack);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), QStringLiteral("forward Alt+Right"), &BrowserWindow::goForward);
    shortcut(QKeySequence(Qt::Key_Forward), QStringLiteral("forward key"), &BrowserWindow::goForward);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), QStringLiteral("bookmark Ctrl+D"),
             &BrowserWindow::bookmarkCurrentClass);

    // The mouse's back and forward buttons, wherever the pointer is in the window.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    connect(m_searchEdit, &SearchTextBox::copyWithoutSelection, this, &BrowserWindow::copyCurrentClass);
}

bool BrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+C (Ctrl+Shift+C) copies the current number or class wherever the
    // focus is, unless the control there copies for itself: the grid and the
    // tree (their own rows), the search box, a text with a selection.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && watched == QApplication::focusWidget()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool copyKey = key->key() == Qt::Key_C
                             && (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier));
        if (copyKey && !copiesForItself(watched)) {
            if (event->type() == QEvent::KeyPress)
                copyCurrentClass(mods.testFlag(Qt::ShiftModifier));
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            if (button == Qt::BackButton)
                goBack();
            else
                goForward();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Whether a control copies Ctrl+C for itself: the class views, the search
// box, a text box holding a selection.
bool BrowserWindow::copiesForItself(const QObject *control) const
{
    if (control == m_classGrid || control == m_classGrid->viewport() || control == m_classTreeView
        || control == m_classTreeView->viewport() || control == m_searchEdit)
        return true;
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->hasSelectedText();
    if (control == m_notesPane || control == m_notesPane->viewport())
        return m_notesPane->textCursor().hasSelection();
    return false;
}

void BrowserWindow::recordStep(const DeskClass &shown)
{
    if (shown.code.isEmpty())
        return;
    if (!m_walkingHistory) {
        if (m_historyAt >= 0 && sameClass(m_history[m_historyAt], shown)) {
            m_history[m_historyAt] = shown;
        } else {
            // A new step: the steps ahead of the current one are gone, as in a web browser.
            m_history.resize(m_historyAt + 1);
            m_history.append(shown);
            if (m_history.size() > kMaxSteps)
                m_history.removeFirst();
            m_historyAt = int(m_history.size()) - 1;
        }
    }
    updateHistoryButtons();

    // Written a moment later, once the click has shown its class, and once for
    // a run of steps (arrow keys held down the tree).
    m_unrecordedSeen.append(shown);
    if (m_unrecordedSeen.size() == 1)
        QTimer::singleShot(kSeenWriteDelayMs, this, [this] {
            const QList<DeskClass> seen = std::exchange(m_unrecordedSeen, {});
            for (const DeskClass &c : seen)
                m_desk.addSeen(c);
        });
}

void BrowserWindow::goBack()
{
    if (canGoBack())
        showStep(m_historyAt - 1);
}

void BrowserWindow::goForward()
{
    if (canGoForward())
        showStep(m_historyAt + 1);
}

void BrowserWindow::showStep(int at)
{
    m_historyAt = at;
    const DeskClass step = m_history.at(at);
    m_walkingHistory = true;
    // As a click on its node, where the tree holds it; else by the locate walk.
    const QModelIndex node = m_classTree->indexForKey(step.table + step.code);
    if (m_classTree->isClass(node)) {
        m_classTreeView->selectIndex(node);
        m_classTreeView->ensureVisible(node);
        showSelectedClass();
    } else if (step.table.isEmpty()) {
        // A number comes back with its analysis.
        locateNumber(step.code);
    } else {
        locateClass(step.code, step.table);
    }
    m_walkingHistory = false;
    updateHistoryButtons();
}

void BrowserWindow::updateHistoryButtons()
{
    m_backButton->setEnabled(canGoBack());
    m_forwardButton->setEnabled(canGoForward());
    m_backButton->setToolTip(
        canGoBack() ? QStringLiteral("后退到 %1（%2）").arg(stepText(m_history[m_historyAt - 1]), kBackKeys)
                    : QStringLiteral("后退（%1）").arg(kBackKeys));
    m_forwardButton->setToolTip(
        canGoForward() ? QStringLiteral("前进到 %1（%2）").arg(stepText(m_history[m_historyAt + 1]), kForwardKeys)
                       : QStringLiteral("前进（%1）").arg(kForwardKeys));
}

DeskClass BrowserWindow::currentClass() const
{
    const ClassRow row = m_classModel->classAt(m_classGrid->currentIndex());
    const QString code = row.code.trimmed();
    if (code.isEmpty())
        return {};
    return {code, row.name, m_classModel->tableKey()};
}

void BrowserWindow::bookmarkCurrentClass()
{
    DeskClass current = currentClass();
    if (current.code.isEmpty())
        return;
    // A number located is kept as written, with its class's name and path.
    const QString classCode = current.code;
    if (showsLocatedNumber())
        current.code = m_number.number;
    Bookmark mark;
    mark.code = current.code;
    mark.name = current.name;
    mark.table = current.table;
    mark.added = QDateTime::currentDateTime();
    // The class path, as the tooltips show it.
    std::optional<Error> failure;
    if (const std::shared_ptr<const ClassIndex> index = m_store.index().current(&failure)) {
        const int table = current.table.isEmpty() ? 0 : current.table.mid(2).toInt();
        if (const int row = index->findInTable(table, classCode, current.name); row >= 0)
            mark.path = classtips::path(*index, row);
    } else if (failure) {
        tellIfNews(*failure);
    }
    QString said;
    switch (m_desk.addBookmark(mark)) {
    case Desk::Added::Added:
        said = QStringLiteral("已加入书签：") + stepText(current);
        break;
    case Desk::Added::AlreadyThere:
        said = QStringLiteral("已在书签中：") + stepText(current);
        break;
    case Desk::Added::Failed:
        MessageBox::exclamation(QStringLiteral("书签未能保存：") + m_desk.lastError(), captions::kOperation);
        return;
    }
    // A word where the user looks, gone by itself.
    QToolTip::showText(m_classGrid->mapToGlobal(QPoint(m_classGrid->width() / 3, 0)), said, m_classGrid, QRect(), 2500);
}

void BrowserWindow::copyCurrentClass(bool withName)
{
    classcopy::copy(copiedClass(), withName);
}

} // namespace velmora
