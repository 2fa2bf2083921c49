#include "xlsxsheet.h"

#include "savefile.h"
#include "sharedlibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>

namespace velmora::xlsxsheet {

namespace {

// The calls of libxlsxwriter this file makes. The library is loaded when the
// first workbook is written, not with the program: it brings OpenSSL's
// libcrypto with it, time and memory that every start would pay for an
// export that most runs never make.
struct Library
{
    decltype(&::workbook_new) workbookNew = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::format_set_bold) setBold = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&::lxw_strerror) errorText = nullptr;
};

template <typename Call>
bool resolve(void *handle, const char *name, Call *call)
{
    *call = reinterpret_cast<Call>(sharedlibrary::function(handle, name));
    return *call != nullptr;
}

struct Loaded
{
    std::optional<Library> library;
    QString failure;
};

Loaded load()
{
    QString why;
    void *handle = sharedlibrary::load(VELMORA_XLSXWRITER_SONAME, &why);
    if (!handle)
        return {std::nullopt, why};
    Library lib;
    const char *missing = nullptr;
    const auto need = [&](const char *name, auto *call) {
        if (!missing && !resolve(handle, name, call))
            missing = name;
    };
    need("workbook_new", &lib.workbookNew);
    need("workbook_add_worksheet", &lib.addWorksheet);
    need("workbook_add_format", &lib.addFormat);
    need("workbook_close", &lib.close);
    need("format_set_bold", &lib.setBold);
    need("worksheet_write_string", &lib.writeString);
    need("worksheet_write_number", &lib.writeNumber);
    need("worksheet_set_column", &lib.setColumn);
    need("worksheet_freeze_panes", &lib.freezePanes);
    need("lxw_strerror", &lib.errorText);
    if (missing)
        return {std::nullopt, QStringLiteral("缺少 %1").arg(QLatin1String(missing))};
    // Kept loaded for the rest of the run.
    return {lib, QString()};
}

// The library, loaded on first use and kept; nothing when it cannot be, with why in error.
const Library *library(QString *error)
{
    static const Loaded loaded = load();
    if (!loaded.library && error)
        *error = QStringLiteral("无法载入 %1：%2").arg(QStringLiteral(VELMORA_XLSXWRITER_SONAME), loaded.failure);
    return loaded.library ? &*loaded.library : nullptr;
}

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
QString writeWorkbook(const Library &lib, const QByteArray &file, const QString &name, const QList<Column> &columns,
                      const QList<QStringList> &rows)
{
    lxw_workbook *book = lib.workbookNew(file.constData());
    if (!book)
        return QStringLiteral("无法建立工作簿");
    lxw_worksheet *sheet = lib.addWorksheet(book, sheetName(name).toUtf8().constData());
    if (!sheet) {
        lib.close(book);
        return QStringLiteral("无法建立工作表");
    }
    lxw_format *bold = lib.addFormat(book);
    lib.setBold(bold);
    lxw_error failed = LXW_NO_ERROR;
    const auto check = [&failed](lxw_error e) {
        if (failed == LXW_NO_ERROR)
            failed = e;
    };
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const auto col = lxw_col_t(c);
        check(lib.writeString(sheet, 0, col, cellText(columns[c].head).constData(), bold));
        check(lib.setColumn(sheet, col, col, columns[c].width, nullptr));
    }
    lib.freezePanes(sheet, 1, 0);
    lxw_row_t r = 1;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size() && c < columns.size(); ++c) {
            const QString &text = row[c];
            if (text.isEmpty())
                continue;
            if (columns[c].number && isWholeNumber(text))
                check(lib.writeNumber(sheet, r, lxw_col_t(c), text.toDouble(), nullptr));
            else
                check(lib.writeString(sheet, r, lxw_col_t(c), cellText(text).constData(), nullptr));
        }
        ++r;
    }
    // Closing writes the file, and frees the workbook even when that fails.
    check(lib.close(book));
    return failed == LXW_NO_ERROR ? QString() : QString::fromUtf8(lib.errorText(failed));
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

    QString unloaded;
    const Library *lib = library(&unloaded);
    if (!lib)
        return fail(unloaded);
    QTemporaryFile temp(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-XXXXXX.xlsx")));
    if (!temp.open())
        return fail(temp.errorString());
    temp.close();
    if (const QString why = writeWorkbook(*lib, QFile::encodeName(temp.fileName()), name, columns, rows);
        !why.isEmpty())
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
