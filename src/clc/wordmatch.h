#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

// Words as a cataloguer types them, made comparable with class names.
namespace wordmatch {

// The typed text as names are compared with it: full-width letters, digits
// and signs made half width, traditional characters made simplified (OpenCC,
// t2s), a to z made A to Z.
QString normalized(const QString &typed);
// The words of a normalized text, separated by blanks.
QStringList words(const QString &normalized);

// Traditional characters made simplified; the text itself when the
// conversion is not at hand.
QString simplified(const QString &text);

// The pinyin of a name, without tones, in capitals: the syllables one after
// another ("计算机网络" gives "JISUANJIWANGLUO") and their initials ("JSJWL").
// Latin letters and digits stand for themselves; other characters without
// a reading are left out. A few words read otherwise than their characters
// alone (重庆, 银行, 音乐, 长江, ...) take their own reading.
void pinyin(QStringView name, QString *full, QString *initials);

// Whether a word can be pinyin: Latin letters only (A to Z after normalized).
bool isLatinWord(QStringView word);

} // namespace wordmatch

} // namespace velmora
