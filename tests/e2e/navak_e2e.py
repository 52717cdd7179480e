#!/usr/bin/env python3
"""Drives the real Navak program as a person would: a virtual X screen, mouse and keyboard through
xdotool, and a real file system on a loop device standing in for the phone's memory card.

The card is an ext2 image mounted inside a private mount namespace, with its disk's sysfs
`removable` attribute overlaid by a file holding 1, so the program's own drive list offers it.
Everything mounted here vanishes with the process.

What is checked is what a user could see or find: which boxes pop up (their titles, icons and
size), pixels at the controls' places, the window's position, and the files on the card.

    navak_e2e.py --navak build/navak --resources resources --artifacts build/e2e-artifacts journeys
    navak_e2e.py ... faults

Exit status: 0 passed, 1 failed, 77 skipped (not root, or no X server, loop devices or namespaces).
"""

import argparse
import re
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SKIP = 77
IN_NAMESPACE = "NAVAK_E2E_IN_NAMESPACE"

SCREEN_W, SCREEN_H = 1024, 768
SKY_BLUE = (166, 202, 240)
CARD_SIZE = 8 * 1024 * 1024  # a re-install needs the new set beside the old one



def layout_boxes(path):
    """Each control's box in window coordinates (left, top, width, height), read from the layout
    the program is built from, so that the driver clicks where the program puts things."""
    boxes = {}
    for widget in ElementTree.parse(path).getroot().iter("widget"):
        rect = widget.find("./property[@name='geometry']/rect")
        if rect is not None:
            boxes[widget.get("name")] = tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))
    return boxes


BOXES = layout_boxes(Path(__file__).resolve().parents[2] / "app" / "form1.ui")
INSTALL_BUTTON = BOXES["SpeedButton1"]
REMOVE_BUTTON = BOXES["SpeedButton2"]
DRIVE_LIST = BOXES["ComboBox1"]
FONT_CHOICE_3 = BOXES["RadioButton3"]
CLOSE_BUTTON = BOXES["ImageButton1"]
ABOUT_BUTTON = BOXES["ImageButton2"]
STATUS_TEXT = BOXES["Label2"]  # the wait/working label and the completion label share its place
ANIMATION = BOXES["Animate1"]
PROGRESS_BAR = BOXES["ProgressBar1"]
# The about pictures are drawn at their own size, centred in their boxes.
ABOUT_PICTURES = (("help.jpg", (304, 57)), ("help2.jpg", (136, 61)))

# The window's name, from the desktop entry (set in main).
WINDOW_NAME = None

FONT_FILES = (
    "Sans-Serif_Latin-Italic.ttf",
    "Sans-Serif_Latin-Regular.ttf",
    "Sans-Serif_Latin-Bold.ttf",
    "Sans-Serif_Latin-BoldItalic.ttf",
)

TOOLS = ("Xvfb", "xdotool", "import", "convert", "unshare", "mount", "umount", "mkfs.ext2", "findmnt", "strace")

# Generous limits for things that take a couple of seconds; never asserted as timings.
SHORT = 10.0
# Longer than Qt's double-click interval (400 ms when no desktop settings say otherwise).
DOUBLE_CLICK_GAP = 0.6
FEEDBACK = 20.0


class Failure(Exception):
    pass


class KnownFaultSeen(Failure):
    """The program did what a reported, not yet mended fault makes it do (see KNOWN_FAULTS)."""


STARTED = time.monotonic()


