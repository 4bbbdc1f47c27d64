#include "app/App.h"

#include <QApplication>
#include <QMainWindow>

int App::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Trailvault"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
