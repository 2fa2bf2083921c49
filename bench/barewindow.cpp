// The yardstick for start-up: a bare Qt window with a menu and a label in
// Chinese, in the program's face, ended at the first turn of its event loop
// as the program is with VELMORA_START_CHECK=startup. Both are timed as whole
// processes, in pairs.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), font.family()});
    font.setPointSize(9);
    QApplication::setFont(font);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("中图法"))->addAction(QStringLiteral("中图法（四）"));
    window.setCentralWidget(new QLabel(QStringLiteral("中国图书馆分类法")));
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