def log(message):
    print(f"[{time.monotonic() - STARTED:5.1f}] {message}", flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*command, check_ok=True, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if check_ok and result.returncode != 0:
        raise Failure(f"{' '.join(command)} failed: {result.stderr.strip() or result.stdout.strip()}")
    return result


def wait_until(what, predicate, timeout=SHORT, interval=0.08):
    """Polls `predicate` until it gives something true; returns that or fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s in vain for: {what}")
        time.sleep(interval)


def luminance(pixel):
    r, g, b = pixel
    return (r * 299 + g * 587 + b * 114) // 1000


# ---- the card -----------------------------------------------------------------------------------


class Card:
    """An ext2 image loop-mounted at `mount_point`, its disk made to look removable."""

    def __init__(self, workdir, name="card"):
        folder = Path(tempfile.mkdtemp(dir=workdir, prefix="card-"))
        self.image = folder / "card.img"
        self.mount_point = folder / name
        self.mount_point.mkdir()
        self.overlay = None
        with open(self.image, "wb") as image:
            image.truncate(CARD_SIZE)
        run("mkfs.ext2", "-q", "-F", "-m", "0", str(self.image))
        self.attach()
        self.make_removable()

    def attach(self):
        run("mount", "-o", "loop", "-t", "ext2", str(self.image), str(self.mount_point))
        self.device = run("findmnt", "-n", "-o", "SOURCE", "--target", str(self.mount_point)).stdout.strip()

    def make_removable(self):
        # A loop disk says removable 0 and sits on no USB or MMC bus; a file holding 1 bound over
        # the attribute inside this namespace makes it a card in the program's eyes.
        attribute = Path("/sys/class/block", Path(self.device).name, "removable").resolve()
        holder = self.image.with_suffix(".removable")
        holder.write_text("1\n")
        run("mount", "--bind", str(holder), str(attribute))
        self.overlay = attribute
        check(attribute.read_text().strip() == "1", f"{attribute} still reads {attribute.read_text()!r}")

    def write_protect(self):
        run("mount", "-o", "remount,ro", str(self.mount_point))

    def take_out(self):
        run("umount", str(self.mount_point))

    def put_back(self):
        # Possibly on another loop device, which nobody made removable: the list is not read again.
        self.attach()

    def fill(self, leave):
        """Fills the card with real data until about `leave` bytes are free."""
        stats = os.statvfs(self.mount_point)
        free = stats.f_bavail * stats.f_frsize
        chunk = b"\xa5" * (1 << 16)
        with open(self.mount_point / "photos.bin", "wb") as filler:
            remaining = max(0, free - leave)
            while remaining > 0:
                remaining -= filler.write(chunk[: min(len(chunk), remaining)])
            filler.flush()
            os.fsync(filler.fileno())

    def free_bytes(self):
        stats = os.statvfs(self.mount_point)
        return stats.f_bavail * stats.f_frsize

    def entries(self):
        """Every path on the card, relative, folders with a trailing slash; lost+found left out."""
        found = []
        for folder, folders, files in os.walk(self.mount_point):
            relative = Path(folder).relative_to(self.mount_point)
            folders[:] = sorted(f for f in folders if not (folder == str(self.mount_point) and f == "lost+found"))
            found += [f"{relative / f}/" for f in folders]
            found += [str(relative / f) for f in sorted(files)]
        return sorted(p[2:] if p.startswith("./") else p for p in found)

    def fonts(self):
        return self.mount_point / "resource" / "fonts"

    def close(self):
        if self.overlay:
            run("umount", str(self.overlay), check_ok=False)
        if os.path.ismount(self.mount_point):
            run("umount", str(self.mount_point), check_ok=False)


# ---- the screen ---------------------------------------------------------------------------------


class Frame:
    """One screenshot of the whole virtual screen."""

    def __init__(self, ppm):
        magic, size, maximum, self.data = ppm.split(b"\n", 3)
        check(magic == b"P6" and maximum == b"255", "screenshot is not an 8-bit binary PPM")
        self.width, self.height = map(int, size.split())
        self.ppm = ppm

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def region(self, box):
        left, top, width, height = box
        return [self.pixel(left + i, top + j) for j in range(height) for i in range(width)]

    def save(self, path):
        subprocess.run(["convert", "ppm:-", str(path)], input=self.ppm, check=True)


class Screen:
    def __init__(self, artifacts):
        self.artifacts = artifacts
        read_end, write_end = os.pipe()
        # -noreset: by default the server starts over whenever its last client leaves, and a
        # program connecting just then is turned away.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=open(artifacts / "xvfb.log", "w"),
        )
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        self.display = f":{number}"
        self.shots = 0
        self.last_click = (0.0, -1, -1)

    def xdotool(self, *arguments, check_ok=True):
        return run("xdotool", *map(str, arguments), check_ok=check_ok, env={**os.environ, "DISPLAY": self.display})

    def grab(self):
        ppm = subprocess.run(
            ["import", "-window", "root", "-depth", "8", "ppm:-"],
            capture_output=True,
            check=True,
            env={**os.environ, "DISPLAY": self.display},
        ).stdout
        return Frame(ppm)

    def shot(self, name, frame=None):
        """Keeps a screenshot as an artefact, numbered in the order taken."""
        self.shots += 1
        frame = frame or self.grab()
        frame.save(self.artifacts / f"{self.shots:02d}-{name}.png")
        return frame

    def pointer_to(self, x, y):
        # `mousemove --sync` waits long when the pointer is already there; ask where it is instead.
        self.xdotool("mousemove", x, y)
        where = lambda: self.xdotool("getmouselocation", "--shell").stdout.split()[:2] == [f"X={x}", f"Y={y}"]
        wait_until(f"the pointer at {x},{y}", where, interval=0.01)

    def click(self, x, y, button=1):
        # Two clicks on one spot in quick succession are a double click, which a button takes as
        # one click; a person reads the screen between two clicks anyway.
        last_time, last_x, last_y = self.last_click
        pause = DOUBLE_CLICK_GAP - (time.monotonic() - last_time)
        if abs(x - last_x) <= 4 and abs(y - last_y) <= 4 and pause > 0:
            time.sleep(pause)
        self.pointer_to(x, y)
        self.xdotool("click", button)
        self.last_click = (time.monotonic(), x, y)

    def visible_windows(self, name, by="--name"):
        found = self.xdotool("search", "--onlyvisible", by, f"^{name}$", check_ok=False).stdout.split()
        return [Window(self, window) for window in found]

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait(timeout=SHORT)


class Window:
    def __init__(self, screen, window_id):
        self.screen = screen
        self.id = window_id

    def geometry(self):
        shell = self.screen.xdotool("getwindowgeometry", "--shell", self.id, check_ok=False).stdout
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")) if values else None

    def name(self):
        return self.screen.xdotool("getwindowname", self.id, check_ok=False).stdout.strip()

    def visible(self):
        return any(window.id == self.id for window in self.screen.visible_windows("navak", by="--class"))

    def centred(self):
        geometry = self.geometry()
        if not geometry:
            return False
        x, y, width, height = geometry
        return abs(x + width / 2 - SCREEN_W / 2) <= 2 and abs(y + height / 2 - SCREEN_H / 2) <= 2


# ---- the program --------------------------------------------------------------------------------


class Navak:
    """The real program with its one window; everything done to it goes through mouse and keys."""

    def __init__(self, screen, binary, workdir, log_path, trace=None, user=None):
        self.screen = screen
        runtime = Path(tempfile.mkdtemp(dir=workdir, prefix="runtime-"))
        environment = {key: value for key, value in os.environ.items() if not key.startswith("QT_")}
        environment.update(DISPLAY=screen.display, XDG_RUNTIME_DIR=str(runtime))
        command = [binary]
        if user:
            # A user who is not root, as one signed in over SSH or a service runs it.
            os.chown(runtime, user.pw_uid, user.pw_gid)
            environment.update(HOME=str(runtime), USER=user.pw_name, LOGNAME=user.pw_name)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", binary]
        if trace:
            # The file calls, each with the path behind its descriptors and the time it returned.
            command = ["strace", "-f", "-qq", "-ttt", "-y", "--seccomp-bpf", "-o", str(trace), "-e",
                       "trace=openat,write,fsync,fdatasync,syncfs,renameat,renameat2,mkdirat,close", binary]
        self.process = subprocess.Popen(
            command, env=environment, stdout=subprocess.DEVNULL, stderr=open(log_path, "a")
        )
        self.window = wait_until(f"the window {WINDOW_NAME}", lambda: self.alive() and self.form())
        wait_until("the window painted", lambda: self.painted())

    def form(self):
        windows = self.screen.visible_windows(WINDOW_NAME)
        return windows[0] if windows else None

    def alive(self):
        check(self.process.poll() is None, f"navak ended unexpectedly with status {self.process.returncode}")
        return True

    def origin(self):
        x, y, _width, _height = self.window.geometry()
        return x, y

    def painted(self):
        x, y = self.origin()
        return self.screen.grab().pixel(x + 300, y + 15) == SKY_BLUE

    def box(self, box):
        """A control's box moved onto the screen."""
        x, y = self.origin()
        left, top, width, height = box
        return x + left, y + top, width, height

    def click(self, box, dx=None, dy=None, button=1):
        left, top, width, height = self.box(box)
        x = left + (width // 2 if dx is None else dx)
        y = top + (height // 2 if dy is None else dy)
        self.screen.click(x, y, button)

    def key(self, *keys):
        self.screen.xdotool("key", *keys)

    # -- what the window shows --

    def state(self, frame=None):
        frame = frame or self.screen.grab()
        x, y = self.origin()

        def inside(box):
            left, top, width, height = box
            return frame.region((x + left, y + top, width, height))

        def enabled(button):
            # An enabled button's caption is window text (black); a disabled one's is grey.
            return min(map(luminance, inside(button))) < 100

        bar = inside(PROGRESS_BAR)
        return {
            "install enabled": enabled(INSTALL_BUTTON),
            "remove enabled": enabled(REMOVE_BUTTON),
            "status text": sum(luminance(p) < 80 for p in inside(STATUS_TEXT)) > 40,
            "animation": sum(p != SKY_BLUE for p in inside(ANIMATION)) > 200,
            "bar moving": any(b > 180 and r < 120 for r, _g, b in bar),
            "bar shown": any(p == (255, 255, 255) for p in bar),
        }

    def wait_state(self, what, timeout=SHORT, **expected):
        def matches():
            self.alive()
            frame = self.screen.grab()
            state = self.state(frame)
            ok = all(state[key.replace("_", " ")] == value for key, value in expected.items())
            return frame if ok else None

        return wait_until(what, matches, timeout)

    def wait_idle(self, what="the window idle: buttons enabled, no status text", timeout=FEEDBACK):
        return self.wait_state(
            what, timeout, install_enabled=True, remove_enabled=True, status_text=False, animation=False
        )

    # -- boxes --

    def message_box(self, title, timeout=SHORT):
        """The centred modal box titled `title` once it has the keyboard focus."""

        def shown():
            self.alive()
            boxes = [w for w in self.screen.visible_windows(title) if w.centred()]
            return boxes[0] if boxes else None

        box = wait_until(f"a box titled {title!r}", shown, timeout)
        focus = lambda: self.screen.xdotool("getwindowfocus", check_ok=False).stdout.strip() == box.id
        wait_until(f"the box {title!r} to take the focus", focus)
        return box

    def answer(self, box, key):
        self.key(key)
        wait_until(f"the box {box.name()!r} to close", lambda: not box.visible())

    def icon(self, box, frame):
        """What the box's icon says, told by its colours: 'critical', 'question' or None. Only the
        part above the buttons is looked at: the buttons carry small coloured pictures of their own."""
        left, top, width, height = box.geometry()
        pixels = frame.region((left, top, width, height - 40))
        if sum(r > 180 and g < 90 and b < 90 for r, g, b in pixels) > 30:
            return "critical"
        if sum(b > 150 and r < 60 and g < 60 for r, g, b in pixels) > 10:
            return "question"
        return None

    def type_drive(self, text):
        """Replaces the drive field's text by typing, as a user edits it."""
        self.click(DRIVE_LIST, dx=12)
        self.key("ctrl+a")
        self.screen.xdotool("type", "--delay", "5", text)

    def click_both(self, first, second):
        """Two clicks that reach the program together, as when it is too busy to answer the first
        before the second comes: it is held stopped while both are sent."""
        x, y = self.origin()
        points = [(x + box[0] + box[2] // 2, y + box[1] + box[3] // 2) for box in (first, second)]
        os.kill(self.process.pid, signal.SIGSTOP)
        try:
            self.screen.xdotool("mousemove", str(points[0][0]), str(points[0][1]), "click", "1",
                                "mousemove", str(points[1][0]), str(points[1][1]), "click", "1")
        finally:
            os.kill(self.process.pid, signal.SIGCONT)

    # -- the drive list --

    def pick_card(self):
        """Opens the drive list by its arrow and takes the first drive with the keyboard."""
        left, top, width, height = self.box(DRIVE_LIST)
        self.click(DRIVE_LIST, dx=width - 9)
        shown = wait_until("the drive list to open", self.drive_list_popup)
        self.key("Down", "Return")
        wait_until("the drive list to close", lambda: not shown.visible())

    def drive_list_popup(self):
        """The drive list's open list: a window of the program's own without a title, under the field."""
        self.alive()
        left, top, width, height = self.box(DRIVE_LIST)
        for window in self.screen.visible_windows("navak", by="--class"):
            geometry = window.geometry()
            if window.id != self.window.id and geometry and abs(geometry[1] - (top + height)) <= 4:
                return window
        return None

    def quit(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=SHORT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# ---- expectations -------------------------------------------------------------------------------


def payloads(resources):
    """The embedded fonts' bytes by resource name, read from the files the resource list names."""
    qrc = ElementTree.parse(resources / "navak.qrc")
    fonts = {}
    for resource in qrc.getroot().iter("qresource"):
        if resource.get("prefix") == "/FIL":
            for entry in resource.iter("file"):
                fonts[entry.get("alias")] = (resources / entry.text).read_bytes()
    return fonts


def holds_four_fonts(card, beside=()):
    """The card's entries are the two folders, the four fonts' own names and `beside`: not the
    moment when as many temporaries stand there, before they are put in place."""
    expected = ["resource/", "resource/fonts/", *beside] + [f"resource/fonts/{name}" for name in FONT_FILES]
    return sorted(card.entries()) == sorted(expected)


def check_card_holds(card, payload, beside=()):
    """The card holds the four fonts, each `payload`, and nothing but `beside`."""
    fonts = card.fonts()
    check(holds_four_fonts(card, beside), f"the card holds {card.entries()}")
    for name in FONT_FILES:
        check((fonts / name).read_bytes() == payload, f"{name} differs from the chosen font")


def picture_pixels(path):
    ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    return Frame(ppm)


def looks_like(frame, picture, left, top):
    """Whether the screen shows `picture` at (left, top): JPEG decoders may differ by a step or two."""
    worst = 0
    for y in range(0, picture.height, 7):
        for x in range(0, picture.width, 7):
            expected, shown = picture.pixel(x, y), frame.pixel(left + x, top + y)
            worst = max(worst, max(abs(a - b) for a, b in zip(expected, shown)))
    return worst <= 12


# ---- the runs -----------------------------------------------------------------------------------


class Session:
    """One virtual screen for a group of cases; each case gets its own cards and program run."""

    def __init__(self, arguments, workdir):
        self.arguments = arguments
        self.workdir = workdir
        self.artifacts = arguments.artifacts
        self.payloads = payloads(arguments.resources)
        self.screen = Screen(self.artifacts)
        self.app = None
        self.cards = []
        self.case = ""

    def card(self, name="card"):
        card = Card(self.workdir, name)
        self.cards.append(card)
        return card

    def start(self, trace=None, user=None):
        with open(self.artifacts / "navak.log", "a") as program_log:
            program_log.write(f"---- {self.case}\n")
        self.app = Navak(self.screen, self.arguments.navak, self.workdir, self.artifacts / "navak.log", trace, user)
        return self.app

    def finish_case(self):
        if self.app:
            self.app.quit()
            self.app = None
        for card in reversed(self.cards):
            card.close()
        self.cards = []

    def close(self):
        self.finish_case()
        self.screen.close()


def journeys(r):
    """One card, one program run: the everyday road through the window."""
    card = r.card()
    app = r.start()
    shot = r.screen.shot
    check(app.window.geometry() == (275, 254, 473, 259), f"window placed at {app.window.geometry()}")
    frame = shot("start")
    check(app.state(frame)["install enabled"] and app.state(frame)["remove enabled"], "buttons disabled at start")

    log("  drop-down: the card's mount point is offered; Down + Return picks it")
    app.pick_card()
    shot("card-picked")

    log("  install with the default font")
    app.click(INSTALL_BUTTON)
    frame = app.wait_state("install working: buttons disabled, animation, bar moving", install_enabled=False,
                           remove_enabled=False, animation=True, status_text=True, bar_moving=True)
    shot("install-working", frame)
    # The work is done before the bar moves; the progress run that follows only tells the user.
    check_card_holds(card, r.payloads["FONT05"])
    frame = app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True,
                           install_enabled=False)
    done = time.monotonic()
    shot("install-done", frame)
    app.wait_idle()
    log(f"  buttons back {time.monotonic() - done:.1f} s after the completion text showed")
    shot("install-idle")

    log("  install again, answered No with Escape")
    app.click(INSTALL_BUTTON)
    box = app.message_box("Confirm")
    frame = shot("reinstall-confirm")
    check(app.icon(box, frame) == "question", "the confirmation box shows no question icon")
    app.answer(box, "Escape")
    app.wait_idle("the window idle after No", SHORT)
    check_card_holds(card, r.payloads["FONT05"])
    shot("reinstall-declined")

    log("  the bottom font choice (the third font), install again answered Yes with Return")
    app.click(FONT_CHOICE_3, dx=8)
    app.click(INSTALL_BUTTON)
    box = app.message_box("Confirm")
    app.answer(box, "Return")
    app.wait_state("reinstall working", install_enabled=False, animation=True)
    check_card_holds(card, r.payloads["FONT03"])
    app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True, install_enabled=False)
    app.wait_idle()
    shot("reinstall-idle")

    log("  remove answered Yes")
    app.click(REMOVE_BUTTON)
    box = app.message_box("Confirm")
    app.answer(box, "Return")
    frame = app.wait_state("remove working", install_enabled=False, animation=True)
    shot("remove-working", frame)
    check(card.entries() == [], f"after removal the card still holds {card.entries()}")
    frame = app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True,
                           install_enabled=False)
    shot("remove-done", frame)
    app.wait_idle()

    log("  about panel opened and closed")
    x, y = app.origin()
    app.click(ABOUT_BUTTON)
    pictures = [(picture_pixels(r.arguments.resources / "pictures" / name), at) for name, at in ABOUT_PICTURES]

    def panel_open():
        frame = r.screen.grab()
        shown = all(looks_like(frame, picture, x + left, y + top) for picture, (left, top) in pictures)
        return frame if shown else None

    frame = wait_until("both about pictures on screen", panel_open)
    shot("about-open", frame)
    state = app.state(frame)
    check(not state["install enabled"] and not state["remove enabled"], "buttons enabled under the about panel")
    check(not state["bar shown"], "the progress bar shows under the about panel")
    app.click(ABOUT_BUTTON)
    frame = app.wait_idle("the about panel closed", SHORT)
    check(app.state(frame)["bar shown"], "the progress bar did not come back")
    check(frame.pixel(x + 380, y + 130) == SKY_BLUE, "the about picture stays after closing")
    shot("about-closed", frame)

    log("  window dragged by its title strip")
    before = app.origin()
    grab_x, grab_y = before[0] + 300, before[1] + 15
    r.screen.pointer_to(grab_x, grab_y)
    r.screen.xdotool("mousedown", 1)
    for step in range(1, 11):
        r.screen.pointer_to(grab_x - 12 * step, grab_y + 9 * step)
    r.screen.xdotool("mouseup", 1)
    wanted = (before[0] - 120, before[1] + 90)
    wait_until(f"the window at {wanted}", lambda: app.origin() == wanted)
    shot("dragged")

    log("  close while the progress bar runs")
    app.click(INSTALL_BUTTON)
    app.wait_state("install working", install_enabled=False, animation=True, bar_moving=True)
    shot("closing-during-progress")
    app.click(CLOSE_BUTTON)
    wait_until("the program to end", lambda: app.process.poll() is not None)
    check(app.process.returncode == 0, f"navak ended with status {app.process.returncode}")
    # The third choice is still the chosen one.
    check_card_holds(card, r.payloads["FONT03"])


def keyboard_only(r):
    """Install with the keyboard alone, onto a card that holds another font already. The drive list
    has the focus at start, and Tab goes round the tab stops back to it: the checked font choice,
    Install, Remove, the website. Alt+Down, Down and Return pick the card; Tab reaches the font choices and Down
    takes the first font; Tab goes on to Install, Space presses it and Return answers Yes."""
    card = r.card()
    card.fonts().mkdir(parents=True)
    for name in FONT_FILES:
        (card.fonts() / name).write_bytes(r.payloads["FONT03"])
    app = r.start()
    app.key("Tab", "Tab", "Tab", "Tab", "Tab")
    app.key("alt+Down")
    shown = wait_until("the drive list to open from the keyboard", app.drive_list_popup)
    r.screen.shot("keyboard-drive-list")
    app.key("Down", "Return")
    wait_until("the drive list to close", lambda: not shown.visible())
    app.key("Tab", "Down", "Tab")
    r.screen.shot("keyboard-on-install")
    app.key("space")
    box = app.message_box("Confirm")
    app.answer(box, "Return")
    frame = app.wait_state("install working", install_enabled=False, animation=True)
    r.screen.shot("keyboard-installing", frame)
    check_card_holds(card, r.payloads["FONT01"])


def one_line_box_height(r, app):
    """Remove before any drive is chosen asks for a drive from the list: a one-line message box."""
    app.click(REMOVE_BUTTON)
    box = app.message_box("navak")
    height = box.geometry()[3]
    check(app.icon(box, r.screen.grab()) is None, "the plain message box shows an icon")
    app.answer(box, "Return")
    return height


def check_refusal(r, app, one_line, name):
    """The two-line refusal: a plain box, taller than a one-line one; OK gives the window back."""
    box = app.message_box("navak")
    frame = r.screen.shot(name)
    check(app.icon(box, frame) is None, "the refusal box shows an icon")
    height = box.geometry()[3]
    check(height > one_line + 8, f"the refusal box is {height} px high, a one-line box {one_line} px")
    app.answer(box, "Return")
    app.wait_idle("the window idle after the refusal", SHORT)


def read_only_card(r):
    card = r.card()
    card.write_protect()
    app = r.start()
    one_line = one_line_box_height(r, app)
    app.pick_card()
    app.click(INSTALL_BUTTON)
    check_refusal(r, app, one_line, "read-only-refusal")
    check(card.entries() == [], f"a write-protected card holds {card.entries()}")


def read_only_card_remove(r):
    """A card that holds the font and is write-protected: nothing can be deleted."""
    payload = r.payloads["FONT05"]
    card = r.card()
    card.fonts().mkdir(parents=True)
    for name in FONT_FILES:
        (card.fonts() / name).write_bytes(payload)
    card.write_protect()
    app = r.start()
    one_line = one_line_box_height(r, app)
    app.pick_card()
    app.click(REMOVE_BUTTON)
    app.answer(app.message_box("Confirm"), "Return")
    box = app.message_box("navak")
    frame = r.screen.shot("read-only-remove-failed")
    # An error box: each font the system refused with its words, then the fonts that stay.
    check(app.icon(box, frame) is not None, "the removal failure box shows no error icon")
    height = box.geometry()[3]
    check(height > 3 * one_line, f"the removal failure box is {height} px high, a one-line box {one_line} px: "
          "it names no refused font")
    app.answer(box, "Return")
    app.wait_idle("the window idle after the failed removal", SHORT)
    check_card_holds(card, payload)


def full_card(room_for_fonts):
    """A card with room for `room_for_fonts` copies of the default font: too little for the four,
    which is found before anything is written."""

    def case(r):
        payload = r.payloads["FONT05"]
        card = r.card()
        card.fill(leave=int(room_for_fonts * len(payload)))
        before = card.entries()
        log(f"  {card.free_bytes()} bytes free, the font takes {len(payload)}")
        app = r.start()
        app.pick_card()
        app.click(INSTALL_BUTTON)
        box = app.message_box("navak")
        frame = r.screen.shot(f"full-card-{room_for_fonts}-no-room")
        check(app.icon(box, frame) is None, "the no-room box is not a plain message")
        app.answer(box, "Return")
        frame = app.wait_idle("the window usable after the refusal", SHORT)
        r.screen.shot(f"full-card-{room_for_fonts}-after", frame)
        check(card.entries() == before, f"the card changed: {card.entries()}")

    return case


def nearly_full_card_holding_a_set(room_for_fonts):
    """A card holding a set of the largest font, with room for `room_for_fonts` copies of the
    default font beside it: one font at a time fits where a second set does not, and less than one
    gets the room box before anything is written."""

    def case(r):
        card = r.card()
        card.fonts().mkdir(parents=True)
        for name in FONT_FILES:
            (card.fonts() / name).write_bytes(r.payloads["FONT01"])
        card.fill(leave=int(room_for_fonts * len(r.payloads["FONT05"])))
        before = card.entries()
        app = r.start()
        app.pick_card()
        app.click(INSTALL_BUTTON)
        if room_for_fonts < 1:
            box = app.message_box("navak")
            r.screen.shot(f"nearly-full-card-{room_for_fonts}-no-room")
            app.answer(box, "Return")
            app.wait_idle("the window usable after the refusal", SHORT)
            check(card.entries() == before, f"the card changed: {card.entries()}")
            check(all((card.fonts() / name).read_bytes() == r.payloads["FONT01"] for name in FONT_FILES),
                  "the old set changed")
            return
        app.answer(app.message_box("Confirm"), "Return")
        frame = app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True,
                               install_enabled=False)
        r.screen.shot(f"nearly-full-card-{room_for_fonts}-done", frame)
        check(card.entries() == before, f"the card holds {card.entries()}")
        for name in FONT_FILES:
            check((card.fonts() / name).read_bytes() == r.payloads["FONT05"], f"{name} is not the new font")

    return case


def fonts_entry_is_a_file(r):
    card = r.card()
    (card.mount_point / "resource").mkdir()
    (card.mount_point / "resource" / "fonts").write_bytes(b"not a folder")
    app = r.start()
    one_line = one_line_box_height(r, app)
    app.pick_card()
    app.click(INSTALL_BUTTON)
    check_refusal(r, app, one_line, "fonts-file-install-refusal")
    app.click(REMOVE_BUTTON)
    box = app.message_box("navak")
    frame = r.screen.shot("fonts-file-remove-not-present")
    check(box.geometry()[3] == one_line, "removal did not say in one line that nothing is installed")
    check(app.icon(box, frame) is None, "the not-present box shows an icon")
    app.answer(box, "Return")
    app.wait_idle("the window idle", SHORT)
    check(card.entries() == ["resource/", "resource/fonts"], f"the card holds {card.entries()}")
    check((card.mount_point / "resource" / "fonts").read_bytes() == b"not a folder", "the fonts file changed")


def mount_point_with_spaces(r):
    card = r.card("phone card  2")
    app = r.start()
    app.pick_card()
    app.click(INSTALL_BUTTON)
    app.wait_state("install working", install_enabled=False, animation=True)
    r.screen.shot("spaces-install")
    check_card_holds(card, r.payloads["FONT05"])


def card_taken_out(folder_stays):
    """The card is unmounted after it was picked. A desktop's automounter removes the mount point
    folder with it; a fixed mount point (/etc/fstab, say) stays behind as an empty folder of the
    computer's own disk."""

    def case(r):
        card = r.card()
        app = r.start()
        one_line = one_line_box_height(r, app)
        app.pick_card()
        card.take_out()
        if not folder_stays:
            card.mount_point.rmdir()
        app.click(INSTALL_BUTTON)

        def outcome():
            if any(w.centred() for w in r.screen.visible_windows("navak")):
                return "box"
            return "working" if app.state()["animation"] else None

        seen = wait_until("a refusal or an install", outcome)
        if seen == "working":
            r.screen.shot("taken-out-installed-anyway")
            app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True)
        else:
            check_refusal(r, app, one_line, f"taken-out-{'folder-stays' if folder_stays else 'folder-gone'}")
        left_behind = card.entries() if card.mount_point.exists() else []
        card.mount_point.mkdir(exist_ok=True)
        card.put_back()
        on_card = card.entries()
        if seen == "working":
            raise KnownFaultSeen(f"the user was told the font is installed; it went to the computer's disk "
                                 f"under the card's old mount point ({left_behind}); the card holds {on_card}")
        check(left_behind == [], f"written to the computer instead of the card: {left_behind}")
        check(on_card == [], f"the card holds {on_card}")

    return case


def whole_calls(trace):
    """The traced calls one line each: a call that another thread interrupted is printed as its start
    ("<unfinished ...>") and, later, its end ("<... write resumed>"); the two are joined, at the
    time it ended."""
    started = {}
    for line in trace.read_text(errors="replace").splitlines():
        if line.endswith("<unfinished ...>"):
            pid = line.split(None, 1)[0]
            started[pid] = line[: -len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^(\d+)\s+([\d.]+) <\.\.\. \w+ resumed>\s*(.*)$", line)
        if resumed and resumed[1] in started:
            begun = started.pop(resumed[1])
            pid, _time, rest = begun.split(None, 2)
            yield f"{pid} {resumed[2]} {rest}{resumed[3]}"
            continue
        yield line


def durable_before_reported(r):
    """What reaches the card, seen in the program's own system calls: each temporary's entry is
    flushed before its data is written, each font name comes from a rename of a file written in
    full and flushed, the card's whole file system is flushed after the renames (FAT writes a
    renamed entry's size and first cluster only with the file itself), then the folders, and all of
    it returns before the window shows that the install is under way."""

    card = r.card()
    trace = r.artifacts / "install.strace"
    app = r.start(trace=trace)
    app.pick_card()
    app.click(INSTALL_BUTTON)
    app.wait_state("install working", install_enabled=False, animation=True)
    shown = time.time()
    app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True, install_enabled=False)
    # The program ends first, so that strace sees it go and writes out the rest before it ends too.
    subprocess.run(["pkill", "-TERM", "-P", str(app.process.pid)], check=False)
    app.process.wait(timeout=SHORT)
    payload = r.payloads["FONT05"]
    root, fonts = str(card.mount_point), str(card.fonts())
    written, synced, renamed, folders = {}, {}, {}, []
    created, first_write, card_synced = {}, {}, []
    call = re.compile(r"^\d+\s+(?P<time>[\d.]+) (?P<name>\w+)\((?P<args>.*)\) += (?P<result>-?\d+)")
    for line in whole_calls(trace):
        m = call.match(line)
        if not m or int(m["result"]) < 0:
            continue
        when, name, args, result = float(m["time"]), m["name"], m["args"], int(m["result"])
        path = re.match(r"\d+<([^>]*)>", args)
        path = path.group(1) if path else ""
        if name == "openat" and path == fonts and "O_CREAT" in args:
            created[fonts + "/" + re.findall(r'"([^"]*)"', args)[0]] = when
        elif name == "write" and path.startswith(fonts + "/."):
            written[path] = written.get(path, 0) + result
            first_write.setdefault(path, when)
        elif name in ("fsync", "fdatasync") and path.startswith(fonts + "/."):
            synced[path] = (when, written.get(path, 0))
        elif name.startswith("renameat") and path == fonts:
            old, new = re.findall(r'"([^"]*)"', args)[:2]
            renamed[new] = (when, f"{fonts}/{old}")
        elif name == "fsync" and path in (fonts, str(card.fonts().parent), root):
            folders.append((when, path))
        elif name == "syncfs" and path == root:
            card_synced.append(when)
    for name in FONT_FILES:
        check(name in renamed, f"{name} did not come from a rename: {sorted(renamed)}")
        when, temporary = renamed[name]
        check(temporary in synced, f"{temporary} was renamed to {name} unflushed")
        check(synced[temporary][1] == len(payload), f"{temporary} was flushed after {synced[temporary][1]} bytes")
        check(synced[temporary][0] <= when, f"{temporary} was flushed after its rename")
        check(any(path == fonts and created[temporary] <= at <= first_write[temporary] for at, path in folders),
              f"{temporary} was written before its entry was flushed")
    last_rename = max(when for when, _ in renamed.values())
    card_synced = [when for when in card_synced if when >= last_rename]
    check(card_synced, "the card's file system was not flushed after the renames")
    flushed = [path for when, path in folders if when >= card_synced[0]]
    check(flushed[:3] == [fonts, str(card.fonts().parent), root], f"folders flushed after the renames: {flushed}")
    done = max(when for when, _ in folders)
    check(done < shown, f"the card was still being written {done - shown:.3f} s after the window said so")
    check_card_holds(card, payload)


# ---- hostile cards and hands: nothing outside the card is ever touched --------------------------


def snapshot(folder):
    """Every entry below `folder` with its bytes (links as their targets), to compare before and after."""
    found = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_symlink():
            found[str(path)] = ("link", os.readlink(path))
        elif path.is_file():
            found[str(path)] = ("file", path.read_bytes())
        else:
            found[str(path)] = ("folder", None)
    return found


def elsewhere(r):
    """A folder of the computer's own, shaped like a card that holds the font."""
    folder = Path(tempfile.mkdtemp(dir=r.workdir, prefix="computer-"))
    (folder / "resource" / "fonts").mkdir(parents=True)
    for name in FONT_FILES:
        (folder / "resource" / "fonts" / name).write_bytes(b"the computer's own file")
    return folder


def check_untouched(before, what):
    for folder, saved in before.items():
        check(snapshot(folder) == saved, f"{what}: {folder} changed")


def check_message(r, app, name, one_line):
    box = app.message_box("navak")
    frame = r.screen.shot(name)
    check(app.icon(box, frame) is None, f"{name}: the box shows an icon")
    check(box.geometry()[3] == one_line, f"{name}: not a one-line message")
    app.answer(box, "Return")
    app.wait_idle(f"the window idle after {name}", SHORT)


def link_on_card(inner):
    """`resource` (or `resource/fonts`) on the card is a link to a folder of the computer."""

    def case(r):
        card = r.card()
        computer = elsewhere(r)
        if inner:
            (card.mount_point / "resource").mkdir()
            (card.mount_point / "resource" / "fonts").symlink_to(computer / "resource" / "fonts")
        else:
            (card.mount_point / "resource").symlink_to(computer / "resource")
        before = {computer: snapshot(computer), card.mount_point: snapshot(card.mount_point)}
        app = r.start()
        one_line = one_line_box_height(r, app)
        app.pick_card()
        app.click(INSTALL_BUTTON)
        check_refusal(r, app, one_line, f"link-{'fonts' if inner else 'resource'}-install")
        app.click(REMOVE_BUTTON)
        check_message(r, app, f"link-{'fonts' if inner else 'resource'}-remove-not-present", one_line)
        check_untouched(before, "after install and remove")

    return case


def typed_path(where):
    """The card is picked, then the field edited to lead elsewhere: up out of the card, or to a
    folder of the computer that holds the font."""

    def case(r):
        card = r.card()
        computer = elsewhere(r)
        parent = card.mount_point.parent
        before = {computer: snapshot(computer), parent: snapshot(parent)}
        target = f"{card.mount_point}/../" if where == "up" else f"{computer}/"
        app = r.start()
        one_line = one_line_box_height(r, app)
        app.pick_card()
        for button, name in ((REMOVE_BUTTON, "remove"), (INSTALL_BUTTON, "install")):
            app.type_drive(target)
            app.click(button)
            check_message(r, app, f"typed-{where}-{name}-refused", one_line)
            check_untouched(before, f"after {name} on a typed path")
        # The refusal put the first listed drive back in the field: the next click works on the card.
        app.click(INSTALL_BUTTON)
        app.wait_state("install working", install_enabled=False, animation=True)
        check_card_holds(card, r.payloads["FONT05"])
        check_untouched({computer: before[computer]}, "after the install that followed")

    return case


def click_queued_while_busy(r):
    """Remove pressed right behind Install, before the window could answer: it must find the
    buttons disabled, never run inside the install."""
    card = r.card()
    app = r.start()
    app.pick_card()
    app.click_both(INSTALL_BUTTON, REMOVE_BUTTON)
    app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True, install_enabled=False)
    check(not any(w.centred() for w in r.screen.visible_windows("Confirm")), "a removal was asked for")
    check_card_holds(card, r.payloads["FONT05"])
    app.wait_idle()
    check_card_holds(card, r.payloads["FONT05"])


