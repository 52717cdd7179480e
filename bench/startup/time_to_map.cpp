// Starts a program and reports how long after the exec its first top-level window was mapped,
// then closes that window the way a window manager would (WM_DELETE_WINDOW) and reports the
// program's exit and peak resident memory.
//
//   time_to_map [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Prints one line: "map_ms=12.34 maxrss_kb=45678 status=0 name=Navak SMS".
//
// The map is seen as the X server's MapNotify on the root window, so no polling interval blurs
// the figure. The settle time lets the first frames paint before the close, so that the peak
// memory includes them.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

// Qt leaves WM_NAME empty on a window without a title and names it in _NET_WM_NAME only.
std::string WindowName(xcb_connection_t* connection, xcb_window_t window)
{
    std::string name = Property(connection, window, XCB_ATOM_WM_NAME);
    if (name.empty())
        name = Property(connection, window, Atom(connection, "_NET_WM_NAME"));
    return name.empty() ? std::string("-") : name;
}

void SendDelete(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// Waits for the child up to `timeout`; kills its process group when it has not ended by then.
int Reap(pid_t child, std::chrono::milliseconds timeout, rusage& usage)
{
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (true) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            return status;
        if (Clock::now() >= deadline) {
            kill(-child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: time_to_map [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    int settleMs = 500;
    int timeoutMs = 20000;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(argv[first], "--settle-ms") == 0 && first + 1 < argc)
            settleMs = std::atoi(argv[++first]);
        else if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else
            return Usage();
    }
    if (first >= argc)
        return Usage();

    // A server just started may not accept connections yet, even once it has named its display:
    // try again for a while rather than fail the first run on a fresh machine.
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    for (const auto giveUp = Clock::now() + std::chrono::seconds(10);
         xcb_connection_has_error(connection) && Clock::now() < giveUp;) {
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        connection = xcb_connect(nullptr, &screenNumber);
    }
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "time_to_map: cannot open the display\n");
        return 1;
    }
    fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // The selection must be in force before the program can map anything.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[first], argv + first);
        std::perror("time_to_map: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("time_to_map: fork");
        return 1;
    }

    xcb_window_t window = XCB_WINDOW_NONE;
    Clock::time_point mapped;
    const auto deadline = started + std::chrono::milliseconds(timeoutMs);
    pollfd descriptor {xcb_get_file_descriptor(connection), POLLIN, 0};
    while (window == XCB_WINDOW_NONE && Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && window == XCB_WINDOW_NONE) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    mapped = Clock::now();
                    window = map->window;
                }
            }
            std::free(event);
        }
        if (window == XCB_WINDOW_NONE)
            poll(&descriptor, 1, 50);
        if (xcb_connection_has_error(connection))
            break;
    }

    rusage usage {};
    if (window == XCB_WINDOW_NONE) {
        kill(-child, SIGKILL);
        Reap(child, std::chrono::milliseconds(2000), usage);
        std::fprintf(stderr, "time_to_map: no window mapped within %d ms\n", timeoutMs);
        return 1;
    }
    const std::string name = WindowName(connection, window);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    SendDelete(connection, window);
    const int status = Reap(child, std::chrono::milliseconds(5000), usage);
    // CPU time over the whole life: less moved by the machine's load than the wall clock to the map.
    const double cpuMs =
        (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("map_ms=%.2f cpu_ms=%.1f maxrss_kb=%ld status=%d name=%s\n", MillisecondsBetween(started, mapped),
                cpuMs, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), name.c_str());
    xcb_disconnect(connection);
    return 0;
}
