#!/usr/bin/env python3
"""The host's half of the power-cut test: what the card holds once the guest lost its power at
MOMENT (see power_cut.cpp).

    power_cut_check.py MOMENT OLD_FONT NEW_FONT           on the host, after the cut
    power_cut_check.py --inside MOMENT OLD_FONT NEW_FONT  in a second guest, the card mounted read-only

Each of the four names is absent, the old font or the new font, byte for byte, never empty or
cut short (replaced one at a time on a nearly full card, never absent either); anything else in
the fonts folder is a temporary of ours that the next run clears (a name cut to its 8.3 form is
not); once the work has returned, the four are the new font (or, after
a removal, nothing of ours is left); and the file system checker finds nothing but the dirty flag
that any card pulled while mounted carries.

vfat is read with mtools, without any kernel; exFAT, which no host tool reads, by a second guest.
Reads NAVAK_CARD_FS, NAVAK_CARD_IMAGE and NAVAK_CARD_ROOT."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

NAMES = ["Sans-Serif_Latin-Italic.ttf", "Sans-Serif_Latin-Regular.ttf", "Sans-Serif_Latin-Bold.ttf",
         "Sans-Serif_Latin-BoldItalic.ttf"]
OURS = re.compile(r"^\.Sans-Serif_Latin-(Italic|Regular|Bold|BoldItalic)\.ttf\.navak-partial-[A-Za-z0-9]{6}$")
HERE = Path(__file__).resolve().parent


def fail(text):
    print(f"power_cut_check: {text}", file=sys.stderr)
    sys.exit(1)


class Mtools:
    """The image read by mtools on the host."""

    def __init__(self, image):
        self.image = image
        os.environ["MTOOLS_SKIP_CHECK"] = "1"

    def listing(self, folder):
        found = subprocess.run(["mdir", "-a", "-b", "-i", self.image, f"::/{folder}"], capture_output=True, text=True)
        if found.returncode != 0:
            return None
        return [line.rstrip("/").rsplit("/", 1)[-1] for line in found.stdout.splitlines() if line.strip()]

    def read(self, path):
        with tempfile.TemporaryDirectory() as scratch:
            copy = Path(scratch) / "copy"
            read = subprocess.run(["mcopy", "-n", "-i", self.image, f"::/{path}", str(copy)], capture_output=True,
                                  text=True)
            if read.returncode != 0:
                # An entry whose clusters are free or another file's: mtools says which.
                fail(f"{path} cannot be read from the card: {read.stderr.strip()}")
            return copy.read_bytes()


class Mounted:
    """The card as a guest's kernel mounted it."""

    def __init__(self, root):
        self.root = Path(root)

    def listing(self, folder):
        path = self.root / folder
        return sorted(os.listdir(path)) if path.is_dir() else None

    def read(self, path):
        return (self.root / path).read_bytes()


def check_names(card, moment, old, new):
    returned = moment in ("returned", "one_by_one_returned")
    # One at a time, each name holds a font all along: the old one until the new one takes its place.
    always_there = returned or moment == "one_by_one"
    root = card.listing("") or []
    fonts = card.listing("resource/fonts")
    if moment == "removed":
        if "resource" in root:
            fail(f"resource is still on the card after the removal: {card.listing('resource')}, fonts {fonts}")
        return
    if fonts is None:
        fail("resource/fonts is gone")
    strangers = [name for name in fonts if name not in NAMES and not OURS.match(name)]
    if strangers:
        fail(f"resource/fonts holds names that are neither ours nor a temporary of ours: {strangers} (all: {fonts})")
    for name in NAMES:
        if name not in fonts:
            if always_there:
                fail(f"{name} is missing at '{moment}'")
            continue
        content = card.read(f"resource/fonts/{name}")
        if content == new:
            continue
        if content == old and not returned:
            continue
        fail(f"{name} holds {len(content)} bytes: neither the new font ({len(new)})"
             f"{'' if returned else f' nor the old one ({len(old)})'}")


def checked_copy(image, fs, mid_work):
    """A copy of the image without the dirty flag, which every card pulled while mounted keeps, and,
    for a cut in the middle of the work, with FAT32's free-cluster count marked unknown: that count
    is a hint that the driver writes with the volume's records, which the work does once, at its
    end, and any reader recounts it when it is marked so."""
    copy = tempfile.NamedTemporaryFile(delete=False, dir=Path(image).parent, suffix=".fsck")
    copy.close()
    shutil.copyfile(image, copy.name)
    with open(copy.name, "r+b") as f:
        # FAT32 keeps its dirty flag in bit 0 of the boot sector's byte 0x41; exFAT in bit 1 of the
        # volume flags at byte 106, which its boot checksum leaves out.
        offset, bit = (0x41, 0x01) if fs == "vfat" else (106, 0x02)
        f.seek(offset)
        flags = f.read(1)[0]
        f.seek(offset)
        f.write(bytes([flags & ~bit]))
        if fs == "vfat" and mid_work:
            f.seek(11)
            sector_size = int.from_bytes(f.read(2), "little")
            f.seek(48)
            info_sector = int.from_bytes(f.read(2), "little")
            f.seek(info_sector * sector_size + 488)
            f.write(b"\xff\xff\xff\xff")
    return copy.name


def check_file_system(fs, image, moment):
    checker = "fsck.fat" if fs == "vfat" else "fsck.exfat"
    copy = checked_copy(image, fs, moment in ("writing", "renaming", "one_by_one"))
    try:
        result = subprocess.run([checker, "-n", copy], capture_output=True, text=True)
        if result.returncode != 0:
            fail(f"{checker} finds faults:\n{result.stdout}{result.stderr}")
    finally:
        os.unlink(copy)


def main():
    arguments = sys.argv[1:]
    inside = arguments[:1] == ["--inside"]
    if inside:
        arguments = arguments[1:]
    if len(arguments) != 3:
        fail(__doc__.split("\n\n")[1])
    moment, old, new = arguments[0], Path(arguments[1]).read_bytes(), Path(arguments[2]).read_bytes()
    fs, image, root = os.environ["NAVAK_CARD_FS"], os.environ["NAVAK_CARD_IMAGE"], os.environ["NAVAK_CARD_ROOT"]
    if inside:
        check_names(Mounted(root), moment, old, new)
        return
    if fs == "vfat":
        check_names(Mtools(image), moment, old, new)
        check_file_system(fs, image, moment)
    else:
        check_file_system(fs, image, moment)
        second = subprocess.run([str(HERE / "card_vm.sh"), "--image", image, "--mount", root, "--fs", fs, "--read-only",
                                 "--", sys.executable, __file__, "--inside", *sys.argv[1:]])
        if second.returncode != 0:
            fail(f"the card read back in a second guest does not hold what it should (status {second.returncode})")
    print(f"power_cut_check: a {fs} card cut at '{moment}' holds only whole fonts and passes its checker")


if __name__ == "__main__":
    main()
