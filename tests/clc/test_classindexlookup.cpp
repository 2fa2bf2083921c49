// The class index's look-up lists against the plain scan of every row they
// replaced: completion gives the same classes in the same order for texts
// typed one keystroke at a time (codes, names, pinyin and its initials, words
// along the class path, subject terms), on the full data and on a file whose
// parent links loop.
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/wordmatch.h"
#include "data/codeorder.h"

#include "data/apppaths.h"
#include "fixturedb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace velmora {

// The scans the look-ups are compared with; rows: see ClassIndex::scanNamesMatching.
struct ClassIndexScan
{
    static QList<int> codesStartingWith(const ClassIndex &index, QStringView text, int max, std::vector<qint32> *rows)
    {
        return index.scanCodesStartingWith(text, max, rows);
    }
    static QList<int> namesContaining(const ClassIndex &index, QStringView text, int max, std::vector<qint32> *rows)
    {
        return index.scanContaining(text, max, &ClassIndex::Row::name, rows);
    }
    static QList<int> termsContaining(const ClassIndex &index, QStringView text, int max, std::vector<qint32> *rows)
    {
        return index.scanContaining(text, max, &ClassIndex::Row::terms, rows);
    }
    static QList<int> namesMatching(const ClassIndex &index, QStringView text, int max, std::vector<qint32> *rows)
    {
        return index.scanNamesMatching(text, max, rows);
    }
};

} // namespace velmora

namespace {

constexpr int kListed = 20; // the completion list's length

// Built with AddressSanitizer (and without optimisation), a scan of every row
// costs some fifteen times more: the full data's texts are cut to an eighth.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kShare = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kShare = 8;
#else
constexpr int kShare = 1;
#endif
#else
constexpr int kShare = 1;
#endif

// A pseudo-random sequence of its own, so that every run draws the same texts.
class Draw
{
public:
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(bound));
    }

private:
    quint64 m_state = 35;
};

enum class Lookup { Codes, Names, Terms, Matching };

// What was typed and where to look: every prefix of text is compared.
struct Typed
{
    Lookup lookup;
    QString text;
};

QList<int> lookUp(const ClassIndex &index, Lookup lookup, QStringView text, int max)
{
    switch (lookup) {
    case Lookup::Codes:
        return index.codesStartingWith(text, max);
    case Lookup::Names:
        return index.namesContaining(text, max);
    case Lookup::Terms:
        return index.termsContaining(text, max);
    case Lookup::Matching:
        break;
    }
    return index.namesMatching(text, max);
}

QList<int> scan(const ClassIndex &index, Lookup lookup, QStringView text, int max, std::vector<qint32> *rows)
{
    switch (lookup) {
    case Lookup::Codes:
        return ClassIndexScan::codesStartingWith(index, text, max, rows);
    case Lookup::Names:
        return ClassIndexScan::namesContaining(index, text, max, rows);
    case Lookup::Terms:
        return ClassIndexScan::termsContaining(index, text, max, rows);
    case Lookup::Matching:
        break;
    }
    return ClassIndexScan::namesMatching(index, text, max, rows);
}

// What a lookup compares a text by: a text that begins with a shorter one
// typed before (by this, and of as many words) finds no class the shorter
// did not.
QString comparedText(Lookup lookup, QStringView text)
{
    if (lookup == Lookup::Codes)
        return codeorder::plainCode(text.trimmed()).toString();
    if (lookup == Lookup::Matching)
        return wordmatch::normalized(text.toString()).trimmed();
    return text.toString();
}

