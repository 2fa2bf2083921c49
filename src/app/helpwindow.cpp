#include "app/helpwindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

const QString kNotFound = QStringLiteral("未找到");

// What the guide reads: a page or a picture of at most this many bytes.
constexpr qint64 kMaxFileBytes = qint64(4) * 1024 * 1024;
// How deeply a page may nest its lists, tables and blocks: the text browser
// lays out deep nesting slowly, and no guide needs more.
constexpr int kMaxNesting = 64;

bool nestsTooDeeply(const QByteArray &html)
{
    static const QByteArrayList nesting{"ul", "ol", "dl", "li", "table", "blockquote", "div", "td", "tr"};
    int depth = 0;
    for (qsizetype at = html.indexOf('<'); at >= 0 && at + 1 < html.size(); at = html.indexOf('<', at + 1)) {
        const bool closing = html.at(at + 1) == '/';
        qsizetype start = at + (closing ? 2 : 1);
        qsizetype end = start;
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html.at(end))))
            ++end;
        if (!nesting.contains(html.mid(start, end - start).toLower()))
            continue;
        depth += closing ? -1 : 1;
        if (depth > kMaxNesting)
            return true;
        depth = std::max(depth, 0);
    }
    return false;
}

} // namespace

// The guide's pages and pictures, read only from regular files of a bounded
// size under the guide's own folder; anything else (another folder, a FIFO,
// a device, a web address) is not read at all.
class GuideView : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // The folder the guide's files must lie in: the first page's.
    void setRoot(const QString &folder) { m_root = folder; }

    // The file's bytes, or nothing when the guide may not read it.
    QByteArray read(const QUrl &url, bool page) const
    {
        if (!url.isLocalFile() || m_root.isEmpty())
            return {};
        const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(m_root + QLatin1Char('/')))
            return {};
        QFile file(canonical);
#ifdef Q_OS_WIN
        const QFileInfo info(canonical);
        if (!info.isFile() || info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
            return {};
#else
        struct stat st
        {};
        if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_size > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
            return {};
#endif
        QByteArray bytes = file.read(kMaxFileBytes + 1);
        if (bytes.size() > kMaxFileBytes || (page && nestsTooDeeply(bytes)))
            return {};
        return bytes;
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        // An empty value, not a null one: on a null one the document would
        // open the file itself.
        const QByteArray bytes = read(url, type == QTextDocument::HtmlResource);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QVariant(QString::fromUtf8(bytes));
        return QVariant(bytes);
    }

private:
    QString m_root;
};

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmUserGuide"));
    setWindowTitle(QStringLiteral("Velmora 用户指南"));
    urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    m_page = new GuideView(this);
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

QTextBrowser *HelpWindow::pageView() const
{
    return m_page;
}

bool HelpWindow::showPage(const QString &file)
{
    const QFileInfo info(file);
    m_page->setRoot(info.canonicalPath());
    const QUrl page = QUrl::fromLocalFile(info.canonicalFilePath());
    if (info.canonicalFilePath().isEmpty() || m_page->read(page, true).isEmpty())
        return false;
    m_page->setSource(page);
    if (!m_page->documentTitle().isEmpty())
        setWindowTitle(m_page->documentTitle());
    return true;
}

void HelpWindow::followLink(const QUrl &url)
{
    const QUrl target = m_page->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        // Another page of the guide, or a place in this one; nothing else.
        const QUrl file = target.adjusted(QUrl::RemoveFragment);
        if (file == m_page->source().adjusted(QUrl::RemoveFragment) || !m_page->read(file, true).isEmpty())
            m_page->setSource(target);
    } else if (urlOpener)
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
