/*
 * Tests the twips helpers, which place and size a QWidget in twips at fifteen to a pixel. Setters
 * give the widget whole pixels, yet reads return the exact twips that were set. A move made
 * through plain QWidget calls is read back as its pixels times fifteen. Negative sizes are refused
 * and keep the old value, while negative positions are accepted.
 */
#include "controls/twips.h"

#include <QtTest>

using namespace velmora;

class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void pixelsAreTwipsOverFifteen_data();
    void pixelsAreTwipsOverFifteen();
    void readsReturnWhatWasSet();
    void negativeSizeRefusedOldValueStays_data();
    void negativeSizeRefusedOldValueStays();
    void geometryWithNegativeHeightAppliesTheRest();
    void readsFollowAMoveMadeElsewhere();
    void clientSizeIsFixed();
};

void TestTwips::pixelsAreTwipsOverFifteen_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("px");
    QTest::newRow("exact") << 1080.0 << 72;
    QTest::newRow("rounds down") << 3920.0 << 261;
    QTest::newRow("rounds up") << 3855.0 << 257;
    // 7.5 twips is 0.5 px, and the half rounds away from zero to 1.
    QTest::newRow("half rounds away") << 7.5 << 1;
    QTest::newRow("zero") << 0.0 << 0;
}

void TestTwips::pixelsAreTwipsOverFifteen()
{
    QFETCH(double, twips);
    QFETCH(int, px);
    QCOMPARE(twips::toPx(twips), px);
}

void TestTwips::readsReturnWhatWasSet()
{
    QWidget parent;
    QWidget child(&parent);
    twips::setGeometry(&child, 3920, 5720, 6375, 1815);
    // Each value over fifteen, rounded: 5720 gives 381.33, so 381; 6375 gives 425; 1815 gives 121.
    QCOMPARE(child.geometry(), QRect(261, 381, 425, 121));
    // Not rounded through pixels: 3920 twips is 261.33 px.
    QCOMPARE(twips::left(&child), 3920.0);
    QCOMPARE(twips::top(&child), 5720.0);
    QCOMPARE(twips::width(&child), 6375.0);
    QCOMPARE(twips::height(&child), 1815.0);

    // 7535 - 1855 is 5680. The read returns the stored 5680, so the difference comes back as
    // exactly 1855.
    QVERIFY(twips::setTop(&child, 7535 - 1855));
    QCOMPARE(twips::top(&child), 5680.0);
    QCOMPARE(7535 - twips::top(&child), 1855.0);
}

void TestTwips::negativeSizeRefusedOldValueStays_data()
{
    QTest::addColumn<bool>("height");
    QTest::newRow("width") << false;
    QTest::newRow("height") << true;
}

void TestTwips::negativeSizeRefusedOldValueStays()
{
    QFETCH(bool, height);
    QWidget parent;
    QWidget child(&parent);
    twips::setGeometry(&child, 3915, 1080, 6375, 4575);

    // The setters and getters share a signature, so one pair of function pointers covers both data
    // rows.
    auto set = height ? twips::setHeight : twips::setWidth;
    auto get = height ? twips::height : twips::width;
    QVERIFY(!set(&child, -40));
    QCOMPARE(get(&child), height ? 4575.0 : 6375.0);
    // The pixels stay at 6375/15 = 425 by 4575/15 = 305.
    QCOMPARE(child.size(), QSize(425, 305));

    QVERIFY(set(&child, 0));
    QCOMPARE(get(&child), 0.0);

    // Positions may be negative.
    QVERIFY(twips::setLeft(&child, -150));
    // -150 twips over fifteen is -10 px.
    QCOMPARE(child.x(), -10);
}

void TestTwips::geometryWithNegativeHeightAppliesTheRest()
{
    QWidget parent;
    QWidget child(&parent);
    twips::setGeometry(&child, 0, 0, 1500, 1500);
    // Only the height of -15 is refused; left, top and width still take effect.
    twips::setGeometry(&child, 300, 450, 3000, -15);
    QCOMPARE(twips::left(&child), 300.0);
    QCOMPARE(twips::top(&child), 450.0);
    QCOMPARE(twips::width(&child), 3000.0);
    QCOMPARE(twips::height(&child), 1500.0);
}

void TestTwips::readsFollowAMoveMadeElsewhere()
{
    QWidget parent;
    QWidget child(&parent);
    twips::setGeometry(&child, 3920, 1080, 6375, 100);
    child.move(100, 20);
    // The moved position reads as 100*15 and 20*15. The width was not touched, so it keeps its
    // exact twips.
    QCOMPARE(twips::left(&child), 1500.0);
    QCOMPARE(twips::top(&child), 300.0);
    QCOMPARE(twips::width(&child), 6375.0);
}

void TestTwips::clientSizeIsFixed()
{
    QWidget window;
    twips::setClientSize(&window, 10365, 7605);
    // 10365/15 = 691 and 7605/15 = 507. Equal minimum and maximum sizes fix the window's size.
    QCOMPARE(window.minimumSize(), QSize(691, 507));
    QCOMPARE(window.maximumSize(), QSize(691, 507));
    QCOMPARE(twips::width(&window), 10365.0);
    QCOMPARE(twips::height(&window), 7605.0);
}

QTEST_MAIN(TestTwips)
#include "test_twips.moc"
