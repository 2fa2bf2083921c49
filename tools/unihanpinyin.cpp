// Builds the pinyin readings of the Chinese characters from the Unihan data
// (Unihan_Readings.txt, field kMandarin): a C++ source with every character of
// the basic plane and its first reading, without tones, in capitals ("ü" as V).
//
//   unihanpinyin <Unihan_Readings.txt> <out.cpp>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// "zhōng" -> "ZHONG", "lǜ" -> "LV".
QString toneless(const QString &reading)
{
    QString out;
    for (const QChar c : reading.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() == 0x0308) { // the dots of ü
            if (!out.isEmpty() && out.back() == QLatin1Char('U'))
                out.back() = QLatin1Char('V');
            continue;
        }
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            out += QChar(c.unicode() - 'a' + 'A');
        else if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: unihanpinyin <Unihan_Readings.txt> <out.cpp>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "unihanpinyin: cannot read %s\n", argv[1]);
        return 1;
    }
    QMap<uint, QString> readings;
    QTextStream text(&in);
    text.setEncoding(QStringConverter::Utf8);
    QString line;
    while (text.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3 || fields[1] != QLatin1String("kMandarin") || !fields[0].startsWith(QLatin1String("U+")))
            continue;
        bool ok = false;
        const uint cp = fields[0].mid(2).toUInt(&ok, 16);
        if (!ok || cp > 0xFFFF)
            continue;
        const QString first = toneless(fields[2].section(QLatin1Char(' '), 0, 0));
        if (!first.isEmpty())
            readings.insert(cp, first);
    }
    if (readings.isEmpty()) {
        std::fprintf(stderr, "unihanpinyin: no kMandarin readings in %s\n", argv[1]);
        return 1;
    }
    QStringList syllables;
    for (const QString &r : std::as_const(readings))
        syllables << r;
    syllables.removeDuplicates();
    syllables.sort();
    QMap<QString, int> number;
    for (int i = 0; i < syllables.size(); ++i)
        number.insert(syllables[i], i);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "unihanpinyin: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream o(&out);
    o << "// Made by unihanpinyin from the Unihan data (kMandarin); do not edit.\n"
         "#include \"clc/pinyintable.h\"\n\n"
         "namespace velmora::pinyintable {\n\n"
         "const char *const kSyllables[] = {\n";
    for (const QString &s : std::as_const(syllables))
        o << "    \"" << s << "\",\n";
    o << "};\nconst int kSyllableCount = " << syllables.size() << ";\n\n"
      << "const Reading kReadings[] = {\n";
    for (auto it = readings.cbegin(); it != readings.cend(); ++it)
        o << "    {0x" << QString::number(it.key(), 16) << ", " << number.value(it.value()) << "},\n";
    o << "};\nconst int kReadingCount = " << readings.size() << ";\n\n} // namespace velmora::pinyintable\n";
    return 0;
}
