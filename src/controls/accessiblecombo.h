#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace velmora {

// How a screen reader sees a list box: by the name it was given, with its
// current entry as its value. (Qt names a list box by its current entry alone
// on this platform, which tells the user nothing of what the box is for.)
class AccessibleComboBox : public QAccessibleWidget
{
public:
    explicit AccessibleComboBox(QComboBox *combo);

    // Every list box of the program is seen this way from now on.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QComboBox *combo() const;
};

} // namespace velmora