// Every prefix of every text: the look-up and the scan agree, class for
// class, for the completion list, and for every hit of names by words (the
// whole text, and every prefix of several words). The scan of a prefix reads
// the classes the shorter one found (with their ancestors, for words along
// the path), where it may. Returns the prefixes compared.
int compareTyped(const ClassIndex &index, const QList<Typed> &typed)
{
    int compared = 0;
    std::vector<qint32> rows, reading;
    std::vector<bool> kept;
    // What the first two keystrokes found, by lookup and text: texts that
    // begin alike read the classes once.
    QHash<QString, std::vector<qint32>> firstFound;
    for (const Typed &t : typed) {
        QString before;
        for (qsizetype n = 1; n <= t.text.size(); ++n) {
            const QStringView prefix = QStringView(t.text).left(n);
            const QString now = comparedText(t.lookup, prefix);
            const bool narrower = !before.isEmpty() && now.startsWith(before)
                                  && wordmatch::words(now).size() == wordmatch::words(before).size();
            const QString first = QString::number(int(t.lookup)) + QLatin1Char('\t') + prefix.toString();
            const bool known = n <= 2 && firstFound.contains(first);
            if (known) {
                rows = firstFound.value(first);
            } else if (!narrower) {
                // A word more, or a text that does not begin with the one before: all classes.
                rows.resize(size_t(index.count()));
                for (int r = 0; r < index.count(); ++r)
                    rows[size_t(r)] = r;
            }
            before = now;
            reading = rows;
            const QList<int> expected = scan(index, t.lookup, prefix, kListed, &rows);
            const QList<int> found = lookUp(index, t.lookup, prefix, kListed);
            if (found != expected) {
                qWarning() << "typed" << prefix << "lookup" << int(t.lookup) << "found" << found << "scan" << expected;
                return -1;
            }
            if (t.lookup == Lookup::Matching) {
                if ((n == t.text.size() || now.contains(QLatin1Char(' ')))
                    && index.namesMatching(prefix, -1) != scan(index, t.lookup, prefix, -1, &reading)) {
                    qWarning() << "typed" << prefix << ": every hit differs";
                    return -1;
                }
            }
            // Several words: the ancestors of the classes found too, in whose
            // names words along the path are found.
            if (t.lookup == Lookup::Matching && wordmatch::words(now).size() >= 2) {
                kept.assign(size_t(index.count()), false);
                for (const qint32 r : rows)
                    kept[size_t(r)] = true;
                for (size_t i = 0, end = rows.size(); i < end; ++i) {
                    int steps = 0;
                    for (int p = index.parent(rows[i]); p >= 0 && !kept[size_t(p)] && steps < 1000;
                         p = index.parent(p), ++steps) {
                        kept[size_t(p)] = true;
                        rows.push_back(p);
                    }
                }
                std::sort(rows.begin(), rows.end());
            }
            if (n <= 2 && !known)
                firstFound.insert(first, rows);
            ++compared;
        }
    }
    return compared;
}

QString pinyinOf(QStringView name, bool initials)
{
    QString full, first;
    wordmatch::pinyin(name, &full, &first);
    return initials ? first : full;
}

} // namespace

class TestClassIndexLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullData();
    void fullDataTerms();
    void oddFile_data();
    void oddFile();

private:
    QTemporaryDir m_fullDir, m_oddDir;
    std::unique_ptr<ClassStore> m_full, m_odd;
};

// A file with a loop in its parent links (X1 and X2 each other's parent),
// texts that repeat a pair of characters, a character beyond the basic
// plane, subject terms of blanks.
void TestClassIndexLookup::initTestCase()
{
    QVERIFY(m_fullDir.isValid());
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEFAULT_DB), m_fullDir.filePath(QStringLiteral("kel.dat"))));
    const DataSource full = dataSourceIn(m_fullDir.path(), databasePassword());
    m_full = std::make_unique<ClassStore>(full.file, full.password);

    QVERIFY(m_oddDir.isValid());
    const char *classes = "X\t循环\t1\t\t1\tbaseclass\t\t\n"
                          "X1\t环甲\t2\tX2\t1\tbaseclass\t\t\n"
                          "X2\t环乙\t3\tX1\t1\tbaseclass\t\t\n"
                          "[X3]\t啊啊啊甲\t2\tX\t0\tbaseclass\t\t甲乙；乙甲甲\n"
                          "X4\t𠀀字\t2\tX\t1\tbaseclass\t\t   \n"
                          "X5\tAAA甲\t2\tX\t1\tbaseclass\t\t乙甲\n"
                          "X51\t甲\t3\tX5\t1\tbaseclass\t\t \n";
    QString error;
    QVERIFY2(makeFixtureDb(m_oddDir.path(), QString::fromUtf8(classes), &error), qPrintable(error));
    const DataSource source = dataSourceIn(m_oddDir.path(), databasePassword());
    m_odd = std::make_unique<ClassStore>(source.file, source.password);
}

