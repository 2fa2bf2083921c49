#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Icons addressed by key and by position (1-based), like the tree's image list.
class ImageList
{
public:
    ImageList() = default;
    void add(const QString &key, const QIcon &icon);
    int count() const { return int(m_keys.size()); }
    bool hasKey(const QString &key) const { return m_keys.contains(key); }
    int position(const QString &key) const; // 0 when missing
    QString key(int position) const;         // "" when out of range
    QIcon icon(int position) const;
    QIcon icon(const QString &key) const;

private:
    QStringList m_keys;
    QList<QIcon> m_icons;
};

// The tree's pictures, drawn on a 16 x 16 grid and rendered at 16 and 32 pixels.
namespace TreeIcons {
QIcon levelTag(int level); // a rounded tag in the level's own colour with its number
QIcon closedBook();
QIcon openBook();
QIcon cards();             // a stack of index cards
QIcon cardsOpen();         // the stack with one card pulled out
QIcon leaf();
} // namespace TreeIcons
