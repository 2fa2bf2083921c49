// The class index read ahead on another thread: the next use takes it rather
// than reading the file again, but only while the file is the one it read,
// and the read leaves the news of another program's writer to the program.
#include "clc/classindex.h"

#include "data/apppaths.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

const char *kFirst = "A\t马克思主义\t1\t\t1\tbaseclass\n"
                     "A1\t马克思、恩格斯著作\t2\tA\t1\tbaseclass\n";
const char *kSecond = "B\t哲学、宗教\t1\t\t1\tbaseclass\n"
                      "B0\t哲学理论\t2\tB\t1\tbaseclass\n"
                      "B1\t世界哲学\t2\tB\t1\tbaseclass\n";

// The statements that read every class, counted while it lives.
class WholeReads
{
public:
    WholeReads()
    {
        setStatementObserver([this](const QString &sql, const QVariantList &) {
            m_count += sql.contains(QLatin1String("b_c_ctit FROM B_C"));
        });
    }
    ~WholeReads() { setStatementObserver({}); }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace

class TestClassIndexAhead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void servesTheFileAsItIs_data();
    void servesTheFileAsItIs();
    void leavesTheWriterNewsToTheProgram();
    void atHandWithoutReading_data();
    void atHandWithoutReading();

private:
    QTemporaryDir m_first, m_second;
};

void TestClassIndexAhead::init()
{
    QString error;
    QVERIFY2(makeFixtureDb(m_first.path(), QString::fromUtf8(kFirst), &error), qPrintable(error));
    QVERIFY2(makeFixtureDb(m_second.path(), QString::fromUtf8(kSecond), &error), qPrintable(error));
    initAppPaths(m_first.path());
    ClassIndex::release();
}

void TestClassIndexAhead::cleanup()
{
    ClassIndex::release();
}

void TestClassIndexAhead::servesTheFileAsItIs_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("classes");
    QTest::addColumn<int>("wholeReads"); // by the program's own connection
    QTest::newRow("unchanged") << QString() << 2 << 0;
    QTest::newRow("replaced") << QStringLiteral("replace") << 3 << 1;
    QTest::newRow("another file named") << QStringLiteral("rename") << 3 << 1;
}

void TestClassIndexAhead::servesTheFileAsItIs()
{
    QFETCH(QString, change);
    QFETCH(int, classes);
    QFETCH(int, wholeReads);

    ClassIndex::readAhead();
    // Whether or not the read is still under way, a change is seen.
    if (change == QLatin1String("replace")) {
        const QString file = QDir(m_first.path()).filePath(QStringLiteral("kel.dat"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(QDir(m_second.path()).filePath(QStringLiteral("kel.dat")), file));
    } else if (change == QLatin1String("rename")) {
        initAppPaths(m_second.path());
    }
    const WholeReads reads;
    const std::shared_ptr<const ClassIndex> index = ClassIndex::current();
    QVERIFY(index);
    QCOMPARE(index->count(), classes);
    QCOMPARE(reads.count(), wholeReads);
    // Read ahead again while it is kept: nothing more is read.
    ClassIndex::readAhead();
    QCOMPARE(ClassIndex::current(), index);
    QCOMPARE(reads.count(), wholeReads);
}

void TestClassIndexAhead::leavesTheWriterNewsToTheProgram()
{
    const WriterLock writer(dataSource().file);
    QVERIFY(writer.locked());
    ClassIndex::readAhead();
    std::optional<Error> failure;
    QVERIFY(!ClassIndex::current(&failure));
    QVERIFY(failure);
    QCOMPARE(failure->cause(), Error::Cause::FileInUse);
    // The program's own open waited, so the user is yet to hear of it.
    QVERIFY(failure->waited());
}

void TestClassIndexAhead::atHandWithoutReading_data()
{
    QTest::addColumn<QString>("classes");
    QTest::addColumn<bool>("terms");
    QTest::newRow("no terms") << QString::fromUtf8(kFirst) << false;
    QTest::newRow("one class with terms")
        << QString::fromUtf8(kFirst) + QStringLiteral("A11\t选集\t3\tA1\t1\tbaseclass\t\t马克思主义 选集\n") << true;
}

void TestClassIndexAhead::atHandWithoutReading()
{
    QFETCH(QString, classes);
    QFETCH(bool, terms);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(makeFixtureDb(dir.path(), classes, &error), qPrintable(error));
    initAppPaths(dir.path());
    // Nothing read, nothing under way: at hand is nothing, and asking reads nothing.
    const WholeReads reads;
    QVERIFY(!ClassIndex::ifReady());
    QCOMPARE(reads.count(), 0);
    ClassIndex::readAhead();
    QTRY_VERIFY(ClassIndex::ifReady());
    QCOMPARE(ClassIndex::ifReady()->hasSubjectTerms(), terms);
    QCOMPARE(reads.count(), 0);
}

QTEST_GUILESS_MAIN(TestClassIndexAhead)
#include "test_classindexahead.moc"
