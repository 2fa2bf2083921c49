#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

namespace velmora {

// The captions the program's messages carry.
namespace captions {
inline const QString kOperation = QStringLiteral("操作提示");
inline const QString kSystem = QStringLiteral("系统提示");
} // namespace captions

// Every message of the program goes through here: a real modal QMessageBox with
// the caption, text, icon and buttons asked for.
//
// Tests can queue the answer of the next boxes; a queued answer closes the box
// right after it has been shown. Every box shown is recorded in the log.
class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;

    // A box stands on the active window, or on owner's window where the caller
    // names one: a window whose dialog has just closed is not yet active again
    // (the window system gives the activation back later).
    static Button information(const QString &text, const QString &caption, QWidget *owner = nullptr); // OK
    static Button exclamation(const QString &text, const QString &caption, QWidget *owner = nullptr); // OK
    static Button exclamationOkCancel(const QString &text, const QString &caption);                   // OK, Cancel
    static Button informationYesNo(const QString &text, const QString &caption);                      // Yes, No
    static Button show(const QString &text, const QString &caption, QMessageBox::Icon icon,
                       QMessageBox::StandardButtons buttons, QWidget *owner = nullptr);

    // --- test support ---
    struct Shown
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Button answer;
        bool busyPointer = false; // the hourglass showed while the box waited
        QString owner;            // the objectName of the window the box stood on
    };
    static void setNextAnswer(Button answer);
    // With auto-answer on, a box without a queued answer is closed with its
    // escape button (or OK / No / Cancel) instead of waiting for a person.
    static void setAutoAnswer(bool on);
    static QList<Shown> &log();
    static void clearLog();
};

} // namespace velmora
