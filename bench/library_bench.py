"""The library's rows of `make bench`: vyrutil on systems of 8,192 areas
(100,000 tracking records, a 256 MiB file) against the plain programs that
read or copy the same bytes, as interleaved pairs like the installer's rows.

Every fixture is generated here, in the bench's work directory (the
temporary directory by default), and removed with it: the BBS packages'
area files from their record layouts (tests/support/bbs_packages.py), the
product's area files by vyrutil's own import of them.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import bbs_packages  # noqa: E402

# The most areas an import takes (as many as an area selection holds); the
# rows were set for 10,000.
AREAS = 8192
TRACKING_RECORDS = 100000
NEW_NAMES = 100
SELECT_SHOWN = b"area name"    # area 11 of the fixture, on the first screen of the list
SAVE_QUESTION = b"(Y/n)"

# Package, code, the package's area files (in the BBS directory).
IMPORTS = [
    ("RemoteAccess 2.50", "remoteaccess", "FILES.RA", "MESSAGES.RA"),
    ("ProBoard 2.16", "proboard", "FILECFG.PRO", "MESSAGES.PB"),
    ("Hudson (QuickBBS 2.85 Classic)", "quickbbs", "FILECFG.DAT", "MSGCFG.DAT"),
    ("Maximus 3.01", "maximus", ("FILEAREA.CTL", "FILEAREA2.CTL"),
     ("MSGAREA.CTL", "MSGAREA2.CTL")),
]


class System:
    """A configuration below `root`, drive C: mapped to it, the BBS in bbs/."""

    def __init__(self, bench, name, family, areas):
        self.bench = bench
        self.root = os.path.join(bench.work, name)
        self.cfg = os.path.join(self.root, "cfg")
        self.bbs = os.path.join(self.root, "bbs")
        for path in (self.cfg, self.bbs, os.path.join(self.root, "work")):
            os.makedirs(path)
        bbs_packages.make_directories(self.root, self.bbs)
        self.env = dict(bench.env, VYR_DRIVES="C=" + self.root, VYR="C:\\CFG\\", TZ="UTC")
        code = bbs_packages.write_package(family, self.bbs, areas)
        for args in (["create", "--force"], ["set", "bbsType", str(code)],
                     ["set", "bbsDirectory", "C:\\BBS\\"], ["set", "workDirectory", "C:\\WORK\\"]):
            self.vyrutil(*args)

    def vyrutil(self, *args, cwd=None):
        subprocess.run([self.bench.vyrutil, *args], env=self.env, cwd=cwd or self.root,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)

    def snapshot(self, name):
        """A copy of the configuration directory to start runs from."""
        copy = os.path.join(self.root, name)
        shutil.copytree(self.cfg, copy)
        return copy

    def restore(self, snapshot):
        shutil.rmtree(self.cfg)
        shutil.copytree(snapshot, self.cfg)


def timed(argv, env, cwd, stdout=subprocess.DEVNULL):
    """Seconds of a whole process, from its spawn to its end."""
    started = time.perf_counter()
    done = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.DEVNULL)
    ended = time.perf_counter()
    if done.returncode not in (0, 3):  # outdated answers 3 for "changed"
        raise RuntimeError(f"{argv} ended with {done.returncode}")
    return ended - started


def prepared(prepare, run):
    """A run whose state is set up first, outside the time taken."""
    def step():
        prepare()
        return run()
    return step


class LibraryBench:
    def __init__(self, bench, args, ratio_text, fmt_seconds):
        self.bench = bench
        self.args = args
        self.runs = args.library_runs
        self.ratio_text = ratio_text
        self.fmt = fmt_seconds
        bench.vyrutil = os.path.abspath(os.path.join(bench.bin, "vyrutil"))
        self.bench_dir = os.path.abspath(os.path.join(args.build_dir, "bench"))
        self.rows = []

    def row(self, what, times, base_times, baseline, goal):
        self.rows.append((what, self.fmt(statistics.median(times)),
                          f"{baseline} {self.fmt(statistics.median(base_times))}",
                          self.ratio_text(times, base_times, "x"), goal))

    def scratch(self):
        target = self.bench.fresh_directory()
        return target

    def cp(self, files, env):
        target = self.scratch()
        seconds = timed(["/bin/cp", *files, target], env, self.bench.work)
        shutil.rmtree(target)
        return seconds

    def run(self):
        # A comparison that cannot be made is told in its row; the others still run.
        for comparison in (self.imports, self.listings, self.tracking, self.pack, self.outdated,
                           self.crc_file, self.check_values, self.start_up, self.select_paint):
            try:
                comparison()
            except (RuntimeError, OSError, subprocess.SubprocessError, KeyError) as error:
                self.rows.append((f"{comparison.__name__}: not measured", "-", str(error)[:60],
                                  "-", "-"))
        return self.rows

    # --- import -----------------------------------------------------------------

    def imports(self):
        for package, family, files, messages in IMPORTS:
            system = System(self.bench, f"import-{family}", family, AREAS)
            empty = system.snapshot("empty")
            for kind, names in (("files", files), ("messages", messages)):
                names = names if isinstance(names, tuple) else (names,)
                sources = [os.path.join(system.bbs, n) for n in names]
                system.restore(empty)
                system.vyrutil("import", kind)
                finished = os.path.join(system.root, f"finished-{kind}")
                area_file = "FILEAREA.VYR" if kind == "files" else "MSGAREA.VYR"
                shutil.copy(os.path.join(system.cfg, area_file), finished)
                env = system.env
                times, base = self.bench.pairs(
                    self.runs,
                    prepared(lambda: system.restore(empty),
                             lambda: timed([self.bench.vyrutil, "import", kind], env,
                                           system.root)),
                    lambda: self.cp(sources + [finished], env))
                self.row(f"`import {kind}`, {package}, {AREAS:,} areas", times, base,
                         "`cp` of the BBS file and the area file", "<= 3")

    # --- listings ---------------------------------------------------------------------

    def listings(self):
        system = System(self.bench, "listings", "remoteaccess", AREAS)
        system.vyrutil("import", "files")
        area_file = os.path.join(system.cfg, "FILEAREA.VYR")
        vyrutil, env = self.bench.vyrutil, system.env
        cat = lambda: timed(["/bin/cat", area_file], env, system.root)  # noqa: E731
        times, base = self.bench.pairs(
            self.runs, lambda: timed([vyrutil, "show", "fileareas", "--json"], env, system.root),
            cat)
        self.row(f"`show fileareas --json`, {AREAS:,} areas", times, base, "`cat FILEAREA.VYR`",
                 "<= 5")
        small = System(self.bench, "listings-small", "remoteaccess", 10)
        small.vyrutil("import", "files")
        peaks = [self.peak_memory([vyrutil, "show", "fileareas", "--json"], s.env, s.root)
                 for s in (small, system)]
        self.rows.append((f"peak memory of `show fileareas --json`, 10 / {AREAS:,} areas",
                          f"{peaks[0] / 1024:.1f} MiB / {peaks[1] / 1024:.1f} MiB", "-",
                          f"{peaks[1] / peaks[0]:.2f} x", "flat"))
        times, base = self.bench.pairs(
            self.runs, lambda: timed([vyrutil, "areas", "files"], env, system.root), cat)
        self.row(f"`areas files`, {AREAS:,} areas", times, base, "`cat FILEAREA.VYR`", "<= 2")

    def peak_memory(self, argv, env, cwd):
        done = subprocess.run([os.path.join(self.bench_dir, "peak_memory"), *argv], env=env,
                              cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=True)
        return int(done.stderr.split()[-1])

    # --- tracking file ---------------------------------------------------------------

    def tracking(self):
        directory = os.path.join(self.bench.work, "tracking")
        os.mkdir(directory)
        names = [f"C:\\FILES\\AREA{i % 97}\\FILE{i}.ZIP" for i in range(TRACKING_RECORDS)]
        records = bytearray()
        for number, name in enumerate(names, 1):
            key = zlib.crc32(name.upper().encode())
            records += key.to_bytes(4, "little") + number.to_bytes(4, "little") + bytes(2)
        original = os.path.join(directory, "original")
        with open(original, "wb") as f:
            f.write(records)
        tracking = os.path.join(directory, "TRACKING.VYR")
        shutil.copy(original, tracking)
        env = dict(self.bench.env, VYR_DRIVES="C=/")
        vyrutil = self.bench.vyrutil
        cat = lambda: timed(["/bin/cat", tracking], env, directory)  # noqa: E731
        times, base = self.bench.pairs(
            self.runs, lambda: timed([vyrutil, "track", "--dir", directory, names[-1]], env,
                                     directory), cat)
        self.row(f"`track` of the last of {TRACKING_RECORDS:,} records", times, base,
                 "`cat TRACKING.VYR`", "<= 2")
        new = [f"C:\\NEW\\N{i}.ARJ" for i in range(NEW_NAMES)]
        times, base = self.bench.pairs(
            self.runs,
            prepared(lambda: shutil.copy(original, tracking),
                     lambda: timed([vyrutil, "track", "--dir", directory, *new], env, directory)),
            prepared(lambda: shutil.copy(original, tracking), cat))
        self.row(f"{NEW_NAMES} new names in one `track` run, {TRACKING_RECORDS:,} records", times,
                 base, "one `cat`", "<= 3")

    # --- pack -----------------------------------------------------------------------------

    def pack(self):
        system = System(self.bench, "pack", "remoteaccess", AREAS)
        system.vyrutil("import", "files")
        system.vyrutil("import", "messages")
        # The BBS loses its second half: those areas are marked deleted.
        bbs_packages.write_package("remoteaccess", system.bbs, AREAS // 2)
        system.vyrutil("import", "files")
        system.vyrutil("import", "messages")
        before = system.snapshot("before-pack")
        files = [os.path.join(before, n) for n in sorted(os.listdir(before))]
        env = system.env
        times, base = self.bench.pairs(
            self.runs,
            prepared(lambda: system.restore(before),
                     lambda: timed([self.bench.vyrutil, "pack"], env, system.root)),
            lambda: self.cp(files, env))
        self.row(f"`pack`, {AREAS:,} areas of each kind, half of them deleted", times, base,
                 "`cp` of the files", "<= 1.5")

    # --- outdated -------------------------------------------------------------------------

    def outdated(self):
        system = System(self.bench, "outdated", "maximus", AREAS)
        system.vyrutil("import", "files")
        system.vyrutil("import", "messages")
        controls = [os.path.join(system.bbs, n) for n in ("FILEAREA.CTL", "MSGAREA.CTL")]
        env = system.env
        times, base = self.bench.pairs(
            self.runs, lambda: timed([self.bench.vyrutil, "outdated"], env, system.root),
            lambda: timed(["/usr/bin/stat", *controls], env, system.root))
        self.row(f"`outdated`, Maximus 3.01, {AREAS:,} areas", times, base,
                 "`stat` of the control files", "<= 3")

    # --- check values ---------------------------------------------------------------------

    def crc_file(self):
        baseline = os.path.join(self.bench_dir, "isal_crc_baseline")
        if not os.path.exists(baseline):
            self.rows.append(("`crc --file`, 256 MiB", "-", "ISA-L not installed", "-", "<= 1.1"))
            return
        path = os.path.join(self.bench.work, "crc.bin")
        block = os.urandom(1 << 20)
        with open(path, "wb") as f:
            for i in range(256):
                f.write(bytes([i]) + block[1:])
        env = dict(self.bench.env, VYR_DRIVES="C=/")
        times, base = self.bench.pairs(
            self.runs, lambda: timed([self.bench.vyrutil, "crc", "--file", path], env,
                                     self.bench.work),
            lambda: timed([baseline, path], env, self.bench.work))
        os.remove(path)
        self.row("`crc --file`, 256 MiB", times, base, "ISA-L's crc32 in a C program", "<= 1.1")

    def check_values(self):
        """The name and block variants against zlib's crc32_z, from the
        check-value benchmark: each repetition's pair of timings gives a ratio."""
        program = os.path.join(self.bench_dir, "check_values_bench")
        done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.05",
                               "--benchmark_enable_random_interleaving=true",
                               f"--benchmark_repetitions={max(3, self.runs)}"],
                              capture_output=True, check=True, text=True)
        results = {}
        for entry in json.loads(done.stdout)["benchmarks"]:
            if entry.get("run_type") == "iteration":
                results.setdefault(entry["name"], []).append(entry["real_time"])
        ns = lambda v: f"{v:.1f} ns" if v < 1000 else f"{v / 1000:.1f} us"  # noqa: E731
        for kind, size, label, goal in (("Crc32OfName", 1048576, "1 MiB", "<= 1.2"),
                                        ("RawCrcOfUpperName", 1048576, "1 MiB", "<= 1.2"),
                                        ("Crc32OfName", 12, "a 12-byte name", "<= 1.5"),
                                        ("RawCrcOfUpperName", 12, "a 12-byte name", "<= 1.5"),
                                        ("RawCrcOfBlock", 1048576, "1 MiB", "<= 1.0")):
            times = results[f"{kind}/{size}"]
            base = results[f"zlib_crc32_z/{size}"]
            self.rows.append((f"`{kind}`, {label}", ns(statistics.median(times)),
                              f"zlib `crc32_z` {ns(statistics.median(base))}",
                              self.ratio_text(times, base, "x"), goal))

    # --- start ------------------------------------------------------------------------------

    def start_up(self):
        hello = os.path.join(self.bench_dir, "hello_baseline")
        env = dict(self.bench.env)
        runs = max(self.runs, 31)
        times, base = self.bench.pairs(
            runs, lambda: timed([self.bench.vyrutil, "crc", "x"], env, self.bench.work),
            lambda: timed([hello], env, self.bench.work))
        self.row("start-up of `vyrutil crc x`", times, base, "a static C++ hello", "<= 1.5")

    def select_paint(self):
        system = System(self.bench, "select", "remoteaccess", AREAS)
        system.vyrutil("import", "files")
        env = dict(system.env)
        installer = os.path.join(self.bench.bin, "vyrinst")

        def select_run():
            program = self.bench.program([self.bench.vyrutil, "select", "files", "--list", "1"],
                                         env)
            painted = program.wait_for(SELECT_SHOWN)
            program.send(b"\x1b")
            program.wait_for(SAVE_QUESTION)
            program.send(b"n")
            try:
                program.finish()
            except RuntimeError:
                pass  # "nothing was changed" may end it with a code of its own
            return painted - program.started

        def installer_run():
            return self.bench.first_paint_run([installer], b"continue", b"\x1b")

        runs = max(self.runs, 21)
        times, base = self.bench.pairs(runs, select_run, installer_run)
        self.row(f"first paint of `select files --list 1`, {AREAS:,} areas", times, base,
                 "the installer's first paint", "<= 1.5")
