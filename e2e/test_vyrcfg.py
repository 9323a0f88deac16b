"""The configuration editor VYRCFG as shipped in the sample payload, end to
end in a real terminal (tmux, 80 x 25): a first configuration made in the
editor alone; a record of each record file created, edited, deleted and
packed; an area's settings changed after an import from the area list and
kept by the next import; the save question; -UPGRADE; the password; F1;
the shell and the return from it; Ctrl-C and a closed terminal leaving
the files as they were before the last save; the configuration held while
it runs. Files are checked byte by byte at the offsets of their record
layouts, screens by their text."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import bbs_packages  # noqa: E402

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
PAYLOAD_DIR = os.environ.get("VYR_PAYLOAD_DIR",
                             os.path.join(os.path.dirname(__file__), "..", "build", "payload"))
VYRCFG = os.path.join(PAYLOAD_DIR, "VYRCFG")
VYRUTIL = os.path.join(PAYLOAD_DIR, "VYRUTIL")

# CONFIG.VYR: a 118-byte header, then the 8161-byte main record.
HEADER = 118
MAIN_FILE_SIZE = 8279
SYSOP_NAME = HEADER + 0
BBS_NAME = HEADER + 82
BBS_DIRECTORY = HEADER + 6565
WORK_DIRECTORY = HEADER + 6647
BBS_TYPE = HEADER + 7018
PASSWORD_CHECK = HEADER + 7185
# FILEAREA.VYR: 653-byte records, record 0 the defaults for new areas.
FILE_AREA = 653
FA_NAME, FA_DELETED, FA_NUMBER, FA_SORT_TITLES = 0, 145, 147, 149


def read(path):
    with open(path, "rb") as f:
        return f.read()


def s16(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def text(data, offset, width):
    """A NUL-terminated text field."""
    field = data[offset:offset + width]
    return field[:field.index(0)].decode("cp437")


def crc_of_name(name):
    """The standard CRC-32 of the name upper-cased, bit by bit."""
    crc = 0xFFFFFFFF
    for byte in name.upper().encode("cp437"):
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xEDB88320 if crc & 1 else 0)
    return crc ^ 0xFFFFFFFF


def main_file(version=10, sysop=b"", password=0):
    """A main file by its layout: the version word, the sysop's name, the
    password's check value and a date separator of '-'."""
    data = bytearray(MAIN_FILE_SIZE)
    struct.pack_into("<H", data, 0, version)
    data[SYSOP_NAME:SYSOP_NAME + len(sysop)] = sysop
    struct.pack_into("<I", data, PASSWORD_CHECK, password)
    data[HEADER + 7191] = ord("-")
    return bytes(data)