def leftover_of_a_killed_run(r):
    """A run killed while it wrote left a hidden temporary file: Remove still empties the card of
    it, and of nothing else: a user's own copy of a font, shaped alike but without our mark, stays."""
    card = r.card()
    card.fonts().mkdir(parents=True)
    for name in FONT_FILES:
        (card.fonts() / name).write_bytes(r.payloads["FONT05"])
    (card.fonts() / ".Sans-Serif_Latin-Bold.ttf.navak-partial-Xy12Zw").write_bytes(b"half a font")
    (card.fonts() / ".Sans-Serif_Latin-Regular.ttf.backup").write_bytes(b"the user's")
    app = r.start()
    app.pick_card()
    app.click(REMOVE_BUTTON)
    app.answer(app.message_box("Confirm"), "Return")
    app.wait_state("the completion text", FEEDBACK, animation=False, status_text=True, install_enabled=False)
    left = ["resource/", "resource/fonts/", "resource/fonts/.Sans-Serif_Latin-Regular.ttf.backup"]
    check(card.entries() == left, f"after removal the card holds {card.entries()}")


def closed_while_busy(how, ending=signal.SIGTERM):
    """The system ends the program (SIGTERM, as at the session's end; SIGINT, Ctrl+C in its terminal;
    SIGHUP, its terminal closed) while an install waits for its question, or once a fresh install on
    a card a phone has been in shows it is under way: the question closes as No, the work ends whole,
    then the program ends by itself. This card is fast, so the second signal mostly lands in the
    progress run; a signal in the middle of the writes is held by the slow cards of
    vm_installer_slow_card_* and by tst_installer_journey's sessionsEndClosesAnyBox."""

    def case(r):
        card = r.card()
        (card.mount_point / "resource" / "apps").mkdir(parents=True)
        (card.mount_point / "resource" / "apps" / "game.dat").write_bytes(b"the phone's")
        if how == "at the question":
            card.fonts().mkdir()
            for name in FONT_FILES:
                (card.fonts() / name).write_bytes(b"an older font")
        app = r.start()
        app.pick_card()
        app.click(INSTALL_BUTTON)
        if how == "at the question":
            app.message_box("Confirm")
        else:
            app.wait_state("install working", install_enabled=False, animation=True)
        app.process.send_signal(ending)
        status = app.process.wait(timeout=FEEDBACK)
        check(status == 0, f"navak ended with status {status}")
        check((card.mount_point / "resource" / "apps" / "game.dat").read_bytes() == b"the phone's",
              "the phone's file changed")
        font = b"an older font" if how == "at the question" else r.payloads["FONT05"]
        check_card_holds(card, font, beside=["resource/apps/", "resource/apps/game.dat"])

    return case


