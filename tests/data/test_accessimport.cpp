// kelimport on the old program's Access (Jet 4.0) file: the rows as stored
// (characters outside the BMP, NULL apart from empty text, memos whole), the
// auxiliary classes in their tables, and every refusal leaving nothing behind.
// The files are in tests/fixtures/access (made by make_fixtures.py there).

#include "accessfile.h"
#include "data/apppaths.h"
#include "data/connection.h"
#include "importer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace velmora;

namespace {

const QString kOldPassword = QString::fromLatin1(kDefaultAccessPassword);
const QString kOutputPassword = QStringLiteral("access-test-pw");

QString fixture(const QString &name)
{
    return QStringLiteral(VELMORA_FIXTURE_DIR "/access/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row of B_C in file order: code, name, level, notes, terms, status,
// table, parent code; NULL shown as "<NULL>".
QList<QStringList> storedRows(const QString &path)
{
    QList<QStringList> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT b_c_ccod, b_c_cnam, b_c_clay, b_c_ctex, b_c_ctit, b_c_csta, b_c_cclass, "
                           "b_c_fcode FROM B_C ORDER BY rowid",
                           -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < 8; ++c)
                row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                            ? QStringLiteral("<NULL>")
                            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            rows << row;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

QString kelimportPath()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../kelimport"));
    return QFileInfo(path).isExecutable() ? QDir::cleanPath(path) : QString();
}

} // namespace

class TestAccessImport : public QObject
{
    Q_OBJECT

private slots:
    void oldFileImports_data();
    void oldFileImports();
    void refused_data();
    void refused();
    void memoReadWhole();
    void integersBelowZero();
    void storedPasswords();
    void commandLine();
    void damagedCopiesReadOrRefused();
};

void TestAccessImport::oldFileImports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("accessPassword");
    QTest::newRow("compressed texts") << QStringLiteral("clean.mdb") << kOldPassword;
    QTest::newRow("plain texts") << QStringLiteral("clean-plain.mdb") << kOldPassword;
    QTest::newRow("no password") << QStringLiteral("clean-no-password.mdb") << kOldPassword;
    QTest::newRow("another password, configured")
        << QStringLiteral("other-password.mdb") << QStringLiteral("wrongpassword");
}

void TestAccessImport::oldFileImports()
{
    QFETCH(QString, file);
    QFETCH(QString, accessPassword);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    ImportOptions options;
    options.accessPassword = accessPassword;
    const ImportResult result = importFile(fixture(file), target, kOutputPassword, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.rows, 15);

    const QString n = QStringLiteral("<NULL>");
    const QList<QStringList> expected = {
        {"A", "马克思主义、列宁主义、毛泽东思想、邓小平理论", "1", "", "", "1", "baseclass", ""},
        {"A1", "马克思、恩格斯著作", "2", "收马克思、恩格斯的著作。\n另见A8。", "马克思著作；恩格斯著作", "1",
         "baseclass", "A"},
        {"A11", "选集、文集", "3", n, n, "1", "baseclass", "A1"},
        {"B", "哲学、宗教", "1", n, "", "1", "baseclass", ""},
        // Characters outside the BMP, in a Text and in Memo columns.
        {"[B0]", "𠀀古籍😀", "2", "注：𪛖 🀄 在基本多文种平面之外", "𠀀", "0", "baseclass", "B"},
        {"-0", "理论与方法论", "1", n, n, "1", "ff1", "ff1"},
        // The old file's parent codes: the parent's own code.
        {"-02", "哲学原理", "2", "", n, "1", "ff1", "ff1-0"},
        // No table named: the parent's, one level up.
        {"-021", "方法论", "3", n, n, "1", "ff1", "ff1-02"},
        {"3", "亚洲", "1", n, n, "1", "ff2", "ff2"},
        // "3" is in ff2 and ff3; b_c_cclass decides.
        {"31", "东亚", "2", n, n, "1", "ff2", "ff23"},
        {"311", "中国", "3", n, n, "1", "ff2", "ff231"},
        {"3", "民族", "1", n, n, "1", "ff3", "ff3"},
        {"38", "汉族", "2", n, n, "1", "ff3", "ff33"},
        {"2", "中国", "1", n, n, "1", "ff4", "ff4"},
        // A parent code as Velmora stores it.
        {"21", "北京", "2", n, n, "1", "ff4", "ff42"},
    };
    QCOMPARE(storedRows(target), expected);
    // The file opens with the output's password, as any kel.dat does.
    QVERIFY(Connection::open(dataSourceIn(out.path(), kOutputPassword)));
}

