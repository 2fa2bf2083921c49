/*
 * Builds the About dialog in twips: a design area with a background picture, a band of data-file
 * facts below it, and two buttons. dataFactsText reads the store's file facts once, at
 * construction, so the facts label does not change while the dialog is open. The 系统资源 button runs
 * showSystemFacts, and its Open answer calls startSystemInfo, which uses the registry and starter
 * hooks; tests may replace these before clicking. The store is held by reference and must outlive
 * the dialog.
 */
#include "app/aboutdialog.h"

#include "clc/classstore.h"
#include "controls/fonts.h"
#include "controls/messagebox.h"
#include "controls/skin.h"
#include "controls/twips.h"
#include "controls/windowframe.h"
#include "data/classdb.h"
#include "data/connection.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSysInfo>

namespace velmora {

namespace {

// Both paths are read under the local-machine root: the first gives the program's path directly in
// datapath, and the second gives a folder in MSINFO to which MSINFO32.EXE is appended.
const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kMsInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("此时系统信息不可用");
// The dialog's own design fills 2100 twips; the facts take the rows below.
constexpr double kDesignHeight = 2100;
// The client height is 2100 + 2550 = 4650 twips; the facts label starts 60 twips below the design
// and is 120 twips shorter than this band.
constexpr double kFactsHeight = 2550;
// Two lines fit the note: who gives the software to whom, and that the
// auxiliary tables that come with it are our own partial selection.
const QString kDisclaimer = QStringLiteral("    免费软件，Velmora 团队免费提供给个人、编目员和图书馆。"
                                           "复分表仅自选部分。");

// Each label is a child of the dialog, so Qt deletes it with the dialog, and it is positioned in
// twips.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, double left, double top, double width,
                  double height)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setAutoFillBackground(false); // the background picture shows through
    twips::setGeometry(l, left, top, width, height);
    return l;
}

// Only WindowText changes, in a copy of the label's palette; the other roles stay as inherited.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

AboutDialog::AboutDialog(const ClassStore &store, QWidget *parent, const QString &dataFileOrigin)
    : QDialog(parent), registry(systemRegistry()), starter(systemProcessStarter()), m_store(store)
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("关于系统"));
    // Fixed single border with a close box, no minimise or maximise box.
    windowframe::setFixed(this, Qt::Dialog);
    setSizeGripEnabled(false);
    twips::setClientSize(this, 6150, kDesignHeight + kFactsHeight);
    {
        // The background colour of the design is that of title-bar text.
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(p);
    }

    // The picture lies below everything else and covers the whole client area.
    m_background = makeLabel(this, "Image1", QString(), 0, 0, 6150, 2100);
    // The picture is stretched to the label's 6150 by 2100 twips, so it covers the design area
    // only; the facts band below shows the window colour.
    m_background->setScaledContents(true);
    const QPixmap picture(QStringLiteral(":/images/about.png"));
    // If the resource is missing, the label stays empty instead of failing.
    if (!picture.isNull())
        m_background->setPixmap(picture);

    m_titleLabel = makeLabel(this, "Label4", QStringLiteral("Velmora"), 3000, 180, 2655, 255);
    m_titleLabel->setFont(fonts::songti(12));
    setTextColour(m_titleLabel, QColor(0, 0, 192));

    m_productLabel = makeLabel(this, "Label1", QStringLiteral("Velmora"), 1140, 540, 3375, 375);
    m_productLabel->setFont(fonts::songti(15));

    m_makerLabel = makeLabel(this, "Label5", QStringLiteral("【Velmora 团队·图书馆软件开发】"), 2760, 540, 3075, 255);
    setTextColour(m_makerLabel, QColor(192, 64, 0));

    m_disclaimerLabel = makeLabel(this, "lblDisclaimer", kDisclaimer, 120, 1200, 3630, 585);
    m_disclaimerLabel->setToolTip(QStringLiteral("主表来自公开数据（45,835 个类目，MIT 许可）；"
                                                 "通用复分表是我们自己选录的一部分，并非完整的复分表。"));
    m_disclaimerLabel->setWordWrap(true);
    m_disclaimerLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(m_disclaimerLabel, Qt::black);

    // The maker has no web address of its own to name.
    m_siteLabel = makeLabel(this, "Label3", QString(), 240, 1860, 1935, 195);
    m_siteLabel->hide();

    // The facts are computed once here; a later change to the store shows only in a new dialog.
    m_dataFactsLabel = makeLabel(this, "lblDataFacts", dataFactsText(m_store, dataFileOrigin), 240, kDesignHeight + 60,
                                 5670, kFactsHeight - 120);
    m_dataFactsLabel->setWordWrap(true);
    m_dataFactsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_dataFactsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(m_dataFactsLabel, Qt::black);

    m_sysInfoButton = new QPushButton(QStringLiteral("系统资源"), this);
    m_sysInfoButton->setObjectName(QStringLiteral("cmdSysInfo"));
    // This keeps the button from being pressed by Enter when it has focus.
    m_sysInfoButton->setAutoDefault(false);
    twips::setGeometry(m_sysInfoButton, 3900, 840, 975, 315);
    connect(m_sysInfoButton, &QPushButton::clicked, this, &AboutDialog::showSystemFacts);

    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("cmdOK"));
    twips::setGeometry(m_okButton, 4980, 840, 975, 315);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Load step.
    applySkin(this, 0);

    // Centred on the screen.
    windowframe::centre(this, parent ? parent->screen() : QGuiApplication::primaryScreen());
}