// Texts drawn from the full data's own codes, names, pinyin, initials and
// subject terms, as a cataloguer would type them.
void TestClassIndexLookup::fullData()
{
    const auto index = m_full->index().current();
    QVERIFY(index);
    const int rows = index->count();
    QVERIFY(rows > 40000);

    Draw draw;
    QList<Typed> typed;
    const auto someRow = [&] { return draw.next(rows); };
    for (int i = 0; i < 50 / kShare; ++i)
        typed.append({Lookup::Codes, index->code(someRow()).toString()});
    for (int i = 0; i < 40 / kShare; ++i) {
        const QStringView name = index->name(someRow());
        typed.append({Lookup::Names, name.left(6).toString()});
        typed.append({Lookup::Matching, name.left(6).toString()});
        // From the middle of a name.
        typed.append({Lookup::Matching, name.mid(name.size() / 2, 3).toString()});
    }
    // Pinyin in lower case, from the second character, and initials.
    for (int i = 0; i < 40 / kShare; ++i) {
        const QStringView name = index->name(someRow());
        typed.append({Lookup::Matching, pinyinOf(name, false).left(14).toLower()});
        typed.append({Lookup::Matching, pinyinOf(name.mid(1), false).left(8)});
        typed.append({Lookup::Matching, pinyinOf(name, true).left(5)});
    }
    // Two words: one from a class's name, one from its parent's, in either order.
    for (int i = 0; i < 25 / kShare; ++i) {
        int r = someRow();
        while (index->parent(r) < 0)
            r = someRow();
        const QString own = index->name(r).left(3).toString(), above = index->name(index->parent(r)).left(2).toString();
        typed.append({Lookup::Matching, above + QLatin1Char(' ') + own});
        typed.append({Lookup::Matching, own + QLatin1Char(' ') + pinyinOf(above, true)});
    }
    typed.append({Lookup::Matching, QStringLiteral("計算機網絡 ｊｓｊ")});

    QElapsedTimer timer;
    timer.start();
    const int compared = compareTyped(*index, typed);
    QVERIFY2(compared > 1500 / kShare, "a look-up differs from the scan (see the warning above)");
    qInfo() << compared << "typed texts compared in" << timer.elapsed() << "ms";
}

// The full data has no subject terms: a part of it with three on each class,
// names of other classes, as a thesaurus gives them.
void TestClassIndexLookup::fullDataTerms()
{
    const auto fullIndex = m_full->index().current();
    QVERIFY(fullIndex);
    Draw draw;
    constexpr int kClasses = 3000;
    QString tsv;
    for (int r = 0, taken = 0; r < fullIndex->count() && taken < kClasses; ++r) {
        if (fullIndex->table(r) != 0)
            continue;
        ++taken;
        QStringList terms;
        for (int t = 0; t < 3; ++t)
            terms << fullIndex->name(draw.next(fullIndex->count())).toString();
        tsv += QStringList{fullIndex->code(r).toString(),
                           fullIndex->name(r).toString(),
                           QString::number(fullIndex->level(r)),
                           fullIndex->parentCode(r).toString(),
                           QString::number(fullIndex->status(r)),
                           QStringLiteral("baseclass"),
                           QString(),
                           terms.join(u'；')}
                   .join(QLatin1Char('\t'))
               + QLatin1Char('\n');
    }
    QTemporaryDir dir;
    QString error;
    QVERIFY2(makeFixtureDb(dir.path(), tsv, &error), qPrintable(error));
    const DataSource source = dataSourceIn(dir.path(), databasePassword());
    ClassStore store(source.file, source.password);
    const auto index = store.index().current();
    QVERIFY(index);
    QCOMPARE(index->count(), kClasses);

    QList<Typed> typed;
    for (int i = 0; i < 120; ++i) {
        const QStringView terms = index->terms(draw.next(kClasses));
        typed.append({Lookup::Terms, terms.left(5).toString()});
        typed.append({Lookup::Terms, terms.mid(terms.size() / 2, 4).toString()});
    }
    QVERIFY2(compareTyped(*index, typed) > 500, "a look-up differs from the scan (see the warning above)");
}

void TestClassIndexLookup::oddFile_data()
{
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("text");
    const auto row = [](Lookup lookup, const char *text, const char *name) {
        QTest::newRow(name) << int(lookup) << QString::fromUtf8(text);
    };
    row(Lookup::Matching, "环 甲", "words along parent links that loop");
    row(Lookup::Matching, "甲 循环", "a word from the top, one from a loop below it");
    row(Lookup::Matching, "啊啊啊", "a pair twice over");
    row(Lookup::Names, "啊啊啊甲", "names: a pair twice over");
    row(Lookup::Matching, "AAAA", "more than the name holds");
    row(Lookup::Matching, "aaa jia", "letters of a name and pinyin");
    row(Lookup::Names, "𠀀字", "a character beyond the basic plane");
    row(Lookup::Terms, "乙甲甲", "terms");
    row(Lookup::Terms, " ", "a blank");
    row(Lookup::Codes, "[X3]", "a code in brackets");
    row(Lookup::Codes, "x1", "a code in lower case");
}

void TestClassIndexLookup::oddFile()
{
    QFETCH(int, lookup);
    QFETCH(QString, text);
    const auto index = m_odd->index().current();
    QVERIFY(index);
    QCOMPARE(compareTyped(*index, {{Lookup(lookup), text}}), int(text.size()));
}

QTEST_GUILESS_MAIN(TestClassIndexLookup)
#include "test_classindexlookup.moc"
