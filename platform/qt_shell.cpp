/*
 * Passes the link to Qt's desktop services and returns their answer.
 */
#include "platform/qt_shell.h"

#include <QDesktopServices>

namespace navak {

bool QtShell::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

}  // namespace navak
