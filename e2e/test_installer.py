"""The installer end to end in a real terminal (tmux, 80 x 25): keys typed,
screens read, files checked byte by byte with their last-write time."""

import os
import shutil
import stat
import subprocess
import tempfile
import time
import unittest

from tmux_terminal import TmuxTerminal, have_tmux

BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
VYRPACK = os.path.join(BIN_DIR, "vyrpack")
PROGRAM = os.path.join(BIN_DIR, "vyrinst-program")

STAMP = (1997, 11, 30, 3, 15, 0)

FOLDER_SCRIPT = b"""#!/bin/sh
# Test folder script: records where it ran.
pwd > "$HOME/script-ran-in"
echo "folder script done"
"""

PAYLOAD = {
    "A.TXT": b"first file\r\n",
    "BIG.BIN": bytes((i * 7 + 3) % 256 for i in range(5000)),
    "EMPTY.DAT": b"",
    "INSTALL2.CMD": FOLDER_SCRIPT,
}


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class InstallerInTerminal(unittest.TestCase):
    def setUp(self):
        # Short paths keep every progress line on one row of the window.
        self.work = tempfile.mkdtemp(prefix="v", dir="/tmp")
        self.home = os.path.join(self.work, "home")
        self.start = os.path.join(self.work, "start")
        self.target = os.path.join(self.work, "t")
        for d in (self.home, self.start, self.target):
            os.mkdir(d)
        files = os.path.join(self.work, "files")
        os.mkdir(files)
        names = []
        for name, data in PAYLOAD.items():
            with open(os.path.join(files, name), "wb") as f:
                f.write(data)
            names.append(os.path.join(files, name))
        self.installer = os.path.join(self.work, "dist", "vyrtest")
        os.mkdir(os.path.dirname(self.installer))
        subprocess.run([VYRPACK, "--program", PROGRAM, self.installer, *names], check=True,
                       capture_output=True)
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        for root, dirs, files in os.walk(self.work):
            for name in dirs + files:
                path = os.path.join(root, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        shutil.rmtree(self.work, ignore_errors=True)

    def run_installer(self, env=None, program=None):
        full_env = {"HOME": self.home, "TZ": "UTC"}
        full_env.update(env or {})
        self.term = TmuxTerminal([program or self.installer], cwd=self.start, env=full_env)
        return self.term

    def through_welcome(self):
        t = self.term
        t.wait_for("Press ESC to abort, or any other key to continue")
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")

    def type_directory(self, text):
        self.term.send(text, "Enter")

    def decline_folder_and_end(self, answer="n"):
        """After the totals: a key, then any answer but yes to the folder question."""
        self.term.send("x")
        self.term.wait_for("Create folder for VYR on your desktop? (Y/n)")
        self.term.send(answer)
        self.assertEqual(self.term.exit_status(), 0)

    def assert_installed(self, directory):
        for name, data in PAYLOAD.items():
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), data, name)
            stamp = time.gmtime(os.stat(path).st_mtime)[:6]
            self.assertEqual(stamp, STAMP, name)

    def test_whole_flow_installs_every_file_and_ends_with_exit_code_0(self):
        t = self.run_installer()
        # Everything looked at below: the screen may still be on its way
        # to the terminal when the first rows are there.
        screen = t.wait_for("Press ESC to abort", "VYR 3.15 - Installation", "Welcome to VYR 3.15!",
                            "─" * 80, "═" * 80)
        self.assertEqual(screen[0], " " * 28 + "VYR 3.15 - Installation" + " " * 29)
        self.assertEqual(screen[1], "═" * 80)
        self.assertEqual(screen[2], "▒" * 80)
        self.assertEqual(screen[23], "─" * 80)
        self.assertEqual(screen[24].strip(), "")
        self.assertIn("║                     Welcome to VYR 3.15!", screen[8])
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")
        self.type_directory(self.target)
        screen = t.wait_for("Press any key to continue")
        upper = self.target.upper() + "/"
        joined = "".join(line[17:59] for line in screen[7:16])
        self.assertIn("Installing " + upper + "A.TXT", joined)
        self.assertIn("Installed: 4; Not installed: 0", joined)
        self.decline_folder_and_end("n")
        self.assert_installed(self.target)
        self.assertFalse(os.path.exists(os.path.join(self.home, "script-ran-in")))

    def test_escape_at_welcome_ends_without_writing(self):
        t = self.run_installer()
        t.wait_for("Press ESC to abort")
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(os.listdir(self.start), [])
        self.assertEqual(os.listdir(self.target), [])

    def test_enter_on_empty_prompt_or_escape_installs_into_current_directory(self):
        # Escape gives back the field's first text, which is empty, whatever
        # was typed (here a directory that exists, so nothing is asked).
        for keys in (["Enter"], [self.target, "Escape"]):
            with self.subTest(keys=keys):
                t = self.run_installer()
                self.through_welcome()
                t.send(*keys)
                t.wait_for("Installed: 4; Not installed: 0")
                self.decline_folder_and_end("Escape")
                self.assert_installed(self.start)
                self.assertEqual(os.listdir(self.target), [])
                t.close()
                self.term = None
                for name in os.listdir(self.start):
                    os.unlink(os.path.join(self.start, name))

    def test_missing_directory_is_created_on_request(self):
        t = self.run_installer()
        self.through_welcome()
        new_dir = os.path.join(self.target, "new", "sub")
        self.type_directory(new_dir)
        screen = t.wait_for("Path not found")
        self.assertTrue(screen[24].startswith("Must be a valid pathname"))
        t.send("Enter")
        t.wait_for("Installed: 4; Not installed: 0")
        self.decline_folder_and_end("n")
        # New names are created as typed: upper case.
        self.assert_installed(os.path.join(self.target, "NEW", "SUB"))

    def test_read_only_target_is_reported_and_the_rest_installed(self):
        locked = os.path.join(self.target, "A.TXT")
        with open(locked, "wb") as f:
            f.write(b"keep me")
        os.chmod(locked, 0o444)
        t = self.run_installer()
        self.through_welcome()
        self.type_directory(self.target)
        screen = t.wait_for("Press any key to continue")
        joined = "".join(line[17:59] for line in screen[7:16])
        self.assertIn("! Unable to create " + self.target.upper() + "/A.TXT", joined)
        self.assertIn("Installed: 3; Not installed: 1", joined)
        self.decline_folder_and_end("n")
        with open(locked, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        with open(os.path.join(self.target, "BIG.BIN"), "rb") as f:
            self.assertEqual(f.read(), PAYLOAD["BIG.BIN"])

    def finish_with_folder_step(self, env):
        t = self.run_installer(env)
        self.through_welcome()
        self.type_directory(self.target)
        t.wait_for("Installed: 4; Not installed: 0")
        t.send("x")
        t.wait_for("Create folder for VYR on your desktop? (Y/n)")
        t.send("Enter")
        self.assertEqual(t.exit_status(), 0)

    def test_folder_step_runs_the_script_through_comspec_in_the_install_directory(self):
        comspec = os.path.join(self.work, "comspec.sh")
        with open(comspec, "w") as f:
            f.write('#!/bin/sh\nprintf "%s|" "$@" > "$HOME/comspec-args"\n'
                    'pwd > "$HOME/comspec-cwd"\n')
        os.chmod(comspec, 0o755)
        self.finish_with_folder_step({"COMSPEC": comspec})
        with open(os.path.join(self.home, "comspec-args")) as f:
            self.assertEqual(f.read(), "/c|INSTALL2.CMD|")
        with open(os.path.join(self.home, "comspec-cwd")) as f:
            self.assertEqual(os.path.realpath(f.read().strip()), os.path.realpath(self.target))

    def test_folder_step_falls_back_to_the_shell(self):
        self.finish_with_folder_step({"PATH": "/usr/bin:/bin"})
        with open(os.path.join(self.home, "script-ran-in")) as f:
            self.assertEqual(os.path.realpath(f.read().strip()), os.path.realpath(self.target))

    def start_as(self, command):
        self.term = TmuxTerminal(command, cwd=self.start, env={"HOME": self.home, "TZ": "UTC"})
        return self.term

    def test_started_by_a_relative_path_it_reads_its_own_file(self):
        t = self.start_as(["../dist/vyrtest"])
        self.through_welcome()
        t.send("Enter")
        t.wait_for("Installed: 4; Not installed: 0")
        self.decline_folder_and_end("n")
        self.assert_installed(self.start)

    def test_started_through_path_from_another_directory_it_reads_its_own_file(self):
        path = os.path.dirname(self.installer) + ":" + os.environ.get("PATH", "/usr/bin:/bin")
        t = self.start_as(["/bin/sh", "-c", 'PATH="$1" exec vyrtest', "sh", path])
        self.through_welcome()
        self.type_directory(self.target)
        t.wait_for("Installed: 4; Not installed: 0")
        self.decline_folder_and_end("n")
        self.assert_installed(self.target)

    def test_damaged_installer_stops_with_a_message_that_outlives_the_program(self):
        # The program without files behind it says so before it asks anything.
        t = self.run_installer(program=PROGRAM)
        self.assertEqual(t.exit_status(), 0)
        screen = t.screen()
        message = "This program carries no files to install; make an installer with VYRPACK"
        self.assertTrue(any(line.startswith(message) for line in screen), "\n".join(screen))
        self.assertFalse(any("Press ESC to abort" in line for line in screen))
        self.assertEqual(os.listdir(self.target), [])

    def test_installer_cut_short_says_so_before_the_welcome_box(self):
        with open(self.installer, "rb") as f:
            data = f.read()
        with open(self.installer, "wb") as f:
            f.write(data[:len(data) - 2000])
        t = self.run_installer()
        self.assertEqual(t.exit_status(), 0)
        screen = t.screen()
        message = "The installer file is incomplete: it was cut short"
        self.assertTrue(any(line.startswith(message) for line in screen), "\n".join(screen))
        self.assertFalse(any("Press ESC to abort" in line for line in screen))
        self.assertEqual(os.listdir(self.target), [])

    def test_report_of_the_installation_stays_on_the_normal_screen(self):
        locked = os.path.join(self.target, "A.TXT")
        with open(locked, "wb") as f:
            f.write(b"keep me")
        os.chmod(locked, 0o444)
        t = self.run_installer()
        self.through_welcome()
        self.type_directory(self.target)
        t.wait_for("Press any key to continue")
        self.decline_folder_and_end("n")
        screen = t.screen()
        # The report names the directory and the files as the host does.
        lines = [line.rstrip() for line in screen]
        self.assertIn("VYR 3.15 installation directory: " + self.target + "/", lines,
                      "\n".join(screen))
        self.assertIn("Installed: 3; Not installed: 1", lines)
        self.assertIn("! Not installed: " + self.target + "/A.TXT - (Permission denied)", lines)


class InstallerProgramFile(unittest.TestCase):
    @unittest.skipUnless(os.environ.get("VYR_EXPECT_STATIC") == "ON", "static link not configured")
    def test_program_is_statically_linked(self):
        # An ELF file that needs no dynamic loader has no PT_INTERP segment
        # and no PT_DYNAMIC segment.
        with open(PROGRAM, "rb") as f:
            data = f.read()
        self.assertEqual(data[:4], b"\x7fELF")
        self.assertEqual(data[4], 2, "64-bit ELF expected")
        phoff = int.from_bytes(data[0x20:0x28], "little")
        phentsize = int.from_bytes(data[0x36:0x38], "little")
        phnum = int.from_bytes(data[0x38:0x3A], "little")
        types = [int.from_bytes(data[phoff + i * phentsize:phoff + i * phentsize + 4], "little")
                 for i in range(phnum)]
        self.assertNotIn(3, types, "PT_INTERP present")
        self.assertNotIn(2, types, "PT_DYNAMIC present")

    @unittest.skipUnless(os.environ.get("VYR_EXPECT_STRIPPED") == "ON",
                         "debugging build: programs keep their symbols")
    def test_shipped_programs_are_stripped(self):
        # What users run carries no symbol table (section type 2, SHT_SYMTAB):
        # the installer program and the tools, and every program among the
        # payload's files (VYRINST, VYRPACK, VYRUTIL, VYRCFG and whatever joins them).
        payload = os.environ["VYR_PAYLOAD_DIR"]
        programs = [PROGRAM, VYRPACK, os.path.join(BIN_DIR, "vyrutil"),
                    os.path.join(BIN_DIR, "vyrcfg")]
        for name in sorted(os.listdir(payload)):
            path = os.path.join(payload, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        programs.append(path)
        self.assertIn(os.path.join(payload, "VYRINST"), programs)
        self.assertIn(os.path.join(payload, "VYRPACK"), programs)
        self.assertIn(os.path.join(payload, "VYRUTIL"), programs)
        self.assertIn(os.path.join(payload, "VYRCFG"), programs)
        for program in programs:
            with open(program, "rb") as f:
                data = f.read()
            self.assertEqual(data[:5], b"\x7fELF\x02", program)
            shoff = int.from_bytes(data[0x28:0x30], "little")
            shentsize = int.from_bytes(data[0x3A:0x3C], "little")
            shnum = int.from_bytes(data[0x3C:0x3E], "little")
            types = [int.from_bytes(data[shoff + i * shentsize + 4:shoff + i * shentsize + 8],
                                    "little") for i in range(shnum)]
            self.assertTrue(types, program)
            self.assertNotIn(2, types, program + " has a symbol table")


if __name__ == "__main__":
    unittest.main()
