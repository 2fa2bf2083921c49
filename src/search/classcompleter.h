#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QComboBox;
class QCompleter;
class QLineEdit;
class QStringListModel;

namespace velmora {

// The search texts of the last searches, newest first, kept between runs in
// the user's settings (~/.config/Velmora/Velmora.conf): at most kMax texts of
// at most kMaxLength characters; a longer one is not kept, nor read back.
// A settings file that cannot be locked within kLockWaitMs (another program
// writing it, or a lock left behind) is left alone for that action.
class RecentSearches
{
public:
    static constexpr int kMax = 20;
    static constexpr int kMaxLength = 256;
    static constexpr int kLockWaitMs = 100;
    static void clear();
    static QStringList list();
    // Puts text (trimmed; nothing when empty or too long) in front, once.
    static void add(const QString &text);
};

// The pop-up list under the search text box. While the user types it offers
// the classes that match the text in the chosen field, "code name", best
// first: codes that begin with the text, names or subject terms that contain
// it. Alt+Down in the empty box lists the recent searches instead.
//
// Choosing an entry (mouse, or arrows and Enter) reports the class; a code
// entry also puts its code into the box, while a name or term stays as typed.
// Enter without a chosen entry and Esc close the list; the box then does what
// it always does.
class ClassCompleter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 20;

    ClassCompleter(QLineEdit *box, QComboBox *field, QObject *parent = nullptr);
    ~ClassCompleter() override;

    // Works out the list for a text as typed, and shows or hides it.
    void update(const QString &typed);
    void showRecent();
    QStringList entries() const;
    QAbstractItemView *popup() const;

signals:
    void classChosen(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QStringList &texts, const QStringList &codes, bool recent);
    void choose(int entry);

    QLineEdit *m_box;
    QComboBox *m_field;
    QCompleter *m_completer;
    QStringListModel *m_model;
    QStringList m_codes;
    bool m_recent = false;
};

} // namespace velmora
