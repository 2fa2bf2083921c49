// The class index read ahead on its keeper's thread: the next use takes it
// rather than reading the file again, but only while the file is the one it
// read; the read leaves the news of another program's writer to the program,
// says when it is done, and is stopped and waited for by its owner.
#include "clc/classindex.h"
#include "clc/classstore.h"

#include "data/apppaths.h"
#include "data/connection.h"
#include "fixturedb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace velmora;

namespace {

const char *kFirst = "A\t马克思主义\t1\t\t1\tbaseclass\n"
                     "A1\t马克思、恩格斯著作\t2\tA\t1\tbaseclass\n";
const char *kSecond = "B\t哲学、宗教\t1\t\t1\tbaseclass\n"
                      "B0\t哲学理论\t2\tB\t1\tbaseclass\n"
                      "B1\t世界哲学\t2\tB\t1\tbaseclass\n";

// The statements that read every class on the store's own connections,
// counted while it lives.
class WholeReads
{
public:
    explicit WholeReads(ClassStore &store) : m_store(store)
    {
        m_store.setStatementObserver([this](const QString &sql, const QVariantList &) {
            m_count += sql.contains(QLatin1String("b_c_ctit FROM B_C"));
        });
    }
    ~WholeReads() { m_store.setStatementObserver({}); }
    int count() const { return m_count; }

private:
    ClassStore &m_store;
    int m_count = 0;
};

std::unique_ptr<ClassStore> storeIn(const QString &dir)
{
    const DataSource source = dataSourceIn(dir, databasePassword());
    return std::make_unique<ClassStore>(source.file, source.password);
}

} // namespace

class TestClassIndexAhead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void servesTheFileAsItIs_data();
    void servesTheFileAsItIs();
    void leavesTheWriterNewsToTheProgram();
    void atHandWithoutReading_data();
    void atHandWithoutReading();
    void announcedOnceAndStoppedByItsOwner();
    void refusedOffItsThread();

private:
    QTemporaryDir m_first, m_second;
};

void TestClassIndexAhead::init()
{
    QString error;
    QVERIFY2(makeFixtureDb(m_first.path(), QString::fromUtf8(kFirst), &error), qPrintable(error));
    QVERIFY2(makeFixtureDb(m_second.path(), QString::fromUtf8(kSecond), &error), qPrintable(error));
}

void TestClassIndexAhead::servesTheFileAsItIs_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("classes");
    QTest::addColumn<int>("wholeReads"); // by the store's own connection
    QTest::newRow("unchanged") << false << 2 << 0;
    QTest::newRow("replaced") << true << 3 << 1;
}

void TestClassIndexAhead::servesTheFileAsItIs()
{
    QFETCH(bool, replace);
    QFETCH(int, classes);
    QFETCH(int, wholeReads);

    const auto store = storeIn(m_first.path());
    ClassIndexKeeper &keeper = store->index();
    keeper.readAhead();
    // Whether or not the read is still under way, a change is seen.
    if (replace) {
        const QString file = QDir(m_first.path()).filePath(QStringLiteral("kel.dat"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(QDir(m_second.path()).filePath(QStringLiteral("kel.dat")), file));
    }
    const WholeReads reads(*store);
    const std::shared_ptr<const ClassIndex> index = keeper.current();
    QVERIFY(index);
    QCOMPARE(index->count(), classes);
    QCOMPARE(reads.count(), wholeReads);
    // Read ahead again while it is kept: nothing more is read.
    keeper.readAhead();
    QVERIFY(!keeper.isReadingAhead());
    QCOMPARE(keeper.current(), index);
    QCOMPARE(reads.count(), wholeReads);
}

void TestClassIndexAhead::leavesTheWriterNewsToTheProgram()
{
    const auto store = storeIn(m_first.path());
    const WriterLock writer(store->file());
    QVERIFY(writer.locked());
    store->index().readAhead();
    std::optional<Error> failure;
    QVERIFY(!store->index().current(&failure));
    QVERIFY(failure);
    QCOMPARE(failure->cause(), Error::Cause::FileInUse);
    // The store's own open waited, so the user is yet to hear of it.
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
    const auto store = storeIn(dir.path());
    ClassIndexKeeper &keeper = store->index();
    // Nothing read, nothing under way: at hand is nothing, and asking reads nothing.
    const WholeReads reads(*store);
    QVERIFY(!keeper.ifReady());
    QCOMPARE(reads.count(), 0);
    QSignalSpy done(&keeper, &ClassIndexKeeper::readAheadFinished);
    keeper.readAhead();
    QVERIFY(done.wait());
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toBool(), true);
    QVERIFY(!keeper.isReadingAhead());
    QVERIFY(keeper.ifReady());
    QCOMPARE(keeper.ifReady()->hasSubjectTerms(), terms);
    QCOMPARE(reads.count(), 0);
}

void TestClassIndexAhead::announcedOnceAndStoppedByItsOwner()
{
    // The full classification, so that the read is still under way when it is stopped.
    const QString full = QStringLiteral(VELMORA_DEFAULT_DB);
    QVERIFY2(QFile::exists(full), qPrintable(full));
    auto store = std::make_unique<ClassStore>(full, databasePassword());
    QSignalSpy done(&store->index(), &ClassIndexKeeper::readAheadFinished);

    // Released while it reads: the read stops, is waited for and is not announced.
    store->index().readAhead();
    store->index().release();
    QVERIFY(!store->index().isReadingAhead());
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 0);

    // Taken by a use before its announcement: announced once all the same.
    store->index().readAhead();
    const std::shared_ptr<const ClassIndex> index = store->index().current();
    QVERIFY(index);
    QVERIFY(done.wait());
    QCOMPARE(done.size(), 1);
    QCOMPARE(store->index().ifReady(), index);

    // The store goes while a read is under way: it stops and waits for it.
    store->index().release();
    store->index().readAhead();
    store.reset();
    QCoreApplication::processEvents();
    QCOMPARE(done.size(), 1);
}

void TestClassIndexAhead::refusedOffItsThread()
{
#ifndef QT_NO_DEBUG
    QSKIP("assertions are on: a use off the store's thread stops the program");
#else
    const auto store = storeIn(m_first.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off the thread of its class store")));
    std::optional<Error> failure;
    std::shared_ptr<const ClassIndex> index;
    std::unique_ptr<QThread> other(QThread::create([&] { index = store->index().current(&failure); }));
    other->start();
    QVERIFY(other->wait());
    QVERIFY(!index);
    QVERIFY(failure);
    // On its own thread it serves.
    QVERIFY(store->index().current());
#endif
}

QTEST_GUILESS_MAIN(TestClassIndexAhead)
#include "test_classindexahead.moc"
