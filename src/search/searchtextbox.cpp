#include "search/searchtextbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora {

SearchTextBox::SearchTextBox(QWidget *parent) : QLineEdit(parent) {}

QString SearchTextBox::upperCaseTyped(const QString &typed)
{
    QString out = typed;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

void SearchTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter inserts nothing: it runs the search; Ctrl+Enter locates.
        event->accept();
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
            emit locatePressed();
        else
            emit enterPressed();
        return;
    }
    if (!hasSelectedText() && event->key() == Qt::Key_C) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            event->accept();
            emit copyWithoutSelection(mods.testFlag(Qt::ShiftModifier));
            return;
        }
    }

    // Shortcuts (Ctrl+V and the like) go through as they are; only the text a
    // key types is changed, so pasted text keeps its letter case.
    const Qt::KeyboardModifiers shortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = event->text();
    const QString upper = upperCaseTyped(typed);
    if (upper != typed && !(event->modifiers() & shortcutModifiers)) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), upper, event->isAutoRepeat(),
                           ushort(event->count()));
        QLineEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchTextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The focus that comes back when the completion list (or another pop-up)
    // closes is no arrival: the text and the caret stay as the user left them.
    if (event->reason() == Qt::PopupFocusReason) {
        m_focusClick = false;
        return;
    }
    selectAll();
    // The click that brought the focus would put the caret where it landed.
    m_focusClick = event->reason() == Qt::MouseFocusReason;
}

void SearchTextBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_focusClick)
        selectAll();
}

void SearchTextBox::mouseMoveEvent(QMouseEvent *event)
{
    // The focus click keeps the whole text selected however the mouse shakes.
    if (m_focusClick) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void SearchTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_focusClick) {
        m_focusClick = false;
        selectAll();
    }
}

} // namespace velmora
