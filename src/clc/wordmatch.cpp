/*
 * Prepares typed text and class names for comparison: typed text is made half width, simplified
 * through OpenCC and upper-cased, and names are turned into toneless pinyin and its initials.
 * OpenCC is loaded once, on the first call that needs it; when it cannot be loaded or opened, the
 * conversion step passes text through unchanged. Pinyin comes first from a short list of word
 * readings, and otherwise from pinyintable's per-character table, found by binary search.
 */
#include "clc/wordmatch.h"

#include "base/log.h"
#include "base/sharedlibrary.h"
#include "clc/nodescheme.h"
#include "clc/pinyintable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

#include <opencc/opencc.h>

#include <algorithm>

namespace velmora {

namespace wordmatch {

namespace {

// Words whose characters read otherwise than alone (each character's first
// reading is the most common one, not the one these words use).
struct WordReading
{
    // A null-terminated UTF-16 word.
    const char16_t *word;
    // One syllable for each character of word, up to four; unused slots stay null.
    const char *syllables[4];
};
// pinyin() searches these in order and takes the first entry that begins the rest of the name, so
// when two entries begin alike, the earlier one wins.
const WordReading kWordReadings[] = {
    {u"重庆", {"CHONG", "QING"}},  {u"银行", {"YIN", "HANG"}},    {u"音乐", {"YIN", "YUE"}},
    {u"长江", {"CHANG", "JIANG"}}, {u"乐器", {"YUE", "QI"}},      {u"乐曲", {"YUE", "QU"}},
    {u"行业", {"HANG", "YE"}},     {u"长城", {"CHANG", "CHENG"}}, {u"长篇", {"CHANG", "PIAN"}},
    {u"重复", {"CHONG", "FU"}},    {u"朝鲜", {"CHAO", "XIAN"}},   {u"传记", {"ZHUAN", "JI"}},
    {u"会计", {"KUAI", "JI"}},     {u"调查", {"DIAO", "CHA"}},    {u"长度", {"CHANG", "DU"}},
    {u"长期", {"CHANG", "QI"}},    {u"重叠", {"CHONG", "DIE"}},   {u"单于", {"CHAN", "YU"}},
};

// Binary search of kReadings, which holds only because the table is sorted by unit. A character
// absent from the table gives null.
const char *syllableOf(char16_t c)
{
    using pinyintable::kReadings;
    const auto *end = kReadings + pinyintable::kReadingCount;
    const auto *it =
        std::lower_bound(kReadings, end, c, [](const pinyintable::Reading &r, char16_t u) { return r.unit < u; });
    return it != end && it->unit == c ? pinyintable::kSyllables[it->syllable] : nullptr;
}

// OpenCC, loaded on first use rather than at start-up, and its converter
// from traditional to simplified characters, opened then and kept. Every
// member is null when either cannot be had: text is then left as it is.
struct Converter
{
    decltype(&opencc_convert_utf8) convert = nullptr;
    decltype(&opencc_convert_utf8_free) release = nullptr;
    opencc_t handle = nullptr;
};

const Converter &converter()
{
    // A function-local static is built once, on the first call; C++ runs its initializer only once
    // even when first calls happen at the same time.
    static const Converter loaded = [] {
        Converter c;
        QString why;
        void *library = sharedlibrary::load(VELMORA_OPENCC_SONAME, &why);
        if (!library) {
            qCDebug(lcClc) << "traditional characters are not converted:" << why;
            return c;
        }
        // Each symbol is looked up by name and cast to OpenCC's declared signature.
        const auto find = [library](const char *name) { return sharedlibrary::function(library, name); };
        const auto open = reinterpret_cast<decltype(&opencc_open)>(find("opencc_open"));
        const auto error = reinterpret_cast<decltype(&opencc_error)>(find("opencc_error"));
        c.convert = reinterpret_cast<decltype(&opencc_convert_utf8)>(find("opencc_convert_utf8"));
        c.release = reinterpret_cast<decltype(&opencc_convert_utf8_free)>(find("opencc_convert_utf8_free"));
#ifdef Q_OS_WIN
        // The installer puts OpenCC's data in the program's folder, not in a shared one.
        const QByteArray config =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("opencc/t2s.json")).toUtf8();
#else
        const QByteArray config("t2s.json");
#endif
        // A missing symbol is given OpenCC's failure value (opencc_t)-1, so it shares the failure
        // path of a config that will not open.
        const opencc_t h = open && c.convert && c.release ? open(config.constData()) : reinterpret_cast<opencc_t>(-1);
        if (h == reinterpret_cast<opencc_t>(-1)) {
            qCDebug(lcClc) << "traditional characters are not converted:" << (error ? error() : "no OpenCC");
            // A fresh Converter is returned rather than c, so the convert and release found
            // earlier are dropped and every member is null.
            return Converter();
        }
        c.handle = h;
        return c;
    }();
    return loaded;
}

} // namespace

QString simplified(const QString &text)
{
    // Only text beyond ASCII can hold a traditional character.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    const Converter &cc = converter();
    if (!cc.handle)
        return text;
    // OpenCC works on UTF-8, so the text goes through a UTF-8 copy.
    const QByteArray utf8 = text.toUtf8();
    // The returned buffer belongs to OpenCC; it is copied into a QString and then given back
    // through release.
    char *converted = cc.convert(cc.handle, utf8.constData(), size_t(utf8.size()));
    // A failed conversion gives back the input.
    if (!converted)
        return text;
    QString out = QString::fromUtf8(converted);
    cc.release(converted);
    return out;
}

QString normalized(const QString &typed)
{
    // Half width comes before upper-casing, so a full-width ａ first becomes a and then A. Only
    // ASCII a to z are upper-cased; every other character is kept.
    QString out = simplified(halfWidth(typed));
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QStringList words(const QString &normalizedText)
{
    // Splits on the space character only; runs of spaces give no empty words.
    return normalizedText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool isLatinWord(QStringView word)
{
    // An empty word is not Latin.
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    });
}

// Both outputs are cleared and then written in step: each character with a reading adds its
// syllable to full and the syllable's first letter to initials. For example, a name starting with
// 重庆 takes CHONGQING and CQ from the word list, and each later character is then looked up alone.
void pinyin(QStringView name, QString *full, QString *initials)
{
    full->clear();
    initials->clear();
    const qsizetype n = name.size();
    qsizetype i = 0;
    // Room for six letters per character, enough for the longest toneless syllable.
    full->reserve(n * 6);
    initials->reserve(n);
    while (i < n) {
        // A word with a reading of its own (most characters begin none).
        const WordReading *word = nullptr;
        for (const WordReading &w : kWordReadings) {
            // A cheap first-character check before the prefix comparison.
            if (w.word[0] != name[i].unicode())
                continue;
            const QStringView text(w.word);
            if (name.mid(i).startsWith(text)) {
                word = &w;
                break;
            }
        }
        if (word) {
            // One syllable per UTF-16 unit of the word, so a word's length must match the number
            // of syllables it lists.
            for (qsizetype k = 0; k < QStringView(word->word).size(); ++k) {
                full->append(QLatin1StringView(word->syllables[k]));
                initials->append(QLatin1Char(word->syllables[k][0]));
            }
            i += QStringView(word->word).size();
            continue;
        }
        char16_t c = name[i].unicode();
        // The full-width ASCII block is shifted down by 0xFEE0: Ｚ (U+FF3A) becomes Z (U+005A) and
        // １ (U+FF11) becomes 1.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = char16_t(c - 0xFEE0);
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        // Letters and digits go to both outputs as they are; spaces, punctuation and characters
        // without a reading add nothing.
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
            full->append(QChar(c));
            initials->append(QChar(c));
        } else if (const char *s = syllableOf(c)) {
            full->append(QLatin1StringView(s));
            initials->append(QLatin1Char(s[0]));
        }
        ++i;
    }
}

} // namespace wordmatch

} // namespace velmora