void AboutDialog::startSystemInfo()
{
    QString path;
    // Two registry routes are tried in order. datapath names the program itself, which is started
    // as is. The MSINFO folder is used only when datapath cannot be read, and the file is checked
    // before starting. If datapath is read but starting fails, the folder route is skipped and the
    // message appears.
    if (registry && readKeyValue(*registry, kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"), path)) {
        // Started as named, without testing that it exists.
        if (starter && starter->start(path))
            return;
    } else if (registry
               && readKeyValue(*registry, kHkeyLocalMachineRoot, kMsInfoLocationKey, QStringLiteral("MSINFO"), path)) {
        const QString program = path + QStringLiteral("\\MSINFO32.EXE");
        if (starter && starter->fileExists(program) && starter->start(program))
            return;
    }
    MessageBox::information(kUnavailable, QStringLiteral("提示"));
}

QString AboutDialog::dataFactsText(const ClassStore &store, const QString &dataFileOrigin)
{
    // The first two lines give the version and the data file; dataFileOrigin is added in
    // full-width brackets only when it is non-empty.
    QStringList lines{QStringLiteral("程序版本：Velmora %1　　分类法：中国图书馆分类法（第四版）")
                          .arg(QStringLiteral(VELMORA_VERSION)),
                      QStringLiteral("数据文件：") + QDir::toNativeSeparators(store.file())
                          + (dataFileOrigin.isEmpty() ? QString() : QStringLiteral("（%1）").arg(dataFileOrigin))};
    QHash<QString, QString> facts;
    // fileFacts may throw. Its pairs are copied into a hash so each fact below can be looked up by
    // key.
    try {
        for (const auto &[key, value] : store.fileFacts())
            facts.insert(key, value);
    } catch (const Error &e) {
        // The failure names the file itself.
        lines.removeLast();
        lines << QStringLiteral("数据文件：") + e.description();
        return lines.join(QLatin1Char('\n'));
    }
    // A missing key yields an empty string, so a missing fact shows as blank text instead of
    // failing.
    auto fact = [&](const char *key) { return facts.value(QLatin1String(key)); };
    const QString licence = fact(classdb::meta::kMainLicence);
    lines << QStringLiteral("主表：%1 个类目，来自 %2%3")
                 .arg(fact(classdb::meta::kMainRows), fact(classdb::meta::kMainSource),
                      licence.isEmpty() ? QString() : QStringLiteral("（%1）").arg(licence));
    int auxiliaryRows = 0;
    // The rows of the eight auxiliary tables are summed from keys prefix+1 to prefix+8. A missing
    // or non-numeric value counts as 0, so rows of 10 and 5 in tables 1 and 3 give 15. A total of
    // 0 drops the line.
    for (int table = 1; table <= 8; ++table)
        auxiliaryRows += facts.value(QLatin1String(classdb::meta::kTableRowsPrefix) + QString::number(table)).toInt();
    if (auxiliaryRows > 0)
        lines << QStringLiteral("复分表：%1 个类目，来自 %2%3")
                     .arg(auxiliaryRows)
                     .arg(fact(classdb::meta::kAuxiliarySource),
                          fact(classdb::meta::kAuxiliaryPartial) == QLatin1String("yes")
                              ? QStringLiteral("，自选部分，并非完整的复分表")
                              : QString());
    // A valid ISO timestamp is shown in local time as yyyy-MM-dd HH:mm; anything that does not
    // parse, including an empty value, is shown as stored.
    const QDateTime imported = QDateTime::fromString(fact(classdb::meta::kImportedAt), Qt::ISODate);
    lines << QStringLiteral("数据导入：%1，kelimport %2，数据格式 %3")
                 .arg(imported.isValid() ? imported.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                         : fact(classdb::meta::kImportedAt),
                      fact(classdb::meta::kImporterVersion), fact(classdb::meta::kSchemaVersion));
    return lines.join(QLatin1Char('\n'));
}

void AboutDialog::showSystemFacts()
{
    const QString file = m_store.file();
    const QFileInfo data(file);
    // The C locale keeps the digits independent of the user's locale. A missing path or a
    // directory is reported as no file.
    const QString size = data.isFile() ? QStringLiteral("%1 字节").arg(QLocale::c().toString(data.size()))
                                       : QStringLiteral("文件不存在");
    // The text covers the program version, the runtime and compile-time Qt versions, the SQLite
    // engine version, the OS name and CPU architecture, then the file path and size.
    const QString text =
        QStringLiteral("Velmora %1\nQt %2（编译时 %3）\nSQLite %4\n操作系统：%5，%6\n"
                       "数据文件：%7（%8）")
            .arg(QStringLiteral(VELMORA_VERSION), QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR),
                 Connection::engineVersion(), QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                 QDir::toNativeSeparators(file), size);
    // Only the Open answer goes on to the system-information program.
    if (MessageBox::show(text, QStringLiteral("系统资源"), QMessageBox::Information,
                         QMessageBox::Open | QMessageBox::Ok)
        == QMessageBox::Open)
        startSystemInfo();
}

bool AboutDialog::event(QEvent *event)
{
    // Each event is first passed to windowframe::focusOnActivate with the OK button, then handled
    // by QDialog, whose result is returned.
    windowframe::focusOnActivate(event, m_okButton);
    return QDialog::event(event);
}

} // namespace velmora
