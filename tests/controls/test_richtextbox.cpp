/*
 * Tests RichTextBox, a read-only text box whose selection is set by start and length and whose
 * selected range can be made bold or coloured. The helpers read each character's format straight
 * from the document, so the tests check the stored formats and not only the selection getters.
 */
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
    // A cursor's charFormat is that of the character before it, so the cursor goes just after the
    // character asked for: pos 0 is read with the cursor at 1.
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
    // An invalid QColor means no colour was set, which keeps that case apart from any real colour.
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
    // Positions 3 to 5 hold TP3, with blanks on either side.
    box.setSelectionStart(3);
    box.setSelectionLength(3);
    QCOMPARE(box.selectionStart(), 3);
    QCOMPARE(box.selectionLength(), 3);
    box.setSelectionBold(true);
    box.setSelectionColor(QColor(0, 0, 255));
    QVERIFY(box.selectionBold());
    QCOMPARE(box.selectionColor(), QColor(0, 0, 255));
    box.setSelectionStart(6);
    // Setting the start resets the length to 0.
    QCOMPARE(box.selectionLength(), 0);

    QCOMPARE(box.text(), text);
    for (int pos = 0; pos < text.size(); ++pos) {
        const bool inCode = pos >= 3 && pos < 6;
        QVERIFY2(boldAt(box, pos) == inCode, qPrintable(QString::number(pos)));
        QVERIFY2((colorAt(box, pos) == QColor(0, 0, 255)) == inCode, qPrintable(QString::number(pos)));
    }

    // A selection partly outside the bold range does not read as bold.
    box.setSelectionStart(2);
    box.setSelectionLength(3);
    QVERIFY(!box.selectionBold());
}

void TestRichTextBox::setTextDropsOldFormats()
{
    RichTextBox box;
    box.setText("   Q95   name");
    box.setSelectionStart(0);
    box.setSelectionLength(13);
    box.setSelectionBold(true);
    box.setSelectionColor(Qt::blue);
    box.setSelectionStart(13);

    // A new text starts with no formats and an empty selection at 0.
    box.setText("   T   other");
    QCOMPARE(box.text(), QString("   T   other"));
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectionLength(), 0);
    for (int pos = 0; pos < box.text().size(); ++pos) {
        QVERIFY(!boldAt(box, pos));
        QVERIFY(!colorAt(box, pos).isValid());
    }
}

void TestRichTextBox::selectionIsClampedToTheText()
{
    RichTextBox box;
    box.setText("abc");
    box.setSelectionStart(10);
    // Out-of-range values are pulled into the text: start 10 in "abc" becomes 3, length 10 from
    // position 1 becomes 2, and start -4 becomes 0.
    QCOMPARE(box.selectionStart(), 3);
    box.setSelectionStart(1);
    box.setSelectionLength(10);
    QCOMPARE(box.selectionLength(), 2);
    box.setSelectionStart(-4);
    QCOMPARE(box.selectionStart(), 0);
}

void TestRichTextBox::readOnlyButSelectable()
{
    RichTextBox box;
    box.setText("abc");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // Typing into both the viewport and the box itself must leave the text unchanged.
    QTest::keyClicks(box.viewport(), "xyz");
    QTest::keyClicks(&box, "xyz");
    QCOMPARE(box.text(), QString("abc"));
    // Select all still works on read-only text.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box.selectionLength(), 3);
}

QTEST_MAIN(TestRichTextBox)
#include "test_richtextbox.moc"
