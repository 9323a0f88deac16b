"""BBS package area files of any size, written byte by byte from the
packages' record layouts (offsets, length bytes, NUL-terminated texts),
independently of the C++ readers. Used by the command-output comparison
test and by `make bench`.

`write_package(family, bbs_dir, count)` writes the file-area and
message-area files of one package family into bbs_dir (a host directory)
and returns the BbsType code to configure. The areas vary the way real
systems do: names with trailing blanks, line ends and characters of code
page 437, texts whose length byte says more than their field holds, area
numbers of 0, download directories that exist (in another case than
named), that exist only below the BBS directory, that do not exist at
all, and message bases (Squish, JAM, *.MSG) found or not found.
`make_directories(root, count)` creates the directories and base files
the areas name, below `root`, which the drive C: is mapped to.
"""

import os
import struct

# The families, each by the one package version it is written as.
FAMILIES = {
    "remoteaccess": 3,   # RemoteAccess 2.50
    "superbbs": 1,       # SuperBBS 1.17
    "quickbbs": 5,       # QuickBBS 2.85 Classic (Hudson)
    "concord": 8,        # Concord 0.01
    "proboard": 9,       # ProBoard 2.16
    "lorabbs": 13,       # LoraBBS 2.99
    "maximus": 12,       # Maximus 3.01
    "ezycom": 15,        # EzyCom 1.20/1.48g
    "telegard": 17,      # Telegard 3.09g
}

# Distinct directories the areas share, so that a fixture of 10,000 areas
# does not need 10,000 directories.
DIRECTORY_KINDS = 5
SHARED_DIRECTORIES = 64


def pascal(record, offset, text, room=None, length=None):
    """A length-prefixed text: length byte, then the characters (cut to the
    record's end); `length` may claim more than is written."""
    data = text if isinstance(text, bytes) else text.encode("cp437")
    if room is not None:
        data = data[:room]
    end = min(len(record), offset + 1 + len(data))
    record[offset] = min(255, len(data) if length is None else length)
    record[offset + 1:end] = data[:end - offset - 1]


def nul(record, offset, text, room=None):
    data = text if isinstance(text, bytes) else text.encode("cp437")
    if room is not None:
        data = data[:room]
    end = min(len(record), offset + len(data))
    record[offset:end] = data[:end - offset]


def u8(record, offset, value):
    record[offset] = value & 0xFF


def u16(record, offset, value):
    struct.pack_into("<H", record, offset, value & 0xFFFF)


def s16(record, offset, value):
    struct.pack_into("<h", record, offset, value)


def u32(record, offset, value):
    struct.pack_into("<I", record, offset, value & 0xFFFFFFFF)


def area_name(i):
    """Names as system operators type them."""
    kind = i % 7
    if kind == 0:
        return f"Files area {i}"
    if kind == 1:
        return f"Games {i}   "                     # trailing blanks
    if kind == 2:
        return f"Utilities {i}\r\nsecond line"      # a line end inside
    if kind == 3:
        return "Caf\u00e9 " + str(i) + " \u00c7\u00fc"  # code page 437 letters
    if kind == 4:
        return f"A very long area name that goes on and on {i} and on"
    if kind == 5:
        return ""                                   # an unused record
    return f"Area\t{i}\t"


def download_directory(i):
    kind = i % DIRECTORY_KINDS
    n = i % SHARED_DIRECTORIES
    if kind == 0:
        return f"C:\\FILES\\GAMES{n}\\"     # exists, in lower case on the host
    if kind == 1:
        return f"\\DL\\AREA{n}"             # exists only below the BBS directory
    if kind == 2:
        return f"\\NOWHERE\\X{n}\\"         # exists nowhere
    if kind == 3:
        return f"dl\\area{n}\\"             # relative, below the BBS directory
    return ""


