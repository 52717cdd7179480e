#!/usr/bin/python3
"""The real window as a screen reader finds it, through AT-SPI: the window and the drive list have
names, and the three title buttons are push buttons with names and a press action that does their
work (about opens the about panel and closes it again, close ends the program). The program runs as
a Persian user starts it, and the box that Install without a drive opens is read back: its button
must say Qt's own OK in Persian, from the translation the program loads at start (Qt's Persian
translation installed; where it is not, that check is skipped).

    a11y_window.py <navak executable> <the source tree's resources folder>

Runs itself inside a private D-Bus session with its own accessibility bus and a virtual X screen.
Exit status: 0 passed, 1 failed, 77 skipped (no pyatspi, dbus-run-session, AT-SPI bus or Xvfb).
Debian's own python3 is named above: python3-pyatspi installs there.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
IN_SESSION = "NAVAK_A11Y_IN_SESSION"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The layout's hints of the close and about buttons, and the drive list's prompt.
EXIT = "\u062E\u0631\u0648\u062C"
ABOUT = "\u062F\u0631\u0628\u0627\u0631\u0647"
DRIVE_PROMPT = ("\u0645\u0633\u064A\u0631 \u062F\u0631\u0627\u064A\u0648 \u0631\u0645 \u06AF\u0648\u0634\u064A "
                "\u0631\u0627 \u0648\u0627\u0631\u062F \u06A9\u0646\u064A\u062F")
# Install's caption, and the box it opens when no drive is named.
INSTALL = "\u0646\u0635\u0628"
SPECIFY_DRIVE = ("\u0645\u0633\u064a\u0631 \u062f\u0631\u0627\u064a\u0648 \u0631\u0645 \u0631\u0627 "
                 "\u0645\u0634\u062e\u0635 \u06a9\u0646\u064a\u062f")
# Qt's own OK in its Persian translation (qtbase_fa).
QT_OK = "\u062A\u0623\u06CC\u06CC\u062F"
QT_PERSIAN = "/usr/share/qt6/translations/qtbase_fa.qm"
WAIT = 10.0


def why_not_here():
    try:
        import pyatspi  # noqa: F401
    except ImportError as error:
        return f"no pyatspi here ({error}; python3-pyatspi)"
    for tool in ("dbus-run-session", "Xvfb"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    if not os.access(BUS_LAUNCHER, os.X_OK):
        return f"no AT-SPI bus launcher at {BUS_LAUNCHER} (at-spi2-core)"
    return None


def wait_for(what, predicate):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"waited in vain for {what}")


def vanished(error):
    """Whether an AT-SPI call failed because its node was destroyed meanwhile."""
    message = str(error)
    return "No such object path" in message or "org.freedesktop.DBus.Error.UnknownObject" in message


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def main():
    navak, resources = sys.argv[1], Path(sys.argv[2])
    if os.environ.get(IN_SESSION) != "1":
        reason = why_not_here()
        if reason:
            print(f"SKIP: {reason}")
            return SKIP
        os.environ[IN_SESSION] = "1"
        return subprocess.call(["dbus-run-session", "--", sys.executable, *sys.argv])

    name = next(line[5:].strip() for line in (resources / "linux" / "navak.desktop.in").read_text().splitlines()
                if line.startswith("Name="))
    runtime = tempfile.mkdtemp(prefix="navak-a11y-")
    os.chmod(runtime, 0o700)
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
                               "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        display = ":" + announced.readline().strip()
    # A Persian user's session (the language alone: no Persian C library locale is needed for it).
    environment = {**os.environ, "DISPLAY": display, "XDG_RUNTIME_DIR": runtime,
                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb",
                   "LANG": "fa_IR.UTF-8", "LANGUAGE": "fa_IR:fa"}
    environment.pop("LC_ALL", None)
    environment.pop("LC_MESSAGES", None)
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    program = subprocess.Popen([navak], env=environment, stderr=subprocess.DEVNULL)
    passed = failed = 0

    def check(what, condition, detail=""):
        nonlocal passed, failed
        if condition:
            passed += 1
            print(f"PASS: {what}")
        else:
            failed += 1
            print(f"FAIL: {what} {detail}")
        return condition

    try:
        os.environ["DISPLAY"] = display
        import pyatspi
        from gi.repository import GLib

        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name == "navak" and app.childCount > 0:
                    return app
            return None

        app = wait_for("navak on the accessibility bus", application)
        window = app.getChildAtIndex(0)
        check("the window is named as its desktop entry", window.name == name, f"({window.name!r})")

        everything = list(descendants(window))
        buttons = {node.name: node for node in everything if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        lists = [node for node in everything if node.getRole() == pyatspi.ROLE_COMBO_BOX]
        check("the drive list is named by its prompt", [node.name for node in lists] == [DRIVE_PROMPT],
              f"({[node.name for node in lists]!r})")

        bars = [node for node in everything if node.getRole() == pyatspi.ROLE_PROGRESS_BAR]
        check("the progress bar has a name", len(bars) == 1 and bars[0].name != "", f"({[b.name for b in bars]!r})")
        notifications = [node for node in everything if node.getRoleName() == "notification"]
        check("the wait and completion texts are notifications", len(notifications) == 2,
              f"({[n.name for n in notifications]!r})")
        links = [node for node in everything if node.getRole() == pyatspi.ROLE_LINK and node.name]
        check("the website is a link reached with the keyboard",
              any(link.getState().contains(pyatspi.STATE_FOCUSABLE) for link in links),
              f"({[link.name for link in links]!r})")

        def press_action(node):
            actions = node.queryAction()
            return next((i for i in range(actions.nActions) if actions.getName(i).lower() == "press"), None)

        # The title strip is the window's top 33 pixels.
        top = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
        title = {label: node for label, node in buttons.items()
                 if node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y - top < 33}
        named = {label for label in title if label}
        check("the title strip has three named push buttons", len(title) == 3 and EXIT in named and ABOUT in named
              and len(named) == 3, f"({sorted(title)!r})")
        for button in named:
            check(f"{button!r} has a press action", press_action(buttons[button]) is not None)

        if ABOUT in buttons and lists:
            drive_list = lists[0]
            showing = lambda: drive_list.getState().contains(pyatspi.STATE_SHOWING)
            buttons[ABOUT].queryAction().doAction(press_action(buttons[ABOUT]))
            check("pressing about opens the about panel over the drive list",
                  wait_for_or_none(lambda: not showing()))
            buttons[ABOUT].queryAction().doAction(press_action(buttons[ABOUT]))
            check("pressing about again closes it", wait_for_or_none(showing))
        if not os.path.exists(QT_PERSIAN) or not shutil.which("xdotool"):
            print(f"SKIP: Qt's words in Persian on a box (needs {QT_PERSIAN}, qt6-translations-l10n, and xdotool)")
        elif check("install is a push button", INSTALL in buttons, f"({sorted(buttons)!r})"):
            # Clicked, not pressed through AT-SPI: the press would answer only once the box it opens
            # has closed.
            extents = buttons[INSTALL].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                            str(extents.y + extents.height // 2), "click", "1"], env=environment, check=True)

            def box():
                # The box is torn down while it is read: a node that is no longer there (the
                # accessibility bus answers "No such object path") is a box that is gone.
                try:
                    count = app.childCount
                except GLib.GError as error:
                    if vanished(error):
                        return None
                    raise
                for index in range(count):
                    try:
                        node = app.getChildAtIndex(index)
                        if node is not None and node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                            return node
                    except GLib.GError as error:
                        if not vanished(error):
                            raise
                return None

            alert = wait_for_or_none(box)
            inside = list(descendants(alert)) if alert else []
            texts = [node.name for node in inside if node.getRole() == pyatspi.ROLE_LABEL]
            answers = [node for node in inside if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            check("install without a drive opens the box that asks for one", SPECIFY_DRIVE in texts, f"({texts!r})")
            check("the box's button says Qt's OK in Persian", [node.name for node in answers] == [QT_OK],
                  f"({[node.name for node in answers]!r})")
            for node in answers:
                node.queryAction().doAction(press_action(node))
            check("pressing it closes the box", wait_for_or_none(lambda: box() is None))
        if EXIT in buttons:
            buttons[EXIT].queryAction().doAction(press_action(buttons[EXIT]))
            check("pressing close ends the program", wait_for_or_none(lambda: program.poll() is not None))
    except AssertionError as error:
        failed += 1
        print(f"FAIL: {error}")
    finally:
        for process in (program, launcher, server):
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=WAIT)
        shutil.rmtree(runtime, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


def wait_for_or_none(predicate):
    try:
        return wait_for("it", predicate)
    except AssertionError:
        return None


if __name__ == "__main__":
    sys.exit(main())
