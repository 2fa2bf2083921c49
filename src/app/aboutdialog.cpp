#include "app/aboutdialog.h"

#include "controls/messagebox.h"
#include "controls/skin.h"
#include "controls/twips.h"
#include "controls/windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kMsInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("此时系统信息不可用");
// Two lines fit the note: who gives the software to whom, and that the
// auxiliary tables that come with it are our own partial selection.
const QString kDisclaimer = QStringLiteral("    免费软件，Velmora 团队免费提供给个人、编目员和图书馆。"
                                           "复分表仅自选部分。");

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, double left, double top,
                  double width, double height)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setAutoFillBackground(false); // the background picture shows through
    Twips::setGeometry(l, left, top, width, height);
    return l;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QFont songti(int pointSize)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(pointSize);
    return f;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent), registry(systemRegistry()), starter(systemProcessStarter())
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("关于系统"));
    // Fixed single border with a close box, no minimise or maximise box.
    WindowFrame::setFixed(this, Qt::Dialog);
    setSizeGripEnabled(false);
    Twips::setClientSize(this, 6150, 2100);
    {
        // The background colour of the design is that of title-bar text.
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(p);
    }

    // The picture lies below everything else and covers the whole client area.
    Image1 = makeLabel(this, "Image1", QString(), 0, 0, 6150, 2100);
    Image1->setScaledContents(true);
    const QPixmap picture(QStringLiteral(":/images/about.png"));
    if (!picture.isNull())
        Image1->setPixmap(picture);

    Label4 = makeLabel(this, "Label4", QStringLiteral("Velmora"), 3000, 180, 2655, 255);
    Label4->setFont(songti(12));
    setTextColour(Label4, QColor(0, 0, 192));

    Label1 = makeLabel(this, "Label1", QStringLiteral("Velmora"), 1140, 540, 3375, 375);
    Label1->setFont(songti(15));

    Label5 = makeLabel(this, "Label5", QStringLiteral("【Velmora 团队·图书馆软件开发】"), 2760, 540, 3075, 255);
    setTextColour(Label5, QColor(192, 64, 0));

    lblDisclaimer = makeLabel(this, "lblDisclaimer", kDisclaimer, 120, 1200, 3630, 585);
    lblDisclaimer->setToolTip(QStringLiteral("主表来自公开数据（45,835 个类目，MIT 许可）；"
                                             "通用复分表是我们自己选录的一部分，并非完整的复分表。"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(lblDisclaimer, Qt::black);

    Label3 = makeLabel(this, "Label3", QStringLiteral("https://velmora.example"), 240, 1860, 1935, 195);
    {
        QFont small = Label3->font();
        small.setPixelSize(10);
        Label3->setFont(small);
    }

    cmdSysInfo = new QPushButton(QStringLiteral("系统资源"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);
    Twips::setGeometry(cmdSysInfo, 3900, 840, 975, 315);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::startSystemInfo);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::setGeometry(cmdOK, 4980, 840, 975, 315);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load step.
    applySkin(this, 0);

    // Centred on the screen.
    WindowFrame::centre(this, parent ? parent->screen() : QGuiApplication::primaryScreen());
}

void AboutDialog::startSystemInfo()
{
    QString path;
    if (registry && GetKeyValue(*registry, HKEY_LOCAL_MACHINE_ROOT, kMsInfoKey, QStringLiteral("datapath"), path)) {
        // Started as named, without testing that it exists.
        if (starter && starter->start(path))
            return;
    } else if (registry
               && GetKeyValue(*registry, HKEY_LOCAL_MACHINE_ROOT, kMsInfoLocationKey, QStringLiteral("MSINFO"),
                              path)) {
        const QString program = path + QStringLiteral("\\MSINFO32.EXE");
        if (starter && starter->fileExists(program) && starter->start(program))
            return;
    }
    MessageBox::information(kUnavailable, QStringLiteral("提示"));
}

bool AboutDialog::event(QEvent *event)
{
    WindowFrame::focusOnActivate(event, cmdOK);
    return QDialog::event(event);
}