# The record files: their menu lines from the main menu, the line of a text
# field on their record screen with its offset, the record size, the
# offset of `deleted`, and what the list shows for a record whose text is
# NAME (an enforcement rule shows its kind and level instead).
RECORD_FILES = [
    # name, menu lines, text line, text offset, record size, deleted offset, list text
    ("LOGS.VYR", (2, 5), 2, 0, 145, 45, "{}"),
    ("ARCHIVES.VYR", (8,), 3, 0, 153, 97, "{}"),
    ("MAINT.VYR", (9,), 6, 12, 107, 55, "{}"),
    ("ENFORCE.VYR", (4, 2), 9, 8, 175, 173, "Uploads, from 0"),
    ("USERMSGS.VYR", (4, 3), 7, 14, 1174, 146, "Newuser, {}"),
    ("BULLETIN.VYR", (5,), 3, 24, 1345, 69, "{}"),
    ("LISTS.VYR", (6,), 3, 2, 1634, 299, "{}"),
]


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class VyrcfgInTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vc", dir="/tmp")
        self.config = os.path.join(self.work, "cfg")
        self.bbs = os.path.join(self.work, "bbs")
        os.mkdir(self.config)
        os.mkdir(self.bbs)
        self.env = {"VYR": self.config + "/", "HOME": self.work, "TZ": "UTC", "SHELL": "/bin/sh",
                    "PATH": "/usr/bin:/bin"}
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def run_program(self, *command):
        env = dict(os.environ)
        env.update(self.env)
        return subprocess.run(list(command), env=env, cwd=self.work, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=20)

    def vyrutil(self, *args):
        return self.run_program(VYRUTIL, *args)

    def start(self, *args):
        if self.term:
            self.term.close()
        self.term = TmuxTerminal([VYRCFG, *args], cwd=self.work, env=self.env)
        return self.term

    def file(self, name="CONFIG.VYR"):
        return read(os.path.join(self.config, name))

    def write(self, name, data):
        with open(os.path.join(self.config, name), "wb") as f:
            f.write(data)

    def lines(self):
        return [line.rstrip() for line in self.term.screen()]

    def choose(self, line, first=2, lines=None):
        """Enter on a line of the menu or screen shown, from the line under
        the bar (its first line when it was just opened); Down wraps after
        the last of `lines` lines."""
        downs = line - first if lines is None else (line - first) % lines
        for _ in range(downs):
            self.term.send("Down")
        self.term.send("Enter")

    def exit_saving(self):
        t = self.term
        t.wait_for("Main Menu")
        t.send("Escape")
        t.wait_for("Save (Y/n)?")
        t.send("Enter", effect="read")
        self.assertEqual(t.exit_status(), 0, "\n".join(self.lines()))

    # --- a first configuration ---------------------------------------------------

    def test_first_configuration_made_in_the_editor(self):
        # The README's guide: create, system data, the BBS and its
        # directories, the import from the area list, an area's settings, save.
        bbs_packages.write_package("remoteaccess", self.bbs, 3)
        t = self.start()
        t.wait_for("CONFIG.VYR not found", "Create (Y/n)?")
        t.send("Enter")
        t.wait_for("Main Menu", "System information")
        self.choose(2)                       # System data
        t.wait_for("System Data")
        self.choose(2)                       # System information
        t.wait_for("Sysop name", "Your real name")
        self.choose(2)
        t.send("Jane Sysop", "Enter")
        self.choose(4, first=2)              # BBS name
        t.send("The Board", "Enter")
        self.choose(7, first=4)              # BBS type: RemoteAccess 2.50, 13th of 16
        t.wait_for("Concord 0.01")
        t.send("Up", "Up", "Up", "Up", "Enter")
        t.wait_for("RemoteAccess 2.50")
        t.send("Escape")
        t.wait_for("System Data")
        self.choose(3)                       # System paths
        t.wait_for("BBS config dir", "Path where your VYR configuration files reside")
        self.choose(3)
        t.send(self.bbs, "Enter")
        self.choose(4, first=3)              # work directory
        t.send(self.work, "Enter")
        t.wait_for(self.work.upper() + "/")
        t.send("Escape")
        t.wait_for("System Data")
        t.send("Escape")
        t.wait_for("Main Menu")
        self.choose(3)                       # File manager
        t.wait_for("File Manager")
        self.choose(3)                       # Area settings: the import first
        t.wait_for("BBS file areas have changed", "Import new data? (Y/n)")
        t.send("Enter")
        t.wait_for("File Areas", "Defaults for new areas")
        t.send("Down", "Down", "Enter")      # the second area
        t.wait_for("Sort titles")
        self.choose(4, first=1)
        t.wait_for("Turn option On or Off")
        t.send("Enter")
        t.send("Escape")
        t.wait_for("Save (Y/n)?")
        t.send("Enter")
        t.wait_for("File Areas")
        t.send("Escape")
        t.wait_for("File Manager")
        t.send("Escape")
        self.exit_saving()
        self.assertIn("vyrcfg: the configuration was saved in '" + self.config + "/CONFIG.VYR'",
                      self.lines())
        main = self.file()
        self.assertEqual(len(main), MAIN_FILE_SIZE)
        self.assertEqual(text(main, SYSOP_NAME, 41), "Jane Sysop")
        self.assertEqual(text(main, BBS_NAME, 41), "The Board")
        self.assertEqual(s16(main, BBS_TYPE), 3)
        # Directories are upper-cased as typed, with a separator added.
        self.assertEqual(text(main, BBS_DIRECTORY, 41), self.bbs.upper() + "/")
        self.assertEqual(text(main, WORK_DIRECTORY, 41), self.work.upper() + "/")
        # The import's stamps of FILES.RA are saved with it.
        self.assertNotEqual(main[10:14], bytes(4))
        areas = self.file("FILEAREA.VYR")
        self.assertEqual(len(areas), 4 * FILE_AREA)
        self.assertEqual(s16(areas, 2 * FILE_AREA + FA_SORT_TITLES), 1)

    # --- record files ------------------------------------------------------------------

    def test_a_record_of_each_record_file_created_edited_deleted_and_packed(self):
        self.write("CONFIG.VYR", main_file())
        t = self.start()
        t.wait_for("Main Menu")
        main_at = 2  # the main menu keeps its bar where it was
        for name, menus, line, offset, size, deleted, shown in RECORD_FILES:
            with self.subTest(name):
                self.choose(menus[0], first=main_at, lines=11)
                main_at = menus[0]
                for menu_line in menus[1:]:
                    self.choose(menu_line)
                # A new file has one record of defaults; the new one is second.
                t.wait_for("<New record>")
                self.choose(2, first=1)
                self.choose(line)
                t.send("a.txt", "Enter")
                t.send("Escape")
                t.wait_for("Save (Y/n)?")
                t.send("Enter")
                t.wait_for("     2  " + shown.format("A.TXT"), "<New record>")
                records = self.file(name)
                self.assertEqual(len(records), 2 * size)
                self.assertEqual(text(records, size + offset, 41), "A.TXT")
                # Edited again (the list comes back on it): the text typed over, saved.
                t.send("Enter")
                self.choose(line)
                t.send("DC", "b")
                t.send("Enter")
                t.send("Escape")
                t.wait_for("Save (Y/n)?")
                t.send("Enter")
                t.wait_for("Enter - Edit; F5 - Delete or undelete; Esc - Back")
                self.assertEqual(text(self.file(name), size + offset, 41), "B.TXT")
                # F5 marks it deleted after asking.
                t.send("F5")
                t.wait_for("Delete (y/N)?")
                t.send("y")
                t.wait_for("[Deleted] " + shown.format("B.TXT"))
                self.assertEqual(s16(self.file(name), size + deleted), 1)
                for _ in menus:
                    t.send("Escape")
                t.wait_for("Main Menu")
        # Exit packs what was marked deleted.
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0, "\n".join(self.lines()))
        for name, _, _, _, size, _, _ in RECORD_FILES:
            self.assertEqual(len(self.file(name)), size, name)

    # --- the import from the area list ----------------------------------------------------

    def test_area_settings_changed_after_an_import_are_kept_by_the_next(self):
        self.write("CONFIG.VYR", main_file())
        bbs_type = bbs_packages.write_package("remoteaccess", self.bbs, 3)
        for field, value in (("bbsType", str(bbs_type)), ("bbsDirectory", self.bbs + "/"),
                             ("workDirectory", self.work + "/")):
            done = self.vyrutil("set", field, value)
            self.assertEqual(done.returncode, 0, done.stderr)
        for round_ in (1, 2):
            t = self.start()
            t.wait_for("Main Menu")
            self.choose(3)                   # File manager
            t.wait_for("File Manager")
            self.choose(3)                   # Area settings
            t.wait_for("BBS file areas have changed")
            t.send("Enter")
            t.wait_for("File Areas", "Defaults for new areas")
            areas = self.file("FILEAREA.VYR")
            if round_ == 1:
                # Area 2 (record 2): Sort titles On.
                t.send("Down", "Down", "Enter")
                t.wait_for("Sort titles")
                self.choose(4, first=1)
                t.wait_for("Turn option On or Off")
                t.send("Enter")
                t.send("Escape")
                t.wait_for("Save (Y/n)?")
                t.send("Enter")
                t.wait_for("File Areas")
                self.assertEqual(s16(self.file("FILEAREA.VYR"), 2 * FILE_AREA + FA_SORT_TITLES), 1)
            t.send("Escape")
            t.wait_for("File Manager")
            t.send("Escape")
            self.exit_saving()
            areas = self.file("FILEAREA.VYR")
            self.assertEqual(len(areas), (1 + 3 + (round_ - 1)) * FILE_AREA)
            self.assertEqual(s16(areas, 2 * FILE_AREA + FA_SORT_TITLES), 1)
            # The BBS gains an area; its file's stamp changes.
            bbs_packages.write_package("remoteaccess", self.bbs, 4)
            stamp = time.time() + 120
            for name in os.listdir(self.bbs):
                os.utime(os.path.join(self.bbs, name), (stamp, stamp))

    # --- the save question -------------------------------------------------------------------

    def test_no_to_the_save_question_keeps_the_file(self):
        before = main_file(sysop=b"Old Name")
        self.write("CONFIG.VYR", before)
        t = self.start()
        t.wait_for("Main Menu")
        self.choose(2)
        self.choose(2)
        t.wait_for("Old Name")
        self.choose(2)
        t.send("DC", "N")
        t.send("Enter")
        t.wait_for("Nld Name")
        t.send("Escape")
        t.wait_for("System Data")
        t.send("Escape")
        t.wait_for("Main Menu")
        t.send("Escape")
        t.wait_for("Save (Y/n)?")
        t.send("n", effect="read")
        self.assertEqual(t.exit_status(), 0)
        self.assertIn("vyrcfg: the changes to the main record were not saved", self.lines())
        self.assertEqual(self.file(), before)

    def test_nothing_changed_asks_nothing(self):
        before = main_file()
        self.write("CONFIG.VYR", before)
        t = self.start()
        t.wait_for("Main Menu")
        # Exit is the main menu's last line.
        t.send("Up", "Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertFalse(any("Save (Y/n)?" in line for line in self.lines()))
        self.assertEqual(self.file(), before)

    # --- -UPGRADE, versions and refusals ---------------------------------------------------------

    def test_upgrade_converts_a_version_9_configuration_without_a_terminal(self):
        self.write("CONFIG.VYR", main_file(version=9))
        areas = bytearray(2 * FILE_AREA)
        areas[0:5] = b"Games"
        areas[FILE_AREA:FILE_AREA + 5] = b"Tools"
        self.write("FILEAREA.VYR", bytes(areas))
        done = self.run_program(VYRCFG, "-upgrade")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(struct.unpack_from("<H", self.file(), 0)[0], 10)
        converted = self.file("FILEAREA.VYR")
        self.assertEqual(len(converted), 3 * FILE_AREA)
        self.assertEqual(text(converted, 0, 41), "DEFAULTS FOR NEW AREAS")
        self.assertEqual(text(converted, FILE_AREA, 41), "Games")
        again = self.run_program(VYRCFG, "-UPGRADE")
        self.assertEqual(again.returncode, 0)
        self.assertIn("Configuration current, no update necessary", again.stdout)
        # Layouts before 8 cannot be converted.
        self.write("CONFIG.VYR", main_file(version=7))
        old = self.run_program(VYRCFG, "-UPGRADE")
        self.assertEqual(old.returncode, 1)
        self.assertIn("Configuration too old to be updated.", old.stdout)

    def test_another_layout_version_gives_the_librarys_message(self):
        self.write("CONFIG.VYR", main_file(version=9))
        t = self.start()
        self.assertEqual(t.exit_status(), 1)
        lines = self.term.logical_lines()
        self.assertIn("! '" + self.config + "/CONFIG.VYR' is for an older version.  Aborting.",
                      lines)
        self.assertIn("vyrcfg: '" + self.config + "/CONFIG.VYR' has layout version 9; "
                      "'vyrcfg -UPGRADE' converts it", lines)

    def test_refusals_off_a_terminal_and_of_unknown_arguments(self):
        self.write("CONFIG.VYR", main_file())
        off = self.run_program(VYRCFG)
        self.assertEqual(off.returncode, 1)
        self.assertIn("vyrcfg: cannot use the terminal", off.stderr)
        usage = self.run_program(VYRCFG, "--bogus")
        self.assertEqual(usage.returncode, 2)
        self.assertIn("Usage: vyrcfg [-UPGRADE]", usage.stderr)
        version = self.run_program(VYRCFG, "--version")
        self.assertEqual((version.returncode, version.stdout), (0, "VYR 3.15\n"))

    # --- the password ------------------------------------------------------------------------------

    def test_password_is_asked_three_times_and_never_shown(self):
        self.write("CONFIG.VYR", main_file(password=crc_of_name("Sesame")))
        t = self.start()
        t.wait_for("Password:")
        for n, attempt in enumerate(("wrong", "sesam", "nope")):
            t.send(attempt)
            screen = t.wait_for("Password: " + "*" * len(attempt))
            self.assertFalse(any(attempt in line for line in screen))
            t.send("Enter")
            if n < 2:
                t.wait_for("Invalid password")
        self.assertEqual(t.exit_status(), 1)
        self.assertIn("vyrcfg: wrong password", self.term.logical_lines())
        t = self.start()
        t.wait_for("Password:")
        t.send("sesame")
        t.send("Enter")
        screen = t.wait_for("Main Menu")
        self.assertFalse(any("sesame" in line for line in screen))

    # --- F1 -------------------------------------------------------------------------------------------

    def test_f1_shows_the_help_of_the_highlighted_line(self):
        created = self.vyrutil("create", "--force")
        self.assertEqual(created.returncode, 0, created.stderr)
        for name in ("VYR.DOC", "VYRDOC.IDX"):
            shutil.copy(os.path.join(PAYLOAD_DIR, name), os.path.join(self.config, name))
        t = self.start()
        t.wait_for("Main Menu")
        # The main menu's first line: the help section of the system data menu.
        t.send("F1")
        t.wait_for("VYR On-Line Help", "=== System data menu ===",
                   "The system data menu collects the settings")
        t.send("Escape")
        t.wait_for("Main Menu")
        self.assertFalse(any("VYR On-Line Help" in line for line in self.lines()))
        # On a record screen, the screen's topic: system information.
        self.choose(2)
        self.choose(2)
        t.wait_for("System Information")
        t.send("F1")
        t.wait_for("VYR On-Line Help", "=== System information ===")

    # --- the shell ------------------------------------------------------------------------------------

    def test_shell_and_return(self):
        self.write("CONFIG.VYR", main_file())
        t = self.start()
        t.wait_for("Main Menu")
        self.choose(11)
        t.wait_for("Type exit to return to VYRCFG")
        self.assertFalse(t.alternate_screen_on())
        t.send("echo made-$((6*7))", "Enter")
        t.wait_for("made-42")
        # vyrutil beside the editor is told the configuration is in use.
        t.send("VYR=" + self.config + "/ " + VYRUTIL + " set sysopName X; echo status-$?", "Enter")
        t.wait_for("status-1")
        self.assertTrue(any("in use by another program" in line for line in t.logical_lines()))
        t.send("exit", "Enter")
        screen = t.wait_for("Main Menu", "Shell to the operating system")
        self.assertTrue(t.alternate_screen_on())
        self.assertIn("VYR 3.15 - Configuration", screen[0])

    # --- the terminal ---------------------------------------------------------------------------------

    def test_centred_on_a_larger_terminal_and_redrawn_when_resized(self):
        self.write("CONFIG.VYR", main_file())
        self.term = TmuxTerminal([VYRCFG], cwd=self.work, env=self.env, columns=100, rows=30)
        t = self.term
        t.wait_for("Main Menu")
        out = t._tmux("capture-pane", "-p", "-t", "e2e").stdout.split("\n")
        lines = [line.ljust(100) for line in out[:30]]
        # 10 columns on each side, 2 rows above: the menu box at column 27, row 5.
        self.assertEqual(lines[2][10:90], " " * 28 + "VYR 3.15 - Configuration" + " " * 28)
        self.assertEqual(lines[6][10 + 26:10 + 38], "╔═Main Menu═")
        self.assertEqual(lines[26][10:90].rstrip(), "System information")
        # Back to 80 x 25: the screen is drawn again at the top left, and a
        # key sent as one escape sequence moves the bar one line.
        t.resize(80, 25)
        t.wait_for("Main Menu")
        deadline = time.time() + 5
        while not self.lines()[0].startswith(" " * 28 + "VYR 3.15 - Configuration"):
            self.assertLess(time.time(), deadline, "\n".join(self.lines()))
            time.sleep(0.05)
        t.send_bytes(b"\x1b[B")
        t.wait_for("File area manager")
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)

    # --- interruptions -----------------------------------------------------------------------------------

    def interrupted_after_an_unsaved_change(self, interrupt):
        before = main_file(sysop=b"Kept")
        self.write("CONFIG.VYR", before)
        logs = bytearray(145)
        logs[0:4] = b"OLD1"
        self.write("LOGS.VYR", bytes(logs))
        t = self.start()
        t.wait_for("Main Menu")
        # A record saved: it stays.
        self.choose(2)
        self.choose(5)
        t.wait_for("OLD1")
        t.send("Enter", "Enter", "DC", "N", "Enter", "Escape")
        t.wait_for("Save (Y/n)?")
        t.send("Enter")
        t.wait_for("NLD1")
        t.send("Escape", "Escape")
        t.wait_for("Main Menu")
        # The main record changed, not saved.
        self.choose(2)
        self.choose(2)
        t.wait_for("Kept")
        t.send("Enter", "DC", "Q", "Enter")
        t.wait_for("Qept")
        interrupt(t)
        # The program has gone: the configuration is free again.
        deadline = time.time() + 10
        while True:
            held = self.vyrutil("set", "bbsName", "Free")
            if held.returncode == 0 or time.time() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(held.returncode, 0, held.stderr)
        main = self.file()
        self.assertEqual(text(main, SYSOP_NAME, 41), "Kept")
        self.assertEqual(main[:BBS_NAME], before[:BBS_NAME])
        self.assertEqual(text(self.file("LOGS.VYR"), 0, 41), "NLD1")

    def test_ctrl_c_leaves_the_files_as_the_last_save_left_them(self):
        def ctrl_c(t):
            t.send("C-c", effect="read")
            self.assertNotEqual(t.exit_status(), 0)
        self.interrupted_after_an_unsaved_change(ctrl_c)

    def test_closed_terminal_leaves_the_files_as_the_last_save_left_them(self):
        def close(t):
            t.close()
            self.term = None
        self.interrupted_after_an_unsaved_change(close)


if __name__ == "__main__":
    unittest.main()
