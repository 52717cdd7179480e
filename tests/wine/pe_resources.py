#!/usr/bin/env python3
"""Whether a Windows program carries what Explorer shows of it: an icon (a group icon resource) and
a version block (VERSIONINFO) whose fixed file version is the one given.

    pe_resources.py navak.exe 1.0.0.0      exit status 0 when both are there, 1 otherwise
"""

import struct
import sys

RT_VERSION, RT_GROUP_ICON = 16, 14


def main():
    data = open(sys.argv[1], "rb").read()
    wanted = tuple(int(part) for part in sys.argv[2].split("."))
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
    if RT_GROUP_ICON not in types:
        print("no icon resource")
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
