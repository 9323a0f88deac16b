"""The editor widgets of the maintenance tool end to end in a real terminal
(tmux, 80 x 25): a picker chosen with the arrows and saved, Escape saving
nothing, the area selection saved into a listing, and the help viewer paged
to the end of its section and back. Files are checked byte by byte at the
offsets of their record layouts."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
PAYLOAD_DIR = os.environ.get("VYR_PAYLOAD_DIR",
                             os.path.join(os.path.dirname(__file__), "..", "build", "payload"))
VYRUTIL = os.path.join(BIN_DIR, "vyrutil")

HEADER = 118            # CONFIG.VYR: the header, then the main record
BBS_TYPE = 7018         # offsets in the main record
DATE_FORMAT = 7022
FILE_AREA_SIZE = 653    # FILEAREA.VYR: record 0 holds the defaults
FILE_AREA_NUMBER = 147  # the area's number in the BBS
LIST_SIZE = 1634        # LISTS.VYR: 610-byte definition, 1024-byte selection
LIST_SELECTION = 610


def read(path):
    with open(path, "rb") as f:
        return f.read()


def s16(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class EditorInTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="ve", dir="/tmp")
        self.config = os.path.join(self.work, "cfg")
        os.mkdir(self.config)
        self.env = {"VYR": self.config + "/", "HOME": self.work, "TZ": "UTC"}
        created = self.vyrutil("create", "--force")
        self.assertEqual(created.returncode, 0, created.stderr)
        for name in ("VYR.DOC", "VYRDOC.IDX"):
            shutil.copy(os.path.join(PAYLOAD_DIR, name), os.path.join(self.config, name))
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def vyrutil(self, *args):
        env = dict(os.environ)
        env.update(self.env)
        return subprocess.run([VYRUTIL, *args], env=env, cwd=self.work, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL)

    def main_file(self):
        return read(os.path.join(self.config, "CONFIG.VYR"))

    def run_in_terminal(self, *args):
        self.term = TmuxTerminal([VYRUTIL, *args], cwd=self.work, env=self.env)
        return self.term

    def test_picker_chosen_with_the_arrows_is_saved(self):
        t = self.run_in_terminal("pick", "bbsType")
        screen = t.wait_for("Concord 0.01", "Type of BBS software you are running",
                            "VYR 3.15 - Configuration")
        self.assertIn("Type of BBS software you are running", screen[24])
        self.assertIn("VYR 3.15 - Configuration", screen[0])
        # Down to "EzyCom 1.20/1.48g", Right to the same row of the second
        # column: the tenth choice, "QuickBBS 2.85/GoldBase", code 6.
        # The keys queue in the terminal in order; what was chosen shows in
        # the saved code below.
        t.send("Down", "Right", "Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertIn("bbsType = 6 (QuickBBS 2.85/GoldBase)", [line.rstrip() for line in t.screen()])
        self.assertEqual(s16(self.main_file(), HEADER + BBS_TYPE), 6)

    def test_escape_saves_nothing(self):
        before = self.main_file()
        t = self.run_in_terminal("pick", "dateFormat")
        t.wait_for("MM-DD-YY")
        t.send("Down", "Down", "Escape")
        # Cancelled, nothing changed: exit code 1 as for every declined change.
        self.assertEqual(t.exit_status(), 1)
        self.assertTrue(any("nothing was changed" in line for line in t.screen()))
        self.assertEqual(self.main_file(), before)
        t.close()
        # No to the question whether to save the marks: the same.
        t = self.run_in_terminal("select", "files", "--list", "1")
        t.wait_for("File areas")
        lists = read(os.path.join(self.config, "LISTS.VYR"))
        t.send("Enter", effect="read")  # the list has no area to mark
        t.send("Escape")
        t.wait_for("Save (Y/n)?")
        t.send("n")
        self.assertEqual(t.exit_status(), 1)
        self.assertTrue(any("nothing was changed" in line for line in t.screen()))
        self.assertEqual(read(os.path.join(self.config, "LISTS.VYR")), lists)

    def test_yes_no_field_with_the_on_off_picker(self):
        t = self.run_in_terminal("pick", "postLog")
        t.wait_for("Turn option On or Off")
        t.send("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(s16(self.main_file(), HEADER + 7026), 1)

    def test_area_selection_saved_into_a_listing(self):
        areas = bytearray(4 * FILE_AREA_SIZE)
        for n, name in ((1, b"Uploads"), (2, b"Games"), (3, b"Utilities")):
            base = n * FILE_AREA_SIZE
            areas[base:base + len(name)] = name
            struct.pack_into("<h", areas, base + FILE_AREA_NUMBER, n)
        with open(os.path.join(self.config, "FILEAREA.VYR"), "wb") as f:
            f.write(areas)
        t = self.run_in_terminal("select", "files", "--list", "1")
        t.wait_for("Utilities")
        t.send("Down", "Enter", "Escape")
        t.wait_for("Save (Y/n)?")
        t.send("Enter")
        self.assertEqual(t.exit_status(), 0)
        lists = read(os.path.join(self.config, "LISTS.VYR"))
        self.assertEqual(len(lists), LIST_SIZE)
        self.assertEqual(lists[LIST_SELECTION], 0x04, "area 2 is bit 2 of the first byte")
        self.assertEqual(lists[LIST_SELECTION + 1:], bytes(1023))

    def test_import_on_a_terminal_shows_the_status_screen(self):
        bbs = os.path.join(self.work, "bbs")
        os.mkdir(bbs)
        # Enough areas that the import runs long enough to be watched.
        with open(os.path.join(bbs, "FILEAREA.CTL"), "w", newline="") as f:
            for n in range(1, 6001):
                f.write(f"FileArea {n}\r\nDesc Area {n}\r\nDownload {bbs}/\r\nEnd FileArea\r\n")
        for field, value in (("bbsType", "11"), ("bbsDirectory", bbs + "/"),
                             ("workDirectory", self.work + "/")):
            self.assertEqual(self.vyrutil("set", field, value).returncode, 0)
        t = self.run_in_terminal("import", "files")
        screen = t.wait_for("Current Option : Importing file areas", "VYR 3.15 - (OS/2 Version)",
                            "BBS Type       : Maximus 2.02", "Current Area   : Area ",
                            "Errors         : 0")
        self.assertIn("VYR 3.15 - (OS/2 Version)  Nov 30 1997", screen[1])
        self.assertTrue(any("BBS Type       : Maximus 2.02" in line for line in screen))
        self.assertTrue(any("Current Area   : Area " in line for line in screen))
        self.assertTrue(any("Errors         : 0" in line for line in screen))
        self.assertEqual(t.exit_status(timeout=60), 0)
        self.assertTrue(any("6000 new" in line for line in t.screen()))

    def test_help_paged_to_its_last_page_and_back(self):
        t = self.run_in_terminal("help", "22")
        screen = t.wait_for("VYR On-Line Help", "=== File area manager")
        self.assertTrue(any("=== File area manager" in line for line in screen))
        for _ in range(10):
            if any("[END OF SECTION]" in line for line in t.screen()):
                break
            t.send("PageDown")
        t.wait_for("[END OF SECTION]")
        self.assertFalse(any("=== File area manager" in line for line in t.screen()))
        for _ in range(10):
            if any("=== File area manager" in line for line in t.screen()):
                break
            t.send("PageUp")
        t.wait_for("=== File area manager")
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)


class EditorWithoutTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="ve", dir="/tmp")
        self.env = dict(os.environ, VYR=self.work + "/")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def vyrutil(self, *args):
        return subprocess.run([VYRUTIL, *args], env=self.env, cwd=self.work,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def test_off_a_terminal_the_boxes_refuse_and_unknown_topics_fail(self):
        self.assertEqual(self.vyrutil("create", "--force").returncode, 0)
        for name in ("VYR.DOC", "VYRDOC.IDX"):
            shutil.copy(os.path.join(PAYLOAD_DIR, name), os.path.join(self.work, name))
        before = read(os.path.join(self.work, "CONFIG.VYR"))
        for args in (("pick", "bbsType"), ("help", "1"), ("select", "files", "--list", "1")):
            result = self.vyrutil(*args)
            self.assertEqual(result.returncode, 1, args)
            self.assertIn("must be a terminal", result.stderr)
            self.assertEqual(result.stdout, "")
        for topic in ("9", "33"):
            result = self.vyrutil("help", topic)
            self.assertEqual(result.returncode, 2)
            self.assertIn("there is no help topic " + topic, result.stderr)
        # A topic is a number; the topics are listed with their names.
        result = self.vyrutil("help", "import")
        self.assertEqual(result.returncode, 2)
        self.assertIn("vyrutil: the help topic is a number, not 'import'; the topics: "
                      "0 system data,", result.stderr)
        self.assertIn("21-24 global file options", result.stderr)
        self.assertEqual(result.stdout, "")
        result = self.vyrutil("pick", "sysopName")
        self.assertEqual(result.returncode, 2)
        self.assertIn("not a field with a picker", result.stderr)
        result = self.vyrutil("select", "files")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(read(os.path.join(self.work, "CONFIG.VYR")), before)

    def test_without_a_configuration_the_commands_say_so(self):
        result = self.vyrutil("help", "1")
        self.assertEqual(result.returncode, 1)
        self.assertIn("CONFIG.VYR", result.stderr)
        self.assertIn("does not exist", result.stderr)


if __name__ == "__main__":
    unittest.main()
