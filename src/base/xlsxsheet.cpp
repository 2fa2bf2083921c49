#include "xlsxsheet.h"

#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace velmora::xlsxsheet {

namespace {

constexpr qsizetype kMaxSheetName = 31;
constexpr qsizetype kMaxCellText = 32767;  // what a spreadsheet cell holds
constexpr qsizetype kMaxNumberDigits = 15; // beyond this a spreadsheet rounds

// The name a sheet may take: none of []:*?/\, no apostrophe at either end.
QString sheetName(const QString &name)
{
    QString out;
    for (const QChar c : name)
        out += QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('-') : c;
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    out.truncate(kMaxSheetName);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Sheet1") : out;
}

// A whole number as a spreadsheet reads it back: digits alone, no leading
// zero, no sign.
bool isWholeNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxNumberDigits || (text.size() > 1 && text[0] == QLatin1Char('0')))
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// At most kMaxCellText characters, a character outside the BMP kept whole.
QByteArray cellText(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text.toUtf8();
    const qsizetype cut = text[kMaxCellText - 1].isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText;
    return text.left(cut).toUtf8();
}

// The workbook written to file; empty when it was, else why not.
QString writeWorkbook(const QByteArray &file, const QString &name, const QList<Column> &columns,
                      const QList<QStringList> &rows)
{
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return QStringLiteral("无法建立工作簿");
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName(name).toUtf8().constData());
    if (!sheet) {
        workbook_close(book);
        return QStringLiteral("无法建立工作表");
    }
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_error failed = LXW_NO_ERROR;
    const auto check = [&failed](lxw_error e) {
        if (failed == LXW_NO_ERROR)
            failed = e;
    };
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const auto col = lxw_col_t(c);
        check(worksheet_write_string(sheet, 0, col, cellText(columns[c].head).constData(), bold));
        check(worksheet_set_column(sheet, col, col, columns[c].width, nullptr));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t r = 1;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size() && c < columns.size(); ++c) {
            const QString &text = row[c];
            if (text.isEmpty())
                continue;
            if (columns[c].number && isWholeNumber(text))
                check(worksheet_write_number(sheet, r, lxw_col_t(c), text.toDouble(), nullptr));
            else
                check(worksheet_write_string(sheet, r, lxw_col_t(c), cellText(text).constData(), nullptr));
        }
        ++r;
    }
    // Closing writes the file, and frees the workbook even when that fails.
    check(workbook_close(book));
    return failed == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(failed));
}

} // namespace

bool write(const QString &target, const QString &name, const QList<Column> &columns, const QList<QStringList> &rows,
           QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Refused before the work, and again by savefile::write.
    if (const QString refused = savefile::refusal(target); !refused.isEmpty())
        return fail(refused);

    QTemporaryFile temp(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-XXXXXX.xlsx")));
    if (!temp.open())
        return fail(temp.errorString());
    temp.close();
    if (const QString why = writeWorkbook(QFile::encodeName(temp.fileName()), name, columns, rows); !why.isEmpty())
        return fail(why);
    QFile book(temp.fileName());
    if (!book.open(QIODevice::ReadOnly))
        return fail(book.errorString());
    const QByteArray bytes = book.readAll();
    if (book.error() != QFileDevice::NoError)
        return fail(book.errorString());
    return savefile::write(target, bytes, error);
}

} // namespace velmora::xlsxsheet
