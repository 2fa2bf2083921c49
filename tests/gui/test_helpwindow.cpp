// The user guide inside the program: its links, and finding text with Ctrl+F.
#include "guitest.h"

#include "app/helpwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

using namespace velmora;

namespace {

// Holds the window title, three kinds of link (another page with a fragment, an anchor in this
// page, a web address) and the search text twice, once at the top and once behind a 2000px margin,
// so the `data` anchor and the second hit lie well below the first view.
const char *kFirstPage = "<html><head><title>指南</title></head><body>"
                         "<p><a href='second.html#keys'>按键一览</a> <a href='#data'>关于数据</a> "
                         "<a href='https://example.org/clc'>网站</a></p>"
                         "<p>复分表在前。</p>"
                         "<p style='margin-top:2000px'><a name='data'></a>数据一节：复分表在后。</p>"
                         "</body></html>";
// The `keys` anchor is the target of the first page's cross-page link, and the leading text lets
// the link test confirm that this page was really loaded.
const char *kSecondPage = "<html><body><p>第二页</p><p><a name='keys'></a>按键</p></body></html>";

bool writeFile(const QString &path, const char *text)
{
    QFile file(path);
    // An empty text also counts as a failure, because `write` then returns 0.
    return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
}

// Clicks a link where the page shows its text.
void clickText(QTextBrowser *view, const QString &text)
{
    // Finds the first occurrence only, so each link text must be unique in the page. If it is
    // missing, `QVERIFY2` returns from this helper alone and the caller's later checks fail.
    QTextCursor at = view->document()->find(text);
    QVERIFY2(!at.isNull(), qPrintable(text));
    // Collapses the selection to just after its first character, so the rectangle lies inside the
    // link text rather than on its left edge, where the click could hit the preceding character.
    at.setPosition(at.selectionStart() + 1);
    // `cursorRect` is in viewport coordinates, the same widget the click is sent to.
    const QPoint point = view->cursorRect(at).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void linksAreFollowedInTheWindow_data();
    void linksAreFollowedInTheWindow();
    void ctrlFFindsTextRoundThePage();
    void unreadablePageIsRefused();
    void onlyTheGuidesOwnFilesAreRead_data();
    void onlyTheGuidesOwnFilesAreRead();
    void theGuideFindsEveryFeature_data();
    void theGuideFindsEveryFeature();

private:
    // The temporary folder lives as long as the test object, so files one test adds (such as the
    // `guide` folder) stay for later tests. `init` rewrites the two pages before every test.
    QTemporaryDir m_dir;
    QString m_first;
};

void TestHelpWindow::init()
{
    m_first = QDir(m_dir.path()).filePath(QStringLiteral("index.html"));
    QVERIFY(writeFile(m_first, kFirstPage));
    QVERIFY(writeFile(QDir(m_dir.path()).filePath(QStringLiteral("second.html")), kSecondPage));
}

void TestHelpWindow::linksAreFollowedInTheWindow_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");     // the file shown afterwards
    QTest::addColumn<QString>("fragment"); // the place in it
    QTest::addColumn<QString>("opened");   // a web address handed on, if any

    // A relative link with a fragment must load `second.html` and land on `keys`, handing nothing
    // to the opener.
    QTest::newRow("another page of the guide") << "按键一览"
                                               << "second.html"
                                               << "keys" << QString();
    QTest::newRow("a place in the page") << "关于数据"
                                         << "index.html"
                                         << "data" << QString();
    // A web address leaves the view on `index.html` with no fragment and goes to the opener
    // exactly once.
    QTest::newRow("a web address") << "网站"
                                   << "index.html" << QString() << "https://example.org/clc";
}

void TestHelpWindow::linksAreFollowedInTheWindow()
{
    QFETCH(QString, link);
    QFETCH(QString, page);
    QFETCH(QString, fragment);
    QFETCH(QString, opened);

    HelpWindow help;
    QStringList handedOn;
    // Stands in for the system opener, so no real browser starts: it records every URL and reports
    // success.
    help.urlOpener = [&](const QUrl &url) {
        handedOn << url.toString();
        return true;
    };
    QVERIFY(help.showPage(m_first));
    QCOMPARE(help.windowTitle(), QStringLiteral("指南"));
    help.show();
    // Click positions are only meaningful once the window is mapped.
    QVERIFY(QTest::qWaitForWindowExposed(&help));

    clickText(help.pageView(), link);
    const QUrl source = help.pageView()->source();
    // The fragment is stripped so that the file can be compared with the expected page's
    // local-file URL.
    QCOMPARE(source.adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(QDir(m_dir.path()).filePath(page)));
    QCOMPARE(source.fragment(), fragment);
    // An empty expected address means the opener was never called.
    QCOMPARE(handedOn, opened.isEmpty() ? QStringList() : QStringList{opened});
    if (page == QLatin1String("second.html"))
        QVERIFY(help.pageView()->toPlainText().startsWith(QStringLiteral("第二页")));
}

