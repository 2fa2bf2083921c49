#include "app/helpwindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora {

namespace {
const QString kNotFound = QStringLiteral("未找到");
} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmUserGuide"));
    setWindowTitle(QStringLiteral("Velmora 用户指南"));
    urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("txtGuide"));
    // Links are followed here: pages and places of the guide in this window,
    // anything else by urlOpener.
    m_page->setOpenLinks(false);
    connect(m_page, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("fraFind"));
    auto *label = new QLabel(QStringLiteral("查找："), m_findBar);
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("txtFind"));
    m_findEdit->installEventFilter(this);
    label->setBuddy(m_findEdit);
    m_nextButton = new QPushButton(QStringLiteral("下一个"), m_findBar);
    m_nextButton->setObjectName(QStringLiteral("cmdFindNext"));
    m_previousButton = new QPushButton(QStringLiteral("上一个"), m_findBar);
    m_previousButton->setObjectName(QStringLiteral("cmdFindPrevious"));
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("lblFindStatus"));
    auto *bar = new QHBoxLayout(m_findBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(label);
    bar->addWidget(m_findEdit, 1);
    bar->addWidget(m_nextButton);
    bar->addWidget(m_previousButton);
    bar->addWidget(m_findStatus);
    m_findBar->hide();
    connect(m_nextButton, &QPushButton::clicked, this, [this] { find(m_findEdit->text()); });
    connect(m_previousButton, &QPushButton::clicked, this, [this] { find(m_findEdit->text(), true); });
    connect(m_findEdit, &QLineEdit::textEdited, m_findStatus, &QLabel::clear);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_page, 1);
    layout->addWidget(m_findBar);

    auto *findKey = new QShortcut(QKeySequence::Find, this);
    findKey->setContext(Qt::WindowShortcut);
    connect(findKey, &QShortcut::activated, this, &HelpWindow::openFindBar);

    resize(760, 560);
}

bool HelpWindow::showPage(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    m_page->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (!m_page->documentTitle().isEmpty())
        setWindowTitle(m_page->documentTitle());
    return true;
}

void HelpWindow::followLink(const QUrl &url)
{
    const QUrl target = m_page->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty())
        m_page->setSource(target);
    else if (urlOpener)
        urlOpener(target);
}

bool HelpWindow::find(const QString &text, bool backward)
{
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    bool found = m_page->find(text, flags);
    if (!found) {
        // Round the page once: from the other end.
        const QTextCursor before = m_page->textCursor();
        m_page->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        found = m_page->find(text, flags);
        if (!found)
            m_page->setTextCursor(before);
    }
    m_findStatus->setText(found ? QString() : kNotFound);
    return found;
}

void HelpWindow::openFindBar()
{
    m_findBar->show();
    m_findEdit->setFocus(Qt::ShortcutFocusReason);
    m_findEdit->selectAll();
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(m_findEdit->text(), key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_findBar->hide();
            m_page->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
