#!/usr/bin/env python3
"""Whole-process timings of the installer against plain baselines.

Three comparisons, each as interleaved pairs (installer run, baseline run,
the order alternating from pair to pair) with the median of each side:

  large payload   one large file: the real installer in an 80 x 25
                  pseudo-terminal, from Enter at the directory prompt to
                  "Installed:" on the screen, against `cp` of the same file
                  into a fresh directory (the whole cp process);
  sample payload  the demo installer's files, the same way against `cp` of
                  the same files;
  first paint     from starting the installer to its welcome box on the
                  screen, against starting a static curses program that
                  paints one full screen (bench/first_paint_baseline.cpp).

Peak memory (maximum resident set) of the installer is taken from the
large and the sample runs. Then the library's rows (library_bench.py):
vyrutil's import, listings, tracking look-ups, pack, outdated, check
values, start and first paint on generated systems of 8,192 areas,
against the plain programs that read or copy the same bytes; and the
configuration editor's (editor_bench.py): its start, the bytes of a key
and its file-area list of 8,000 areas. Prints a Markdown table; `make
bench` runs it.
"""

import argparse
import fcntl
import os
import platform
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

DIRECTORY_SIZE = 630
ENTRY_SIZE = 21
ENTRY_COUNT = 30

# Words the screens show, without blanks: the curses library may move the
# cursor over a blank instead of writing it.
WELCOME_SHOWN = b"continue"
PROMPT_SHOWN = b"into:"
TOTALS_SHOWN = b"Installed:"
FOLDER_QUESTION_SHOWN = b"(Y/n)"
BASELINE_SHOWN = b"continue"

TIMEOUT = 120.0