def message_base(i):
    """(path, kind): kind is 'squish', 'jam', 'msg' or 'hudson'."""
    kind = i % 6
    n = i % SHARED_DIRECTORIES
    if kind == 0:
        return f"C:\\MSG\\SQ{n}", "squish"        # C:\MSG\SQn.SQD exists
    if kind == 1:
        return f"\\MSGB\\JAM{n}", "jam"           # only below the BBS directory
    if kind == 2:
        return f"C:\\MSG\\NET{n}\\", "msg"        # a *.MSG directory that exists
    if kind == 3:
        return f"C:\\MSG\\GONE{n}", "squish"      # no such base
    if kind == 4:
        return f"msgb\\jam{n}", "jam"             # relative, below the BBS directory
    return "", "hudson"


def make_directories(root, bbs_dir):
    """The directories and message base files the areas name: below the
    drive root and below the BBS directory, in lower case on the host."""
    for n in range(SHARED_DIRECTORIES):
        os.makedirs(os.path.join(root, "files", f"games{n}"), exist_ok=True)
        os.makedirs(os.path.join(bbs_dir, "dl", f"area{n}"), exist_ok=True)
        os.makedirs(os.path.join(root, "msg", f"net{n}"), exist_ok=True)
        os.makedirs(os.path.join(bbs_dir, "msgb"), exist_ok=True)
        open(os.path.join(root, "msg", f"sq{n}.sqd"), "wb").close()
        open(os.path.join(bbs_dir, "msgb", f"jam{n}.jhr"), "wb").close()


# --- fixed-record packages ----------------------------------------------------

def remote_access(bbs, count):
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(168)
        u16(r, 0, 0 if i % 11 == 0 else i + 100)
        pascal(r, 4, area_name(i), length=60 if i % 13 == 0 else None)
        u8(r, 45, 8 if i % 3 == 0 else 0)
        pascal(r, 46, download_directory(i))
        u8(r, 91, i % 4 == 0)
        u16(r, 138, i % 300)
        files += r
        m = bytearray(224)
        path, kind = message_base(i)
        u16(m, 0, 0 if i % 9 == 0 else i)
        pascal(m, 4, area_name(i + 1))
        u8(m, 47, 0x80 if kind == "jam" else 0)
        u16(m, 52, i % 200)
        pascal(m, 145, path, length=90 if i % 17 == 0 else None)
        messages += m
    write(bbs, "FILES.RA", files)
    write(bbs, "MESSAGES.RA", messages)


def superbbs(bbs, count):
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(253)
        pascal(r, 0, area_name(i), length=50 if i % 13 == 0 else None)
        pascal(r, 61, download_directory(i))
        s16(r, 141, (i % 400) - 50)
        pascal(r, 155, f"C:\\LISTS\\L{i}.BBS")
        files += r
        m = bytearray(70)
        pascal(m, 0, area_name(i + 2))
        u16(m, 47, i % 100)
        messages += m
    write(bbs, "FLSEARCH.BBS", files)
    write(bbs, "BOARDS.BBS", messages)


def quickbbs(bbs, count):
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(234)
        pascal(r, 0, area_name(i))
        pascal(r, 67, download_directory(i), length=55 if i % 19 == 0 else None)
        pascal(r, 134, f"LISTS\\Q{i}.LST")
        u16(r, 210, i % 1000)
        files += r
        m = bytearray(148)
        pascal(m, 0, area_name(i + 3))
        u16(m, 112, i % 100)
        messages += m
    write(bbs, "FILECFG.DAT", files)
    write(bbs, "MSGCFG.DAT", messages)


CONCORD_FILE_LENGTH = 400
CONCORD_MSG_LENGTH = 350


