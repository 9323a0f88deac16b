"""A system operator's first configuration, step by step as the README tells
it, in a real terminal (tmux, 80 x 25) with the programs as they were
installed: the installer puts the product into a new directory and its
folder step makes the programs executable; the installed VYRUTIL then
creates a configuration, is pointed at a small RemoteAccess 2.50 BBS,
imports its areas twice (the BBS lost an area and gained two in between),
lists them, saves a date format picked with the arrows and the areas of a
file listing, and shows a help section to its end. Files are checked byte
by byte at the offsets of their record layouts, screens by their text."""

import os
import shutil
import stat
import struct
import subprocess
import tempfile
import time
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
PAYLOAD_DIR = os.environ.get("VYR_PAYLOAD_DIR",
                             os.path.join(os.path.dirname(__file__), "..", "build", "payload"))
INSTALLER = os.path.join(BIN_DIR, "vyrinst")

INSTALL_STAMP = (1997, 11, 30, 3, 15, 0)

# CONFIG.VYR: a 118-byte header, then the 8161-byte main record.
HEADER = 118
MAIN_FILE_SIZE = 118 + 8161
VERSION = 0
FILE_AREA_TIME, FILE_AREA_DATE, MSG_AREA_TIME, MSG_AREA_DATE = 10, 12, 14, 16
CONFIG_DIRECTORY = HEADER + 6483
BBS_DIRECTORY = HEADER + 6565
WORK_DIRECTORY = HEADER + 6647
LOG_FILE_NAME = HEADER + 6934
BBS_TYPE = HEADER + 7018
DATE_FORMAT = HEADER + 7022

# FILEAREA.VYR: 653-byte records, record 0 the defaults for new areas.
FILE_AREA = 653
FA_NAME, FA_SECURITY, FA_STORAGE, FA_FLAGS = 0, 123, 127, 139
FA_DELETED, FA_NUMBER, FA_DOWNLOAD, FA_FILE_LIST = 145, 147, 195, 324
# MSGAREA.VYR: 459-byte records from record 1.
MSG_AREA = 459
MA_NAME, MA_SECURITY, MA_BASE, MA_BOARD, MA_DELETED, MA_PATH = 0, 122, 124, 126, 128, 130
# LISTS.VYR: a 610-byte definition, then the 1024-byte area selection.
LIST = 1634
LIST_MAX_AGE, LIST_FORMAT, LIST_SELECTION = 295, 329, 610

# The BBS's files get known times (TZ=UTC), packed as the file systems do:
# date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 | second / 2.
FIRST_STAMP = (2026, 1, 2, 3, 4, 6)
FIRST_DATE, FIRST_TIME = 23586, 6275
SECOND_STAMP = (2026, 2, 3, 4, 5, 8)
SECOND_DATE, SECOND_TIME = 23619, 8356


def read(path):
    with open(path, "rb") as f:
        return f.read()


def u16(data, offset):
    return struct.unpack_from("<H", data, offset)[0]


