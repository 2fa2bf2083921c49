#include "xlsxread.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

namespace xlsxread {

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kEntrySize = 46;
constexpr qsizetype kLocalSize = 30;

quint16 u16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

QByteArray inflated(const QByteArray &raw, qsizetype size, QString *error)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("zlib would not start");
        return {};
    }
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int done = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (done != Z_STREAM_END || z.total_out != uLong(size)) {
        *error = QStringLiteral("a deflated part does not inflate");
        return {};
    }
    return out;
}

// "C12" -> column 2 (from 0).
int columnOf(QStringView ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

// The texts of the shared strings, in order (rich text runs joined).
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("si"))
            out.append(QString());
        else if (r.name() == QLatin1String("t") && !out.isEmpty())
            out.last() += r.readElementText();
    }
    return out;
}

} // namespace

QByteArray zipPart(const QString &file, const QString &name, QString *error)
{
    QString why;
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    const QByteArray zip = f.readAll();
    qsizetype end = zip.size() - kEndSize;
    while (end >= 0 && u32(zip, end) != kEndOfDirectory)
        --end;
    if (end < 0)
        return fail(QStringLiteral("not a zip file"));
    const int entries = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    for (int i = 0; i < entries; ++i) {
        if (u32(zip, at) != kDirectoryEntry)
            return fail(QStringLiteral("a broken central directory"));
        const int method = u16(zip, at + 10);
        const qsizetype packed = u32(zip, at + 20);
        const qsizetype size = u32(zip, at + 24);
        const int nameLength = u16(zip, at + 28);
        const qsizetype local = u32(zip, at + 42);
        const QByteArray entryName = zip.mid(at + kEntrySize, nameLength);
        at += kEntrySize + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
        if (entryName != name.toUtf8())
            continue;
        if (u32(zip, local) != kLocalHeader)
            return fail(QStringLiteral("a broken local header"));
        const QByteArray raw = zip.mid(local + kLocalSize + u16(zip, local + 26) + u16(zip, local + 28), packed);
        if (method == 0)
            return raw;
        if (method != Z_DEFLATED)
            return fail(QStringLiteral("packed in an unknown way"));
        QByteArray out = inflated(raw, size, &why);
        return why.isEmpty() ? out : fail(why);
    }
    return fail(QStringLiteral("no part ") + name);
}

QStringList Sheet::column(int c) const
{
    QStringList out;
    for (qsizetype r = 1; r < rows.size(); ++r)
        out << rows[r].value(c).text;
    return out;
}

int Sheet::count(Cell::Kind kind) const
{
    int n = 0;
    for (const QList<Cell> &row : rows)
        for (const Cell &cell : row)
            n += cell.kind == kind ? 1 : 0;
    return n;
}

Sheet read(const QString &file)
{
    Sheet sheet;
    const QByteArray book = zipPart(file, QStringLiteral("xl/workbook.xml"), &sheet.error);
    if (!sheet.error.isEmpty())
        return sheet;
    QXmlStreamReader w(book);
    while (!w.atEnd() && sheet.name.isEmpty())
        if (w.readNext() == QXmlStreamReader::StartElement && w.name() == QLatin1String("sheet"))
            sheet.name = w.attributes().value(QLatin1String("name")).toString();

    // A workbook without any string cell has no shared strings.
    const QStringList strings = sharedStrings(zipPart(file, QStringLiteral("xl/sharedStrings.xml")));
    const QByteArray xml = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"), &sheet.error);
    if (!sheet.error.isEmpty())
        return sheet;
    QXmlStreamReader r(xml);
    Cell *cell = nullptr;
    bool shared = false; // the cell's value is the number of a shared string
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("row")) {
            const int number = r.attributes().value(QLatin1String("r")).toInt();
            while (sheet.rows.size() < number)
                sheet.rows.append(QList<Cell>());
        } else if (r.name() == QLatin1String("c") && !sheet.rows.isEmpty()) {
            QList<Cell> &row = sheet.rows.last();
            const int c = columnOf(r.attributes().value(QLatin1String("r")));
            while (row.size() <= c)
                row.append(Cell());
            cell = &row[c];
            const QStringView type = r.attributes().value(QLatin1String("t"));
            cell->kind = type.isEmpty() || type == QLatin1String("n") ? Cell::Number : Cell::String;
            shared = type == QLatin1String("s");
        } else if (cell && r.name() == QLatin1String("f")) {
            cell->kind = Cell::Formula;
        } else if (cell && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            const QString text = r.readElementText();
            cell->text = shared && r.name() == QLatin1String("v") ? strings.value(text.toInt()) : text;
        }
    }
    if (r.hasError())
        sheet.error = r.errorString();
    return sheet;
}

} // namespace xlsxread
