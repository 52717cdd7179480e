// The floor for start-up: a Qt Widgets window of the main window's size, shown, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(473, 259);
    window.show();
    return application.exec();
}
