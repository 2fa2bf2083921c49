#pragma once
// Shared by the search bar, results window and locate tests: the browser window
// open on a fixture class database, and ways to read the tree and the grids.

#include "gridtest.h"
#include "guitest.h"

#include "browser/browserwindow.h"
#include "controls/busypointer.h"
#include "controls/gridview.h"
#include "controls/treeview.h"
#include "search/classcompleter.h"
#include "search/resultswindow.h"
#include "search/searchtextbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

namespace velmora::searchtest {

// The classes most tests run on (tests/fixtures/search_classes.tsv).
inline QString fixtureText()
{
    return guitest::readFixture(QStringLiteral("search_classes.tsv"));
}

using guitest::execSql;

// A program directory with the given classes, the main window and an open browser.
struct Session : guitest::BrowserSession
{
    explicit Session(const QString &tsv = fixtureText(), const QString &tweakSql = {}) : BrowserSession(tsv, tweakSql)
    {}
    ~Session()
    {
        // The results window belongs to no browser; close it with the session.
        if (ResultsWindow *r = guitest::resultsWindow())
            r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The subtree below a node as "key[child,child[...]]".
inline QString outline(const QModelIndex &node)
{
    if (!node.isValid())
        return QStringLiteral("<none>");
    QString text = guitest::key(node);
    const QModelIndexList children = guitest::children(node);
    if (!children.isEmpty()) {
        QStringList parts;
        for (const QModelIndex &c : children)
            parts << outline(c);
        text += QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

using guitest::selectedKey;

using gridtest::column;

// Rows count from 0.
inline QPoint cellCentre(GridView *grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

inline void clickRow(GridView *grid, int row)
{
    grid->scrollTo(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, 0));
}

// Press, release, double-click, release: the events a real double-click sends.
inline void doubleClickRow(GridView *grid, int row)
{
    grid->scrollTo(grid->model()->index(row, 0));
    const QPoint at = cellCentre(grid, row, 0);
    const QPointer<QWidget> viewport = grid->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    if (viewport)
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

inline bool pointerIsNormal()
{
    return !busypointer::isBusy() && QGuiApplication::overrideCursor() == nullptr;
}

// Fills the search bar and presses "检索(&F)".
inline void quickSearch(BrowserWindow *w, const QString &field, const QString &mode, const QString &text)
{
    w->fieldCombo()->setCurrentIndex(w->fieldCombo()->findText(field));
    w->modeCombo()->setCurrentIndex(w->modeCombo()->findText(mode));
    w->searchEdit()->setText(text);
    QTest::mouseClick(w->findButton(), Qt::LeftButton);
}

// Puts a code into the search bar, as pasted, and presses "定位目录树".
inline void locate(BrowserWindow *w, const QString &code)
{
    w->searchEdit()->setText(code);
    QTest::mouseClick(w->locateButton(), Qt::LeftButton);
}

// The search bar's pop-up list.
inline QAbstractItemView *completion(BrowserWindow *w)
{
    const auto *completer = w->findChild<ClassCompleter *>();
    return completer ? completer->popup() : nullptr;
}

inline QString messageTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &m : guitest::messages())
        texts << m.text;
    return texts.join(QStringLiteral(" / "));
}

} // namespace velmora::searchtest
