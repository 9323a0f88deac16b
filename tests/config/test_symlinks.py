"""Symbolic links planted by another user where the writing commands put
their temporary and work files, and in place of the configuration's own
files. A command never writes or cuts what a link points at: temporary
files are made exclusively under names of their own, and a configuration
file that is a link is refused with a message (the link and its target
stay as they were).

The names planted are every fixed temporary name the product has used and
the names this very process will choose (its process id is known between
fork and exec, where the links are made)."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import bbs_packages  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(HERE, "..", "..", "build", "bin"))
VYRUTIL = os.path.join(BIN_DIR, "vyrutil")

CONFIG_NAMES = ["CONFIG.VYR", "LISTS.VYR", "ARCHIVES.VYR", "ENFORCE.VYR", "LOGS.VYR",
                "FILEAREA.VYR", "BULLETIN.VYR", "USERMSGS.VYR", "MSGAREA.VYR", "MAINT.VYR",
                "LISTS.BAK", "FILEAREA.BAK", "BULLETIN.BAK", "MSGAREA.BAK", "CONFIG.JNL",
                "TRACKING.VYR"]
FIXED_NAMES = ["NEWCFG.$$$", "CONFIG.$$$", "LISTS.$$$", "FILEAREA.$$$", "BULLETIN.$$$",
               "MSGAREA.$$$"]
VICTIM_BYTES = b"the bytes of a file that is not the configuration's\n"


class Symlinks(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vyr-links-")
        self.cfg = os.path.join(self.root, "cfg")
        self.bbs = os.path.join(self.root, "bbs")
        self.work = os.path.join(self.root, "work")
        for d in (self.cfg, self.bbs, self.work):
            os.mkdir(d)
        self.victim = os.path.join(self.root, "victim")
        with open(self.victim, "wb") as f:
            f.write(VICTIM_BYTES)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
                    "TZ": "UTC", "VYR_DRIVES": "C=" + self.root, "VYR": "C:\\CFG\\"}

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_vyrutil(self, *args, plant=False):
        def links_for_this_process():
            pid = os.getpid()
            for directory in (self.cfg, self.work):
                for name in CONFIG_NAMES:
                    for n in range(1, 30):
                        link = os.path.join(directory, f"{name}.{pid}.{n}.$$$")
                        if not os.path.lexists(link):
                            os.symlink(self.victim, link)
        return subprocess.run([VYRUTIL, *args], env=self.env, cwd=self.root,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                              preexec_fn=links_for_this_process if plant else None)

    def must(self, *args):
        done = self.run_vyrutil(*args)
        self.assertEqual(done.returncode, 0, done.stderr)

    def plant_fixed_names(self):
        for name in FIXED_NAMES:
            os.symlink(self.victim, os.path.join(self.cfg, name))
        os.symlink(self.victim, os.path.join(self.work, "MAXTMP.VYR"))

    def assert_victim_untouched(self):
        with open(self.victim, "rb") as f:
            self.assertEqual(f.read(), VICTIM_BYTES)

    def assert_no_configuration_file_is_a_link(self):
        for name in CONFIG_NAMES:
            self.assertFalse(os.path.islink(os.path.join(self.cfg, name)), name)

    def configured(self):
        self.must("create", "--force")
        self.must("set", "bbsType", "3")
        self.must("set", "bbsDirectory", "C:\\BBS\\")
        self.must("set", "workDirectory", "C:\\WORK\\")
        bbs_packages.make_directories(self.root, self.bbs)
        bbs_packages.write_package("remoteaccess", self.bbs, 8)

    def test_temporary_names_never_lead_outside(self):
        self.configured()
        with open(os.path.join(self.cfg, "LISTS.VYR"), "wb") as f:
            f.write(b"a" * 299 + struct.pack("<h", 1) + b"a" * 1333)
        self.plant_fixed_names()
        commands = [("set", "sysopName", "Linked"), ("import", "files", "--pack"),
                    ("import", "messages", "--pack"), ("pack",), ("track", "--set", "1", "A"),
                    ("create", "--force")]
        for command in commands:
            done = self.run_vyrutil(*command, plant=True)
            self.assertEqual(done.returncode, 0, (command, done.stderr))
            self.assert_victim_untouched()
            self.assert_no_configuration_file_is_a_link()

    def test_upgrade_temporary_names_never_lead_outside(self):
        for version, files in ((9, {"FILEAREA.VYR": b"A" * 653}),
                               (8, {"LISTS.VYR": b"L" * 1377, "FILEAREA.VYR": b"F" * 197,
                                    "BULLETIN.VYR": b"B" * 1145, "MSGAREA.VYR": b"M" * 180})):
            main = bytearray(8279)
            struct.pack_into("<H", main, 0, version)
            files = dict(files, **{"CONFIG.VYR": bytes(main)})
            for name, data in files.items():
                with open(os.path.join(self.cfg, name), "wb") as f:
                    f.write(data)
            if version == 8:
                self.plant_fixed_names()
            done = self.run_vyrutil("upgrade", plant=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assert_victim_untouched()
            self.assert_no_configuration_file_is_a_link()

    def test_a_configuration_file_that_is_a_link_is_refused(self):
        self.configured()
        self.must("import", "files")
        cases = [("LISTS.VYR", ("pack",)), ("FILEAREA.VYR", ("import", "files")),
                 ("MSGAREA.VYR", ("import", "messages")), ("CONFIG.VYR", ("set", "bbsName", "X")),
                 ("TRACKING.VYR", ("track", "--set", "2", "A"))]
        for name, command in cases:
            path = os.path.join(self.cfg, name)
            saved = path + ".saved"
            if os.path.exists(path):
                os.rename(path, saved)
            os.symlink(self.victim, path)
            done = self.run_vyrutil(*command)
            self.assertEqual(done.returncode, 1, (name, done.stdout, done.stderr))
            self.assertIn(b"symbolic link" if name != "CONFIG.VYR" else b"CONFIG.VYR",
                          done.stderr, name)
            self.assert_victim_untouched()
            self.assertTrue(os.path.islink(path), name)
            os.remove(path)
            if os.path.exists(saved):
                os.rename(saved, path)


if __name__ == "__main__":
    unittest.main()
