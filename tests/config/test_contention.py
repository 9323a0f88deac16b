"""Commands that change the configuration, run at the same time on one
configuration as real processes. Whatever the order in which they meet,

- each one either did its whole work (exit 0) or was held off, said that
  the configuration "is in use by another program" and changed nothing
  (exit 1);
- the files end as one of the orders in which the commands could have run
  one after the other (or as one of them alone, the other held off), with
  no temporary file or journal left;
- and several `track --set` on one name lose none of their flags.

A round is one start of the pair. `make test` runs a few rounds of each
pair; `make stress` runs VYR_STRESS_ROUNDS (default 300) and prints what
it saw."""

import collections
import itertools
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
ROUNDS = int(os.environ.get("VYR_STRESS_ROUNDS", "6"))
REPORT = os.environ.get("VYR_STRESS_REPORT") == "1"
IN_USE = b"is in use by another program"


def snapshot(directory):
    files = {}
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            files[name] = f.read()
    return files


class System:
    def __init__(self, root):
        self.root = root
        self.cfg = os.path.join(root, "cfg")
        self.bbs = os.path.join(root, "bbs")
        os.makedirs(self.cfg, exist_ok=True)
        os.makedirs(self.bbs, exist_ok=True)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": root, "TZ": "UTC",
                    "LC_ALL": "C.UTF-8", "VYR_DRIVES": "C=" + root, "VYR": "C:\\CFG\\"}

    def start(self, arguments):
        return subprocess.Popen([VYRUTIL, *arguments], env=self.env, cwd=self.root,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def run(self, arguments):
        done = subprocess.run([VYRUTIL, *arguments], env=self.env, cwd=self.root,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        assert done.returncode == 0, (arguments, done.stderr)


def prepare(system):
    """A configuration with areas imported, records marked deleted in
    several files, and a BBS whose areas changed since."""
    system.run(["create", "--force"])
    system.run(["set", "bbsType", "3"])
    system.run(["set", "bbsDirectory", "C:\\BBS\\"])
    bbs_packages.make_directories(system.root, system.bbs)
    write_package(system, 20, 981173106)
    system.run(["import", "files"])
    system.run(["import", "messages"])
    with open(os.path.join(system.cfg, "LISTS.VYR"), "wb") as f:
        for i in range(6):
            f.write(bytes([0x61 + i]) * 299 + struct.pack("<h", i % 2) + bytes([0x61 + i]) * 1333)
    write_package(system, 14, 1015214768)  # the BBS lost six areas


def write_package(system, areas, stamp):
    bbs_packages.write_package("remoteaccess", system.bbs, areas)
    for name in os.listdir(system.bbs):
        path = os.path.join(system.bbs, name)
        if os.path.isfile(path):
            os.utime(path, (stamp, stamp))


PAIRS = {
    "pack_pack": (["pack"], ["pack"]),
    "pack_create": (["pack"], ["create", "--force"]),
    "import_pack": (["import", "files"], ["pack"]),
    "import_messages_pack_pack": (["import", "messages", "--pack"], ["pack"]),
}


class Contention(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vyr-contention-")
        cls.fixture = os.path.join(cls.work, "fixture")
        prepare(System(cls.fixture))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def fresh(self, name):
        root = os.path.join(self.work, name)
        shutil.rmtree(root, ignore_errors=True)
        shutil.copytree(self.fixture, root, symlinks=True)
        return System(root)

    def outcomes(self, first, second):
        """The files after each way the two could have run one after the
        other, or one of them alone."""
        possible = {}
        for order in ([first], [second], [first, second], [second, first]):
            system = self.fresh("sequential")
            for arguments in order:
                system.run(arguments)
            possible[" then ".join(" ".join(a) for a in order)] = snapshot(system.cfg)
        return possible

    def check_pair(self, label):
        first, second = PAIRS[label]
        possible = self.outcomes(first, second)
        seen = collections.Counter()
        failures = []
        for round_number in range(ROUNDS):
            system = self.fresh("round")
            runs = [system.start(first), system.start(second)]
            results = [(run.wait(timeout=60), *run.communicate()) for run in runs]
            codes = []
            for arguments, (code, out, err) in zip((first, second), results):
                codes.append(code)
                if code == 1 and IN_USE not in err:
                    failures.append(f"round {round_number}: {arguments} exit 1: {err!r}")
                elif code not in (0, 1):
                    failures.append(f"round {round_number}: {arguments} exit {code}: {err!r}")
            after = snapshot(system.cfg)
            matches = [order for order, files in possible.items() if files == after]
            if not matches:
                failures.append(f"round {round_number}: the files are no order of the two "
                                f"({sorted(after)}; exits {codes})")
            else:
                seen[f"{matches[0]} (exits {codes[0]}, {codes[1]})"] += 1
        if REPORT:
            print(f"\n{label}: {ROUNDS} rounds")
            for outcome, count in seen.most_common():
                print(f"  {count:5d}  {outcome}")
        self.assertEqual(failures, [], "\n".join(failures[:20]))

    def test_tracking_flags_set_at_once_on_one_name(self):
        system = self.fresh("tracking")
        flags = [1, 2, 4, 8, 16, 1, 2, 4]
        for round_number in range(max(1, ROUNDS // 3)):
            name = f"FILE{round_number}.ZIP"
            runs = [system.start(["track", "--set", str(f), name]) for f in flags]
            codes = [run.wait(timeout=60) for run in runs]
            for run in runs:
                run.communicate()
            self.assertEqual(codes, [0] * len(flags))
            done = subprocess.run([VYRUTIL, "track", name], env=system.env, cwd=system.root,
                                  capture_output=True, timeout=60)
            self.assertEqual(done.stdout, f"{round_number + 1} 0x001F {name}\n".encode())


def add_pair_tests():
    for label in PAIRS:
        setattr(Contention, f"test_{label}", lambda self, label=label: self.check_pair(label))


add_pair_tests()

if __name__ == "__main__":
    unittest.main()
