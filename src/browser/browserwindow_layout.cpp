// The window's layout: the search bar across the top, below it the tree beside
// the grid and the notes pane, split by two splitters; what grows with the
// window and the zoom, and the size, place and splitters kept for the next opening.
#include "browser/browserwindow.h"

#include "controls/gridview.h"
#include "controls/panesplitter.h"
#include "controls/richtextbox.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "controls/windowstate.h"
#include "controls/zoom.h"
#include "search/searchtextbox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace velmora {

namespace {

const QString kStateName = QStringLiteral("browser");
const QString kPanesKey = QStringLiteral("panes");
const QString kNotesKey = QStringLiteral("notes");

// The design, in twips: the window's client area, the search bar across its
// top, the panes below it.
constexpr double kSearchBarHeight = 975;
constexpr double kSearchBarRightMargin = 30; // the window's width less the search bar's
constexpr double kPaneTop = 1080;
constexpr double kPaneRightMargin = 75;  // right of the grid and the notes pane
constexpr double kPaneBottomMargin = 70; // below the notes pane
constexpr double kTreeBottomMargin = 95; // below the tree
constexpr double kTreeWidth = 3855;
constexpr double kGridLeft = 3915;
constexpr double kGridWidth = 6375;
constexpr double kGridHeight = 4575;
constexpr double kNotesTop = 5720;
constexpr double kNotesHeight = 1815;
constexpr double kClientWidth = 10365;
constexpr double kClientHeight = 7605;
// How far the splitters go: the tree never narrower than this, the grid and
// the notes pane never narrower than that, the notes pane never lower.
constexpr double kTreeMinWidth = 2500;
constexpr double kGridMinWidth = 1360;
constexpr double kNotesMinHeight = 515;

// The search bar's controls.
constexpr double kBarLeft = 240;    // the labels' left edge
constexpr double kBarRight = 120;   // right of the buttons
constexpr double kLabelWidth = 960; // up to the field beside the label
constexpr double kLabelHeight = 255;
constexpr double kTextTop = 240; // "检索内容：" and its text box
constexpr double kTextHeight = 270;
constexpr double kRowGap = 90;         // between the text box and the lists
constexpr double kListRowHeight = 315; // the lists, and the labels ending below them
constexpr double kListHeight = 300;
constexpr double kFieldListWidth = 2655;
constexpr double kModeListWidth = 2775;
constexpr double kListMinWidth = 1500; // how narrow a list gets in a narrow window
constexpr double kListGap = 225;       // between the field list and "匹配方式："
constexpr double kFieldsToButtons = 105;
constexpr double kButtonTop = 180;
constexpr double kButtonWidth = 1095;
constexpr double kButtonHeight = 315;
constexpr double kButtonGapX = 105;
constexpr double kButtonGapY = 45;
// Back and forward, above the search text.
constexpr double kNavButtonWidth = 330;
constexpr double kNavButtonGap = 30;
// The progress bar, over the search bar while a class is located.
constexpr double kProgressLeft = 2640;
constexpr double kProgressWidth = 4455;
constexpr double kProgressHeight = 255;

using twips::toPx;

} // namespace

void BrowserWindow::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, toPx(kSearchBarRightMargin), 0);
    barRow->addWidget(m_searchBar);
    root->addLayout(barRow);
    root->addSpacing(toPx(kPaneTop) - toPx(kSearchBarHeight));
    auto *paneRow = new QHBoxLayout;
    paneRow->setContentsMargins(0, 0, toPx(kPaneRightMargin), toPx(kPaneBottomMargin));
    paneRow->addWidget(m_paneSplitter);
    root->addLayout(paneRow, 1);

    // The search bar: the labels and the search text above the two lists, the
    // four buttons in two rows to their right. Only the search text grows.
    m_searchBarLayout = new QHBoxLayout(m_searchBar);
    m_searchFields = new QVBoxLayout;
    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(0);
    textRow->addWidget(m_searchLabel, 0, Qt::AlignTop);
    textRow->addWidget(m_searchEdit, 1);
    m_searchFieldRow = new QHBoxLayout;
    m_searchFieldRow->setSpacing(0);
    // The labels of the lists sit a little lower than the lists, and end below them.
    m_searchFieldRow->addWidget(m_fieldLabel, 0, Qt::AlignBottom);
    m_searchFieldRow->addWidget(m_fieldCombo, 1, Qt::AlignTop);
    m_listGap = new QSpacerItem(0, 0);
    m_searchFieldRow->addSpacerItem(m_listGap);
    m_searchFieldRow->addWidget(m_modeLabel, 0, Qt::AlignBottom);
    m_searchFieldRow->addWidget(m_modeCombo, 1, Qt::AlignTop);
    m_searchFieldRow->addStretch(0);
    m_listRowHeight = new QSpacerItem(0, 0);
    m_searchFieldRow->addSpacerItem(m_listRowHeight);
    m_searchFields->addLayout(textRow);
    m_searchFields->addLayout(m_searchFieldRow);
    m_searchFields->addStretch(1);
    m_searchButtons = new QGridLayout;
    m_searchButtons->addWidget(m_locateButton, 0, 0);
    m_searchButtons->addWidget(m_advancedButton, 0, 1);
    m_searchButtons->addWidget(m_findButton, 1, 0);
    m_searchButtons->addWidget(m_quitButton, 1, 1);
    m_searchButtons->setRowStretch(2, 1);
    m_searchBarLayout->addLayout(m_searchFields, 1);
    m_searchBarLayout->addLayout(m_searchButtons, 0);
    for (QComboBox *list : {m_fieldCombo, m_modeCombo})
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The panes. The tree ends where it was designed to, a pixel above the notes pane.
    auto *treeLayout = new QVBoxLayout(m_treePane);
    treeLayout->addWidget(m_classTreeView);
    const int panesBottom = toPx(kClientHeight - kPaneBottomMargin);
    treeLayout->setContentsMargins(0, 0, 0, panesBottom - toPx(kClientHeight - kTreeBottomMargin));
    m_paneSplitter->setHandleWidth(toPx(kGridLeft) - toPx(kTreeWidth));
    m_notesPanes->setHandleWidth(toPx(kNotesTop) - toPx(kPaneTop + kGridHeight));
    m_treePane->setMinimumWidth(toPx(kTreeMinWidth));
    m_notesPanes->setMinimumWidth(toPx(kGridMinWidth));
    m_notesPane->setMinimumHeight(toPx(kNotesMinHeight));
    m_paneSplitter->setSizes({toPx(kTreeWidth), toPx(kGridWidth)});
    m_notesPanes->setSizes({toPx(kGridHeight), panesBottom - toPx(kNotesTop)});

    fitSearchBarToZoom();
    connect(&Zoom::instance(), &Zoom::changed, this, &BrowserWindow::fitSearchBarToZoom);
    // It opens at its design size, and may be made larger or smaller.
    resize(toPx(kClientWidth), toPx(kClientHeight));
}

