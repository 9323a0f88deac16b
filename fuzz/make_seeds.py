#!/usr/bin/env python3
"""Writes small seed inputs for the fuzzing harnesses, built from the file
layouts the readers expect, into CORPUS_ROOT/<harness>/.

    make_seeds.py CORPUS_ROOT
"""

import os
import struct
import sys
import zlib


def le16(value):
    return struct.pack("<H", value & 0xFFFF)


def le32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def rar5_header(body):
    """A RAR 5 header: CRC-32 of the size byte and body, the size, the body."""
    sized = bytes([len(body)]) + body
    return le32(zlib.crc32(sized)) + sized


def payload_table(files, image_length):
    """Program image, the files back to back, then the 30-slot table."""
    body = b"M" * image_length
    table = b""
    for name, data in files:
        table += name.encode().ljust(13, b"\0") + le32(len(data)) + le32(len(body))
        body += data
    return body + table.ljust(630, b"\0")


def seeds():
    yield "key_decoder_fuzz", [
        b"\x01" + b"".join(b"\x00" + bytes([c]) for c in b"\x1b[A\x1b[1;5C\x1bOP\x1b[15~a"),
        b"\x01" + b"\x00\x1b\x30\x00" + "é".encode() + b"\x00\xe2\x00\x94\x00\x80",
        b"\x00\x00\x1b\x00[\x00M\x00 \x00!\x00!\x3f\x1b",
    ]
    installer = payload_table([("README.TXT", b"hello\r\n"), ("VYR.EXE", b"MZ" * 8)], 64)
    yield "payload_directory_fuzz", [installer]
    yield "extract_payload_fuzz", [installer]
    record = bytes((n * 7 + 3) & 0xFF for n in range(1100))
    text = (b"\x0bAreaName" + b"\0" * 30) * 30
    yield "bbs_record_fuzz", [bytes([t, k]) + body for t in range(18) for k in (0, 1)
                               for body in (record, text[:700])]
    yield "bbs_area_files_fuzz", [bytes([t, k]) + text[:900] + b"@@" + record[:300]
                                   for t in range(18) for k in (0, 1)]
    yield "import_fuzz", [bytes([t, k]) + text[:900] + b"@@" + record[:300]
                          for t in range(18) for k in (0, 1)] + [
        bytes([t, k]) + text[:900] + b"@@@@" + record[:700] for t in (0, 8) for k in (0, 1)]
    control = (b"FileArea 1\r\n  Download C:\\FILES\\ONE\\\r\n  ACS Normal/1\r\n"
               b"  Desc First area\r\nEnd FileArea\r\n"
               b"MsgArea 2\r\n  Path C:\\MSG\\TWO\r\n  ACS Sysop\r\n  Style Squish\r\n"
               b"End MsgArea\r\nInclude INC.CTL\r\n")
    area202 = (b"Area 1\r\n  MsgInfo Mail\r\n  MsgAccess Demoted\r\n  Type Squish\r\n"
               b"  EchoMail C:\\MSG\\MAIL\r\n  FileInfo Files\r\n  FileAccess Normal/1\r\n"
               b"  Download C:\\FILES\\\r\nEnd\r\n; comment\r\n")
    access = (b"Access Demoted\r\n  Alias Low\r\n  Oldpriv 0\r\nEnd Access\r\n"
              b"Access Transient\r  Oldpriv -2\rEnd Access\r")
    yield "maximus_control_fuzz", [b"\x00" + control + b"@@" + control,
                                    b"\x01" + control + b"@@Include TOP.CTL\r\n",
                                    b"\x02" + area202 + control + b"@@" + access,
                                    b"\x07" + area202 + b"@@" + access]
    yield "archive_probe_fuzz", [
        b"\x02PK\x03\x04" + b"\0" * 26 + b"PK\x05\x06" + b"\0" * 18,
        b"\x00\x60\xea" + le16(30) + bytes(range(30)) + b"\0\0\0\0",
        b"\x01Rar!\x1a\x07\x00" + b"\x00" * 20,
        b"\x01Rar!\x1a\x07\x01\x00" + rar5_header(b"\x01\x00\x03\x03") + rar5_header(b"\x05\x00\x00"),
        bytes([8 * 6 + 3]) + b"\x60\xea" + le16(30) + bytes(range(30)),
        bytes([8 * 1 + 3]) + b"\x05\x4d-lh5-" + b"\0" * 20,
        bytes([8 * 5 + 3]) + b"\x1a\x08" + b"\0" * 20,
        b"\x03MZ" + le16(0x90) + le16(3) + b"\0" * 60 + b"PK\x03\x04" + b"\0" * 40,
    ]
    yield "tracking_file_fuzz", [le32(0x12345678) + le32(1) + le16(0) +
                                  le32(0x9ABCDEF0) + le32(2) + le16(5)]
    main = le16(10) + b"\0" * 8277
    old = le16(8) + b"\0" * 8277
    yield "config_files_fuzz", [b"\x00" + main, b"\x00" + old, b"\x00" + le16(9)] + [
        bytes([n]) + record[:1000] * 2 for n in range(1, 10)]
    yield "config_upgrade_fuzz", [bytes([v, f]) + record[:400] for v in (0, 1) for f in range(4)]
    manual = b""
    offsets = []
    for k in range(20):
        offsets.append(len(manual))
        manual += b"Section %d\r\ntext of section\r\n\f\r\n    Page 3\r\nlast\r\n" % k
    index = b"".join(le32(o) for o in offsets)
    numbers = le32(0x237E19E0) + le32(0x0000016D) + le32(3) + b"\x04\x11\x0c\x61"
    yield "text_values_fuzz", [numbers + b"LISTS[1,3,5-9] X", numbers + b"Normal/1",
                               numbers + b"17 Dec 97", numbers + b"2147483648 FILES.ZIP"]
    yield "editor_codes_fuzz", [bytes([p]) + le16(v) + b"\xd0\xd0\xc8\r" for p in range(18)
                                for v in (0, 3, 0xFFFF)]
    yield "help_viewer_fuzz", [bytes([t | 0x40]) + index + manual for t in (0, 2, 5, 9)]


def main():
    root = sys.argv[1]
    for harness, inputs in seeds():
        folder = os.path.join(root, harness)
        os.makedirs(folder, exist_ok=True)
        for number, data in enumerate(inputs):
            with open(os.path.join(folder, "seed-%02d" % number), "wb") as seed:
                seed.write(data)


if __name__ == "__main__":
    main()
