// Start-up: one window on the real platform, then the message loop until it closes.

#include "app/build_config.h"
#include "app/form1.h"
#include "installer/payload.h"
#include "platform/native.h"
#include "platform/process_end.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_shell.h"
#include "platform/session_end.h"

#include <QApplication>

namespace {

int Run(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    // Lets a Wayland compositor match the window to its desktop entry, and so to its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(NAVAK_APP_ID));
    QTranslator qtTexts;
    if (navak::LoadQtTexts(qtTexts, QLocale()))
        QApplication::installTranslator(&qtTexts);
    navak::RegisterPayloadFonts();

    navak::NativeFileSystem files;
    navak::NativeDriveList drives;
    navak::QtDialogs dialogs;
    navak::QtShell shell;
    navak::SystemClock clock;
    TForm1 form({files, drives, dialogs, shell, clock});
    Form1 = &form;
    navak::CloseWhenAskedToEnd(form);
    form.show();
    // The first showing activates the window, which writes the date; without a window manager
    // nobody else would.
    form.activateWindow();
    return Application.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The window, the card and Qt itself are gone when Run() returns.
    return navak::EndProcess(Run(argc, argv));
}
