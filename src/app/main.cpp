/*
 * Starts the Qt application, sets its name, translations and font, and builds and shows the main
 * window on the program folder and any data file given as an argument. It runs the start check
 * when one is requested, then the event loop.
 */
#include "app/mainwindow.h"
#include "app/startcheck.h"
#include "base/log.h"
#include "controls/fonts.h"
#include "controls/qttranslations.h"
#include "data/apppaths.h"

#include <QApplication>

#include <optional>

using namespace velmora;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::optional<StepTimer> timing(std::in_place, "start up");
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    installQtTranslations();
    // The program ends only through the main window's quit question.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(fonts::programFont(QApplication::font()));

    timing->mark("application");
    MainWindow mainWindow(QCoreApplication::applicationDirPath(), dataFileArgument(QCoreApplication::arguments()));
    timing->mark("main window built");
    mainWindow.show();
    // Resetting the optional ends the start-up timing once the window is shown, before the start
    // check and the event loop.
    timing.reset();
    if (startCheckRequested())
        runStartCheck(mainWindow);
    return app.exec();
}
