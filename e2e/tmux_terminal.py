"""A real terminal for end-to-end tests: a detached tmux server of its own,
one 80 x 25 pane in which a shell runs the program under test, keys typed
with send-keys and the screen read with capture-pane. As at a prompt, what
the program leaves on the terminal stays there after it ends, followed by
a line "[exited N]" with its exit status."""

import os
import shutil
import subprocess
import tempfile
import time


class TmuxTerminal:
    _counter = 0

    def __init__(self, command, cwd, env=None, columns=80, rows=25):
        TmuxTerminal._counter += 1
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

    def send(self, *keys):
        """Types keys: tmux key names ("Enter", "Escape", "Up") or literal text."""
        for key in keys:
            if key in ("Enter", "Escape", "Up", "Down", "Left", "Right", "Home", "End",
                       "BSpace", "DC", "IC", "PageUp", "PageDown", "F1", "C-c"):
                self._tmux("send-keys", "-t", "e2e", key)
            else:
                self._tmux("send-keys", "-t", "e2e", "-l", key)
            # A lone Escape must not merge with the next key into a sequence.
            time.sleep(0.15 if key == "Escape" else 0.03)

    def send_bytes(self, data):
        """Types raw bytes in one go, as a terminal sends one key's sequence."""
        self._tmux("send-keys", "-t", "e2e", "-H", *[f"{b:02x}" for b in data])
        time.sleep(0.05)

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
        self._tmux("kill-server", check=False)
        os.unlink(self._config.name)


def have_tmux():
    return shutil.which("tmux") is not None
