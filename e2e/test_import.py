"""The area import of the maintenance tool in a real terminal (tmux, 80 x 25):
the status screen takes the terminal while the import runs and gives it
back, the summary stays on the normal screen, and the area file is written;
a BBS file that cannot be opened is reported once the terminal is back."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
VYRUTIL = os.path.join(BIN_DIR, "vyrutil")

FILE_AREA_SIZE = 653  # FILEAREA.VYR: record 0 holds the defaults
RA_FILE_AREA = 168    # FILES.RA of RemoteAccess 2.50


def remote_access_area(number, name):
    record = bytearray(RA_FILE_AREA)
    struct.pack_into("<H", record, 0, number)
    record[4] = len(name)
    record[5:5 + len(name)] = name.encode()
    return bytes(record)


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class ImportInTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vi", dir="/tmp")
        self.config = os.path.join(self.work, "cfg")
        self.bbs = os.path.join(self.work, "bbs")
        os.mkdir(self.config)
        os.mkdir(self.bbs)
        self.env = {"VYR": self.config + "/", "HOME": self.work, "TZ": "UTC"}
        for args in (("create", "--force"), ("set", "bbsType", "3"),
                     ("set", "bbsDirectory", "C:" + self.bbs.replace("/", "\\") + "\\")):
            done = self.vyrutil(*args)
            self.assertEqual(done.returncode, 0, done.stderr)
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def vyrutil(self, *args):
        env = dict(os.environ)
        env.update(self.env)
        return subprocess.run([VYRUTIL, *args], env=env, cwd=self.work, capture_output=True,
                              text=True)

    def run_in_terminal(self, *args):
        self.term = TmuxTerminal([VYRUTIL, *args], cwd=self.work, env=self.env)
        return self.term.exit_status()

    def test_import_gives_the_terminal_back_with_its_summary(self):
        with open(os.path.join(self.bbs, "FILES.RA"), "wb") as f:
            f.write(remote_access_area(7, "Games") + remote_access_area(9, "Utilities"))
        self.assertEqual(self.run_in_terminal("import", "files"), 0, "\n".join(self.term.screen()))
        screen = self.term.logical_lines()
        # The status screen showed the areas as they were read; once the
        # terminal is back, the same lines as off a terminal stay on the
        # normal screen, and the summary after them.
        self.assertEqual(screen[:4], [
            "    1     7  Games                                     new",
            "    2     9  Utilities                                 new",
            "File areas of RemoteAccess 2.50: 0 kept, 0 changed, 0 replaced, 2 new, "
            "0 marked deleted",
            "[exited 0]"])
        with open(os.path.join(self.config, "FILEAREA.VYR"), "rb") as f:
            areas = f.read()
        self.assertEqual(len(areas), 3 * FILE_AREA_SIZE)
        self.assertEqual(areas[FILE_AREA_SIZE:FILE_AREA_SIZE + 6], b"Games\0")
        self.assertEqual(struct.unpack_from("<h", areas, 2 * FILE_AREA_SIZE + 147)[0], 9)

    def test_a_missing_bbs_file_is_reported_after_the_terminal_is_back(self):
        self.assertEqual(self.run_in_terminal("import", "messages"), 1)
        text = "".join(self.term.screen())  # 80-column lines: a long message wraps
        self.assertIn("vyrutil: ! Unable to open '", text)
        self.assertIn("MESSAGES.RA' - (No such file or directory)", text)
        self.assertFalse(os.path.exists(os.path.join(self.config, "MSGAREA.VYR")))


if __name__ == "__main__":
    unittest.main()
