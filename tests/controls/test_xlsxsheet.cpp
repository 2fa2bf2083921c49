// A workbook of text cells, read back as a spreadsheet reads it: what is a
// string, what a number, and the targets it refuses, leaving nothing behind.
#include "base/xlsxsheet.h"

#include "xlsxread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace velmora;
using xlsxread::Cell;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestXlsxSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cellsReadBackAsWritten();
    void aCellCutKeepsNoHalfCharacter();
    void onlyAMissingOrRegularTargetIsWritten_data();
    void onlyAMissingOrRegularTargetIsWritten();

private:
    // The system's temporary folder while a test runs: the workbook is made
    // there, and nothing of it may stay.
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_oldTemp;
};

void TestXlsxSheet::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
}

void TestXlsxSheet::cleanup()
{
    qputenv("TMPDIR", m_oldTemp);
    QCOMPARE(entriesOf(m_temp->path()), QStringList());
}

void TestXlsxSheet::cellsReadBackAsWritten()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("分类.xlsx"));
    const QString longText(40000, QLatin1Char('x'));
    const QList<QStringList> rows{
        {"-02", "总论复分", "2"},
        {"1", "=SUM(A1:A9)", "007"},
        {"", "+1", "-3"},
        {"TP312", longText, "12345678901234567"},
    };
    QString error;
    QVERIFY2(
        xlsxsheet::write(file, QStringLiteral("[A13] 备用:一*二?三/四\\五，六七八九十十一十二十三十四"),
                         {{QStringLiteral("分类号")}, {QStringLiteral("名称"), 40}, {QStringLiteral("级别"), 6, true}},
                         rows, &error),
        qPrintable(error));
    QCOMPARE(entriesOf(dir.path()), QStringList{"分类.xlsx"});

    const xlsxread::Sheet sheet = xlsxread::read(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // No character a sheet's name may not hold, at most 31 of them.
    QCOMPARE(sheet.name, QStringLiteral("-A13- 备用-一-二-三-四-五，六七八九十十一十二十三十"));
    QCOMPARE(sheet.rows.size(), 5);
    QCOMPARE(sheet.rows[0].size(), 3);
    QCOMPARE(sheet.rows[0][2].text, QStringLiteral("级别"));
    QCOMPARE(sheet.column(0), QStringList({"-02", "1", "", "TP312"}));
    QCOMPARE(sheet.column(1), QStringList({"总论复分", "=SUM(A1:A9)", "+1", longText.left(32767)}));
    QCOMPARE(sheet.column(2), QStringList({"2", "007", "-3", "12345678901234567"}));
    // Numbers only where a number column holds a whole number a spreadsheet
    // keeps as written; no formula anywhere; an empty cell is no cell.
    QCOMPARE(sheet.rows[1][2].kind, Cell::Number);
    QCOMPARE(sheet.count(Cell::Number), 1);
    QCOMPARE(sheet.count(Cell::Formula), 0);
    QCOMPARE(sheet.count(Cell::String), 3 + 10);
    QCOMPARE(sheet.rows[3][0].kind, Cell::None);
}

// A text longer than a cell holds (32,767 UTF-16 units) is cut before a
// character outside the BMP that the limit would split, and nowhere else.
void TestXlsxSheet::aCellCutKeepsNoHalfCharacter()
{
    const QString wide = QStringLiteral("𠀀"); // U+20000, a surrogate pair
    const auto xs = [](qsizetype n) { return QString(n, QLatin1Char('x')); };
    const struct
    {
        QString text;
        QString kept;
    } cases[] = {
        {xs(32766) + wide + QStringLiteral("y"), xs(32766)},        // the pair across the limit
        {xs(32765) + wide + QStringLiteral("y"), xs(32765) + wide}, // the pair ends at the limit
        {xs(32767) + wide, xs(32767)},                              // the pair just past it
        {xs(32765) + wide, xs(32765) + wide},                       // not cut at all
    };
    QList<QStringList> rows;
    for (const auto &c : cases)
        rows.append({c.text});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("长.xlsx"));
    QString error;
    QVERIFY2(xlsxsheet::write(file, QStringLiteral("表"), {{QStringLiteral("名称")}}, rows, &error), qPrintable(error));

    const xlsxread::Sheet sheet = xlsxread::read(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    const QStringList cells = sheet.column(0);
    QCOMPARE(cells.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString &got = cells[i];
        QVERIFY2(got == cases[i].kept,
                 qPrintable(QStringLiteral("case %1: %2 units, ending %3")
                                .arg(i)
                                .arg(got.size())
                                .arg(QString::number(got.isEmpty() ? 0 : got.back().unicode(), 16))));
    }
}

void TestXlsxSheet::onlyAMissingOrRegularTargetIsWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    QTest::newRow("missing") << "new.xlsx" << true;
    QTest::newRow("a regular file") << "old.xlsx" << true;
    QTest::newRow("a folder") << "folder.xlsx" << false;
#ifdef Q_OS_WIN
    QTest::newRow("a name Windows keeps for a device") << "NUL.xlsx" << false;
#else
    QTest::newRow("a FIFO") << "pipe.xlsx" << false;
#endif
    QTest::newRow("in a folder that is not there") << "none/new.xlsx" << false;
}

void TestXlsxSheet::onlyAMissingOrRegularTargetIsWritten()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
#ifndef Q_OS_WIN
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.xlsx"))).constData(), 0600), 0);
#endif
    QFile old(dir.filePath(QStringLiteral("old.xlsx")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QStringList before = entriesOf(dir.path());
    const QString file = dir.filePath(target);

    QString error;
    QCOMPARE(xlsxsheet::write(file, QStringLiteral("表"), {{QStringLiteral("分类号")}}, {{"-43"}}, &error), written);
    QCOMPARE(error.isEmpty(), written);
    // Nothing beside the targets, and a folder or a FIFO as it was.
    QSet<QString> after(before.cbegin(), before.cend());
    if (written)
        after.insert(target);
    const QStringList now = entriesOf(dir.path());
    QCOMPARE(QSet<QString>(now.cbegin(), now.cend()), after);
#ifdef Q_OS_WIN
    if (!written)
        return;
    QCOMPARE(xlsxread::read(file).column(0), QStringList{"-43"});
#else
    struct stat st
    {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("pipe.xlsx"))).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    if (!written)
        return;
    QCOMPARE(xlsxread::read(file).column(0), QStringList{"-43"});
    // A file replaced keeps who may read it; a new one is made as any other.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, target == QLatin1String("old.xlsx") ? mode_t(0640) : (0666 & ~mask));
#endif
}

QTEST_GUILESS_MAIN(TestXlsxSheet)
#include "test_xlsxsheet.moc"