def ended_at_a_plain_box(ending):
    """The session's end while a plain box outside the card work waits (Install with no drive
    given): the box goes with the window, and the program ends by itself; the card is untouched."""

    def case(r):
        card = r.card()
        app = r.start()
        app.click(INSTALL_BUTTON)
        app.message_box("navak")
        app.process.send_signal(ending)
        status = app.process.wait(timeout=FEEDBACK)
        check(status == 0, f"navak ended with status {status}")
        check(card.entries() == [], f"the card holds {card.entries()}")

    return case


# Faults of the program that are reported and not yet mended: their cases run and must still
# fail. Once one passes, the fault is mended and its entry goes.
KNOWN_FAULTS = {}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--navak", required=True, help="the program to drive")
    parser.add_argument("--resources", required=True, type=Path, help="the source tree's resources folder")
    parser.add_argument("--artifacts", required=True, type=Path, help="where screenshots are kept")
    parser.add_argument("group", choices=tuple(CASES))
    arguments = parser.parse_args()

    # mkfs.ext2 and friends live in sbin, which a plain user's PATH (or sudo's) may lack.
    os.environ["PATH"] = os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", "/sbin"])
    if os.environ.get(IN_NAMESPACE) != "1":
        reason = why_not_here()
        if reason:
            log(f"SKIP: {reason}")
            return SKIP
        os.environ[IN_NAMESPACE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable, *sys.argv])

    # A run stopped from outside still takes its program, X server and mounts down with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    arguments.artifacts = arguments.artifacts / arguments.group
    shutil.rmtree(arguments.artifacts, ignore_errors=True)
    arguments.artifacts.mkdir(parents=True)
    arguments.navak = str(Path(arguments.navak).resolve())
    global WINDOW_NAME
    WINDOW_NAME = desktop_entry_name(arguments.resources)

    workdir = Path(tempfile.mkdtemp(prefix="navak-e2e-"))
    # A tmpfs of this namespace's own: the card images and mount points vanish with it.
    run("mount", "-t", "tmpfs", "-o", "size=64m,mode=0755", "navak-e2e", str(workdir))
    started = time.monotonic()
    cases = CASES[arguments.group]
    failed = []
    r = Session(arguments, workdir)
    try:
        for name, case in cases:
            log(f"{arguments.group}: {name}")
            known = KNOWN_FAULTS.get(name)
            r.case = name
            try:
                case(r)
                if known:
                    failed.append(name)
                    log(f"FIXED {name}: the known fault is gone; take its entry out of KNOWN_FAULTS")
            except Failure as error:
                if known and isinstance(error, KnownFaultSeen):
                    log(f"KNOWN FAULT {name}: {known}: {error}")
                else:
                    failed.append(name)
                    log(f"FAIL {name}: {error}")
                    r.screen.shot(f"FAILED-{name.replace(' ', '-').replace(',', '')}")
            except Exception:  # a broken case must not hide the others' results
                failed.append(name)
                log(f"ERROR {name}:")
                traceback.print_exc()
            finally:
                r.finish_case()
    finally:
        r.close()
        run("umount", "--lazy", str(workdir), check_ok=False)
        os.rmdir(workdir)
    log(f"{arguments.group}: {len(cases) - len(failed)} of {len(cases)} passed in "
        f"{time.monotonic() - started:.1f} s; screenshots in {arguments.artifacts}")
    return 1 if failed else 0


