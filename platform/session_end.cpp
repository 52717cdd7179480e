#include "platform/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

#ifndef _WIN32
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace navak {

namespace {

bool gEnding = false;

void End(QWidget& window)
{
    gEnding = true;
    window.close();
}

}  // namespace

bool SessionEnding()
{
    return gEnding;
}

#ifndef _WIN32
namespace {

int gSignalled = -1;

// A signal may land in the middle of anything; a byte on a socket is all it may do.
void Forward(int)
{
    const char byte = 0;
    const int saved = errno;
    (void)!::write(gSignalled, &byte, 1);
    errno = saved;
}

void CloseOnSignals(QWidget& window)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;  // the default action stays: ended at once, as before
    gSignalled = ends[0];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, fd = ends[1]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) { }
        End(window);
    });
    struct sigaction action = {};
    action.sa_handler = Forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace
#endif

void CloseWhenAskedToEnd(QWidget& window)
{
    gEnding = false;
#ifndef _WIN32
    CloseOnSignals(window);
#endif
#if QT_CONFIG(sessionmanager)
    // On Windows the session's end is a question to every program first; a window still busy
    // with the card answers "not yet", and the system waits for it or lets the user decide.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        End(window);
        if (window.isVisible())
            manager.cancel();
    });
#endif
}

}  // namespace navak