void TestAccessImport::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("accessPassword");
    QTest::addColumn<QStringList>("says");

    QTest::newRow("notes over the length rule, not cut")
        << QStringLiteral("long-notes.mdb") << kOldPassword
        << QStringList{"B_C row 3: notes of 'A2' is longer than 4000 characters"};
    QTest::newRow("a level below zero") << QStringLiteral("negative-level.mdb") << kOldPassword
                                        << QStringList{"B_C row 3", "level '-1' of 'A2'"};
    QTest::newRow("no table") << QStringLiteral("no-table.mdb") << kOldPassword
                              << QStringList{"the file has no table B_C"};
    QTest::newRow("missing column") << QStringLiteral("missing-column.mdb") << kOldPassword
                                    << QStringList{"table B_C has no column b_c_fcode"};
    QTest::newRow("wrong type") << QStringLiteral("wrong-type.mdb") << kOldPassword
                                << QStringList{"column b_c_clay of table B_C is of type Text"};
    QTest::newRow("cut mid-page") << QStringLiteral("cut-mid-page.mdb") << kOldPassword
                                  << QStringList{"cut short", "not a whole number of 4096-byte pages"};
    QTest::newRow("cut at a page's end: fewer rows than the table holds")
        << QStringLiteral("cut-at-page.mdb") << kOldPassword << QStringList{"cut short", "holds 2000 rows"};
    QTest::newRow("Jet 3 version byte") << QStringLiteral("jet3.mdb") << kOldPassword << QStringList{"Jet 3"};
    QTest::newRow("another password") << QStringLiteral("other-password.mdb") << kOldPassword
                                      << QStringList{"another database password", "--password"};
    QTest::newRow("the old password, another configured")
        << QStringLiteral("clean.mdb") << QStringLiteral("wrongpassword")
        << QStringList{"another database password", "--password"};
    // Damaged files libmdb would read through a page map it cannot find, and a
    // row count larger than any file of the size holds.
    QTest::newRow("catalogue's page map lost") << QStringLiteral("lost-catalogue-map.mdb") << kOldPassword
                                               << QStringList{"damaged", "page map of its catalogue"};
    QTest::newRow("table's page map lost")
        << QStringLiteral("lost-table-map.mdb") << kOldPassword << QStringList{"damaged", "page map of table B_C"};
    QTest::newRow("row count beyond the file")
        << QStringLiteral("row-count-too-large.mdb") << kOldPassword << QStringList{"holds 4294967295 rows"};
    QTest::newRow("auxiliary parent nothing decides") << QStringLiteral("undecided-parent.mdb") << kOldPassword
                                                      << QStringList{"B_C row 13", "parent '3' of '32'", "ff2, ff3"};
}

void TestAccessImport::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, accessPassword);
    QFETCH(QStringList, says);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    ImportOptions options;
    options.accessPassword = accessPassword;
    const ImportResult result = importFile(fixture(file), target, kOutputPassword, options);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QDir::toNativeSeparators(fixture(file)) + QLatin1String(": ")),
             qPrintable(result.error));
    for (const QString &part : says)
        QVERIFY2(result.error.contains(part), qPrintable(result.error));
    // No password, stored or configured, is ever told.
    for (const QString &secret : {kOldPassword, QStringLiteral("wrongpassword")})
        QVERIFY2(!result.error.contains(secret), qPrintable(result.error));
    QVERIFY(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A memo of 40,000 stored bytes comes back whole, past libmdb's 16 KB bind size.
void TestAccessImport::memoReadWhole()
{
    QList<accessfile::Row> rows;
    QString error;
    QVERIFY2(
        accessfile::readClasses(readAll(fixture(QStringLiteral("long-notes.mdb"))), {kOldPassword, {}}, &rows, &error),
        qPrintable(error));
    QCOMPARE(rows.size(), 3);
    QString expected;
    for (int i = 0; i < 20000; ++i)
        expected += QChar(char16_t(0x4E00 + i % 200));
    QVERIFY(rows[2].notes.has_value());
    QCOMPARE(rows[2].notes->size(), expected.size());
    QCOMPARE(*rows[2].notes, expected);
    QVERIFY(!rows[2].terms.has_value());
}

// Integer columns are signed: a status of -1 is read and stored as -1, and
// a level of -1 is refused by its value (see refused).
void TestAccessImport::integersBelowZero()
{
    QList<accessfile::Row> rows;
    QString error;
    QVERIFY2(accessfile::readClasses(readAll(fixture(QStringLiteral("negative-status.mdb"))), {kOldPassword, {}}, &rows,
                                     &error),
             qPrintable(error));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].status, std::optional<int>(-1));
    QCOMPARE(rows[2].level, std::optional<int>(2));

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("kel.dat"));
    ImportOptions options;
    options.accessPassword = kOldPassword;
    const ImportResult result =
        importFile(fixture(QStringLiteral("negative-status.mdb")), target, kOutputPassword, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    const QString n = QStringLiteral("<NULL>");
    QCOMPARE(storedRows(target).value(2), (QStringList{"A2", "列宁著作", "2", n, n, "-1", "baseclass", "A"}));
}

