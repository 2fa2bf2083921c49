/*
 * Table-driven test of isNumericText, where each row gives a text and whether it must read as a
 * number. Accepted texts have an optional sign, then digits with at most one point, where either
 * side of the point may be empty but not both. An optional exponent with digits may follow, and
 * blanks are allowed only at the ends. Codes with letters, slashes, inner dashes or inner blanks
 * are refused.
 */
#include "base/numeric.h"

#include <QtTest>

using namespace velmora;

class TestNumeric : public QObject
{
    Q_OBJECT
private slots:
    void numericText_data();
    void numericText();
};

void TestNumeric::numericText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");

    QTest::newRow("integer") << "12" << true;
    QTest::newRow("negative decimal") << "-3.5" << true;
    QTest::newRow("plus, no integer part") << "+.5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("signed exponent") << "2.5E-3" << true;
    QTest::newRow("surrounding blanks") << " 7 " << true;
    QTest::newRow("leading zeros") << "0009" << true;

    // Every row before this one must be accepted, and every row from here on must be refused.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("exponent sign without digits") << "1e+" << false;
    QTest::newRow("exponent without mantissa") << "e5" << false;
    QTest::newRow("two points") << "3.1.2" << false;
    QTest::newRow("class code with letters") << "TP3" << false;
    QTest::newRow("range code") << "1-3" << false;
    QTest::newRow("slash code") << "01/09" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("two signs") << "+-1" << false;
    QTest::newRow("letter after number") << "12a" << false;
    QTest::newRow("table prefix") << "ff1" << false;
}

void TestNumeric::numericText()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(velmora::isNumericText(text), numeric);
}

// No QApplication is needed, because nothing here uses widgets.
QTEST_APPLESS_MAIN(TestNumeric)
#include "test_numeric.moc"
