/*
 * Tests MessageBox, a static front end that shows a real modal QMessageBox and logs each box with
 * its answer. A box is answered from a queue of answers or, when auto answer is on, with the
 * Escape button; otherwise it waits for a press. lookAtNextBox schedules a look at the active
 * modal box, so each test can check what was actually on screen. init and cleanup reset the log
 * and the auto answer so that no test sees another's state. The file also checks the busy pointer
 * helpers and BusyGuard, and that applySkin changes only the window it is given.
 */
#include "controls/busypointer.h"
#include "controls/messagebox.h"
#include "controls/qttranslations.h"
#include "controls/skin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace velmora;

// What the box looked like while it was on screen.
struct SeenBox
{
    // Stays false when no QMessageBox was the active modal widget at the moment the look ran.
    bool found = false;
    bool visible = false;
    bool modal = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList buttonTexts; // by the button's role: Yes/OK first, then No/Cancel
    Qt::TextFormat textFormat = Qt::AutoText;
};

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queuedAnswerClosesTheRealBox();
    void shapesHaveTheirIconAndButtons_data();
    void shapesHaveTheirIconAndButtons();
    void queuedAnswersAreUsedInOrder();
    void boxWaitsForAPersonWithoutAnAnswer();
    void markupInATextIsShownAsWritten();

    void busyPointerIsSetOnceAndAlwaysCleared();
    void skinStaysOnItsWindow();

private:
    // Looks at the active modal box as soon as the event loop of exec() runs.
    static void lookAtNextBox(SeenBox *seen)
    {
        QTimer::singleShot(0, qApp, [seen] {
            // The zero-delay timer was queued before the box's exec() started, so it runs inside
            // that loop while the box is on screen.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen->found = true;
            seen->visible = box->isVisible();
            seen->modal = box->isModal();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->textFormat = box->textFormat();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            for (auto b : {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel}) {
                // The regular expression removes an ampersand with the character after it, along
                // with brackets around them if present, so a translated text such as "X(&Y)" reads
                // "X".
                if (QAbstractButton *button = box->button(b))
                    seen->buttonTexts << button->text().remove(QRegularExpression(QStringLiteral("\\(?&.\\)?")));
            }
        });
    }
};

void TestMessageBox::initTestCase()
{
    // As at start-up: Qt's own Chinese texts for the standard buttons.
    QVERIFY(installQtTranslations());
}

void TestMessageBox::init()
{
    // The log and the auto answer are static, so each test starts from an empty log, with boxes
    // waiting for a press.
    MessageBox::clearLog();
    MessageBox::setAutoAnswer(false);
}

void TestMessageBox::cleanup()
{
    // Reset again in case a test ended early, so the next test's boxes and pointer start from the
    // defaults.
    MessageBox::setAutoAnswer(false);
    busypointer::clear();
}

void TestMessageBox::queuedAnswerClosesTheRealBox()
{
    SeenBox seen;
    lookAtNextBox(&seen);
    // Queued before the call, because informationYesNo does not return until the box is closed.
    MessageBox::setNextAnswer(QMessageBox::No);
    const auto answer = MessageBox::informationYesNo(QStringLiteral("确定退出吗？"), QStringLiteral("操作提示"));

    QCOMPARE(answer, QMessageBox::No);
    QVERIFY(seen.found);
    QVERIFY(seen.visible);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, QString("操作提示"));
    QCOMPARE(seen.text, QString("确定退出吗？"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    // The box is gone by the time the call returns.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QCOMPARE(MessageBox::log().size(), 1);
    const MessageBox::Shown &shown = MessageBox::log().first();
    QCOMPARE(shown.caption, QString("操作提示"));
    QCOMPARE(shown.text, QString("确定退出吗？"));
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(shown.answer, QMessageBox::No);
}

void TestMessageBox::shapesHaveTheirIconAndButtons_data()
{
    // shape picks which MessageBox function the switch below calls: 0 information, 1 exclamation,
    // 2 exclamationOkCancel, 3 informationYesNo.
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    // Auto answer gives the Escape button: OK where it is the only button, otherwise Cancel or No.
    QTest::addColumn<int>("autoAnswer");
    QTest::addColumn<QStringList>("buttonTexts");

    QTest::newRow("information") << 0 << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                 << QStringList{"确定"};
    QTest::newRow("exclamation") << 1 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                 << QStringList{"确定"};
    QTest::newRow("exclamation ok/cancel")
        << 2 << int(QMessageBox::Warning) << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel)
        << QStringList{"确定", "取消"};
    QTest::newRow("information yes/no") << 3 << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No)
                                        << int(QMessageBox::No) << QStringList{"是", "否"};
}

