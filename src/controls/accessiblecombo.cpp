/*
 * Installs a Qt accessibility factory that wraps each QComboBox in AccessibleComboBox, which
 * reports the box's accessible name as its name and its current text as its value. The popup's
 * list view is exposed as the one child, and both the show-menu and press actions open the popup.
 */
#include "accessiblecombo.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace velmora {

namespace {

// Returning nullptr for other class names leaves them to Qt's own interfaces.
QAccessibleInterface *comboFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox"))
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new AccessibleComboBox(combo);
    return nullptr;
}

} // namespace

AccessibleComboBox::AccessibleComboBox(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

void AccessibleComboBox::install()
{
    // The static makes installFactory run only once, however often install() is called.
    static const bool installed = [] {
        QAccessible::installFactory(comboFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QComboBox *AccessibleComboBox::combo() const
{
    // The static_cast holds because the constructor only ever receives a QComboBox.
    return static_cast<QComboBox *>(widget());
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // A box with no accessible name falls back to its current text.
        return combo()->accessibleName().isEmpty() ? combo()->currentText() : combo()->accessibleName();
    case QAccessible::Value:
        return combo()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

// The entries' list, as Qt's own list box shows it.
int AccessibleComboBox::childCount() const
{
    // Gives 0 when the combo has no view.
    return combo()->view() ? 1 : 0;
}

QAccessibleInterface *AccessibleComboBox::child(int index) const
{
    return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const
{
    // Anything but the view gives -1, null included.
    return child && child->object() == combo()->view() ? 0 : -1;
}

QStringList AccessibleComboBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleComboBox::doAction(const QString &actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction())
        combo()->showPopup();
}

// Neither action has a key binding.
QStringList AccessibleComboBox::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace velmora
