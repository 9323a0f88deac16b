"""A real terminal for end-to-end tests: a detached tmux server of its own,
one 80 x 25 pane in which a shell runs the program under test, keys typed
with send-keys and the screen read with capture-pane. As at a prompt, what
the program leaves on the terminal stays there after it ends, followed by
a line "[exited N]" with its exit status."""

import fcntl
import fcntl
import os
import shutil
import struct
import termios
import struct
import termios
import subprocess
import tempfile
import time


class TmuxTerminal:
    _counter = 0

    def __init__(self, command, cwd, env=None, columns=80, rows=25):
        TmuxTerminal._counter += 1
        self._tty = None  # the pane's terminal, opened to see what waits in it
        self.socket = f"vyr-e2e-{os.getpid()}-{TmuxTerminal._counter}"
        self._config = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        # No status line: the pane gets all 25 rows.
        self._config.write("set -g status off\nset -g default-terminal tmux-256color\n")
        self._config.close()
        full_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/tmp"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        if env:
            full_env.update(env)
        env_args = []
        for key, value in full_env.items():
            env_args += ["-e", f"{key}={value}"]
        self._tmux("-f", self._config.name, "new-session", "-d", "-x", str(columns),
                   "-y", str(rows), "-s", "e2e", "-c", cwd, *env_args, "--", "/bin/sh", "-c",
                   '"$@"; echo "[exited $?]"; exec sleep 3600', "sh", *command)

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=check,
                              capture_output=True, text=True)

    # Keys tmux names; anything else is typed as literal text.
    KEY_NAMES = ("Enter", "Escape", "Up", "Down", "Left", "Right", "Home", "End", "BSpace", "DC",
                 "IC", "PageUp", "PageDown", "F1", "F2", "F3", "F4", "F5", "C-c")

    def send(self, *keys, effect="screen", timeout=10.0):
        """Types keys: tmux key names ("Enter", "Escape", "Up") or literal text,
        one at a time, each only once the one before has had its effect, so
        that a key is never typed before the program has taken the one
        before it (a lone Escape followed at once by another byte would read
        as one key). The effect waited for:
          "screen"  the screen, its colours, the cursor or the alternate
                    screen changed (a key that changes nothing fails);
          "read"    the program has read the key (a key that shows nothing);
          "queued"  the key waits in the terminal (for a stopped program)."""
        for key in keys:
            if key in self.KEY_NAMES:
                self._type(effect, timeout, "send-keys", "-t", "e2e", key)
            else:
                self._type(effect, timeout, "send-keys", "-t", "e2e", "-l", key)

    def send_bytes(self, data, effect="screen", timeout=10.0):
        """Types raw bytes in one go, as a terminal sends one key's sequence,
        and waits for their effect as send does."""
        self._type(effect, timeout, "send-keys", "-t", "e2e", "-H", *[f"{b:02x}" for b in data])

    def _type(self, effect, timeout, *send_keys):
        before = self._state() if effect == "screen" else None
        self._tmux(*send_keys)
        deadline = time.time() + timeout
        while True:
            if effect == "screen" and self._state() != before:
                return
            if effect == "read" and self._waiting_input() == 0:
                return
            if effect == "queued" and self._waiting_input() > 0:
                return
            if time.time() > deadline:
                raise AssertionError(f"{send_keys[-1]!r} had no effect ({effect}); screen:\n" +
                                     "\n".join(self.screen()))
            time.sleep(0.01)

    def _state(self):
        """What a key can change: the screen with its colours, the cursor, the
        alternate screen."""
        where = self._tmux("display-message", "-p", "-t", "e2e",
                           "#{cursor_x},#{cursor_y},#{alternate_on}").stdout
        return where, self._tmux("capture-pane", "-p", "-e", "-t", "e2e").stdout

    def _waiting_input(self):
        """Bytes typed that wait in the terminal for the program to read them."""
        if self._tty is None:
            name = self._tmux("display-message", "-p", "-t", "e2e", "#{pane_tty}").stdout.strip()
            self._tty = os.open(name, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        return struct.unpack("i", fcntl.ioctl(self._tty, termios.FIONREAD, b"\0" * 4))[0]

    def alternate_screen_on(self):
        """Whether the pane shows the alternate screen of a full-screen program."""
        return self._tmux("display-message", "-p", "-t", "e2e",
                          "#{alternate_on}").stdout.strip() == "1"

    def screen(self):
        """The 25 lines of the pane, each padded to the pane's width."""
        out = self._tmux("capture-pane", "-p", "-t", "e2e").stdout
        lines = out.split("\n")[:25]
        lines += [""] * (25 - len(lines))
        return [line.ljust(80) for line in lines]

    def logical_lines(self):
        """The pane's lines as the program wrote them: a line longer than the
        pane, which the terminal wrapped, is one line again; trailing blanks
        are dropped."""
        out = self._tmux("capture-pane", "-p", "-J", "-t", "e2e").stdout
        return [line.rstrip() for line in out.split("\n")]

    def screen_with_attributes(self):
        return self._tmux("capture-pane", "-p", "-e", "-t", "e2e").stdout

    def wait_for(self, text, *more, timeout=10.0):
        """Waits until text (and every further text given) shows on the
        screen; returns the screen. A screen is drawn in more than one
        update, so wait for everything that will be looked at."""
        texts = (text,) + more
        deadline = time.time() + timeout
        while True:
            lines = self.screen()
            if all(any(t in line for line in lines) for t in texts):
                return lines
            if time.time() > deadline:
                raise AssertionError(f"{texts!r} did not appear; screen:\n" + "\n".join(lines))
            time.sleep(0.05)

    def exit_status(self, timeout=10.0):
        """Waits for the program to end; its exit status."""
        deadline = time.time() + timeout
        while True:
            for line in self.screen():
                if line.startswith("[exited "):
                    return int(line.split()[1].rstrip("]"))
            if time.time() > deadline:
                raise AssertionError("program did not end; screen:\n" + "\n".join(self.screen()))
            time.sleep(0.05)

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "e2e", "-x", str(columns), "-y", str(rows))

    def close(self):
        if self._tty is not None:
            os.close(self._tty)
            self._tty = None
        self._tmux("kill-server", check=False)
        os.unlink(self._config.name)


def have_tmux():
    return shutil.which("tmux") is not None
