#!/usr/bin/env python3
"""navak.exe under Wine on a virtual X screen, driven as a person would (xdotool), with the Wine
prefix's removable drive E: as the card (tests/wine/run.sh). The screen, the window's controls and
the checks are those of the Linux end-to-end tests (tests/e2e/navak_e2e.py).

    wine_e2e.py --run tests/wine/run.sh --state build-windows/wine --qt-bin <Qt>/bin \
        --navak build-windows/navak.exe --resources resources --artifacts build-windows/wine-artifacts journey
    wine_e2e.py ... --qt-bin - --navak build-windows/navak-<version>-win64.exe alone

`journey`: the drive list offers E:\\, Install writes the four fonts byte for byte into
E:\\resource\\fonts and they stay there whole when Wine is killed at the completion text, Remove
takes them away, the window is see-through, it closes with status 0;
started again, the session's end (wineboot --end-session) while a re-install's question waits
answers No, and the program ends by itself with status 0, the set on the card unchanged; and
started once more, the session's end while a plain box waits (Install with no drive given) closes
it, and the program ends by itself with status 0.
`alone`: the program, copied by itself into an empty folder whose path has spaces and Persian letters,
started by a Persian user with nothing on Wine's path: it lists the card, installs the fonts byte for
byte, asks in Qt's Persian words before a re-install (told from the same box in English, from a second
start), and ends when closed. Exit status: 0 passed, 1 failed, 77 skipped (no Wine, Xvfb or xdotool).
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import navak_e2e as e2e  # noqa: E402

MAROON = (128, 0, 0)
WINDOW_SIZE = (473, 259)
BUTTON_ROW = 45  # the height of a box's row of buttons, under its text


class WineScreen(e2e.Screen):
    """Wine names a program's windows by the executable: class navak.exe, not navak."""

    def visible_windows(self, name, by="--name"):
        if by == "--class" and name == "navak":
            name = r"navak\.exe"
        return super().visible_windows(name, by)


RUNNING = []  # programs started, quit once a failure's screenshot is taken


class WineNavak(e2e.Navak):
    def __init__(self, screen, arguments, log_path, program=None, language=None):
        self.screen = screen
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("QT_", "LC_", "LANG"))}
        environment["DISPLAY"] = screen.display
        environment.update(language or {"LANG": "C.UTF-8"})
        # Wine's desktop belongs to the prefix's server and takes the display of whoever started it.
        # A server the off-screen tests left behind (it lingers a few seconds) has a desktop with no
        # display, on which no window can be made: this program starts a server of its own.
        prefix = {**environment, "WINEPREFIX": str(arguments.state / "prefix")}
        subprocess.run(["wineserver", "--kill"], env=prefix, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "--wait"], env=prefix, stderr=subprocess.DEVNULL)
        command = [str(arguments.run), str(arguments.state), arguments.qt_bin, str(program or arguments.navak)]
        self.process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=open(log_path, "a"))
        RUNNING.append(self)
        # The first start of a prefix takes Wine a while.
        self.window = e2e.wait_until(f"the window {e2e.WINDOW_NAME}", lambda: self.alive() and self.form(), 60)
        e2e.wait_until("the window painted", lambda: self.painted(), e2e.FEEDBACK)


    def pick_card(self):
        """Opens the drive list by its arrow; it lists E:\\ and G:\\ (the prefix's two removable drives)
        with the first one current, which Return takes."""
        left, top, width, height = self.box(e2e.DRIVE_LIST)
        self.click(e2e.DRIVE_LIST, dx=width - 9)
        shown = e2e.wait_until("the drive list to open", self.drive_list_popup)
        self.screen.shot("drive-list")
        self.key("Return")
        e2e.wait_until("the drive list to close", lambda: not shown.visible())


    def message_box(self, title, timeout=e2e.SHORT):
        """The box titled `title`. Neither its centring nor the X focus is looked at: Qt centres the
        box's Windows frame, title bar included, which Wine without a window manager does not draw
        (the box sits half a title bar low), and Wine keeps the keyboard focus among its own windows
        without telling X."""

        def shown():
            self.alive()
            boxes = self.screen.visible_windows(title)
            return boxes[0] if boxes else None

        return e2e.wait_until(f"a box titled {title!r}", shown, timeout)


class FolderCard:
    """The folder behind drive E:."""

    def __init__(self, folder):
        self.mount_point = Path(folder)
        for entry in self.mount_point.iterdir():
            shutil.rmtree(entry) if entry.is_dir() and not entry.is_symlink() else entry.unlink()

    fonts = e2e.Card.fonts
    entries = e2e.Card.entries