void BrowserWindow::fitSearchBarToZoom()
{
    const double scale = Zoom::instance().percent() / 100.0;
    const auto scaled = [scale](double twips) { return twips::toPx(twips * scale); };
    const int frame = m_searchBar->frameWidth();

    m_searchBar->setFixedHeight(scaled(kSearchBarHeight));
    m_searchBarLayout->setContentsMargins(scaled(kBarLeft) - frame, 0, scaled(kBarRight) - frame, 0);
    m_searchBarLayout->setSpacing(scaled(kFieldsToButtons));
    m_searchFields->setContentsMargins(0, scaled(kTextTop) - frame, 0, 0);
    m_searchFields->setSpacing(scaled(kRowGap));
    for (QLabel *label : {m_searchLabel, m_fieldLabel, m_modeLabel})
        label->setFixedSize(scaled(kLabelWidth), scaled(kLabelHeight));
    m_searchEdit->setFixedHeight(scaled(kTextHeight));
    m_fieldCombo->setFixedHeight(scaled(kListHeight));
    m_fieldCombo->setMinimumWidth(scaled(kListMinWidth));
    m_fieldCombo->setMaximumWidth(scaled(kFieldListWidth));
    m_modeCombo->setFixedHeight(scaled(kListHeight));
    m_modeCombo->setMinimumWidth(scaled(kListMinWidth));
    m_modeCombo->setMaximumWidth(scaled(kModeListWidth));
    // The gap between the lists, and the row's height (the labels reach below the lists).
    m_listGap->changeSize(scaled(kListGap), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_listRowHeight->changeSize(0, scaled(kListRowHeight), QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_searchButtons->setContentsMargins(0, scaled(kButtonTop) - frame, 0, 0);
    m_searchButtons->setHorizontalSpacing(scaled(kButtonGapX));
    m_searchButtons->setVerticalSpacing(scaled(kButtonGapY));
    for (QPushButton *b : {m_locateButton, m_findButton, m_advancedButton, m_quitButton})
        b->setFixedSize(scaled(kButtonWidth), scaled(kButtonHeight));
    m_progressBar->setGeometry(scaled(kProgressLeft), 0, scaled(kProgressWidth), scaled(kProgressHeight));
    // In the free room between the bar's frame and the search text, outside
    // the layouts: no other control moves for them.
    const int navHeight = scaled(kTextTop) - 2 * frame;
    m_backButton->setGeometry(scaled(kBarLeft), frame, scaled(kNavButtonWidth), navHeight);
    m_forwardButton->setGeometry(scaled(kBarLeft + kNavButtonWidth + kNavButtonGap), frame, scaled(kNavButtonWidth),
                                 navHeight);
    m_searchFieldRow->invalidate();
}

SplitterHandle *BrowserWindow::treeSplitter() const
{
    return m_paneSplitter->paneHandle();
}

QWidget *BrowserWindow::treeSplitterBar() const
{
    return m_paneSplitter->dragBar();
}

SplitterHandle *BrowserWindow::notesSplitter() const
{
    return m_notesPanes->paneHandle();
}

QWidget *BrowserWindow::notesSplitterBar() const
{
    return m_notesPanes->dragBar();
}

void BrowserWindow::focusNextSplitter()
{
    SplitterHandle *tree = treeSplitter();
    SplitterHandle *notes = notesSplitter();
    if (tree->hasFocus())
        notes->takeFocus(tree->focusToReturnTo());
    else if (notes->hasFocus())
        notes->returnFocus();
    else
        tree->takeFocus(focusWidget());
}

bool BrowserWindow::restorePlace()
{
    windowstate::restoreSplitter(m_paneSplitter, kStateName, kPanesKey);
    windowstate::restoreSplitter(m_notesPanes, kStateName, kNotesKey);
    return windowstate::restore(this, kStateName);
}

void BrowserWindow::savePlace() const
{
    windowstate::save(this, kStateName);
    windowstate::saveSplitter(m_paneSplitter, kStateName, kPanesKey);
    windowstate::saveSplitter(m_notesPanes, kStateName, kNotesKey);
}

void BrowserWindow::hideEvent(QHideEvent *event)
{
    // Closed, or hidden as the program quits: what the user made of the window
    // is kept. A window that never showed (its set-up failed) hides nothing.
    if (!event->spontaneous())
        savePlace();
    QWidget::hideEvent(event);
}

} // namespace velmora
