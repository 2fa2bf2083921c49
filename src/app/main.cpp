#include "app/mainwindow.h"
#include "app/startcheck.h"
#include "controls/qttranslations.h"

#include <QApplication>
#include <QFont>

using namespace velmora;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    installQtTranslations();
    // The program ends only through the main window's quit question.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
    font.setPointSize(9);
    QApplication::setFont(font);

    MainWindow mainWindow(QCoreApplication::applicationDirPath());
    mainWindow.show();
    if (startCheckRequested())
        runStartCheck(mainWindow);
    return app.exec();
}