def question_box(app, screen, name):
    """The question box and its picture, once drawn where it stays: Wine maps it before Qt has moved
    it to the centre and painted its icon, and a picture taken at once can miss both."""
    box = app.message_box("Confirm")
    e2e.wait_until("the box drawn with its question icon", lambda: app.icon(box, screen.grab()) == "question")
    return box, screen.shot(name)


def check_see_through(app, frame):
    """The window's ground (maroon in the layout) is cut out by its mask: no maroon pixel shows."""
    x, y, width, height = app.window.geometry()
    maroon = sum(pixel == MAROON for pixel in frame.region((x, y, width, height)))
    e2e.check(maroon == 0, f"{maroon} maroon pixels show in the window: its mask is not applied")


def kill_wine(state):
    subprocess.run(["wineserver", "-k9"], env={**os.environ, "WINEPREFIX": str(state / "prefix")}, check=False)


def close(app):
    app.click(e2e.CLOSE_BUTTON)
    e2e.wait_until("the program to end", lambda: app.process.poll() is not None)
    e2e.check(app.process.returncode == 0, f"navak.exe ended with status {app.process.returncode}")


def journey(arguments, screen):
    card = FolderCard(arguments.state / "card")
    payloads = e2e.payloads(arguments.resources)
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log")
    e2e.check(app.window.geometry() == (275, 254) + WINDOW_SIZE, f"window placed at {app.window.geometry()}")
    frame = screen.shot("start")
    check_see_through(app, frame)
    state = app.state(frame)
    e2e.check(state["install enabled"] and state["remove enabled"], "buttons disabled at start")

    e2e.log("  drop-down: the first removable drive is E:; Return picks it")
    app.pick_card()
    screen.shot("card-picked")

    e2e.log("  install with the default font")
    app.click(e2e.INSTALL_BUTTON)
    e2e.wait_until("the four fonts on E:", lambda: e2e.holds_four_fonts(card), e2e.FEEDBACK)
    e2e.check_card_holds(card, payloads["FONT05"])
    frame = app.wait_state("the completion text", e2e.FEEDBACK, animation=False, status_text=True,
                           install_enabled=False)
    screen.shot("install-done", frame)
    # Every Wine process of the prefix killed outright as the completion text shows: nothing of the
    # set may still wait inside the program or Wine to reach the card.
    e2e.log("  Wine killed at the completion text: the whole set is on E: all the same")
    kill_wine(arguments.state)
    # The Unix process that started it waits on a pipe from the server it lost; it goes as well.
    app.process.kill()
    app.process.wait()
    e2e.check_card_holds(card, payloads["FONT05"])
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log")
    app.pick_card()

    e2e.log("  remove answered Yes")
    app.click(e2e.REMOVE_BUTTON)
    box, frame = question_box(app, screen, "remove-confirm")
    app.answer(box, "Return")
    e2e.wait_until("the card empty", lambda: card.entries() == [], e2e.FEEDBACK)
    app.wait_idle()
    check_see_through(app, screen.shot("removed"))

    e2e.log("  closed by its close button")
    close(app)

    e2e.log("  the session ends while a re-install's question waits: No, then the program ends")
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log")
    app.pick_card()
    app.click(e2e.INSTALL_BUTTON)
    e2e.wait_until("the four fonts on E:", lambda: e2e.holds_four_fonts(card), e2e.FEEDBACK)
    app.wait_idle()
    app.click(e2e.INSTALL_BUTTON)
    app.message_box("Confirm")
    end_session(arguments, screen, app)
    e2e.check_card_holds(card, payloads["FONT05"])

    e2e.log("  the session ends while a plain box waits outside the card work: OK, then the program ends")
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log")
    app.click(e2e.INSTALL_BUTTON)  # no drive given
    app.message_box("navak")
    end_session(arguments, screen, app)
    e2e.check_card_holds(card, payloads["FONT05"])


def end_session(arguments, screen, app):
    """Windows' session end, as Wine's wineboot sends it; the program must end by itself."""
    prefix = {**os.environ, "DISPLAY": screen.display, "WINEPREFIX": str(arguments.state / "prefix"),
              "WINEDEBUG": "-all"}
    subprocess.run(["wineboot", "--end-session"], env=prefix, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=e2e.FEEDBACK)
    e2e.wait_until("the program to end", lambda: app.process.poll() is not None, e2e.FEEDBACK)
    e2e.check(app.process.returncode == 0, f"navak.exe ended with status {app.process.returncode}")


def persian(state):
    """A Persian user's language for Wine, which takes it from the C library's locale: one made for
    the tests (no system locale is needed), in the state folder."""
    locales = state / "locales"
    if not (locales / "fa_IR.UTF-8").is_dir():
        locales.mkdir(parents=True, exist_ok=True)
        subprocess.run(["localedef", "-i", "fa_IR", "-f", "UTF-8", str(locales / "fa_IR.UTF-8")], check=True)
    return {"LOCPATH": str(locales), "LANG": "fa_IR.UTF-8"}