def desktop_entry_name(resources):
    """The name the window goes by: its desktop entry's."""
    entry = (resources / "linux" / "navak.desktop.in").read_text(encoding="utf-8").splitlines()
    return next(line[len("Name="):].strip() for line in entry if line.startswith("Name="))


def why_not_here():
    if os.geteuid() != 0:
        return "needs root: the card is a loop-mounted image in a private mount namespace"
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        return f"missing tools: {', '.join(missing)} (xvfb, xdotool, imagemagick, util-linux, e2fsprogs)"
    if not Path("/dev/loop-control").exists():
        return "no loop devices here (/dev/loop-control is missing)"
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True)
    if probe.returncode != 0:
        return f"cannot make a private mount namespace: {probe.stderr.decode().strip()}"
    return None


CASES = {
    "journeys": [("journeys", journeys), ("keyboard only", keyboard_only)],
    "faults": [
        ("read-only card", read_only_card),
        ("read-only card, remove", read_only_card_remove),
        ("full card, a little room", full_card(0.1)),
        ("full card, room for one font and a half", full_card(1.5)),
        ("nearly full card holding a set, room for one font and a half", nearly_full_card_holding_a_set(1.5)),
        ("nearly full card holding a set, room for half a font", nearly_full_card_holding_a_set(0.5)),
        ("fonts entry is a file", fonts_entry_is_a_file),
        ("mount point with spaces", mount_point_with_spaces),
        ("install durable before it is reported", durable_before_reported),
        ("card taken out, folder gone", card_taken_out(folder_stays=False)),
        ("card taken out, folder stays", card_taken_out(folder_stays=True)),
    ],
    "hostile": [
        ("resource is a link elsewhere", link_on_card(inner=False)),
        ("resource/fonts is a link elsewhere", link_on_card(inner=True)),
        ("field edited to climb out of the card", typed_path("up")),
        ("field edited to a folder of the computer", typed_path("computer")),
        ("remove clicked while install is busy", click_queued_while_busy),
        ("leftover of a killed run", leftover_of_a_killed_run),
        ("SIGTERM at the question", closed_while_busy("at the question")),
        ("SIGTERM while installing", closed_while_busy("while installing")),
        ("SIGINT while installing", closed_while_busy("while installing", signal.SIGINT)),
        ("SIGHUP while installing", closed_while_busy("while installing", signal.SIGHUP)),
        ("SIGTERM at a plain box", ended_at_a_plain_box(signal.SIGTERM)),
        ("SIGINT at a plain box", ended_at_a_plain_box(signal.SIGINT)),
        ("SIGHUP at a plain box", ended_at_a_plain_box(signal.SIGHUP)),
    ],
}

if __name__ == "__main__":
    sys.exit(main())
