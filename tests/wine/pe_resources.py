#!/usr/bin/env python3
"""Whether a Windows program carries what Explorer shows of it: an icon (a group icon resource) whose
images are the picture at 16, 24, 32, 48 and 256 pixels, each with 32 bits per pixel (an alpha
channel), and a version block (VERSIONINFO) whose fixed file version is the one given.

    pe_resources.py navak.exe 1.0.0.0      exit status 0 when both are there, 1 otherwise
    pe_resources.py navak.exe --company-name   prints the version block's CompanyName
"""

import struct
import sys

RT_ICON, RT_VERSION, RT_GROUP_ICON = 3, 16, 14
ICON_SIDES = [16, 24, 32, 48, 256]
PNG = b"\x89PNG\r\n\x1a\n"


def string_value(version, key):
    """A value of the version block's string table: the key in UTF-16, then its value from the next
    four-byte boundary of the block (the key's entry starts three words before the key)."""
    name = (key + "\0").encode("utf-16-le")
    at = version.find(name)
    if at < 0:
        return ""
    start = at + len(name)
    start += (-(start - (at - 6))) % 4
    end = start
    while version[end : end + 2] != b"\0\0":
        end += 2
    return version[start:end].decode("utf-16-le")


def main():
    data = open(sys.argv[1], "rb").read()
    company_only = sys.argv[2] == "--company-name"
    wanted = None if company_only else tuple(int(part) for part in sys.argv[2].split("."))
    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections_at = header + 24 + struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    resource_rva = struct.unpack_from("<I", data, optional + 112 + 8 * 2)[0]
    sections = [struct.unpack_from("<8xIIII", data, sections_at + 40 * i)
                for i in range(struct.unpack_from("<H", data, header + 6)[0])]

    def offset(rva):
        for virtual_size, address, raw_size, raw in sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        raise SystemExit(f"RVA {rva:#x} is in no section")

    if resource_rva == 0:
        print("no resources at all")
        return 1
    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    def first_leaf(target):
        while target & 0x80000000:
            target = next(entries(target & 0x7FFFFFFF))[1]
        rva, size = struct.unpack_from("<II", data, base + target)
        return data[offset(rva) : offset(rva) + size]

    types = dict(entries(0))
    if company_only:
        if RT_VERSION not in types:
            print("no version resource", file=sys.stderr)
            return 1
        print(string_value(first_leaf(types[RT_VERSION]), "CompanyName"))
        return 0
    if RT_GROUP_ICON not in types:
        print("no icon resource")
        return 1
    group = first_leaf(types[RT_GROUP_ICON])
    count = struct.unpack_from("<H", group, 4)[0]
    images = dict(entries(types[RT_ICON] & 0x7FFFFFFF)) if RT_ICON in types else {}
    sides = []
    for k in range(count):
        width, height, _, _, _, bits, _, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
        side = width or 256
        sides.append(side)
        if number not in images:
            print(f"the {side}-pixel icon image {number} is missing")
            return 1
        image = first_leaf(images[number])
        # What the image itself holds, not only what the group says of it.
        if image.startswith(PNG):
            depth = image[24] * 4 if image[25] == 6 else 0  # 8 bits a channel, RGBA
            drawn = struct.unpack_from(">I", image, 16)[0]
        else:
            depth = struct.unpack_from("<H", image, 14)[0]
            drawn = struct.unpack_from("<i", image, 4)[0]
        if bits != 32 or depth != 32 or drawn != side or (width or 256) != (height or 256):
            print(f"the {side}-pixel icon image has {depth} bits per pixel and is {drawn} wide")
            return 1
    if sorted(sides) != ICON_SIDES:
        print(f"icon sizes {sorted(sides)}, not {ICON_SIDES}")
        return 1
    if RT_VERSION not in types:
        print("no version resource")
        return 1
    version = first_leaf(types[RT_VERSION])
    fixed = version.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        print("the version resource has no fixed file information")
        return 1
    high, low = struct.unpack_from("<II", version, fixed + 8)
    found = (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)
    if found != wanted:
        print(f"file version {'.'.join(map(str, found))}, not {sys.argv[2]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
