// Keys and names: the window used from the keyboard alone and read by a screen
// reader, and the zoom of its lists and panes.
#include "browser/browserwindow.h"

#include "controls/gridview.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "controls/zoom.h"
#include "search/classcompleter.h"
#include "search/searchtextbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>

namespace velmora {

void BrowserWindow::setUpKeysAndNames()
{
    // Ctrl+L and Alt+D go to the search text from anywhere in the window, and
    // select it, as they go to the address in a web browser. The label's text is fixed, so
    // its key is not underlined.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D)}) {
        auto *toSearch = new QShortcut(keys, this);
        toSearch->setObjectName(QStringLiteral("focus search ") + keys.toString(QKeySequence::PortableText));
        connect(toSearch, &QShortcut::activated, this, [this] {
            // The whole text, whether the box had the focus or not: what is typed next replaces it.
            m_searchEdit->setFocus(Qt::ShortcutFocusReason);
            m_searchEdit->selectAll();
        });
    }
    m_searchLabel->setBuddy(m_searchEdit);
    m_fieldLabel->setBuddy(m_fieldCombo);
    m_modeLabel->setBuddy(m_modeCombo);

    // A list box would be read out by its current entry alone.
    m_searchBar->setAccessibleName(QStringLiteral("检索栏"));
    m_searchEdit->setAccessibleName(QStringLiteral("检索内容"));
    m_fieldCombo->setAccessibleName(QStringLiteral("检索途径"));
    m_modeCombo->setAccessibleName(QStringLiteral("匹配方式"));
    m_progressBar->setAccessibleName(QStringLiteral("定位进度"));
    m_classTreeView->setAccessibleName(QStringLiteral("分类树"));
    m_classGrid->setAccessibleName(QStringLiteral("类目表"));
    m_notesPane->setAccessibleName(QStringLiteral("类目内容"));
    m_completer->popup()->setAccessibleName(QStringLiteral("检索提示"));

    // F8 puts the focus on the tree splitter, then on the notes splitter, then
    // back where it was; the arrow keys move the splitter that has it.
    auto *toSplitter = new QShortcut(QKeySequence(Qt::Key_F8), this);
    toSplitter->setObjectName(QStringLiteral("focus splitter F8"));
    connect(toSplitter, &QShortcut::activated, this, &BrowserWindow::focusNextSplitter);

    Zoom &zoom = Zoom::instance();
    zoom.addShortcuts(this);
    for (QWidget *view : std::initializer_list<QWidget *>{m_searchBar, m_progressBar, m_classTreeView, m_classGrid,
                                                          m_notesPane, m_completer->popup()})
        zoom.follow(view);
}

} // namespace velmora
