#!/usr/bin/env python3
"""The real window beside a real udisks2: cards that nobody has mounted, as on a desktop without an
automounter, offered by the drop-down and left alone by it, mounted for an install and unmounted
again before the completion text; a card mounted beforehand left mounted; a card that another
program holds open said to be in use; a system disk never offered; two cards told apart by their
tooltips. Mouse and keyboard through xdotool, as in navak_e2e.py.

Runs inside tests/udisks/private_udisks.py, which provides the bus, udevd, udisksd and a private
namespace:

    private_udisks.py -- udisks_e2e.py --navak build/navak --resources resources --artifacts DIR udisks

Exit status: 0 passed, 1 failed, 77 skipped (no udisks of our own, or no X tools).
"""

import hashlib
import os
import pwd
import shutil
import sys
from pathlib import Path

import navak_e2e as e2e
from navak_e2e import check, log, run, wait_until

MIB = 1024 * 1024


class UdisksCard:
    """An ext2 image attached as a loop device, as the kernel presents a card in a reader, and left
    unmounted. Images named removable-* are removable media to the harness's udevd. losetup, not
    udisks' loop-setup: that one fails with "Device or resource busy" where another program binds
    the free device it picked before it does; losetup takes another."""

    entries = e2e.Card.entries
    fonts = e2e.Card.fonts

    def __init__(self, label, size, removable=True):
        folder = Path(os.environ["NAVAK_UDISKS_CARDS"])
        self.image = folder / f"{'removable' if removable else 'system'}-{label}.img"
        with open(self.image, "wb") as image:
            image.truncate(size)
        run("mkfs.ext2", "-q", "-F", "-m", "0", "-L", label, str(self.image))
        self.device = run("losetup", "--find", "--show", str(self.image)).stdout.strip()
        check(self.device.startswith("/dev/loop"), f"losetup said: {self.device}")
        # losetup returns once the device is there; udev's look at its contents comes later.
        info = lambda: run("udisksctl", "info", "-b", self.device, check_ok=False).stdout
        wait_until(f"udisks to see the file system on {self.device}", lambda: "UDisks2.Filesystem:" in info())

    @property
    def mount_point(self):
        found = run("findmnt", "-n", "--first-only", "-o", "TARGET", self.device, check_ok=False).stdout.strip()
        return Path(found) if found else None

    def close(self):
        run("umount", "--all-targets", self.device, check_ok=False)
        run("losetup", "--detach", self.device, check_ok=False)


def windows_besides(r, app, *known):
    ids = {window.id for window in (app.window, *known)}
    return [w for w in r.screen.visible_windows("navak", by="--class") if w.id not in ids]


def open_list(r, app):
    """Clicks the drive list's arrow and returns the list's window once it is open."""
    left, top, width, height = app.box(e2e.DRIVE_LIST)
    app.click(e2e.DRIVE_LIST, dx=width - 9)

    def popup():
        app.alive()
        for window in windows_besides(r, app):
            geometry = window.geometry()
            if geometry and abs(geometry[1] - (top + height)) <= 4:
                return window
        return None

    return wait_until("the drive list to open", popup)


def udisksctl(verb, card):
    run("udisksctl", verb, "--no-user-interaction", "-b", card.device)


def unmounted_card_is_offered_and_written(r):
    card = UdisksCard("PHONECARD", 8 * MIB)
    r.cards.append(card)
    app = r.start()
    app.pick_card()
    r.screen.shot("unmounted-card-picked")
    check(card.mount_point is None, f"the list mounted the card at {card.mount_point}")
    app.click(e2e.INSTALL_BUTTON)
    frame = app.wait_state("install working", install_enabled=False, animation=True, status_text=True)
    r.screen.shot("unmounted-card-installing", frame)
    # The progress run starts once the card is let go of: from then on it may come out.
    app.wait_state("the progress run", bar_moving=True)
    check(card.mount_point is None, f"the card is still mounted at {card.mount_point} during the progress run")
    frame = app.wait_state("the completion text", e2e.FEEDBACK, animation=False, status_text=True,
                           install_enabled=False)
    r.screen.shot("unmounted-card-done", frame)
    check(card.mount_point is None, "the card is mounted when the completion text shows")
    udisksctl("mount", card)
    e2e.check_card_holds(card, r.payloads["FONT05"])


