"""Every command that writes the configuration, disturbed at each of its
system calls on the configuration's files: killed there (SIGKILL), or the
call failed with a full disk (ENOSPC) or a read/write error (EIO). The
faults are injected by strace into the real program, without touching it.

After each disturbed run
- a command that exits 0 has left exactly what an undisturbed run leaves;
- one that fails has said so on standard error;
- every configuration file holds either its complete old bytes or its
  complete new ones (absent where it is absent in one of them); the
  imports, which write records in place, are only held to the next point;
- running the command again, undisturbed, yields exactly what an
  undisturbed run yields: an interrupted change is finished or started
  over, and no temporary file or journal is left behind.

The calls to disturb are found from an undisturbed run traced with the
same filter, so the k-th openat, write, rename ... of the faulted run is
the k-th of the traced one. Writers and their fixtures are in WRITERS; one
test per writer (ctest runs them side by side).

VYR_FAULT_STRIDE=n disturbs every n-th call only (a quicker look; the
sanitizer build uses 3)."""

import os
import re
import shutil
import signal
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
STRACE = shutil.which("strace")
STRIDE = int(os.environ.get("VYR_FAULT_STRIDE", "1"))

# The calls by which a command changes files: each is disturbed in turn.
SYSCALLS = ["openat", "write", "pwrite64", "ftruncate", "fsync", "fdatasync", "rename",
            "renameat2", "unlink", "unlinkat"]
FAULTS = ["signal=SIGKILL", "error=ENOSPC", "error=EIO"]

# Names that a run may leave behind for the next one to clean up.
TEMPORARY = re.compile(r"\.\d+\.\d+\.\$\$\$$")


def snapshot(directory):
    """Every file of a directory: name -> bytes."""
    files = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                files[name] = f.read()
        else:
            files[name] = ("not a regular file", os.path.islink(path))
    return files


# --- fixtures ---------------------------------------------------------------

def version8_configuration(cfg):
    """A version 8 configuration: the main file, and the four record files
    whose layout changed, with old record sizes (definition + selection)."""
    main = bytearray(8279)
    struct.pack_into("<H", main, 0, 8)
    main[118:118 + 12] = b"Marker Sysop"
    write(cfg, "CONFIG.VYR", bytes(main))
    lists = b"".join(bytes([0x41 + i]) * 353 + bytes([i]) * 1024 for i in range(3))
    write(cfg, "LISTS.VYR", lists)
    areas = b""
    for i in range(5):
        area = bytearray(197)
        area[0:6] = b"AREA%02d" % i
        area[61:61 + 9] = b"C:\\DL\\%02d\\" % i
        area[82:82 + 10] = b"C:\\LST\\%02d" % i
        areas += bytes(area)
    write(cfg, "FILEAREA.VYR", areas)
    write(cfg, "BULLETIN.VYR", b"B" * 121 + b"\x01" * 1024)
    msg = bytearray(180)
    msg[0:5] = b"LOCAL"
    msg[41:41 + 12] = b"C:\\MSG\\LOCAL"
    write(cfg, "MSGAREA.VYR", bytes(msg) * 2)


def version9_configuration(cfg):
    main = bytearray(8279)
    struct.pack_into("<H", main, 0, 9)
    struct.pack_into("<H", main, 118 + 7034, 1)
    write(cfg, "CONFIG.VYR", bytes(main))
    write(cfg, "FILEAREA.VYR", b"".join((b"AREA%d" % i).ljust(653, b"\0") for i in range(4)))


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


class System:
    """The BBS on drive C: and the configuration on drive D:, each a
    directory of its own below one scratch directory, so that the calls on
    the configuration's side can be told from those on the BBS's."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vyr-faults-")
        self.bbs_drive = os.path.join(self.root, "c")
        self.config_drive = os.path.join(self.root, "d")
        # Lower case, found as D:\CFG\ and C:\BBS\: nothing stored names
        # the scratch directory, so every fixture is the same bytes.
        self.cfg = os.path.join(self.config_drive, "cfg")
        self.bbs = os.path.join(self.bbs_drive, "bbs")
        os.makedirs(self.cfg)
        os.makedirs(self.bbs)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
                    "TZ": "UTC", "LC_ALL": "C.UTF-8",
                    "VYR_DRIVES": f"C={self.bbs_drive};D={self.config_drive}",
                    "VYR": "D:\\CFG\\"}

    def run(self, *args, strace=None):
        command = [VYRUTIL, *args]
        env = self.env
        if strace:
            command = [STRACE, "-f", "-qq", *strace, "--", *command]
            # A sanitizer build's leak check cannot run under a tracer.
            env = dict(env, ASAN_OPTIONS="detect_leaks=0")
        return subprocess.run(command, env=env, cwd=self.root, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def must(self, *args):
        done = self.run(*args)
        assert done.returncode == 0, (args, done.stderr)

    def configured(self):
        self.must("create", "--force")
        self.must("set", "bbsType", "3")  # RemoteAccess 2.50
        self.must("set", "bbsDirectory", "C:\\BBS\\")

    def copy_of(self):
        """Another system holding the same files: the fixture is made once
        per writer and copied for each disturbed run."""
        other = System()
        for drive in (self.bbs_drive, self.config_drive):
            target = os.path.join(other.root, os.path.basename(drive))
            shutil.rmtree(target)
            shutil.copytree(drive, target, symlinks=True)
        return other

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def with_deleted_records(system):
    system.configured()
    write(system.cfg, "LISTS.VYR", b"".join(
        bytes([0x61 + i]) * 299 + struct.pack("<h", i % 2) + bytes([0x61 + i]) * 1333
        for i in range(4)))
    write(system.cfg, "MAINT.VYR", b"".join(
        bytes([0x30 + i]) * 55 + struct.pack("<h", 1 if i == 0 else 0) + bytes(50)
        for i in range(3)))


def package(system, areas, stamp):
    """The BBS's files with a fixed time stamp: the import stores it."""
    bbs_packages.write_package("remoteaccess", system.bbs, areas)
    for name in os.listdir(system.bbs):
        path = os.path.join(system.bbs, name)
        if os.path.isfile(path):
            os.utime(path, (stamp, stamp))


