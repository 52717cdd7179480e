// The bare window again, with the program's five embedded fonts registered first as the program
// does: what of the program's start-up the fonts account for, beside its layout.

#include "installer/payload.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    navak::RegisterPayloadFonts();
    QWidget window;
    window.resize(473, 259);
    window.show();
    return application.exec();
}
