#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace velmora {

class GuideView;

// The user guide inside the program: the installed HTML pages in a text
// browser, their links followed in place (a web address goes to urlOpener),
// and a find bar that Ctrl+F opens. No web browser is needed.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows a local HTML page; false when it cannot be read. The page's
    // folder is the guide's: its pages and pictures are read from there only,
    // from regular files of at most 4 MB, and a page nested too deeply
    // (lists, tables, blocks) is not shown.
    bool showPage(const QString &file);

    // Finds the text from the cursor on (backward: before it), going round the
    // page once; selects and shows it. false when the page does not hold it.
    bool find(const QString &text, bool backward = false);
    // Shows the find bar with the focus in its box (Ctrl+F).
    void openFindBar();

    // How a link that leaves the guide (http, https, mailto) is opened.
    std::function<bool(const QUrl &)> urlOpener;

    QTextBrowser *pageView() const;
    QWidget *findBar() const { return m_findBar; }
    QLineEdit *findEdit() const { return m_findEdit; }
    // "未找到" after a search that found nothing, empty otherwise.
    QLabel *findStatus() const { return m_findStatus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followLink(const QUrl &url);
    GuideView *m_page = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QLabel *m_findStatus = nullptr;
};

} // namespace velmora
