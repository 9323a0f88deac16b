"""vyrutil's configuration commands in a real terminal (tmux): a new
configuration asks before it discards an existing one."""

import os
import shutil
import tempfile
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
VYRUTIL = os.path.join(BIN_DIR, "vyrutil")


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class CreateOnATerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vc", dir="/tmp")
        self.config = os.path.join(self.work, "CONFIG.VYR")
        # An existing configuration with one byte that a new one would not have.
        with open(self.config, "wb") as f:
            f.write(b"\x0a\x00" + b"\x00" * 116 + b"Kept" + b"\x00" * (8161 - 4))
        with open(os.path.join(self.work, "LISTS.VYR"), "wb") as f:
            f.write(b"x" * 1634)
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def ask(self, answer):
        self.term = TmuxTerminal([VYRUTIL, "create"], cwd=self.work)
        self.term.wait_for("Go on? [y/N]")
        self.term.send(answer, "Enter")
        return self.term.exit_status()

    def test_no_keeps_the_configuration(self):
        self.assertEqual(self.ask("n"), 1)
        screen = "\n".join(self.term.screen())
        self.assertIn("A new configuration discards 'CONFIG.VYR' and every other", screen)
        self.assertIn("vyrutil: nothing was changed", screen)
        with open(self.config, "rb") as f:
            self.assertEqual(f.read()[118:122], b"Kept")
        self.assertTrue(os.path.exists(os.path.join(self.work, "LISTS.VYR")))

    def test_yes_starts_a_new_configuration(self):
        self.assertEqual(self.ask("y"), 0)
        self.term.wait_for("Created CONFIG.VYR")
        with open(self.config, "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 8279)
        self.assertEqual(data[118:122], b"\x00" * 4)
        self.assertEqual(data[118 + 6934:118 + 6942], b"VYR.LOG\x00")
        self.assertFalse(os.path.exists(os.path.join(self.work, "LISTS.VYR")))


if __name__ == "__main__":
    unittest.main()