def concord(bbs, count):
    config = bytearray(32)
    u16(config, 14, CONCORD_FILE_LENGTH)
    u16(config, 16, CONCORD_MSG_LENGTH)
    write(bbs, "CONFIG.DAT", config)
    storage = {"hudson": 0, "jam": 1, "msg": 2, "squish": 3}
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(CONCORD_FILE_LENGTH)
        u32(r, 4, (0x40 if i % 3 == 0 else 0) | (0x200 if i % 2 == 0 else 0))
        pascal(r, 8, area_name(i))
        u16(r, 122, i % 500)
        u8(r, 144, i % 5 == 0)
        pascal(r, 160, download_directory(i))
        pascal(r, 228, f"C:\\FDB\\AREA{i}")
        pascal(r, 311, "" if i % 4 == 0 else f"C:\\LISTS\\C{i}.TXT")
        files += r
        m = bytearray(CONCORD_MSG_LENGTH)
        path, kind = message_base(i)
        u8(m, 8, 7 if i % 23 == 0 else storage[kind])
        pascal(m, 9, path)
        pascal(m, 89, area_name(i + 4))
        u8(m, 183, i % 200)
        u16(m, 191, i % 300)
        messages += m
    write(bbs, "FAREAS.DAT", files)
    write(bbs, "MAREAS.DAT", messages)


def proboard(bbs, count):
    storage = {"hudson": 0, "squish": 1, "msg": 2, "jam": 3}
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(266)
        nul(r, 0, area_name(i))
        nul(r, 80, f"C:\\PB\\LISTS\\P{i}.LST")
        nul(r, 160, download_directory(i))
        u16(r, 240, i % 700)
        u8(r, 246, 1 if i % 3 == 0 else (2 if i % 3 == 1 else 0))
        files += r
        m = bytearray(500)
        path, kind = message_base(i)
        u16(m, 0, i)
        u16(m, 2, 0 if i % 2 == 0 else i % 200)
        nul(m, 4, area_name(i + 5))
        u8(m, 87, 9 if i % 29 == 0 else storage[kind])
        nul(m, 88, path)
        u16(m, 170, i % 300)
        messages += m
    write(bbs, "FILECFG.PRO", files)
    write(bbs, "MESSAGES.PB", messages)


def lorabbs(bbs, count):
    storage = {"jam": 0, "squish": 1, "msg": 3, "hudson": 5}
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(738)
        nul(r, 2, area_name(i))
        nul(r, 130, f"tag{i}" if i % 4 else "")
        u16(r, 146, i % 900)
        nul(r, 177, download_directory(i))
        u8(r, 433, i % 3 == 0)
        u8(r, 608, 1 if i % 2 else 0)
        nul(r, 610, f"C:\\LORA\\F{i}.LST")
        files += r
        m = bytearray(755)
        path, kind = message_base(i)
        nul(m, 2, area_name(i + 6))
        u16(m, 146, i % 300)
        u16(m, 167, 6 if i % 31 == 0 else storage[kind])
        nul(m, 169, path)
        u16(m, 297, i % 150)
        messages += m
    write(bbs, "FILE.DAT", files)
    write(bbs, "MSG.DAT", messages)


def ezycom(bbs, count):
    files, paths, messages = bytearray(), bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(128)
        pascal(r, 0, area_name(i))
        # Some areas name no path record, some one beyond the file's end.
        s16(r, 41, 0 if i % 10 == 0 else (count + 5 if i % 10 == 1 else i))
        s16(r, 43, i % 250)
        files += r
        p = bytearray(256)
        pascal(p, 0, download_directory(i))
        pascal(p, 61, f"C:\\EZY\\LIST{i}")
        u8(p, 135, i % 6 == 0)
        u8(p, 145, 1 if i % 3 == 0 else 0)
        paths += p
        m = bytearray(272)
        pascal(m, 0, area_name(i + 7))
        u16(m, 131, i % 300)
        messages += m
    write(bbs, "FILES.EZY", files)
    write(bbs, "FILEPATH.EZY", paths)
    write(bbs, "MESSAGES.EZY", messages)