def reinstall_box(app, screen, name):
    """Install pressed over fonts already there: the box that asks first, as a picture, answered No."""
    app.click(e2e.INSTALL_BUTTON)
    box, frame = question_box(app, screen, name)
    picture = box.geometry()[2:], frame.region(box.geometry())
    app.answer(box, "Escape")
    app.wait_idle("the window idle after No", e2e.SHORT)
    return picture


def alone(arguments, screen):
    # Where a user might save a download: spaces and Persian letters in every part of the path.
    folder = arguments.artifacts / "برنامه ها" / "نوک تنها"
    folder.mkdir(parents=True)
    program = folder / "navak.exe"
    shutil.copy2(arguments.navak, program)
    card = FolderCard(arguments.state / "card")
    payloads = e2e.payloads(arguments.resources)

    e2e.log(f"  started alone from {folder}, in Persian")
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log", program, persian(arguments.state))
    e2e.check(app.window.geometry() == (275, 254) + WINDOW_SIZE, f"window placed at {app.window.geometry()}")
    check_see_through(app, screen.shot("alone-start"))
    app.pick_card()
    app.click(e2e.INSTALL_BUTTON)
    e2e.wait_until("the four fonts on E:", lambda: e2e.holds_four_fonts(card), e2e.FEEDBACK)
    e2e.check_card_holds(card, payloads["FONT05"])
    app.wait_state("the completion text", e2e.FEEDBACK, animation=False, status_text=True, install_enabled=False)
    app.wait_idle()
    asked_in_persian = reinstall_box(app, screen, "reinstall-persian")
    e2e.check_card_holds(card, payloads["FONT05"])
    close(app)
    e2e.check(sorted(path.name for path in folder.iterdir()) == ["navak.exe"],
              f"the program left {sorted(path.name for path in folder.iterdir())} beside itself")

    e2e.log("  the same box in English, for comparison")
    app = WineNavak(screen, arguments, arguments.artifacts / "navak.log", program)
    app.pick_card()
    asked_in_english = reinstall_box(app, screen, "reinstall-english")
    close(app)
    # The box's own question is Navak's Persian either way; only Qt's words on its buttons differ.
    # Two words in other letters change a hundred pixels and more of the buttons' row; a few pixels
    # of the dotted focus frame differ now and then between two starts, which is not what is asked.
    (size, persian_pixels), (english_size, english_pixels) = asked_in_persian, asked_in_english
    e2e.check(size == english_size, f"the box is {size} in Persian and {english_size} in English")
    width, height = size
    buttons = slice((height - BUTTON_ROW) * width, height * width)
    differ = sum(a != b for a, b in zip(persian_pixels[buttons], english_pixels[buttons]))
    e2e.log(f"  {differ} pixels of the buttons' row differ between the Persian box and the English one")
    e2e.check(differ >= 40, "Qt's Yes and No are the English ones for a Persian user")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run", type=Path, required=True)
    parser.add_argument("--state", type=Path, required=True)
    parser.add_argument("--qt-bin", required=True, help="Qt's bin folder for Wine's path, or - for none")
    parser.add_argument("--navak", type=Path, required=True)
    parser.add_argument("--resources", type=Path, required=True)
    parser.add_argument("--artifacts", type=Path, required=True)
    parser.add_argument("group", choices=("journey", "alone"))
    arguments = parser.parse_args()

    missing = [tool for tool in ("wine", "wineserver", "Xvfb", "xdotool", "import", "convert", "localedef")
               if not shutil.which(tool)]
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed (scripts/install-deps.sh windows)")
        return e2e.SKIP
    arguments.artifacts = arguments.artifacts / arguments.group
    shutil.rmtree(arguments.artifacts, ignore_errors=True)
    arguments.artifacts.mkdir(parents=True)
    e2e.WINDOW_NAME = next(line.split("=", 1)[1].strip()
                           for line in (arguments.resources / "linux" / "navak.desktop.in").read_text().splitlines()
                           if line.startswith("Name="))
    screen = WineScreen(arguments.artifacts)
    started = time.monotonic()
    try:
        {"journey": journey, "alone": alone}[arguments.group](arguments, screen)
    except e2e.Failure as failure:
        screen.shot("FAILED")
        for app in RUNNING:
            app.quit()
        print(f"FAIL: {failure}\nscreenshots and navak.log in {arguments.artifacts}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        for app in RUNNING:
            app.quit()
        screen.close()
        # The program's Windows processes belong to the prefix's server, not to this one.
        subprocess.run(["wineserver", "-k"], env={**os.environ, "WINEPREFIX": str(arguments.state / "prefix")},
                       check=False)
    print(f"PASS: {arguments.group} under Wine in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
