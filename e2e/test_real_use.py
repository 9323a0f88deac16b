"""The installer under real use, in a real terminal (tmux): keys as terminals
send them, terminals it cannot use, every signal that can end it, Ctrl-C
while it copies, a full disk, a larger terminal, and `make run`."""

import os
import signal
import subprocess
import time
import unittest

import test_installer
from test_installer import PROGRAM, VYRPACK
from tmux_terminal import TmuxTerminal, have_tmux

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


@unittest.skipUnless(have_tmux(), "tmux is not installed")
class InstallerUnderRealUse(test_installer.InstallerInTerminal):
    def run_with_term(self, term):
        """The installer under a terminal type of our choice (tmux gives its
        panes its own, so the type is set by env for the program alone)."""
        self.term = TmuxTerminal(["/usr/bin/env", "TERM=" + term, self.installer], cwd=self.start,
                                 env={"HOME": self.home, "TZ": "UTC"})
        return self.term

    def at_prompt(self, term=None):
        t = self.run_with_term(term) if term else self.run_installer()
        self.through_welcome()
        return t

    def test_home_sent_as_a_vt_sequence_moves_in_the_prompt_and_does_not_end_it(self):
        # Under TERM=xterm-256color, Home arrives as ESC [ 1 ~, which that
        # terminal's description does not list.
        t = self.at_prompt("xterm-256color")
        t.send(self.target[1:])
        t.send_bytes(b"\x1b[1~")
        t.send(self.target[0])
        t.send("Enter")
        t.wait_for("Installed: 4; Not installed: 0")
        self.decline_folder_and_end("n")
        self.assert_installed(self.target)
        self.assertEqual(os.listdir(self.start), [])

    def test_alt_key_and_unknown_sequences_do_not_end_the_prompt(self):
        t = self.at_prompt()
        t.send(self.target)
        # Each is taken by the program and shows nothing.
        t.send_bytes(b"\x1bd", effect="read")        # Alt+d
        t.send_bytes(b"\x1b[99~", effect="read")     # a sequence nobody knows
        t.send_bytes(b"\x1b[<0;3;4M", effect="read")  # a mouse report
        t.send("Enter")
        screen = t.wait_for("Press any key to continue")
        joined = "".join(line[17:59] for line in screen[7:16])
        self.assertIn("Installed: 4; Not installed: 0", joined)
        self.decline_folder_and_end("n")
        self.assert_installed(self.target)
        self.assertEqual(os.listdir(self.start), [])

    def test_lone_escape_at_the_welcome_box_still_ends_the_program(self):
        t = self.run_with_term("xterm-256color")
        t.wait_for("Press ESC to abort")
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(os.listdir(self.target), [])

    def test_dumb_terminal_is_refused_with_exit_code_1(self):
        t = self.run_with_term("dumb")
        self.assertEqual(t.exit_status(), 1)
        text = "\n".join(t.screen())
        self.assertIn('terminal type "dumb" cannot place the cursor', text)
        self.assertEqual(os.listdir(self.start), [])

    def test_input_or_output_that_is_not_a_terminal_is_refused(self):
        result = subprocess.run([self.installer], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.start,
                                timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"standard input is not a terminal", result.stderr)
        # Input from the terminal, output into a file.
        t = TmuxTerminal(["/bin/sh", "-c", '"$1" > "$2"', "sh", self.installer,
                          os.path.join(self.work, "out.txt")], cwd=self.start,
                         env={"HOME": self.home})
        self.term = t
        self.assertEqual(t.exit_status(), 1)
        self.assertIn("standard output is not a terminal", "\n".join(t.screen()))
        with open(os.path.join(self.work, "out.txt"), "rb") as f:
            self.assertEqual(f.read(), b"")

    def run_recording_modes(self, program, env=None):
        """Starts the program through a shell that notes its pid and the
        terminal's modes before and after it."""
        self.pid_file = os.path.join(self.work, "pid")
        self.before = os.path.join(self.work, "modes-before")
        self.after = os.path.join(self.work, "modes-after")
        # The program runs in the foreground of the pane, started by exec
        # after its pid is noted, so that it owns the terminal as usual.
        script = ('stty -g > "$2"; sh -c \'echo $$ > "$1"; exec "$2"\' sh "$1" "$4"; s=$?; '
                  'stty -g > "$3"; exit $s')
        full_env = {"HOME": self.home, "TZ": "UTC"}
        full_env.update(env or {})
        self.term = TmuxTerminal(["/bin/sh", "-c", script, "sh", self.pid_file, self.before,
                                  self.after, program], cwd=self.start, env=full_env)
        return self.term

    def program_pid(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                with open(self.pid_file) as f:
                    return int(f.read().strip())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise AssertionError("no pid")

    def assert_terminal_given_back(self, status, signal_number):
        t = self.term
        self.assertEqual(status, 128 + signal_number)
        self.assertFalse(t.alternate_screen_on())
        with open(self.before) as f, open(self.after) as g:
            self.assertEqual(f.read(), g.read())

    def test_every_signal_that_ends_it_gives_the_terminal_back(self):
        for name in ("SIGTERM", "SIGHUP", "SIGUSR1", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGXCPU",
                     "SIGABRT", "SIGSEGV", "SIGBUS", "SIGQUIT", "SIGVTALRM"):
            with self.subTest(signal=name):
                number = getattr(signal, name)
                t = self.run_recording_modes(self.installer)
                t.wait_for("Press ESC to abort")
                self.assertTrue(t.alternate_screen_on())
                os.kill(self.program_pid(), number)
                self.assert_terminal_given_back(t.exit_status(), number)
                t.close()
                self.term = None

    def stop_while_writing(self, name):
        """Stops the program (SIGSTOP) as soon as the named file appears in
        the target directory, checking that its copy is not yet complete;
        returns the program's pid."""
        pid = self.program_pid()
        path = os.path.join(self.target, name)
        deadline = time.time() + 20
        while not os.path.exists(path):
            if time.time() > deadline:
                raise AssertionError(name + " was never created")
        os.kill(pid, signal.SIGSTOP)
        self.assertLess(os.path.getsize(path), self.big_size,
                        "the copy ended before the program could be stopped")
        return pid

    def make_big_installer(self, size):
        self.big_size = size
        files = os.path.join(self.work, "bigfiles")
        os.mkdir(files)
        names = []
        for name, data in (("A.TXT", b"first"), ("INSTALL2.CMD", b"#!/bin/sh\n")):
            with open(os.path.join(files, name), "wb") as f:
                f.write(data)
            names.append(os.path.join(files, name))
        big = os.path.join(files, "HUGE.BIN")
        with open(big, "wb") as f:
            f.truncate(size)
        names.append(big)
        installer = os.path.join(self.work, "dist", "bigtest")
        subprocess.run([VYRPACK, "--program", PROGRAM, installer, *names], check=True,
                       capture_output=True)
        os.unlink(big)
        return installer

    def test_ctrl_c_while_copying_ends_it_and_removes_the_file_being_written(self):
        installer = self.make_big_installer(256 * 1024 * 1024)
        t = self.run_recording_modes(installer)
        t.wait_for("Press ESC to abort")
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")
        self.type_directory(self.target)
        # Held still while it writes the big file, so that the key arrives
        # in the middle of the copy however fast the machine copies.
        pid = self.stop_while_writing("HUGE.BIN")
        # The stopped program shows nothing of the key: it waits in the
        # terminal for the program to read it.
        t.send("C-c", effect="queued")
        os.kill(pid, signal.SIGCONT)
        status = t.exit_status(timeout=20)
        self.assert_terminal_given_back(status, signal.SIGINT)
        # The files before stay whole; the one being written is gone.
        self.assertEqual(sorted(os.listdir(self.target)), ["A.TXT"])
        with open(os.path.join(self.target, "A.TXT"), "rb") as f:
            self.assertEqual(f.read(), b"first")
        # The normal screen says so, naming the file from the root.
        lines = [line.rstrip() for line in t.screen()]
        self.assertEqual(lines[:2], ["VYR 3.15 installation interrupted (Ctrl-C)",
                                     "! Removed the partly written file " + self.target +
                                     "/HUGE.BIN"])

    def test_ctrl_c_at_a_question_leaves_no_message_of_that_screen(self):
        # A directory that does not exist: its message stands on row 25
        # while the question asks whether to create it; Ctrl-C ends there.
        t = self.run_recording_modes(self.installer)
        t.wait_for("Press ESC to abort")
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")
        self.type_directory(self.target + "/NEW")
        t.wait_for("Must be a valid pathname", "Create (Y/n)?")
        t.send("C-c")
        self.assert_terminal_given_back(t.exit_status(), signal.SIGINT)
        lines = [line.rstrip() for line in t.screen()]
        self.assertEqual(lines[0], "VYR 3.15 installation interrupted (Ctrl-C)")
        self.assertTrue(lines[1].startswith("[exited "), lines)
        self.assertNotIn("Must be a valid pathname", "\n".join(lines))
        self.assertEqual(os.listdir(self.target), [])

    def test_signal_while_copying_removes_the_file_being_written(self):
        installer = self.make_big_installer(256 * 1024 * 1024)
        t = self.run_recording_modes(installer)
        t.wait_for("Press ESC to abort")
        t.send("x")
        t.wait_for("Enter the directory to install VYR into:")
        self.type_directory(self.target)
        pid = self.stop_while_writing("HUGE.BIN")
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGCONT)
        self.assert_terminal_given_back(t.exit_status(timeout=20), signal.SIGTERM)
        self.assertEqual(sorted(os.listdir(self.target)), ["A.TXT"])
        lines = [line.rstrip() for line in t.screen()]
        self.assertEqual(lines[:2], ["VYR 3.15 installation ended by signal %d (SIGTERM)"
                                     % signal.SIGTERM,
                                     "! Removed the partly written file " + self.target +
                                     "/HUGE.BIN"])

    def test_full_disk_as_shipped_reports_the_write_and_removes_the_partial_file(self):
        # prlimit sets the limit and starts the installer as it ships: no
        # signal is ignored for it.
        full_env = {"HOME": self.home, "TZ": "UTC"}
        self.term = TmuxTerminal(["/usr/bin/prlimit", "--fsize=3000", self.installer],
                                 cwd=self.start, env=full_env)
        t = self.term
        self.through_welcome()
        self.type_directory(self.target)
        screen = t.wait_for("Press any key to continue")
        joined = "".join(line[17:59] for line in screen[7:16])
        self.assertIn("! Unable to write " + self.target.upper() + "/BIG.BIN", joined)
        self.assertIn("Installed: 3; Not installed: 1", joined)
        self.decline_folder_and_end("n")
        self.assertEqual(sorted(os.listdir(self.target)), ["A.TXT", "EMPTY.DAT", "INSTALL2.CMD"])
        lines = [line.rstrip() for line in t.screen()]
        self.assertIn("! Not installed: " + self.target + "/BIG.BIN - (File too large)",
                      lines)

    def test_screen_is_centred_on_a_larger_terminal(self):
        self.term = TmuxTerminal([self.installer], cwd=self.start,
                                 env={"HOME": self.home, "TZ": "UTC"}, columns=100, rows=30)
        t = self.term
        t.wait_for("Press ESC to abort")
        out = t._tmux("capture-pane", "-p", "-t", "e2e").stdout.split("\n")
        lines = [line.ljust(100) for line in out[:30]]
        # 10 columns on each side, 2 rows above and 3 below.
        self.assertEqual(lines[2][10:90], " " * 28 + "VYR 3.15 - Installation" + " " * 29)
        self.assertEqual(lines[3][10:90], "═" * 80)
        self.assertEqual(lines[25][10:90], "─" * 80)
        self.assertEqual(lines[3][:10], " " * 10)
        self.assertEqual(lines[1].strip(), "")
        self.assertIn("║                     Welcome to VYR 3.15!", lines[10][10:90])
        t.send("Escape")
        self.assertEqual(t.exit_status(), 0)

    def test_make_run_installs_into_a_scratch_directory_under_the_build(self):
        # What `make run` runs, on the build directory of these tests.
        build = os.path.join(self.work, "build")
        os.makedirs(os.path.join(build, "bin"))
        os.symlink(self.installer, os.path.join(build, "bin", "vyrinst"))
        self.term = TmuxTerminal([os.path.join(SOURCE_DIR, "tools", "run-installer.sh"), build],
                                 cwd=self.start, env={"HOME": self.home, "TZ": "UTC"})
        t = self.term
        # Enter through every screen.
        t.wait_for("Press ESC to abort")
        t.send("Enter")
        t.wait_for("Enter the directory to install VYR into:")
        t.send("Enter")
        t.wait_for("Press any key to continue")
        t.send("Enter")
        t.wait_for("Create folder for VYR on your desktop? (Y/n)")
        t.send("n")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(os.listdir(self.start), [])
        self.assert_installed(os.path.join(build, "run"))


if __name__ == "__main__":
    unittest.main()
