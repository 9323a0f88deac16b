"""Every command of the maintenance tool on a 1,000-area system of each BBS
package family gives the same bytes as it did when the outputs were
recorded: standard output, standard error, the exit code and every file
left in the configuration and work directories. The reading, look-up and
check-value code under these commands is tuned for speed; this holds it to
what it printed and wrote before.

The recorded outputs are SHA-256 digests in command_outputs.json. When a
command's output changes on purpose, record them anew with
    VYR_RECORD_OUTPUTS=1 python3 -m unittest test_command_outputs
(VYR_BIN_DIR naming the build's bin directory) and say why in the commit.
On a difference the outputs are kept in a directory the failure names."""

import calendar
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import bbs_packages  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.environ.get("VYR_BIN_DIR", os.path.join(HERE, "..", "..", "build", "bin"))
VYRUTIL = os.path.join(BIN_DIR, "vyrutil")
RECORDED = os.path.join(HERE, "command_outputs.json")
RECORDING = os.environ.get("VYR_RECORD_OUTPUTS") == "1"

AREAS = 1000
# The package's files before and after the BBS lost a tenth of its areas.
FIRST_STAMP = calendar.timegm((2001, 2, 3, 4, 5, 6))
SECOND_STAMP = calendar.timegm((2002, 3, 4, 5, 6, 8))


def digest(data):
    return hashlib.sha256(data).hexdigest()


class System:
    """A configuration, a BBS directory and a work directory below one
    root that the drive C: stands for, so that no path printed depends on
    where the root is."""

    def __init__(self, family):
        self.family = family
        self.root = tempfile.mkdtemp(prefix="vyr-outputs-")
        self.bbs = os.path.join(self.root, "bbs")  # lower case: found as C:\BBS\
        for name in ("cfg", "bbs", "work"):
            os.mkdir(os.path.join(self.root, name))
        bbs_packages.make_directories(self.root, self.bbs)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
                    "TZ": "UTC", "LC_ALL": "C.UTF-8", "VYR_DRIVES": "C=" + self.root,
                    "VYR": "C:\\CFG\\"}
        self.outputs = {}
        self.raw = {}

    def write_package(self, count, stamp):
        code = bbs_packages.write_package(self.family, self.bbs, count)
        for name in os.listdir(self.bbs):
            path = os.path.join(self.bbs, name)
            if os.path.isfile(path) and name.isupper():
                os.utime(path, (stamp, stamp))
        return code

    def run(self, label, *args):
        done = subprocess.run([VYRUTIL, *args], env=self.env, cwd=self.root,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        out = done.stdout.replace(self.root.encode(), b"<root>")
        err = done.stderr.replace(self.root.encode(), b"<root>")
        self.raw[label] = (out, err)
        self.outputs[label] = {"exit": done.returncode, "stdout": digest(out),
                               "stderr": digest(err)}

    def files(self, label):
        found = {}
        for folder in ("cfg", "work"):
            for name in sorted(os.listdir(os.path.join(self.root, folder))):
                with open(os.path.join(self.root, folder, name), "rb") as f:
                    data = f.read()
                found[f"{folder}/{name}"] = f"{len(data)} {digest(data)}"
                self.raw[f"{label} {folder}/{name}"] = (data, b"")
        self.outputs[label] = found

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def keep(self):
        """The outputs as files, for a look at what changed."""
        kept = tempfile.mkdtemp(prefix=f"vyr-outputs-{self.family}-")
        for n, (label, (out, err)) in enumerate(self.raw.items()):
            base = os.path.join(kept, f"{n:02d} " + label.replace("/", "_").replace("\\", "_"))
            with open(base + ".out", "wb") as f:
                f.write(out)
            if err:
                with open(base + ".err", "wb") as f:
                    f.write(err)
        return kept


def run_commands(system):
    """The commands in the order a system operator would give them."""
    code = system.write_package(AREAS, FIRST_STAMP)
    system.run("create", "create", "--force")
    system.run("set bbsType", "set", "bbsType", str(code))
    system.run("set bbsDirectory", "set", "bbsDirectory", "C:\\BBS\\")
    system.run("set workDirectory", "set", "workDirectory", "C:\\WORK\\")
    system.run("outdated before the import", "outdated")
    system.run("import files", "import", "files")
    system.run("import messages", "import", "messages")
    system.run("outdated after the import", "outdated")
    system.run("areas", "areas")
    for section in ("main", "header", "fileareas", "msgareas"):
        system.run(f"show {section}", "show", section)
        system.run(f"show {section} --json", "show", section, "--json")
    system.files("files after the first import")

    # The BBS drops a tenth of its areas.
    system.write_package(AREAS - AREAS // 10, SECOND_STAMP)
    system.run("outdated after the change", "outdated")
    # What the import would do; it leaves every file as it was.
    system.run("import files --dry-run", "import", "files", "--dry-run")
    system.run("import messages --dry-run", "import", "messages", "--dry-run")
    before = dict(system.outputs["files after the first import"])
    system.files("files after the dry runs")
    assert system.outputs["files after the dry runs"] == before, "a dry run wrote"
    system.run("import files again", "import", "files")
    system.run("import messages --pack", "import", "messages", "--pack")
    system.run("areas files", "areas", "files")
    system.run("pack", "pack")
    system.run("areas after pack", "areas")
    system.run("show fileareas --json after pack", "show", "fileareas", "--json")
    system.run("show msgareas after pack", "show", "msgareas")
    system.run("crc --file", "crc", "--file", "C:\\CFG\\FILEAREA.VYR")
    system.run("crc --file --offset", "crc", "--file", "C:\\CFG\\MSGAREA.VYR", "--offset", "459")
    names = [f"FILE{i}.ZIP" for i in range(40)]
    system.run("track new names", "track", "--dir", "C:\\CFG\\", *names)
    system.run("track --set", "track", "--dir", "C:\\CFG\\", "--set", "5", *names[::3],
               "file7.zip", "NEW.ARJ")
    system.files("files at the end")


class CommandOutputs(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        with open(RECORDED) as f:
            cls.recorded = json.load(f)

    def check_family(self, family):
        if not os.path.exists(VYRUTIL):
            self.skipTest(f"no vyrutil at {VYRUTIL}")
        system = System(family)
        try:
            run_commands(system)
            if RECORDING:
                self.recorded[family] = system.outputs
                with open(RECORDED, "w") as f:
                    json.dump(self.recorded, f, indent=1, sort_keys=True)
                    f.write("\n")
                return
            expected = self.recorded.get(family)
            self.assertIsNotNone(expected, f"no outputs recorded for {family}")
            if system.outputs != expected:
                kept = system.keep()
                changed = [label for label in system.outputs
                           if system.outputs[label] != expected.get(label)]
                self.fail(f"{family}: the outputs of {changed} changed; they are in {kept}")
        finally:
            system.close()


def add_family_tests():
    for family in bbs_packages.FAMILIES:
        setattr(CommandOutputs, f"test_{family}",
                lambda self, family=family: self.check_family(family))


add_family_tests()

if __name__ == "__main__":
    unittest.main()