void TestMessageBox::shapesHaveTheirIconAndButtons()
{
    QFETCH(int, shape);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, autoAnswer);
    QFETCH(QStringList, buttonTexts);

    // No answer is queued, so auto answer is what closes the box.
    MessageBox::setAutoAnswer(true);
    SeenBox seen;
    lookAtNextBox(&seen);
    const QString text = QStringLiteral("没有找到该分类的信息！");
    const QString caption = QStringLiteral("系统提示");
    MessageBox::Button answer = QMessageBox::NoButton;
    switch (shape) {
    case 0:
        answer = MessageBox::information(text, caption);
        break;
    case 1:
        answer = MessageBox::exclamation(text, caption);
        break;
    case 2:
        answer = MessageBox::exclamationOkCancel(text, caption);
        break;
    default:
        answer = MessageBox::informationYesNo(text, caption);
        break;
    }

    // Unanswered boxes are closed with the button Escape would press.
    QCOMPARE(int(answer), autoAnswer);
    QVERIFY(seen.found && seen.visible);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(seen.buttonTexts, buttonTexts);
    QCOMPARE(MessageBox::log().size(), 1);
    QCOMPARE(int(MessageBox::log().first().icon), icon);
    QCOMPARE(int(MessageBox::log().first().buttons), buttons);
    QCOMPARE(int(MessageBox::log().first().answer), autoAnswer);
}

void TestMessageBox::queuedAnswersAreUsedInOrder()
{
    MessageBox::setAutoAnswer(true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Answers are taken first in, first out.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QCOMPARE(MessageBox::informationYesNo("first", "c"), QMessageBox::Yes);
    QCOMPARE(MessageBox::exclamationOkCancel("second", "c"), QMessageBox::Ok);
    // The queue is used up: the auto answer takes over.
    QCOMPARE(MessageBox::informationYesNo("third", "c"), QMessageBox::No);
    QCOMPARE(MessageBox::log().size(), 3);
    QCOMPARE(MessageBox::log().at(1).text, QString("second"));
}

void TestMessageBox::boxWaitsForAPersonWithoutAnAnswer()
{
    // With nothing queued and no auto answer the box stays until a button is
    // pressed, as a person would.
    bool pressed = false;
    // Fires 50 ms in, while informationYesNo is waiting in the box's loop, and presses Yes as a
    // user would.
    QTimer::singleShot(50, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        pressed = true;
    });
    QCOMPARE(MessageBox::informationYesNo("wait", "c"), QMessageBox::Yes);
    QVERIFY(pressed);
    QCOMPARE(MessageBox::log().first().answer, QMessageBox::Yes);
}

// A message quoting a file name the user chose shows the name as written.
void TestMessageBox::markupInATextIsShownAsWritten()
{
    SeenBox seen;
    lookAtNextBox(&seen);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The tags and the image reference inside the path must appear as characters, not be rendered.
    const QString text = QStringLiteral("无法导出：/tmp/<b>粗体</b><img src=\"/dev/zero\">.csv：磁盘已满");
    MessageBox::exclamation(text, QStringLiteral("操作提示"));
    QVERIFY(seen.found);
    QCOMPARE(seen.text, text);
    // The plain text format is what keeps the markup from being interpreted.
    QCOMPARE(seen.textFormat, Qt::PlainText);
}

void TestMessageBox::busyPointerIsSetOnceAndAlwaysCleared()
{
    QVERIFY(!busypointer::isBusy());
    busypointer::set();
    // A second set does not stack: the single clear below removes the override cursor entirely.
    busypointer::set();
    QVERIFY(busypointer::isBusy());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    busypointer::clear();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // A clear with nothing set changes nothing.
    busypointer::clear();
    QVERIFY(!busypointer::isBusy());

    {
        // BusyGuard sets the pointer when it is made and clears it when it is destroyed.
        BusyGuard guard;
        QVERIFY(busypointer::isBusy());
        {
            BusyGuard inner;
        }
        // A routine's own clear ends the busy state for everyone.
        QVERIFY(!busypointer::isBusy());
    }
    // Once both guards are gone, no override cursor remains.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestMessageBox::skinStaysOnItsWindow()
{
    const QPalette appPalette = QApplication::palette();
    QWidget browser;
    QWidget results;
    QWidget other;
    auto *button = new QPushButton("x", &browser);

    // Skins 1 and 2 give different palettes, each set on its own window only.
    applySkin(&browser, 1);
    applySkin(&results, 2);
    QCOMPARE(QApplication::palette(), appPalette);
    QCOMPARE(other.palette().color(QPalette::Window), appPalette.color(QPalette::Window));
    QVERIFY(browser.palette().color(QPalette::Window) != results.palette().color(QPalette::Window));
    // A child widget takes its window's palette.
    QCOMPARE(button->palette().color(QPalette::Window), browser.palette().color(QPalette::Window));
    // No style sheet is set application-wide either.
    QVERIFY(qApp->styleSheet().isEmpty());

    // An unknown number leaves the window as it was.
    const QPalette before = other.palette();
    applySkin(&other, 7);
    QCOMPARE(other.palette(), before);
    QVERIFY(other.styleSheet().isEmpty());
}

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
