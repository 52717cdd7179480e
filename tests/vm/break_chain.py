#!/usr/bin/env python3
"""Breaks one file's cluster chain on a FAT32 card, in every copy of the FAT, as a phone switched
off mid-write leaves it: the entry in the middle of the chain is marked free, so the chain ends in
a free cluster. Reading the file's start still works; freeing its clusters (deleting it, or
replacing it by a rename) meets the break, and Linux's FAT driver then turns the card read-only.

    break_chain.py DEVICE_OR_IMAGE PATH/IN/THE/CARD

The path is matched without regard to letter case, by long name or 8.3 name. The card must not be
mounted while this runs."""

import struct
import sys

FREE, END = 0x0000000, 0x0FFFFFF8


class Fat32:
    def __init__(self, card):
        self.card = card
        boot = self.read(0, 512)
        (self.sector,) = struct.unpack_from("<H", boot, 11)
        self.per_cluster = boot[13]
        (reserved,) = struct.unpack_from("<H", boot, 14)
        self.fats = boot[16]
        (sectors_per_fat,) = struct.unpack_from("<I", boot, 36)
        (self.root,) = struct.unpack_from("<I", boot, 44)
        if struct.unpack_from("<H", boot, 22)[0] != 0 or boot[82:87] != b"FAT32":
            sys.exit("break_chain: not a FAT32 file system")
        self.fat_at = reserved * self.sector
        self.fat_bytes = sectors_per_fat * self.sector
        self.data_at = self.fat_at + self.fats * self.fat_bytes
        self.cluster = self.per_cluster * self.sector

    def read(self, offset, size):
        self.card.seek(offset)
        return self.card.read(size)

    def next(self, cluster):
        return struct.unpack("<I", self.read(self.fat_at + 4 * cluster, 4))[0] & 0x0FFFFFFF

    def chain(self, first):
        clusters = [first]
        while True:
            following = self.next(clusters[-1])
            if following >= END or following < 2 or len(clusters) > self.fat_bytes // 4:
                return clusters
            clusters.append(following)

    def set_in_every_fat(self, cluster, value):
        for copy in range(self.fats):
            at = self.fat_at + copy * self.fat_bytes + 4 * cluster
            old = struct.unpack("<I", self.read(at, 4))[0]
            self.card.seek(at)
            self.card.write(struct.pack("<I", (old & 0xF0000000) | value))

    def entries(self, first):
        """(long or short name, short name, first cluster, is a folder) of each entry in a folder."""
        data = b"".join(self.read(self.data_at + (c - 2) * self.cluster, self.cluster) for c in self.chain(first))
        long_name = []
        for at in range(0, len(data), 32):
            entry = data[at:at + 32]
            if entry[0] == 0:
                return
            if entry[0] == 0xE5:
                long_name = []
                continue
            if entry[11] == 0x0F:
                part = entry[1:11] + entry[14:26] + entry[28:32]
                long_name.insert(0, part.decode("utf-16-le").split("\0")[0].rstrip("\uffff"))
                continue
            stem, ext = entry[0:8].decode("latin-1").rstrip(), entry[8:11].decode("latin-1").rstrip()
            short = stem + ("." + ext if ext else "")
            first_cluster = (struct.unpack_from("<H", entry, 20)[0] << 16) | struct.unpack_from("<H", entry, 26)[0]
            yield ("".join(long_name) or short), short, first_cluster, bool(entry[11] & 0x10)
            long_name = []

    def find(self, path):
        folder = self.root
        parts = [part for part in path.split("/") if part]
        for depth, part in enumerate(parts):
            for name, short, first, is_folder in self.entries(folder):
                if part.lower() in (name.lower(), short.lower()) and is_folder == (depth < len(parts) - 1):
                    folder = first
                    break
            else:
                sys.exit(f"break_chain: no {part} on the card")
        return folder


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "r+b") as card:
        fat = Fat32(card)
        clusters = fat.chain(fat.find(sys.argv[2]))
        if len(clusters) < 3:
            sys.exit(f"break_chain: {sys.argv[2]} takes {len(clusters)} clusters; a break needs 3 or more")
        middle = clusters[len(clusters) // 2]
        fat.set_in_every_fat(middle, FREE)
        card.flush()
        print(f"break_chain: {sys.argv[2]}: cluster {middle} (of {len(clusters)}) marked free in {fat.fats} FATs")


if __name__ == "__main__":
    main()
