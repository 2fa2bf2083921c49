/*
 * Runs the start check declared in startcheck.h once the event loop turns: both modes first make
 * message boxes answer themselves, then queue their work on the main window with a zero-delay
 * timer. The "startup" mode only exits with 0. The full mode opens the browser as F2 would, reads
 * the codes under the class tree's main root, prints the data file, user guide and codes to stdout
 * and the logged message texts to stderr, then exits.
 */
#include "app/startcheck.h"

#include "app/mainwindow.h"
#include "browser/browserwindow.h"
#include "clc/classstore.h"
#include "clc/classtreemodel.h"
#include "controls/messagebox.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace velmora {

bool startCheckRequested()
{
    return qEnvironmentVariableIsSet("VELMORA_START_CHECK");
}

void runStartCheck(MainWindow &mainWindow)
{
    MessageBox::setAutoAnswer(true);
    if (qgetenv("VELMORA_START_CHECK") == "startup") {
        // Queued rather than called at once because QCoreApplication::exit does nothing while no
        // event loop runs yet.
        QTimer::singleShot(0, &mainWindow, [] { QCoreApplication::exit(0); });
        return;
    }
    QTimer::singleShot(0, &mainWindow, [&mainWindow] {
        mainWindow.openBrowser();
        QStringList codes;
        if (BrowserWindow *browser = mainWindow.browser()) {
            const ClassTreeModel *tree = browser->classTree();
            const QModelIndex root = tree->mainRoot();
            // An invalid main root lists no codes, so the line then reads "main classes: 0 ".
            for (int row = 0; root.isValid() && row < tree->rowCount(root); ++row)
                codes << tree->keyAt(tree->index(row, 0, root));
        }
        printf("kel.dat: %s\n", qPrintable(mainWindow.store().file()));
        printf("user guide: %s\n", qPrintable(mainWindow.userGuideFile()));
        printf("main classes: %lld %s\n", static_cast<long long>(codes.size()),
               qPrintable(codes.join(QLatin1Char(' '))));
        for (const MessageBox::Shown &shown : MessageBox::log())
            fprintf(stderr, "message: %s\n", qPrintable(shown.text));
        fflush(stdout);
        // The exit code is 1 when openBrowser left no browser window.
        QCoreApplication::exit(mainWindow.browser() ? 0 : 1);
    });
}

} // namespace velmora