def ended_while_asking_on_a_card_mounted_for_it(r):
    """SIGTERM (the session's end) while a re-install's question waits on a card that Navak mounted
    for it: the question closes as No, the card is unmounted again, then the program ends."""
    card = UdisksCard("ASKEDCARD", 8 * MIB)
    r.cards.append(card)
    udisksctl("mount", card)
    card.fonts().mkdir(parents=True)
    for name in e2e.FONT_FILES:
        (card.fonts() / name).write_bytes(b"an older font")
    udisksctl("unmount", card)
    app = r.start()
    app.pick_card()
    app.click(e2e.INSTALL_BUTTON)
    app.message_box("Confirm")
    check(card.mount_point is not None, "the card is not mounted while its question waits")
    app.process.terminate()
    status = app.process.wait(timeout=e2e.FEEDBACK)
    check(status == 0, f"navak ended with status {status}")
    check(card.mount_point is None, f"the card is still mounted at {card.mount_point} after the program ended")
    udisksctl("mount", card)
    e2e.check_card_holds(card, b"an older font")


def card_mounted_before_stays_mounted(r):
    card = UdisksCard("MOUNTEDCARD", 8 * MIB)
    r.cards.append(card)
    udisksctl("mount", card)
    mount_point = card.mount_point
    app = r.start()
    app.pick_card()
    app.click(e2e.INSTALL_BUTTON)
    app.wait_state("the completion text", e2e.FEEDBACK, animation=False, status_text=True, install_enabled=False)
    check(card.mount_point == mount_point, f"the card mounted at {mount_point} is now at {card.mount_point}")
    e2e.check_card_holds(card, r.payloads["FONT05"])


def card_held_by_another_program(r):
    """Another program opens a file on the card while Navak works on it: the card cannot be
    unmounted, and the user is told so before the progress run."""
    card = UdisksCard("BUSYCARD", 8 * MIB)
    r.cards.append(card)
    udisksctl("mount", card)
    card.fonts().mkdir(parents=True)
    for name in e2e.FONT_FILES:
        (card.fonts() / name).write_bytes(r.payloads["FONT01"])
    udisksctl("unmount", card)
    app = r.start()
    app.pick_card()
    app.click(e2e.INSTALL_BUTTON)
    box = app.message_box("Confirm")
    check(card.mount_point is not None, "the card is not mounted while the re-install is asked for")
    with open(card.mount_point / "held-open.txt", "w"):
        app.answer(box, "Return")
        box = app.message_box("navak")
        r.screen.shot("card-held-by-another-program")
        check(app.icon(box, r.screen.grab()) is None, "the card-in-use box is not a plain message")
        app.answer(box, "Return")
    check(card.mount_point is not None, "the card was unmounted although it was held")
    (card.mount_point / "held-open.txt").unlink()
    e2e.check_card_holds(card, r.payloads["FONT05"])
    app.wait_state("the completion text", e2e.FEEDBACK, animation=False, status_text=True, install_enabled=False)