void TestHelpWindow::ctrlFFindsTextRoundThePage()
{
    HelpWindow help;
    QVERIFY(help.showPage(m_first));
    help.show();
    // Key presses and focus changes need the window active, not just exposed.
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QVERIFY(!help.findBar()->isVisible());

    QTest::keyClick(help.pageView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(help.findBar()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help.findEdit()));

    // Reads the hit back from the view's cursor. The start position tells the two identical hits
    // apart.
    auto selection = [&] {
        const QTextCursor c = help.pageView()->textCursor();
        return std::pair{c.selectedText(), c.selectionStart()};
    };
    help.findEdit()->insert(QStringLiteral("复分表")); // typed: key clicks carry no Chinese
    QTest::keyClick(help.findEdit(), Qt::Key_Return);
    const auto first = selection();
    QCOMPARE(first.first, QStringLiteral("复分表"));
    QTest::keyClick(help.findEdit(), Qt::Key_Return);
    const auto second = selection();
    QCOMPARE(second.first, QStringLiteral("复分表"));
    // The second Return moves on to the later occurrence.
    QVERIFY(second.second > first.second);
    // Past the last, round to the first; Shift+Enter goes back.
    QTest::keyClick(help.findEdit(), Qt::Key_Return);
    // A third Return runs past the last hit and wraps to the first, at the same position.
    QCOMPARE(selection(), first);
    QTest::keyClick(help.findEdit(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selection(), second);
    // Successful finds leave the status label empty.
    QVERIFY(help.findStatus()->text().isEmpty());

    // Text the page does not hold: said so, the place found before stays.
    help.findEdit()->setText(QStringLiteral("没有的词"));
    QTest::keyClick(help.findEdit(), Qt::Key_Return);
    QCOMPARE(help.findStatus()->text(), QStringLiteral("未找到"));
    // A failed search sets the status label but leaves the earlier selection in place.
    QCOMPARE(selection(), second);

    QTest::keyClick(help.findEdit(), Qt::Key_Escape);
    QVERIFY(!help.findBar()->isVisible());
    // Escape only hides the find bar; the window stays open.
    QVERIFY(help.isVisible());
}

void TestHelpWindow::unreadablePageIsRefused()
{
    HelpWindow help;
    // A missing file and a directory are both refused.
    QVERIFY(!help.showPage(QDir(m_dir.path()).filePath(QStringLiteral("missing.html"))));
    QVERIFY(!help.showPage(m_dir.path()));
}

enum class Hostile { FifoPicture, DevicePicture, PictureOutside, HugePage, DeepLists, LinkOutside };

void TestHelpWindow::onlyTheGuidesOwnFilesAreRead_data()
{
    QTest::addColumn<Hostile>("kind");
    // `shown` is false only for the huge page and the deep lists, which `showPage` must refuse
    // outright.
    QTest::addColumn<bool>("shown"); // the page itself is shown
#ifndef Q_OS_WIN                     // FIFOs and /dev are Linux's
    QTest::newRow("a picture that is a FIFO") << Hostile::FifoPicture << true;
    QTest::newRow("a picture that is a device") << Hostile::DevicePicture << true;
#endif
    QTest::newRow("a picture outside the guide") << Hostile::PictureOutside << true;
    QTest::newRow("a page of 5 MB") << Hostile::HugePage << false;
    QTest::newRow("50,000 nested lists") << Hostile::DeepLists << false;
    QTest::newRow("a link to a page outside the guide") << Hostile::LinkOutside << true;
}

// A guide that names a FIFO, a device, a huge or deeply nested page, or a file
// outside its folder: the window answers at once and reads none of them.
void TestHelpWindow::onlyTheGuidesOwnFilesAreRead()
{
    QFETCH(Hostile, kind);
    QFETCH(bool, shown);

    // A second temporary folder outside the guide holds the secret page and a picture. The guide
    // itself is the `guide` subfolder of `m_dir`.
    QTemporaryDir outside;
    const QString guide = QDir(m_dir.path()).filePath(QStringLiteral("guide"));
    QVERIFY(QDir().mkpath(guide));
    const QString page = QDir(guide).filePath(QStringLiteral("index.html"));
    const QString secret = outside.filePath(QStringLiteral("secret.html"));
    QVERIFY(writeFile(secret, "<p>外面的页</p>"));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(outside.filePath(QStringLiteral("outside.png"))));
    // The same picture inside the guide must still load, proving that pictures are not refused
    // wholesale.
    QVERIFY(red.save(QDir(guide).filePath(QStringLiteral("inside.png"))));

    QByteArray html = "<p>指南</p><img src='inside.png'>";
    QString named; // the resource the page names
    switch (kind) {
    case Hostile::FifoPicture:
        named = QDir(guide).filePath(QStringLiteral("fifo.png"));
#ifndef Q_OS_WIN
        // `mkfifo` returns 0 on success. Opening a FIFO for reading with no writer blocks, so
        // reading it would hang the window.
        QCOMPARE(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
#endif
        break;
    case Hostile::DevicePicture:
        named = QStringLiteral("/dev/zero");
        break;
    case Hostile::PictureOutside:
        named = outside.filePath(QStringLiteral("outside.png"));
        break;
    case Hostile::HugePage:
        // 5 × 1024 × 1024 = 5,242,880 bytes of text follow the page's first lines.
        html += QByteArray(5 * 1024 * 1024, 'x');
        break;
    case Hostile::DeepLists:
        // 50,000 unclosed `<ul><li>` pairs nest lists 50,000 deep in 400,000 bytes.
        html += QByteArray("<ul><li>").repeated(50000);
        break;
    case Hostile::LinkOutside:
        html += "<p><a href='" + QUrl::fromLocalFile(secret).toEncoded() + "'>外链</a></p>";
        break;
    }
    // Only the picture cases set `named`. Its absolute file URL becomes a second image on the
    // page.
    if (!named.isEmpty())
        html += "<img src='" + QUrl::fromLocalFile(named).toEncoded() + "'>";
    QVERIFY(writeFile(page, html.constData()));

    HelpWindow help;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(help.showPage(page), shown);
    // The five-second bound catches blocking or endless reads; on failure the message prints the
    // milliseconds spent.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    if (!shown)
        return;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTextDocument *document = help.pageView()->document();
    QVERIFY(document->toPlainText().startsWith(QStringLiteral("指南")));
    // The guide's own picture is shown; what lies elsewhere is not read.
    const auto picture = [document](const QUrl &url) {
        const QVariant held = document->resource(QTextDocument::ImageResource, url);
        if (held.typeId() == QMetaType::QPixmap)
            return held.value<QPixmap>().toImage();
        return held.typeId() == QMetaType::QImage ? held.value<QImage>() : QImage::fromData(held.toByteArray());
    };
    // The guide's own picture must be non-null, while the named outside or special file must come
    // back null.
    QVERIFY(!picture(QUrl::fromLocalFile(QDir(guide).filePath(QStringLiteral("inside.png")))).isNull());
    if (!named.isEmpty())
        QVERIFY(picture(QUrl::fromLocalFile(named)).isNull());
    if (kind == Hostile::LinkOutside) {
        clickText(help.pageView(), QStringLiteral("外链"));
        // Clicking the outside link leaves the view on the guide page without loading the secret
        // text.
        QCOMPARE(help.pageView()->source(), QUrl::fromLocalFile(page));
        QVERIFY(!help.pageView()->toPlainText().contains(QStringLiteral("外面的页")));
    }
}

// What a user looks up in the guide shipped with the program, by its word or key.
void TestHelpWindow::theGuideFindsEveryFeature_data()
{
    QTest::addColumn<QString>("text");
    // Each word or key becomes its own data row, named by the text itself.
    for (const char *text : {"输入提示", "拼音", "繁体", "Ctrl+L", "Alt+Down", "最近的检索", "Ctrl+Shift+C", "提示",
                             "缩放", "Ctrl+0", "导出", "F8", "高级检索", "组配复分", "候选", "TP312-43"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestHelpWindow::theGuideFindsEveryFeature()
{
    QFETCH(QString, text);
    HelpWindow help;
    // The guide shipped with the program is reached through the build-time `VELMORA_CLC_MAIN_DIR`
    // macro, joined to the literal path.
    QVERIFY(help.showPage(QStringLiteral(VELMORA_CLC_MAIN_DIR "/../help/index.html")));
    help.show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(help.pageView(), Qt::Key_F, Qt::ControlModifier);
    help.findEdit()->insert(text);
    QTest::keyClick(help.findEdit(), Qt::Key_Return);
    // The first Return must select exactly the text searched for, with no "not found" status.
    QCOMPARE(help.pageView()->textCursor().selectedText(), text);
    QVERIFY(help.findStatus()->text().isEmpty());
}

// The `.moc` include is needed because `Q_OBJECT` is declared in this `.cpp` file.
QTEST_MAIN(TestHelpWindow)
#include "test_helpwindow.moc"
