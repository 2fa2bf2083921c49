#include "controls/richtextbox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

using namespace velmora;

namespace {

// The format of the character at position pos (counted from 0).
QTextCharFormat formatAt(const RichTextBox &box, int pos)
{
    QTextCursor c(box.document());
    c.setPosition(pos + 1);
    return c.charFormat();
}

bool boldAt(const RichTextBox &box, int pos)
{
    return formatAt(box, pos).fontWeight() >= QFont::Bold;
}

QColor colorAt(const RichTextBox &box, int pos)
{
    const QTextCharFormat f = formatAt(box, pos);
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
}

} // namespace

class TestRichTextBox : public QObject
{
    Q_OBJECT
private slots:
    void boldAndColourOfARange();
    void setTextDropsOldFormats();
    void selectionIsClampedToTheText();
    void readOnlyButSelectable();
};

void TestRichTextBox::boldAndColourOfARange()
{
    RichTextBox box;
    const QString text = QStringLiteral("   TP3   自动化技术");
    box.setText(text);
    box.setSelStart(3);
    box.setSelLength(3);
    QCOMPARE(box.SelStart(), 3);
    QCOMPARE(box.SelLength(), 3);
    box.setSelBold(true);
    box.setSelColor(QColor(0, 0, 255));
    QVERIFY(box.SelBold());
    QCOMPARE(box.SelColor(), QColor(0, 0, 255));
    box.setSelStart(6);
    QCOMPARE(box.SelLength(), 0);

    QCOMPARE(box.Text(), text);
    for (int pos = 0; pos < text.size(); ++pos) {
        const bool inCode = pos >= 3 && pos < 6;
        QVERIFY2(boldAt(box, pos) == inCode, qPrintable(QString::number(pos)));
        QVERIFY2((colorAt(box, pos) == QColor(0, 0, 255)) == inCode, qPrintable(QString::number(pos)));
    }

    // A selection partly outside the bold range does not read as bold.
    box.setSelStart(2);
    box.setSelLength(3);
    QVERIFY(!box.SelBold());
}

void TestRichTextBox::setTextDropsOldFormats()
{
    RichTextBox box;
    box.setText("   Q95   name");
    box.setSelStart(0);
    box.setSelLength(13);
    box.setSelBold(true);
    box.setSelColor(Qt::blue);
    box.setSelStart(13);

    box.setText("   T   other");
    QCOMPARE(box.Text(), QString("   T   other"));
    QCOMPARE(box.SelStart(), 0);
    QCOMPARE(box.SelLength(), 0);
    for (int pos = 0; pos < box.Text().size(); ++pos) {
        QVERIFY(!boldAt(box, pos));
        QVERIFY(!colorAt(box, pos).isValid());
    }
}

void TestRichTextBox::selectionIsClampedToTheText()
{
    RichTextBox box;
    box.setText("abc");
    box.setSelStart(10);
    QCOMPARE(box.SelStart(), 3);
    box.setSelStart(1);
    box.setSelLength(10);
    QCOMPARE(box.SelLength(), 2);
    box.setSelStart(-4);
    QCOMPARE(box.SelStart(), 0);
}

void TestRichTextBox::readOnlyButSelectable()
{
    RichTextBox box;
    box.setText("abc");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QTest::keyClicks(box.viewport(), "xyz");
    QTest::keyClicks(&box, "xyz");
    QCOMPARE(box.Text(), QString("abc"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box.SelLength(), 3);
}

QTEST_MAIN(TestRichTextBox)
#include "test_richtextbox.moc"