def refused_mount(button):
    """A user whose rights do not reach (not root, no polkit agent: as over SSH or in a service)
    presses Install or Remove on a card nobody has mounted: udisks refuses to mount it, and the box
    says so with udisks' own words; nothing is asked, nothing said of what the card holds, and the
    card's bytes do not change."""

    def case(r):
        card = UdisksCard("REFUSED", 8 * MIB)
        r.cards.append(card)
        if button == "remove":
            udisksctl("mount", card)
            card.fonts().mkdir(parents=True)
            for name in e2e.FONT_FILES:
                (card.fonts() / name).write_bytes(r.payloads["FONT01"])
            udisksctl("unmount", card)
        before = hashlib.sha256(card.image.read_bytes()).hexdigest()
        app = r.start(user=pwd.getpwnam("nobody"))
        app.pick_card()
        app.click(e2e.REMOVE_BUTTON if button == "remove" else e2e.INSTALL_BUTTON)
        box = app.message_box("navak")
        frame = r.screen.shot(f"refused-mount-{button}")
        check(app.icon(box, frame) is None, "the refusal is not a plain message box")
        check(not windows_besides(r, app, box), "another box shows beside the refusal")
        app.answer(box, "Return")
        app.wait_idle()
        check(not windows_besides(r, app), "a box follows the refusal")
        check(card.mount_point is None, f"the card is mounted at {card.mount_point}")
        check(hashlib.sha256(card.image.read_bytes()).hexdigest() == before, "the card changed")

    return case


def two_cards_told_apart(r):
    cards = [UdisksCard("NAVAK-CARD-ONE", 8 * MIB), UdisksCard("NAVAK-CARD-TWO", 16 * MIB)]
    r.cards.extend(cards)
    # Mounted, so that the list shows their long mount points.
    for card in cards:
        udisksctl("mount", card)
    app = r.start()
    popup = open_list(r, app)
    left, top, width, height = popup.geometry()
    check(width > e2e.DRIVE_LIST[2], f"the list is {width} px wide, no wider than the field")

    tips = []
    for row in range(2):
        r.screen.pointer_to(left + width // 3, top + height * (2 * row + 1) // 4)

        def tooltip():
            shown = windows_besides(r, app, popup)
            if not shown or not shown[0].geometry():
                return None
            frame = r.screen.grab()
            pixels = frame.region(shown[0].geometry())
            return (frame, pixels) if not tips or pixels != tips[-1] else None

        frame, pixels = wait_until(f"a tooltip for item {row + 1}", tooltip)
        r.screen.shot(f"two-cards-tooltip-{row + 1}", frame)
        tips.append(pixels)
    check(tips[0] != tips[1], "both items show the same tooltip")
    app.key("Escape")
    wait_until("the drive list to close", lambda: not popup.visible())


def system_disk_never_offered(r):
    disk = UdisksCard("NAVAKSYS", 4 * MIB, removable=False)
    r.cards.append(disk)
    app = r.start()
    popup = open_list(r, app)
    r.screen.shot("system-disk-empty-list")
    check(disk.mount_point is None, f"the system disk was mounted at {disk.mount_point}")
    _left, _top, _width, height = popup.geometry()
    check(height < 30, f"the list is {height} px high: it offers something")
    app.key("Escape")
    wait_until("the drive list to close", lambda: not popup.visible())


CASES = [
    ("unmounted card offered, mounted for the install and unmounted", unmounted_card_is_offered_and_written),
    ("card mounted beforehand stays mounted", card_mounted_before_stays_mounted),
    ("ended while asking, on a card mounted for it", ended_while_asking_on_a_card_mounted_for_it),
    ("card held by another program", card_held_by_another_program),
    ("install, the mount refused", refused_mount("install")),
    ("remove, the mount refused", refused_mount("remove")),
    ("two cards told apart", two_cards_told_apart),
    ("system disk never offered", system_disk_never_offered),
]


def main():
    if not os.environ.get("NAVAK_UDISKS_CARDS"):
        log("SKIP: needs a udisks of its own: run through tests/udisks/private_udisks.py")
        return e2e.SKIP
    missing = [tool for tool in e2e.TOOLS if not shutil.which(tool)]
    if missing:
        log(f"SKIP: missing tools: {', '.join(missing)}")
        return e2e.SKIP
    # navak_e2e.py runs the group as any other; the harness's namespace is already a private one.
    e2e.CASES["udisks"] = CASES
    os.environ[e2e.IN_NAMESPACE] = "1"
    return e2e.main()


if __name__ == "__main__":
    sys.exit(main())
