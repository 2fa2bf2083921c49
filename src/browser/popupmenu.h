#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmora {

// A pop-up menu built from an array of texts and shown at the mouse pointer
// (or where it is told to show, for a menu the keyboard asked for).
// Item i (counted from 0) gets the id i + 1; a text that reads "-" after trimming
// becomes a separator, which takes its id as well but can never be chosen.
class PopupMenu
{
public:
    // Shows the menu and waits for the user. Returns the chosen item's id, or 0
    // when the menu was dismissed (Escape, a click elsewhere) or param is empty.
    int exec(const QStringList &param);
    // The same for values that read as texts.
    int exec(const QVariantList &param);

    // Where the menu shows, in global pixels; a null point means at the mouse pointer.
    void setPosition(const QPoint &at) { m_at = at; }

    // The text of the item chosen in the last exec, without leading and
    // trailing blanks; empty before the first exec and after a dismissal.
    QString selectedText() const { return m_selectedText; }

    // Object name of the menu while it is shown, so that it can be found.
    static QString menuObjectName();

private:
    QString m_selectedText;
    QPoint m_at;
};

} // namespace velmora
