#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace velmora {

// A class as the browser names it: its code as shown, its name, and its
// auxiliary table ("ff1".."ff8"; "" for the main table).
struct DeskClass
{
    QString code;
    QString name;
    QString table;
};

struct SeenClass
{
    QString code;
    QString name;
    QString table;
    QDateTime at; // local time
};

struct Bookmark
{
    qint64 id = 0; // 0 until the desk keeps it
    QString code;
    QString name;
    QString path; // the class path, as the tooltips show it
    QString note; // the user's own
    QString table;
    QDateTime added; // local time
};

// A number copied for a book: a class code, or a number built from the tables.
struct GivenNumber
{
    qint64 id = 0;
    QString number;
    QString name;
    QDateTime at; // local time
};

// The cataloguer's desk: the classes seen, the bookmarks and the numbers
// given, kept in a small SQLite file of the user's own (never the class data
// file). Every change is written at once, in a transaction of its own, so
// that it survives a crash or a kill.
//
// The file is opened on first use. One that is damaged, or that another
// program made (its application id and layout are not the desk's), is
// renamed aside ("desk.sqlite.damaged-<time>", "….foreign-<time>") and a
// fresh one started: it is never overwritten. Where no file can be written
// the desk keeps its records in memory for the session. Either way `opened`
// says what happened, for the windows to tell the user.
//
// A desk belongs to the thread that made it.
class Desk : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeenMax = 200;
    static constexpr int kGivenMax = 100000;
    // The file's own marks: PRAGMA application_id ("VlDk") and user_version.
    static constexpr int kApplicationId = 0x566c446b;
    static constexpr int kLayout = 1;

    // file: where the desk is kept; defaultFile() for the user's.
    explicit Desk(const QString &file, QObject *parent = nullptr);
    ~Desk() override;
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    // desk.sqlite in the user's data folder (QStandardPaths::AppDataLocation).
    static QString defaultFile();
    QString file() const { return m_file; }

    // What opening the file came to.
    struct Opening
    {
        enum class Kind {
            Opened,   // the file as it was, or a new one
            SetAside, // a damaged or foreign file was renamed to movedTo; a new one started
            NotKept,  // no file could be used: the records last for this session only
        };
        Kind kind = Kind::Opened;
        QString movedTo; // SetAside: where the old file went
        QString reason;  // SetAside, NotKept: why, in the user's words
    };
    // Opens the file if it is not open yet (every other call does so too).
    // Returns false when the desk could not be opened at all.
    bool open();
    bool isOpen() const;
    const Opening &opening() const { return m_opening; }

    // --- classes seen: the last kSeenMax, newest first ---
    // A class seen again moves to the front with its new time.
    bool addSeen(const DeskClass &shown, const QDateTime &at = QDateTime::currentDateTime());
    QList<SeenClass> seen();

    // --- bookmarks ---
    enum class Added { Added, AlreadyThere, Failed };
    // A class is bookmarked once (by its table and code); added: the time, now if invalid.
    Added addBookmark(const Bookmark &mark);
    // In the order they were added, oldest first.
    QList<Bookmark> bookmarks();
    bool isBookmarked(const QString &code, const QString &table);
    bool setNote(qint64 id, const QString &note);
    bool removeBookmark(qint64 id);
    // Bookmarks from a shared file, in one transaction: those not yet here are
    // added with their notes and times; those here keep theirs. Returns how
    // many were added, -1 on failure.
    int importBookmarks(const QList<Bookmark> &marks);

    // --- numbers given: newest first, at most kGivenMax ---
    bool addGiven(const QString &number, const QString &name, const QDateTime &at = QDateTime::currentDateTime());
    // Those given at or after since (every one for an invalid time).
    QList<GivenNumber> given(const QDateTime &since = {});

    // Why the last call failed ("" when it did not).
    QString lastError() const { return m_lastError; }

signals:
    // Once, when the file is first opened: the windows tell the user of a
    // file set aside or records that cannot be kept.
    void opened(const velmora::Desk::Opening &opening);
    void seenChanged();
    void bookmarksChanged();
    void givenChanged();

private:
    class Db;
    bool openFile(const QString &file, QString *problem, bool *foreign);
    void setAside(const QString &why, bool foreign);
    bool fail(const QString &what);

    QString m_file;
    std::unique_ptr<Db> m_db;
    Opening m_opening;
    bool m_triedOpen = false;
    QString m_lastError;
};

} // namespace velmora
