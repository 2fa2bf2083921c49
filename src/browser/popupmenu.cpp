/*
 * Shows a QMenu built for one call from a list of texts, at the set position or the mouse pointer,
 * and returns the chosen item's 1-based id. The QVariantList overload turns each value into a
 * string and hands the list to the QStringList one, which also keeps the chosen item's trimmed
 * text.
 */
#include "browser/popupmenu.h"

#include "clc/nodescheme.h"
#include "clc/queries.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace velmora {

QString PopupMenu::menuObjectName()
{
    return QStringLiteral("menuClassPopup");
}

int PopupMenu::exec(const QVariantList &param)
{
    QStringList texts;
    texts.reserve(param.size());
    for (const QVariant &v : param)
        texts.append(v.toString());
    return exec(texts);
}

int PopupMenu::exec(const QStringList &param)
{
    m_selectedText.clear();
    if (param.isEmpty())
        return 0;

    const QPoint at = m_at.isNull() ? QCursor::pos() : m_at;

    // The menu belongs to the window in front and lives for this call only.
    QMenu menu(QApplication::activeWindow());
    menu.setObjectName(menuObjectName());
    for (int i = 1; i <= param.size(); ++i) {
        const QString &s = param.at(i - 1);
        QAction *item = trimBlanks(s) == QLatin1String("-") ? menu.addSeparator() : menu.addAction(s);
        item->setData(i);
    }

    const QAction *chosen = menu.exec(at);
    // Item r is actions()[r - 1] because every text, separators included, adds exactly one action
    // in order.
    const int r = chosen ? chosen->data().toInt() : 0;
    if (r > 0)
        m_selectedText = trimBlanks(menu.actions().at(r - 1)->text());
    return r;
}

} // namespace velmora