def s16(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def text(data, offset, width):
    """A NUL-terminated text field, checked to be zero after its end."""
    field = data[offset:offset + width]
    end = field.index(0)
    assert field[end:] == bytes(width - end), f"bytes behind the text at {offset}"
    return field[:end].decode("latin-1")


def pascal(value):
    return bytes([len(value)]) + value.encode()


def ra_file_area(number, name, directory, level, attributes=0, password=0):
    """A FILES.RA record of RemoteAccess 2.50 (168 bytes)."""
    record = bytearray(168)
    struct.pack_into("<H", record, 0, number)
    record[4:4 + 1 + len(name)] = pascal(name)
    record[45] = attributes
    record[46:46 + 1 + len(directory)] = pascal(directory)
    record[91] = password
    struct.pack_into("<H", record, 138, level)
    return bytes(record)


def ra_msg_area(number, name, attributes, level, path):
    """A MESSAGES.RA record of RemoteAccess 2.50 (224 bytes)."""
    record = bytearray(224)
    struct.pack_into("<H", record, 0, number)
    record[4:4 + 1 + len(name)] = pascal(name)
    record[47] = attributes
    struct.pack_into("<H", record, 52, level)
    record[145:145 + 1 + len(path)] = pascal(path)
    return bytes(record)


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class FirstConfiguration(unittest.TestCase):
    def setUp(self):
        # Short: the configuration directory must fit its 33 characters.
        self.work = tempfile.mkdtemp(prefix="vj", dir="/tmp")
        self.home = os.path.join(self.work, "home")
        self.bbs = os.path.join(self.work, "bbs")
        self.scratch = os.path.join(self.work, "tmp")
        for d in (self.home, self.bbs, self.scratch, os.path.join(self.work, "opt")):
            os.mkdir(d)
        # The folder step goes through COMSPEC as "COMSPEC /c INSTALL2.CMD".
        self.comspec = os.path.join(self.work, "cmd.sh")
        with open(self.comspec, "w") as f:
            f.write('#!/bin/sh\n[ "$1" = /c ] && shift\nexec /bin/sh "$@"\n')
        os.chmod(self.comspec, 0o755)
        # As typed into the installer, and as it made it: the directory the
        # guide exports as "VYR", as the installer's report names it.
        self.typed = os.path.join(self.work, "opt", "vyr")
        self.installed = os.path.join(self.work, "opt", "VYR")
        self.vyr = self.installed + "/"
        self.env = {"HOME": self.home, "TZ": "UTC", "COMSPEC": self.comspec,
                    "PATH": "/usr/bin:/bin", "VYR": self.vyr}
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def in_terminal(self, *command):
        if self.term:
            self.term.close()
        self.term = TmuxTerminal(list(command), cwd=self.work, env=self.env)
        return self.term

    def vyrutil_in_terminal(self, *args):
        return self.in_terminal(os.path.join(self.installed, "VYRUTIL"), *args)

    def vyrutil(self, *args):
        env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        env.update(self.env)
        return subprocess.run([os.path.join(self.installed, "VYRUTIL"), *args], env=env,
                              cwd=self.work, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=20)

    def config_file(self, name="CONFIG.VYR"):
        return read(os.path.join(self.installed, name))

    def write_bbs_file(self, name, data, stamp):
        path = os.path.join(self.bbs, name)
        with open(path, "wb") as f:
            f.write(data)
        seconds = time.mktime(stamp + (0, 0, 0)) - time.timezone
        os.utime(path, (seconds, seconds))

    def lines(self):
        return [line.rstrip() for line in self.term.screen()]

    # --- the steps -----------------------------------------------------------

    def install(self):
        t = self.in_terminal(INSTALLER)
        t.wait_for("Press ESC to abort", "Welcome to VYR 3.15!")
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")
        t.send(self.typed, "Enter")
        t.wait_for("Path not found", "Create (Y/n)?")
        t.send("Enter")
        screen = t.wait_for("Not installed: 0", "Press any key to continue")
        self.assertTrue(any("Installing " + self.installed.upper() + "/VYRUTIL" in line
                            for line in screen), "\n".join(screen))
        t.send("x")
        t.wait_for("Create folder for VYR on your desktop? (Y/n)")
        t.send("Enter")
        self.assertEqual(t.exit_status(), 0)
        lines = self.lines()
        for program in ("VYRINST", "VYRPACK", "VYRUTIL", "VYRCFG"):
            self.assertIn(f"Made {program} executable.", lines, "\n".join(lines))
        self.assertIn("The desktop folder for VYR 3.15 is ready.", lines)
        self.assertIn("VYR 3.15 installation directory: " + self.installed + "/", lines)
        # Every file of the payload, byte for byte, with the one time stamp.
        # (The build keeps its own lower-case files beside them.)
        names = sorted(n for n in os.listdir(PAYLOAD_DIR)
                       if n == n.upper() and os.path.isfile(os.path.join(PAYLOAD_DIR, n)))
        self.assertEqual(sorted(os.listdir(self.installed)), names)
        for name in names:
            path = os.path.join(self.installed, name)
            self.assertEqual(read(path), read(os.path.join(PAYLOAD_DIR, name)), name)
            self.assertEqual(time.gmtime(os.stat(path).st_mtime)[:6], INSTALL_STAMP, name)
        self.assertTrue(os.stat(os.path.join(self.installed, "VYRUTIL")).st_mode & stat.S_IXUSR)
        self.assertTrue(os.stat(os.path.join(self.installed, "VYRCFG")).st_mode & stat.S_IXUSR)
        # The folder went into the scratch home, nowhere else.
        self.assertTrue(os.path.isdir(os.path.join(self.home, "Desktop", "VYR 3.15")))

    def create_configuration(self):
        t = self.vyrutil_in_terminal("create")
        self.assertEqual(t.exit_status(), 0)
        self.assertIn("Created " + self.installed + "/CONFIG.VYR", self.lines())
        main = self.config_file()
        self.assertEqual(len(main), MAIN_FILE_SIZE)
        self.assertEqual(u16(main, VERSION), 10)
        self.assertEqual(main[2:HEADER], bytes(HEADER - 2))
        self.assertEqual(text(main, CONFIG_DIRECTORY, 41), self.vyr.upper())
        self.assertEqual(text(main, LOG_FILE_NAME, 41), self.vyr.upper() + "VYR.LOG")
        self.assertEqual(s16(main, BBS_TYPE), 0)

    def point_at_the_bbs(self):
        t = self.vyrutil_in_terminal("pick", "bbsType")
        t.wait_for("Concord 0.01", "RemoteAccess 2.50", "Type of BBS software you are running")
        # The box opens on its first choice; Up wraps to the last and climbs
        # to "RemoteAccess 2.50", the 13th of 16.
        t.send("Up", "Up", "Up", "Up", "Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.lines()[:2], ["bbsType = 3 (RemoteAccess 2.50)", "[exited 0]"])
        for field, value in (("bbsDirectory", self.bbs + "/"),
                             ("workDirectory", self.scratch + "/")):
            done = self.vyrutil("set", field, value)
            self.assertEqual(done.returncode, 0, done.stderr)
        main = self.config_file()
        self.assertEqual(s16(main, BBS_TYPE), 3)
        self.assertEqual(text(main, BBS_DIRECTORY, 41), self.bbs + "/")
        self.assertEqual(text(main, WORK_DIRECTORY, 41), self.scratch + "/")

    def import_areas(self, kind, summary, *report):
        t = self.vyrutil_in_terminal("import", kind)
        self.assertEqual(t.exit_status(), 0, "\n".join(self.lines()))
        # The status screen showed the areas; the report's lines and the
        # summary stay behind it.
        lines = self.term.logical_lines()
        end = lines.index("[exited 0]")
        self.assertEqual(lines[end - 1], summary)
        self.assertEqual(lines[:end - 1], list(report))

    def show_areas(self, kind, *expected):
        t = self.vyrutil_in_terminal("areas", kind)
        self.assertEqual(t.exit_status(), 0)
        # Every line fits the 80 columns: none was wrapped by the terminal.
        lines = t.logical_lines()
        for line in lines:
            self.assertLessEqual(len(line), 80, line)
        # Each area's line, and its directory or path on the line below.
        for first, path in expected:
            self.assertIn(first, lines, "\n".join(lines))
            self.assertEqual(lines[lines.index(first) + 1], " " * 13 + path)

    def assert_file_area(self, areas, record, name, number, level, flags, directory, storage=0):
        base = record * FILE_AREA
        self.assertEqual(text(areas, base + FA_NAME, 41), name)
        self.assertEqual(u32(areas, base + FA_SECURITY), level, name)
        self.assertEqual(s16(areas, base + FA_STORAGE), storage, name)  # 0 RemoteAccess FDB
        self.assertEqual(u16(areas, base + FA_FLAGS), flags, name)
        self.assertEqual(s16(areas, base + FA_DELETED), 0, name)
        self.assertEqual(s16(areas, base + FA_NUMBER), number, name)
        self.assertEqual(text(areas, base + FA_DOWNLOAD, 129), directory, name)

    def test_first_configuration_step_by_step(self):
        self.install()
        self.create_configuration()
        self.point_at_the_bbs()

        # Step 4: import the BBS's areas.
        self.write_bbs_file("FILES.RA",
                            ra_file_area(3, "Games", "FILES\\GAMES", 20)
                            + ra_file_area(5, "Utilities", "UTILS", 10, attributes=0x08,
                                           password=1)
                            + ra_file_area(9, "Uploads", "UPLOADS", 5), FIRST_STAMP)
        self.write_bbs_file("MESSAGES.RA",
                            ra_msg_area(1, "Local", 0x00, 5, "")
                            + ra_msg_area(7, "Echo", 0x80, 20, "c:\\jam\\echo\\"), FIRST_STAMP)
        self.import_areas("files",
                          "File areas of RemoteAccess 2.50: 0 kept, 0 changed, 0 replaced, 3 new, "
                          "0 marked deleted",
                          "    1     3  Games                                     new",
                          "    2     5  Utilities                                 new",
                          "    3     9  Uploads                                   new")
        self.import_areas("messages",
                          "Message areas of RemoteAccess 2.50: 0 kept, 0 changed, 0 replaced, 2 new, "
                          "0 marked deleted",
                          "    1     1  Local                                     new",
                          "    2     7  Echo                                      new")
        bbs = self.bbs + "/"
        areas = self.config_file("FILEAREA.VYR")
        self.assertEqual(len(areas), 4 * FILE_AREA)
        self.assertEqual(areas[:FILE_AREA], bytes(FILE_AREA), "the defaults record")
        self.assert_file_area(areas, 1, "Games", 3, 20, 0x0000, bbs + "FILES\\GAMES\\")
        self.assert_file_area(areas, 2, "Utilities", 5, 10, 0x0003, bbs + "UTILS/")
        self.assert_file_area(areas, 3, "Uploads", 9, 5, 0x0000, bbs + "UPLOADS/")
        messages = self.config_file("MSGAREA.VYR")
        self.assertEqual(len(messages), 2 * MSG_AREA)
        for record, (name, level, base, board, path) in enumerate(
                (("Local", 5, 0, 1, bbs), ("Echo", 20, 1, 7, "C:\\JAM\\ECHO"))):
            at = record * MSG_AREA
            self.assertEqual(text(messages, at + MA_NAME, 41), name)
            self.assertEqual(messages[at + 41:at + 122], bytes(81), name)
            self.assertEqual(u16(messages, at + MA_SECURITY), level, name)
            self.assertEqual(s16(messages, at + MA_BASE), base, name)
            self.assertEqual(s16(messages, at + MA_BOARD), board, name)
            self.assertEqual(s16(messages, at + MA_DELETED), 0, name)
            self.assertEqual(text(messages, at + MA_PATH, 329), path, name)
        main = self.config_file()
        self.assertEqual([u16(main, o) for o in (FILE_AREA_TIME, FILE_AREA_DATE, MSG_AREA_TIME,
                                                 MSG_AREA_DATE)],
                         [FIRST_TIME, FIRST_DATE, FIRST_TIME, FIRST_DATE])

        # Step 5: look at the areas.
        self.show_areas("files",
                        ("    1     3  Games                                     RemoteAccess FDB"
                         "   no", bbs + "FILES\\GAMES\\"),
                        ("    2     5  Utilities                                 RemoteAccess FDB"
                         "   no", bbs + "UTILS/"))
        self.show_areas("messages",
                        ("    2     7  Echo                                      JAM"
                         "                no", "C:\\JAM\\ECHO"))

        # The BBS lost Utilities and gained Graphics and Music: the areas are
        # merged by position, the one more is appended.
        self.write_bbs_file("FILES.RA",
                            ra_file_area(3, "Games", "FILES\\GAMES", 20)
                            + ra_file_area(9, "Uploads", "UPLOADS", 5)
                            + ra_file_area(11, "Graphics", "GFX", 30, attributes=0x08)
                            + ra_file_area(12, "Music", "MUSIC", 40), SECOND_STAMP)
        t = self.vyrutil_in_terminal("outdated")
        self.assertEqual(t.exit_status(), 3)
        self.assertIn("File areas: changed since the last import", self.lines())
        self.assertIn("Message areas: unchanged since the last import", self.lines())
        self.import_areas("files",
                          "File areas of RemoteAccess 2.50: 1 kept, 0 changed, 2 replaced, 1 new, "
                          "0 marked deleted",
                          "    1     3  Games                                     kept",
                          "    2     9  Uploads                                   replaces 5 Utilities",
                          "    3    11  Graphics                                  replaces 9 Uploads",
                          "    4    12  Music                                     new")
        areas = self.config_file("FILEAREA.VYR")
        self.assertEqual(len(areas), 5 * FILE_AREA)
        self.assert_file_area(areas, 1, "Games", 3, 20, 0x0000, bbs + "FILES\\GAMES\\")
        self.assert_file_area(areas, 2, "Uploads", 9, 5, 0x0000, bbs + "UPLOADS/")
        self.assert_file_area(areas, 3, "Graphics", 11, 30, 0x0001, bbs + "GFX/")
        self.assert_file_area(areas, 4, "Music", 12, 40, 0x0000, bbs + "MUSIC/")
        main = self.config_file()
        self.assertEqual([u16(main, o) for o in (FILE_AREA_TIME, FILE_AREA_DATE)],
                         [SECOND_TIME, SECOND_DATE])
        self.show_areas("files",
                        ("    2     9  Uploads                                   RemoteAccess FDB"
                         "   no", bbs + "UPLOADS/"),
                        ("    4    12  Music                                     RemoteAccess FDB"
                         "   no", bbs + "MUSIC/"))
        self.assertNotIn("Utilities", "".join(self.term.screen()))

        # Step 6: a date format picked with the arrows.
        before = self.config_file()
        t = self.vyrutil_in_terminal("pick", "dateFormat")
        t.wait_for("MM-DD-YY", "YY-DD-MM", "Default date format to use")
        t.send("Down", "Down", "Enter")
        self.assertEqual(t.exit_status(), 0)
        # The box's prompt went with the box: the result alone stays.
        self.assertEqual(self.lines()[:2], ["dateFormat = 2 (DD-MM-YY)", "[exited 0]"])
        after = self.config_file()
        self.assertEqual(s16(after, DATE_FORMAT), 2)  # DD-MM-YY
        self.assertEqual(after[:DATE_FORMAT] + after[DATE_FORMAT + 2:],
                         before[:DATE_FORMAT] + before[DATE_FORMAT + 2:])

        # The areas of file listing 1: Games (area 3) and Music (area 12).
        t = self.vyrutil_in_terminal("select", "files", "--list", "1")
        t.wait_for("File areas", "    3  Games", "   12  Music")
        t.send("Down", "Down", "Enter")
        t.wait_for("║  ■    3  Games")
        t.send("End", "Enter")
        t.wait_for("║  ■   12  Music")
        t.send("Escape")
        t.wait_for("Save (Y/n)?")
        t.send("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.lines()[:2], ["listing 1 files: 3 12", "[exited 0]"])
        lists = self.config_file("LISTS.VYR")
        self.assertEqual(len(lists), LIST)
        self.assertEqual(s16(lists, LIST_MAX_AGE), 30)
        self.assertEqual(text(lists, LIST_FORMAT, 55),
                         " @FILENAME<<<<@ @SIZE>>>>>@ @DATE@ @DLS@ @DESC@")
        # Area n is bit n % 16 of the little-endian word n / 16.
        self.assertEqual(lists[LIST_SELECTION:LIST_SELECTION + 2], bytes([0x08, 0x10]))
        self.assertEqual(lists[LIST_SELECTION + 2:], bytes(1022))

        # Step 7: the help on the file area manager, to its end, closed.
        t = self.vyrutil_in_terminal("help", "22")
        t.wait_for("VYR On-Line Help", "=== File area manager")
        for _ in range(10):
            if any("[END OF SECTION]" in line for line in t.screen()):
                break
            t.send("PageDown")
        t.wait_for("[END OF SECTION]")
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)
        self.assertFalse(t.alternate_screen_on())
        self.assertEqual(self.lines()[0], "[exited 0]", "no key line of the closed box")


    def test_maximus_areas_with_an_included_control_file(self):
        self.install()
        self.create_configuration()
        t = self.vyrutil_in_terminal("pick", "bbsType")
        t.wait_for("Concord 0.01", "Maximus 2.02", "Type of BBS software you are running")
        t.send("Down", "Down", "Down", "Down", "Enter")  # the 5th choice
        self.assertEqual(t.exit_status(), 0)
        self.assertIn("bbsType = 11 (Maximus 2.02)", self.lines())
        for field, value in (("bbsDirectory", self.bbs + "/"),
                             ("workDirectory", self.scratch + "/")):
            self.assertEqual(self.vyrutil("set", field, value).returncode, 0)
        games = self.work + "/files/games/"  # not made: kept as given, upper-cased
        self.write_bbs_file("FILEAREA.CTL",
                            ("% The areas of this BBS\r\n"
                             "FileArea 1\r\n"
                             "   Desc      Games and Utilities for OS/2\r\n"
                             "   Acs       Sysop\r\n"
                             f"   Download  {games}\r\n"
                             "   FileList  c:\\max\\games.bbs\r\n"
                             "End FileArea\r\n"
                             "Include cdrom.ctl\r\n").encode(), FIRST_STAMP)
        self.write_bbs_file("CDROM.CTL",
                            b"FileArea 2\r\n\tType CD\r\n\tAcs Normal\r\n\tDesc Shareware CD\r\n"
                            b"\tDownload CDROM\\SHARE\r\nEnd FileArea\r\n", SECOND_STAMP)
        self.import_areas("files",
                          "File areas of Maximus 2.02: 0 kept, 0 changed, 0 replaced, 2 new, "
                          "0 marked deleted",
                          "    1     1  Games and Utilities for OS/2              new",
                          "    2     2  Shareware CD                              new")
        areas = self.config_file("FILEAREA.VYR")
        self.assertEqual(len(areas), 3 * FILE_AREA)
        # Storage type 2: FILES.BBS, with the path of its list.
        self.assert_file_area(areas, 1, "Games and Utilities for OS/2", 1, 10, 0x0000,
                              games.upper(), storage=2)
        self.assertEqual(text(areas, FILE_AREA + FA_FILE_LIST, 329), "c:\\max\\games.bbs")
        self.assert_file_area(areas, 2, "Shareware CD", 2, 2, 0x0001,
                              self.bbs + "/CDROM\\SHARE\\", storage=2)
        self.assertEqual(text(areas, 2 * FILE_AREA + FA_FILE_LIST, 329), "")
        # Only the top control file's stamp counts; the work file is gone.
        main = self.config_file()
        self.assertEqual([u16(main, o) for o in (FILE_AREA_TIME, FILE_AREA_DATE)],
                         [FIRST_TIME, FIRST_DATE])
        self.assertEqual(os.listdir(self.scratch), [])


if __name__ == "__main__":
    unittest.main()
