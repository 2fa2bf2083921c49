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

class ClassIndex;
class ClassIndexKeeper;
class ClassStore;

// The search texts of the last searches, newest first, kept between runs in
// the user's settings (~/.config/Velmora/Velmora.conf): at most kMax texts of
// at most kMaxLength characters; a longer one is not kept, nor read back.
// A settings file that cannot be locked within windowstate::kLockWaitMs
// (another program writing it, or a lock left behind) is left alone for that
// action.
class RecentSearches
{
public:
    static constexpr int kMax = 20;
    static constexpr int kMaxLength = 256;
    static void clear();
    static QStringList list();
    // Puts text (trimmed; nothing when empty or too long) in front, once.
    static void add(const QString &text);
};

// The pop-up list under the search text box. While the user types it offers
// the classes that match the text in the chosen field, "code name", best
// first: codes that begin with the text, names as a cataloguer types them
// (words, pinyin, traditional characters: ClassIndex::namesMatching), subject
// terms that contain it. A class of an auxiliary table names its table. A
// name list ends with "全部结果…", which lists every hit in the results window.
// A code list goes on with the number being written continued by the entries
// of its last mark's tables: "TP312-4" offers "TP312-43 教材、课本 — 一、总论复分表".
// Alt+Down in the empty box lists the recent searches instead.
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
    static const QString kAllResults;

    // The list comes from the store's class index; the store outlives the
    // completer. field's entries carry what they search (SearchField,
    // queries.h) as their data.
    //
    // A keystroke never waits for the index to be read: before it is at hand
    // the codes come from the file (those that begin with the text as
    // stored), and names and terms wait; the list is worked out again from
    // the index once it is read, while the text is still the same.
    ClassCompleter(const ClassStore &store, QLineEdit *box, QComboBox *field, QObject *parent = nullptr);
    ~ClassCompleter() override;

    // Works out the list for a text as typed, and shows or hides it.
    void update(const QString &typed);
    void showRecent();
    QStringList entries() const;
    QAbstractItemView *popup() const;

signals:
    // table: the auxiliary table of the class ("ff1".."ff8"), "" for the main table.
    void classChosen(const QString &code, const QString &table);
    // The entry "全部结果…" of a name list: every class the text finds is to be listed.
    void allResultsRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QStringList &texts, const QStringList &codes, const QStringList &tables, bool recent);
    void choose(int entry);
    // The list from the file, for a text typed before the index is at hand.
    void byWords(const ClassIndex &index, const QString &text, QStringList *texts, QStringList *codes,
                 QStringList *tables);
    void fromFile(const QString &text, QStringList *texts, QStringList *codes, QStringList *tables);

    const ClassStore &m_store;
    ClassIndexKeeper &m_index;
    QLineEdit *m_box;
    QComboBox *m_field;
    QCompleter *m_completer;
    QStringListModel *m_model;
    QStringList m_codes;
    QStringList m_tables;
    bool m_recent = false;
    QString m_allResultsText; // the text the entry "全部结果…" stands for
    QString m_awaitingIndex;  // a text whose list is to be worked out again once the index is read
};

} // namespace velmora