void TestAccessImport::storedPasswords()
{
    const auto stored = [](const QString &name) { return accessfile::storedPassword(readAll(fixture(name))); };
    QCOMPARE(stored(QStringLiteral("clean.mdb")), std::optional<QString>(kOldPassword));
    QCOMPARE(stored(QStringLiteral("clean-no-password.mdb")), std::optional<QString>(QString()));
    QCOMPARE(stored(QStringLiteral("other-password.mdb")), std::optional<QString>(QStringLiteral("wrongpassword")));
    QCOMPARE(accessfile::storedPassword(QByteArray(100, '\0')), std::nullopt);
}

// The file is known by its content (the old one is called kel.dat); --password
// gives another password; the new file keeps the data source's password.
void TestAccessImport::commandLine()
{
    const QString kelimport = kelimportPath();
    if (kelimport.isEmpty())
        QSKIP("kelimport is not built beside the tests");
    QTemporaryDir in;
    QTemporaryDir out;
    const QString oldFile = in.filePath(QStringLiteral("kel.dat"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("other-password.mdb")), oldFile));
    const QString target = out.filePath(QStringLiteral("kel.dat"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kAccessPasswordEnvVar));
    env.insert(QString::fromLatin1(kPasswordEnvVar), kOutputPassword);
    p.setProcessEnvironment(env);
    p.start(kelimport, {oldFile, target});
    QVERIFY(p.waitForFinished(60000));
    // A status of its own, so that a program can ask for the password.
    QCOMPARE(p.exitCode(), 3);
    const QString refusal = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(refusal.contains(QStringLiteral("--password")), qPrintable(refusal));
    QVERIFY(!refusal.contains(QStringLiteral("wrongpassword")) && !refusal.contains(kOldPassword));
    QVERIFY(!QFile::exists(target));

    p.start(kelimport, {QStringLiteral("--password"), QStringLiteral("wrongpassword"), oldFile, target});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString summary = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY2(summary.contains(QStringLiteral("15 rows written")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("rows a second")), qPrintable(summary));
    QVERIFY(!summary.contains(QStringLiteral("wrongpassword")));
    // Not a terminal: no progress line.
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QVERIFY(Connection::open(dataSourceIn(out.path(), kOutputPassword)));
}

QTEST_GUILESS_MAIN(TestAccessImport)
// Copies of a clean file with a few bytes changed at random (the same ones
// every run) are each read or refused with a reason; none crashes, hangs or
// takes memory by what a damaged header claims.
void TestAccessImport::damagedCopiesReadOrRefused()
{
    QFile clean(fixture(QStringLiteral("clean.mdb")));
    QVERIFY(clean.open(QIODevice::ReadOnly));
    const QByteArray original = clean.readAll();
    QRandomGenerator random(20261214);
    accessfile::ReadOptions options;
    options.password = kOldPassword;
    int read = 0, refused = 0;
    for (int copy = 0; copy < 400; ++copy) {
        QByteArray data = original;
        // Past the header (its password and version have tests of their own).
        const int changes = 1 + int(random.bounded(2));
        for (int c = 0; c < changes; ++c) {
            const qsizetype at = 4096 + qsizetype(random.bounded(int(data.size() - 4096)));
            data[at] = char(random.bounded(256));
            if (at + 1 < data.size())
                data[at + 1] = char(random.bounded(256));
        }
        QList<accessfile::Row> rows;
        QString error;
        if (accessfile::readClasses(data, options, &rows, &error)) {
            ++read;
        } else {
            QVERIFY2(!error.isEmpty(), "refused without a reason");
            QVERIFY(rows.isEmpty());
            ++refused;
        }
    }
    QCOMPARE(read + refused, 400);
}

#include "test_accessimport.moc"
