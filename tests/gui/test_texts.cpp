// Texts that fit: the advanced search's list boxes show their entries whole, and
// a class's tooltip breaks its lines between the steps of its path only.
#include "search_session.h"

#include "clc/classindex.h"
#include "controls/twips.h"
#include "search/advancedsearchdialog.h"
#include "search/classtools.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTextDocumentFragment>

using namespace velmora;
using namespace velmora::searchtest;

namespace {

// A deep class whose path is far longer than a tooltip line, of long names.
const char *kDeepPath = "D\t政治、法律\t1\t\t1\tbaseclass\n"
                        "D0\t政治学、政治理论及其相关的各种学说与思潮之研究\t2\tD\t1\tbaseclass\n"
                        "D03\t国家理论与国家学说及其在世界各国的历史发展过程\t3\tD0\t1\tbaseclass\n"
                        "D033\t国家的类型与奴隶社会国家和封建社会国家的形成\t4\tD03\t1\tbaseclass\n"
                        "D033.2\t奴隶社会\t5\tD033\t1\tbaseclass\t\t奴隶制度 奴隶社会国家 "
                        "古代奴隶制国家的政治制度与法律制度研究 奴隶主阶级专政 奴隶社会的法律 "
                        "奴隶起义与奴隶制度的瓦解过程\n";

// The lines of a paragraph of rich text as it shows them.
QStringList shownLines(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{2028}]"));
    return QTextDocumentFragment::fromHtml(html).toPlainText().split(lineBreak, Qt::SkipEmptyParts);
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void init() { guitest::resetMessages(); }

    void advancedListBoxesShowTheirEntriesWhole();
    void tooltipBreaksBetweenStepsOnly();
};

void TestTexts::advancedListBoxesShowTheirEntriesWhole()
{
    AdvancedSearchDialog w;
    w.show();
    const QList<QComboBox *> boxes = w.findChildren<QComboBox *>();
    QCOMPARE(boxes.size(), 8);
    for (QComboBox *box : boxes) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.subControls = QStyle::SC_All;
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        for (int i = 0; i < box->count(); ++i) {
            const QString entry = box->itemText(i);
            // The label is drawn a pixel in from each side of the field.
            QVERIFY2(box->fontMetrics().horizontalAdvance(entry) + 2 <= field.width(),
                     qPrintable(box->objectName() + QLatin1Char(' ') + entry));
            QVERIFY2(box->view()->minimumWidth() >= box->view()->fontMetrics().horizontalAdvance(entry),
                     qPrintable(box->objectName() + QLatin1Char(' ') + entry));
        }
        // The box keeps its place and size.
        QCOMPARE(box->width(), box->objectName().startsWith(QLatin1String("Combo3"))   ? twips::toPx(735)
                               : box->objectName().startsWith(QLatin1String("Combo1")) ? twips::toPx(1215)
                                                                                       : twips::toPx(1095));
    }
}

void TestTexts::tooltipBreaksBetweenStepsOnly()
{
    Session s(QString::fromUtf8(kDeepPath));
    OPEN_SESSION(s);
    const auto index = guitest::classIndex().current();
    QVERIFY(index);
    const int row = index->findKey(QStringLiteral("D033.2"));
    QVERIFY(row >= 0);
    const QStringList steps = classtips::path(*index, row).split(QStringLiteral(" › "));
    QCOMPARE(steps.size(), 5);

    const QString tip = classtips::toolTip(*index, row);
    QVERIFY(Qt::mightBeRichText(tip));
    // Each paragraph breaks only where the program says; the rest keeps on one line.
    QCOMPARE(tip.count(QStringLiteral("<p ")), tip.count(QStringLiteral("white-space:nowrap")));
    const qsizetype pathEnd = tip.indexOf(QStringLiteral("</p>"));
    const QStringList lines = shownLines(tip.left(pathEnd));
    QVERIFY2(lines.size() > 1, qPrintable(tip));
    QStringList rejoined;
    for (QString line : lines) {
        if (line.endsWith(QStringLiteral(" ›")))
            line.chop(2);
        // A line holds whole steps.
        for (const QString &step : line.split(QStringLiteral(" › ")))
            QVERIFY2(steps.contains(step), qPrintable(QStringLiteral("cut step: ") + step));
        rejoined << line;
    }
    QCOMPARE(rejoined.join(QStringLiteral(" › ")), steps.join(QStringLiteral(" › ")));

    // The subject terms break between their words only.
    QString terms;
    for (const QString &paragraph : tip.split(QStringLiteral("</p>")))
        if (paragraph.contains(QStringLiteral("主题词")))
            terms = paragraph;
    const QStringList words = (QStringLiteral("主题词：") + index->terms(row).toString()).split(QLatin1Char(' '));
    const QStringList termLines = shownLines(terms);
    QVERIFY2(termLines.size() > 1, qPrintable(terms));
    for (const QString &line : termLines)
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(words.contains(word), qPrintable(QStringLiteral("cut word: ") + word));
}

QTEST_MAIN(TestTexts)
#include "test_texts.moc"
