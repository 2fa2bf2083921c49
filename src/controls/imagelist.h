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

    // The browser tree's list: "ico1".."ico15", "root0", "root00", "root1", "root11", "lt".
    static ImageList classTreeImages();

private:
    QStringList m_keys;
    QList<QIcon> m_icons;
};
