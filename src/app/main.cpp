#include "app/mainwindow.h"
#include "app/startcheck.h"
#include "controls/fonts.h"
#include "controls/qttranslations.h"

#include <QApplication>

using namespace velmora;

int main(int argc, char *argv[])
{
    // The banner is decoded while the application starts up.
    MainWindow::readBannerAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    installQtTranslations();
    // The program ends only through the main window's quit question.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(fonts::programFont(QApplication::font()));

    MainWindow mainWindow(QCoreApplication::applicationDirPath());
    mainWindow.show();
    if (startCheckRequested())
        runStartCheck(mainWindow);
    return app.exec();
}