def telegard(bbs, count):
    storage = {"jam": 1, "squish": 2, "msg": 0, "hudson": 0}
    files, messages = bytearray(), bytearray()
    for i in range(1, count + 1):
        r = bytearray(411)
        pascal(r, 0, area_name(i))
        pascal(r, 41, f"T{i}.DIR")
        pascal(r, 59, download_directory(i))
        u8(r, 105, 8 if i % 3 == 0 else 0)
        pascal(r, 328, "C:\\TG\\LISTS\\")
        files += r
        m = bytearray(380)
        path, kind = message_base(i)
        directory, _, name = path.rpartition("\\")
        pascal(m, 0, area_name(i + 8))
        pascal(m, 41, directory + "\\" if directory else "")
        pascal(m, 82, name)
        u8(m, 270, storage[kind])
        messages += m
    write(bbs, "FAREAS.DAT", files)
    write(bbs, "MAREAS.DAT", messages)


# --- Maximus control files -------------------------------------------------------

PRIVILEGES = ["Twit", "Disgrace", "Limited", "Normal", "Worthy", "Privil", "Favored", "Extra",
              "Clerk", "AsstSysop", "Sysop", "Hidden", "Normal/1", "42", "Nobody"]


def maximus(bbs, count):
    """FILEAREA.CTL and MSGAREA.CTL, each with its second half in an
    INCLUDE file; some lines end in CR LF, some in LF, some are longer than
    the parser's line buffers, and the last line has no line end."""
    def file_block(i):
        lines = [f"FileArea {i}", f"   ACS      {PRIVILEGES[i % len(PRIVILEGES)]}",
                 f"   Desc\t{area_name(i).rstrip()}"]
        if i % 4:
            lines.append(f"   Download {download_directory(i)}")
        if i % 3 == 0:
            lines.append("   Type     CD")
        if i % 5 == 0:
            lines.append("   FileList C:\\MAX\\LISTS\\" + "L" * 120 + str(i))
        lines.append("End FileArea")
        return lines

    def msg_block(i):
        path, kind = message_base(i)
        style = {"squish": "Squish Echo", "jam": "Pvt Pub", "msg": "*.MSG", "hudson": "Local"}
        lines = [f"MsgArea {i}", f"  Style {style[kind]}",
                 f"  ACS {PRIVILEGES[(i + 3) % len(PRIVILEGES)]}",
                 f"  Desc {area_name(i + 9).rstrip()}", f"  Path {path}"]
        if i % 7 == 0:
            lines.insert(1, "% a comment longer than any line buffer " + "-" * 150)
        lines.append("End MsgArea")
        return lines

    for kind, block, name in (("FILEAREA", file_block, "FILEAREA.CTL"),
                              ("MSGAREA", msg_block, "MSGAREA.CTL")):
        half = count // 2
        first = [f"% {kind} areas of the system"]
        for i in range(1, half + 1):
            first += block(i)
        first.append(f"Include {kind.lower()}2.ctl")
        rest = []
        for i in range(half + 1, count + 1):
            rest += block(i)
        write_lines(bbs, name, first)
        write_lines(bbs, f"{kind}2.CTL", rest)


def write_lines(bbs, name, lines):
    out = bytearray()
    for n, line in enumerate(lines):
        out += line.encode("cp437")
        if n + 1 < len(lines):
            out += b"\r\n" if n % 3 else b"\n"
    write(bbs, name, out)


def write(bbs, name, data):
    with open(os.path.join(bbs, name), "wb") as f:
        f.write(data)


WRITERS = {
    "remoteaccess": remote_access,
    "superbbs": superbbs,
    "quickbbs": quickbbs,
    "concord": concord,
    "proboard": proboard,
    "lorabbs": lorabbs,
    "maximus": maximus,
    "ezycom": ezycom,
    "telegard": telegard,
}


def write_package(family, bbs_dir, count):
    """Writes the family's area files for `count` areas into bbs_dir;
    returns the BbsType code to configure."""
    WRITERS[family](bbs_dir, count)
    return FAMILIES[family]
