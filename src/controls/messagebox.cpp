#include "messagebox.h"

#include "busypointer.h"

#include "base/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QQueue>
#include <QTimer>

namespace velmora {

namespace {

struct AnswerState
{
    QQueue<MessageBox::Button> queued;
    bool autoAnswer = false;
    QList<MessageBox::Shown> log;
};

AnswerState &state()
{
    static AnswerState s;
    return s;
}

// The button Escape would press: Cancel, No or OK, whichever the box has.
MessageBox::Button escapeButton(QMessageBox::StandardButtons buttons)
{
    for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok, QMessageBox::Close, QMessageBox::Abort,
                   QMessageBox::Ignore})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

// The button Enter would press: OK or Yes first.
MessageBox::Button defaultButton(QMessageBox::StandardButtons buttons)
{
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry, QMessageBox::Save})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

} // namespace

MessageBox::Button MessageBox::information(const QString &text, const QString &caption, QWidget *owner)
{
    return show(text, caption, QMessageBox::Information, QMessageBox::Ok, owner);
}

MessageBox::Button MessageBox::exclamation(const QString &text, const QString &caption, QWidget *owner)
{
    return show(text, caption, QMessageBox::Warning, QMessageBox::Ok, owner);
}

MessageBox::Button MessageBox::exclamationOkCancel(const QString &text, const QString &caption)
{
    return show(text, caption, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel);
}

MessageBox::Button MessageBox::informationYesNo(const QString &text, const QString &caption)
{
    return show(text, caption, QMessageBox::Information, QMessageBox::Yes | QMessageBox::No);
}

MessageBox::Button MessageBox::show(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons, QWidget *ownerWidget)
{
    AnswerState &s = state();

    // Every box but a question tells the user of a failure or a refusal: it
    // goes to the log too, so that what the user was shown can be traced.
    if (!(buttons & QMessageBox::Yes))
        qCWarning(lcUi).noquote() << caption << text;

    // Owned by the active window (or the one named) so that it is centred on
    // it; held through a guard because that window may go away while the box
    // is open.
    const QPointer<QWidget> owner = ownerWidget ? ownerWidget->window() : QApplication::activeWindow();
    const QString ownerName = owner ? owner->objectName() : QString();
    QPointer<QMessageBox> box = new QMessageBox(icon, caption, text, buttons, owner);
    box->setObjectName(QStringLiteral("MessageBox"));
    // Messages quote names and paths the user or a file chose: never markup.
    box->setTextFormat(Qt::PlainText);
    const Button escape = escapeButton(buttons);
    if (const Button def = defaultButton(buttons); def != QMessageBox::NoButton)
        box->setDefaultButton(def);
    if (escape != QMessageBox::NoButton)
        box->setEscapeButton(escape);

    Button prepared = QMessageBox::NoButton;
    if (!s.queued.isEmpty())
        prepared = s.queued.dequeue();
    else if (s.autoAnswer)
        prepared = escape != QMessageBox::NoButton ? escape : defaultButton(buttons);

    if (prepared != QMessageBox::NoButton) {
        // exec() shows the box before its event loop runs, so this fires with
        // the box on screen and modal.
        QTimer::singleShot(0, box, [box, prepared] {
            if (!box)
                return;
            if (QAbstractButton *b = box->button(prepared))
                b->click();
            else
                box->done(int(prepared));
        });
    }

    const bool busy = busypointer::isBusy();
    const int result = box->exec();

    Button answer = QMessageBox::NoButton;
    if (box) {
        answer = box->standardButton(box->clickedButton());
        if (answer == QMessageBox::NoButton)
            answer = (prepared != QMessageBox::NoButton) ? prepared : Button(result);
        if (answer == QMessageBox::NoButton)
            answer = escape;
        delete box.data();
    } else if (prepared != QMessageBox::NoButton) {
        answer = prepared;
    } else {
        answer = escape;
    }

    // The window that owned the box gets the activation back, so that its
    // keys (and the program's, F2) work without a click.
    if (owner && owner->isVisible() && !owner->isActiveWindow())
        owner->activateWindow();

    s.log.append(Shown{caption, text, icon, buttons, answer, busy, ownerName});
    return answer;
}

void MessageBox::setNextAnswer(Button answer)
{
    state().queued.enqueue(answer);
}

void MessageBox::setAutoAnswer(bool on)
{
    state().autoAnswer = on;
}

QList<MessageBox::Shown> &MessageBox::log()
{
    return state().log;
}

void MessageBox::clearLog()
{
    state().log.clear();
}

} // namespace velmora