def with_package(system, areas=12):
    system.configured()
    bbs_packages.make_directories(system.bbs_drive, system.bbs)
    package(system, areas, 981173106)
    # A first import, so that the disturbed one merges into existing areas.
    system.must("import", "files")
    system.must("import", "messages")
    package(system, areas - 3, 1015214768)


def with_tracking(system):
    system.configured()
    system.must("track", "A.ZIP", "B.ZIP", "C.ZIP")


WRITERS = {
    "create": (lambda s: with_deleted_records(s), ["create", "--force"], False),
    "set": (lambda s: s.configured(), ["set", "sysopName", "Someone Else"], False),
    "pack": (with_deleted_records, ["pack"], False),
    "upgrade_8": (lambda s: version8_configuration(s.cfg), ["upgrade"], False),
    "upgrade_9": (lambda s: version9_configuration(s.cfg), ["upgrade"], False),
    "import_files": (with_package, ["import", "files"], True),
    "import_files_pack": (with_package, ["import", "files", "--pack"], True),
    "import_messages": (with_package, ["import", "messages"], True),
    "import_messages_pack": (with_package, ["import", "messages", "--pack"], True),
    # One name after the other: a run killed between them has done the first.
    "track_set": (with_tracking, ["track", "--set", "5", "B.ZIP", "D.ZIP"], True),
}


def disturbable_calls(trace, drive):
    """(syscall, k) for every call of the trace that touches the
    configuration's drive: a path or descriptor on it, or a relative name
    (the program works in the configuration directory). Reads of the BBS's
    own files, on the other drive, are not the configuration's and are
    left alone."""
    counts = {}
    calls = []
    for line in trace.splitlines():
        match = re.match(r"^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((.*)", line)
        if not match or match.group(1) not in SYSCALLS:
            continue
        name, rest = match.groups()
        counts[name] = counts.get(name, 0) + 1
        # The working directory that -y shows beside AT_FDCWD is where a
        # relative name is, not what the call touches.
        rest = re.sub(r"AT_FDCWD<[^>]*>", "AT_FDCWD", rest)
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', rest)
        touches = drive in rest or any(s and not s.startswith("/") for s in strings
                                      if name in ("openat", "rename", "renameat2", "unlink",
                                                  "unlinkat"))
        if touches:
            calls.append((name, counts[name]))
    return calls


@unittest.skipUnless(STRACE, "strace is not installed")
class WriteFaults(unittest.TestCase):
    def check_writer(self, label):
        prepare, arguments, in_place = WRITERS[label]

        # The undisturbed run: the old state, the new state and the calls.
        template = System()
        prepare(template)
        old = snapshot(template.cfg)
        system = template.copy_of()
        try:
            log = os.path.join(system.root, "trace")
            done = system.run(*arguments, strace=["-y", "-e", "trace=" + ",".join(SYSCALLS),
                                                  "-o", log])
            self.assertEqual(done.returncode, 0, done.stderr)
            new = snapshot(system.cfg)
            with open(log) as f:
                calls = disturbable_calls(f.read(), system.config_drive)
        finally:
            system.close()
        self.addCleanup(template.close)
        self.assertNotEqual(old, new)
        self.assertTrue(calls)
        self.assertFalse([n for n in new if TEMPORARY.search(n) or n == "CONFIG.JNL"], new)

        failures = []
        for index, (name, k) in enumerate(calls):
            if index % STRIDE:
                continue
            for fault in FAULTS:
                where = f"{label}: {fault} at {name} #{k}"
                system = template.copy_of()
                try:
                    done = system.run(*arguments, strace=[
                        "-o", "/dev/null", "-e", "trace=" + name,
                        "-e", f"inject={name}:{fault}:when={k}"])
                    after = snapshot(system.cfg)
                    killed = done.returncode in (-signal.SIGKILL, 128 + signal.SIGKILL)
                    if done.returncode == 0:
                        if after != new:
                            failures.append(f"{where}: exit 0 but not the undisturbed result")
                    else:
                        if not killed and not done.stderr.strip():
                            failures.append(f"{where}: exit {done.returncode} without a message")
                        if not in_place:
                            for file in set(old) | set(new):
                                if TEMPORARY.search(file) or file == "CONFIG.JNL":
                                    continue
                                if after.get(file) not in (old.get(file), new.get(file)):
                                    failures.append(f"{where}: {file} is neither old nor new")
                    again = system.run(*arguments)
                    if again.returncode != 0 or snapshot(system.cfg) != new:
                        failures.append(f"{where}: the next run does not give the undisturbed "
                                        f"result (exit {again.returncode}: "
                                        f"{again.stderr.decode(errors='replace').strip()})")
                finally:
                    system.close()
        self.assertEqual(failures, [], "\n".join(failures[:30]))


def add_writer_tests():
    for label in WRITERS:
        setattr(WriteFaults, f"test_{label}", lambda self, label=label: self.check_writer(label))


add_writer_tests()

if __name__ == "__main__":
    unittest.main()
