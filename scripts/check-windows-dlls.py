#!/usr/bin/env python3
"""Checks that the Windows DLLs and programs under a folder can be loaded: each one's thread-local
storage directory (the PE header's data directory 9) must point at a directory whose addresses lie
inside the image, and a DLL's export directory (data directory 0) must name the DLL. A file whose
contents moved under its header (bytes put into a section after linking) fails one or both: the
loader then reads strings as addresses and crashes the program before main(). A copy of Qt damaged
that way must not be used or shipped.

    check-windows-dlls.py <folder>      exit status 0: all sound; 1: names each damaged file
"""

import struct
import sys
from pathlib import Path


def rva_to_offset(sections, rva):
    for virtual_address, virtual_size, raw_offset, raw_size in sections:
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size) and raw_offset:
            return raw_offset + rva - virtual_address
    return None


def tls_fault(path):
    data = path.read_bytes()
    if data[:2] != b"MZ":
        return "not a PE file"
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header : header + 4] != b"PE\0\0":
        return "not a PE file"
    section_count = struct.unpack_from("<H", data, header + 6)[0]
    optional_size = struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        return None  # 32-bit: not ours
    image_base = struct.unpack_from("<Q", data, optional + 24)[0]
    image_size = struct.unpack_from("<I", data, optional + 56)[0]
    directory_count = struct.unpack_from("<I", data, optional + 108)[0]
    if directory_count <= 9:
        return None
    # Each section as (virtual address, virtual size, raw offset, raw size).
    sections = []
    for i in range(section_count):
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from(
            "<8xIIII", data, optional + optional_size + 40 * i)
        sections.append((virtual_address, virtual_size, raw_offset, raw_size))
    export_rva = struct.unpack_from("<I", data, optional + 112)[0]
    if path.suffix.lower() == ".dll" and export_rva:
        offset = rva_to_offset(sections, export_rva)
        name = offset is not None and rva_to_offset(sections, struct.unpack_from("<I", data, offset + 12)[0])
        if not name or data[name:name + len(path.name) + 1].lower() != path.name.lower().encode() + b"\0":
            return f"its export directory (RVA {export_rva:#x}) does not name it"
    tls_rva, tls_size = struct.unpack_from("<II", data, optional + 112 + 8 * 9)
    if tls_rva == 0:
        return None
    offset = rva_to_offset(sections, tls_rva)
    if offset is None or offset + 0x28 > len(data):
        return f"its TLS directory (RVA {tls_rva:#x}) lies outside the file"
    start, end, index, callbacks = struct.unpack_from("<QQQQ", data, offset)
    inside = lambda address: image_base <= address < image_base + image_size
    if not (inside(start) and inside(end) and start <= end and inside(index) and inside(callbacks)):
        return (f"its TLS directory (RVA {tls_rva:#x}) holds no TLS directory: start {start:#x}, end {end:#x}, "
                f"index {index:#x}, callbacks {callbacks:#x} for an image at {image_base:#x}")
    return None


def main():
    folder = Path(sys.argv[1])
    faults = []
    for path in sorted(list(folder.rglob("*.dll")) + list(folder.rglob("*.exe"))):
        fault = tls_fault(path)
        if fault:
            faults.append(f"{path}: {fault}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