class PseudoTerminalProgram:
    """A program on its own 80 x 25 pseudo-terminal, as its controlling
    terminal; all it writes is drained and kept, so it never blocks."""

    def __init__(self, argv, env):
        master, slave = os.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        slave_name = os.ttyname(slave)
        # The program opens the terminal itself after setsid(), which makes
        # it the controlling terminal; spawning is a vfork, so the time to
        # start is the program's, not this script's.
        actions = [(os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1),
                   (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.started = time.perf_counter()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        os.close(slave)
        self.master = master
        self.output = bytearray()
        self.searched = 0
        self.arrived = self.started
        self.status = None

    def _read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 1 << 16)
        except OSError:  # the program has closed the terminal
            data = b""
        if not data:
            return None
        self.output += data
        return True

    def wait_for(self, text):
        """Time at which text first arrived (perf_counter)."""
        deadline = time.perf_counter() + TIMEOUT
        while True:
            found = self.output.find(text, max(0, self.searched - len(text)))
            if found >= 0:
                self.searched = found + len(text)
                return self.arrived
            self.searched = len(self.output)
            remaining = deadline - time.perf_counter()
            if remaining <= 0:
                raise TimeoutError(f"{text!r} not shown; last output: {bytes(self.output[-400:])!r}")
            got = self._read_some(remaining)
            self.arrived = time.perf_counter()
            if got is None:
                raise RuntimeError(f"program ended before showing {text!r}")

    def drain_until_quiet(self, quiet):
        """Reads until nothing has come for `quiet` seconds."""
        while self._read_some(quiet):
            pass
        self.searched = len(self.output)

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        """Waits for the program to end, still draining its output."""
        deadline = time.perf_counter() + TIMEOUT
        while time.perf_counter() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
                break
            if self._read_some(0.01) is None:
                _, self.status = os.waitpid(self.pid, 0)
                break
        else:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
            raise TimeoutError("program did not end")
        os.close(self.master)
        if os.waitstatus_to_exitcode(self.status) != 0:
            raise RuntimeError(f"program ended with status {self.status}")


def peak_memory_kib(pid):
    """The most memory the program has held since it started (VmHWM).
    Not the rusage of the child: until it runs the program, a spawned
    child shares this script's memory, which rusage then counts."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM in /proc")


def spawn_env(base_env):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": base_env["HOME"],
           "TERM": os.environ.get("BENCH_TERM", "xterm-256color"),
           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    return env


def stored_names(installer):
    with open(installer, "rb") as f:
        f.seek(-DIRECTORY_SIZE, os.SEEK_END)
        table = f.read(DIRECTORY_SIZE)
    names = []
    for i in range(ENTRY_COUNT):
        entry = table[i * ENTRY_SIZE:(i + 1) * ENTRY_SIZE]
        if entry[0] == 0:
            break
        names.append(entry[:13].split(b"\0", 1)[0].decode("ascii"))
    return names


class Bench:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.join(args.build_dir, "bin")
        self.work = tempfile.mkdtemp(prefix="vyr-bench-", dir=args.work_dir)
        self.home = os.path.join(self.work, "home")
        os.mkdir(self.home)
        self.env = spawn_env({"HOME": self.home})
        self.counter = 0

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def fresh_directory(self):
        self.counter += 1
        path = os.path.join(self.work, f"vb{self.counter:04d}")
        os.mkdir(path)
        return path

    def installer_run(self, installer):
        """(seconds from Enter to "Installed:", peak memory in KiB)."""
        target = self.fresh_directory()
        program = PseudoTerminalProgram([installer], self.env)
        program.wait_for(WELCOME_SHOWN)
        program.send(b"x")
        program.wait_for(PROMPT_SHOWN)
        program.send(target.encode())
        # The editor echoes each key with its own screen update.
        program.drain_until_quiet(0.1)
        entered = time.perf_counter()
        program.send(b"\r")
        shown = program.wait_for(TOTALS_SHOWN)
        program.send(b"x")
        program.wait_for(FOLDER_QUESTION_SHOWN)
        peak = peak_memory_kib(program.pid)
        program.send(b"n")
        program.finish()
        shutil.rmtree(target)
        return shown - entered, peak

    def cp_run(self, files):
        target = self.fresh_directory()
        started = time.perf_counter()
        pid = os.posix_spawn("/bin/cp", ["cp", *files, target], self.env)
        _, status = os.waitpid(pid, 0)
        ended = time.perf_counter()
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("cp failed")
        shutil.rmtree(target)
        return ended - started

    def program(self, argv, env):
        return PseudoTerminalProgram(argv, env)

    def first_paint_run(self, argv, shown, key):
        program = PseudoTerminalProgram(argv, self.env)
        painted = program.wait_for(shown)
        program.send(key)
        program.finish()
        return painted - program.started

    def pairs(self, runs, first, second, settle=None):
        """Interleaved: first, second, then second, first, ...; a warm-up pair is not counted."""
        a, b = [], []
        for i in range(runs + 1):
            order = [(first, a), (second, b)] if i % 2 == 0 else [(second, b), (first, a)]
            for run, results in order:
                value = run()
                if i > 0:
                    results.append(value)
                if settle:
                    settle()
        return a, b

    def payload_comparison(self, installer, files, runs, settle=None):
        inst, cp = self.pairs(runs, lambda: self.installer_run(installer),
                              lambda: self.cp_run(files), settle)
        return ([t for t, _ in inst], [m for _, m in inst], cp)


def make_large_payload(bench, mebibytes):
    source = os.path.join(bench.work, "source")
    os.mkdir(source)
    big = os.path.join(source, "LARGE.BIN")
    block = os.urandom(1 << 20)
    with open(big, "wb") as f:
        for i in range(mebibytes):
            # Every mebibyte different, so nothing can be shared.
            f.write(bytes([i & 0xFF]) + block[1:])
    installer = os.path.join(bench.work, "large-installer")
    subprocess.run([os.path.join(bench.bin, "vyrpack"), "--program",
                    os.path.join(bench.bin, "vyrinst-program"), installer, big], check=True,
                   stderr=subprocess.DEVNULL)
    recache([installer, big])
    return installer, [big]


def recache(paths):
    """Drops the files' pages and reads them back, so that every source is
    cached the way reading makes it, whoever wrote it and how: a file just
    written in small pieces is held in small pieces, and the kernel copies
    from it measurably slower than from one read back."""
    for path in paths:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fsync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            while os.read(fd, 1 << 20):
                pass
        finally:
            os.close(fd)


def settle_writes():
    # Written data go to the disk between runs, not during the next one.
    os.sync()


def pin_to_two_cpus():
    """Keeps this script and every program it starts on two CPUs, the last
    two it may use: on a busy machine the runs then wait less often for a
    CPU of their own, and the two sides of a pair meet the same ones."""
    allowed = sorted(os.sched_getaffinity(0))
    chosen = allowed[-2:]
    os.sched_setaffinity(0, chosen)
    return chosen


def ratio_text(numerators, denominators, unit):
    """The median of the ratios pair by pair, with the middle half of them:
    a pair's two runs meet the same state of the machine, so its ratio
    holds still where the times themselves drift with the load."""
    ratios = sorted(n / d for n, d in zip(numerators, denominators))
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) >= 2 else [ratios[0]] * 3
    return f"{statistics.median(ratios):.2f} {unit} ({quartiles[0]:.2f}-{quartiles[2]:.2f})"


def fmt_seconds(value):
    return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.3f} s"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--work-dir", default=None,
                        help="where payloads and targets are written (default: the temp dir)")
    parser.add_argument("--large-mib", type=int, default=256)
    parser.add_argument("--large-runs", type=int, default=11, help="0 leaves the comparison out")
    parser.add_argument("--sample-runs", type=int, default=31, help="0 leaves it out")
    parser.add_argument("--paint-runs", type=int, default=31, help="0 leaves it out")
    parser.add_argument("--library-runs", type=int, default=11,
                        help="pairs for each of the library's rows; 0 leaves them out")
    parser.add_argument("--editor-runs", type=int, default=11,
                        help="pairs for the configuration editor's rows; 0 leaves them out")
    parser.add_argument("--all-cpus", action="store_true",
                        help="run on every CPU instead of two")
    args = parser.parse_args()
    cpus = pin_to_two_cpus() if not args.all_cpus else sorted(os.sched_getaffinity(0))

    bench = Bench(args)
    rows = []
    memory = {}
    try:
        if args.large_runs > 0:
            installer, files = make_large_payload(bench, args.large_mib)
            times, peaks, cp_times = bench.payload_comparison(installer, files, args.large_runs,
                                                              settle_writes)
            rows.append((f"one {args.large_mib} MiB file: Enter to \"Installed:\"",
                         fmt_seconds(statistics.median(times)),
                         f"`cp` {fmt_seconds(statistics.median(cp_times))}",
                         ratio_text(cp_times, times, "of `cp`'s speed"), ">= 0.90"))
            memory[f"{args.large_mib} MiB file"] = max(peaks)

        sample = os.path.join(bench.bin, "vyrinst")
        if args.sample_runs > 0:
            payload_dir = os.path.join(args.build_dir, "payload")
            names = stored_names(sample)
            files = [os.path.join(payload_dir, n) for n in names]
            total = sum(os.path.getsize(f) for f in files)
            recache([sample, *files])
            times, peaks, cp_times = bench.payload_comparison(sample, files, args.sample_runs)
            rows.append((f"sample payload, {len(names)} files, {total / 1e6:.1f} MB: Enter to "
                         "\"Installed:\"", fmt_seconds(statistics.median(times)),
                         f"`cp` {fmt_seconds(statistics.median(cp_times))}",
                         ratio_text(times, cp_times, "x `cp`'s time"), "<= 1.5"))
            memory["sample payload"] = max(peaks)

        if args.paint_runs > 0:
            baseline = os.path.join(args.build_dir, "bench", "first_paint_baseline")
            paint, base = bench.pairs(
                args.paint_runs,
                lambda: bench.first_paint_run([sample], WELCOME_SHOWN, b"\x1b"),
                lambda: bench.first_paint_run([baseline], BASELINE_SHOWN, b"x"))
            rows.append(("start to the welcome box", fmt_seconds(statistics.median(paint)),
                         f"static curses paint {fmt_seconds(statistics.median(base))}",
                         ratio_text(paint, base, "x the static paint"), "<= 1.2"))

        if memory:
            values = list(memory.values())
            rows.append(("peak memory (VmHWM), " + " / ".join(memory),
                         " / ".join(f"{v / 1024:.1f} MiB" for v in values), "-",
                         f"{max(values) / min(values):.2f} x", "flat"))
        if args.library_runs > 0:
            from library_bench import LibraryBench
            rows += LibraryBench(bench, args, ratio_text, fmt_seconds).run()
        if args.editor_runs > 0:
            from editor_bench import EditorBench
            rows += EditorBench(bench, args, ratio_text, fmt_seconds).run()
    finally:
        bench.close()

    print(f"Machine: {os.cpu_count()} cores (runs on CPUs {', '.join(map(str, cpus))}), "
          f"Linux {platform.release()}, load "
          f"{os.getloadavg()[0]:.1f}; files on {filesystem_of(args.work_dir or tempfile.gettempdir())}; "
          "medians of "
          f"{args.large_runs}, {args.sample_runs} and {args.paint_runs} interleaved pairs "
          f"(the library's rows: {args.library_runs}, at least 31 for the start and 21 for the "
          "first paint) after one warm-up pair; ratios: the median of the pairs' ratios, in "
          "brackets the middle half of them")
    print()
    header = ("measurement", "program", "baseline", "ratio", "goal")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for row in [header, tuple("-" * w for w in widths)] + rows:
        print("| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |")


def filesystem_of(path):
    """The type of the file system that holds path, from the mount table."""
    path = os.path.realpath(path)
    best, kind = "", "unknown"
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[1]
            inside = path == point or path.startswith(point.rstrip("/") + "/")
            if inside and len(point) >= len(best):
                best, kind = point, fields[2]
    return kind


if __name__ == "__main__":
    sys.exit(main())
