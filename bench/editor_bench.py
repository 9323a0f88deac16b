"""The configuration editor's rows of `make bench`: vyrcfg in an 80 x 25
pseudo-terminal against the installer's own first paint and bytes per key,
and its file-area list of 8,000 areas against one of 10, as interleaved
pairs like the installer's rows.

The configurations are written here byte by byte from the layouts (a main
file of version 10 whose date separator is '-', so that leaving it asks
nothing; file areas of 653 bytes after the defaults record), in the
bench's work directory.
"""

import os
import statistics
import struct
import time

MAIN_FILE_SIZE = 8279
HEADER = 118
FILE_AREA = 653

MENU_SHOWN = b"Menu"          # the main menu's title, a word without blanks
MANAGER_SHOWN = b"Manager"    # the file manager's
LIST_SHOWN = b"Defaults"      # the first line of the file-area list
WELCOME_SHOWN = b"continue"
PROMPT_SHOWN = b"into:"
DOWN = b"\x1b[B"
ESCAPE = b"\x1b"


def main_file():
    data = bytearray(MAIN_FILE_SIZE)
    struct.pack_into("<H", data, 0, 10)
    data[HEADER + 7191] = ord("-")
    return bytes(data)


def file_areas(count):
    records = bytearray(FILE_AREA * (count + 1))
    for n in range(1, count + 1):
        base = n * FILE_AREA
        name = f"File area {n}".encode()
        records[base:base + len(name)] = name
        struct.pack_into("<h", records, base + 147, n)
    return bytes(records)


class EditorBench:
    def __init__(self, bench, args, ratio_text, fmt_seconds):
        self.bench = bench
        self.runs = args.editor_runs
        self.ratio_text = ratio_text
        self.fmt = fmt_seconds
        self.vyrcfg = os.path.join(bench.bin, "vyrcfg")
        self.installer = os.path.join(bench.bin, "vyrinst")

    def configuration(self, name, areas):
        directory = os.path.join(self.bench.work, name)
        os.makedirs(directory)
        with open(os.path.join(directory, "CONFIG.VYR"), "wb") as f:
            f.write(main_file())
        with open(os.path.join(directory, "FILEAREA.VYR"), "wb") as f:
            f.write(file_areas(areas))
        return dict(self.bench.env, VYR=directory + "/")

    def leave(self, program, escapes):
        for _ in range(escapes):
            program.drain_until_quiet(0.05)
            program.send(ESCAPE)
        program.finish()

    def start_run(self, env):
        program = self.bench.program([self.vyrcfg], env)
        shown = program.wait_for(MENU_SHOWN)
        self.leave(program, 1)
        return shown - program.started

    def menu_key_bytes(self, env):
        """Bytes written for one Down in the main menu."""
        program = self.bench.program([self.vyrcfg], env)
        program.wait_for(MENU_SHOWN)
        program.drain_until_quiet(0.1)
        before = len(program.output)
        program.send(DOWN)
        program.drain_until_quiet(0.1)
        written = len(program.output) - before
        self.leave(program, 1)
        return written

    def editor_key_bytes(self):
        """Bytes the installer writes for one character typed at its prompt."""
        program = self.bench.program([self.installer], self.bench.env)
        program.wait_for(WELCOME_SHOWN)
        program.send(b"x")
        program.wait_for(PROMPT_SHOWN)
        program.drain_until_quiet(0.1)
        before = len(program.output)
        program.send(b"a")
        program.drain_until_quiet(0.1)
        written = len(program.output) - before
        # Escape installs into the current directory: end it instead.
        os.kill(program.pid, 15)
        os.waitpid(program.pid, 0)
        os.close(program.master)
        return written

    def list_run(self, env):
        """Seconds from Enter on "Area settings" to the file-area list."""
        program = self.bench.program([self.vyrcfg], env)
        program.wait_for(MENU_SHOWN)
        program.send(DOWN)
        program.drain_until_quiet(0.05)
        program.send(b"\r")
        program.wait_for(MANAGER_SHOWN)
        program.send(DOWN)
        program.drain_until_quiet(0.05)
        entered = time.perf_counter()
        program.send(b"\r")
        shown = program.wait_for(LIST_SHOWN)
        self.leave(program, 3)
        return shown - entered

    def run(self):
        small = self.configuration("editor-10", 10)
        large = self.configuration("editor-8000", 8000)
        rows = []
        starts, paints = self.bench.pairs(
            max(self.runs, 21), lambda: self.start_run(small),
            lambda: self.bench.first_paint_run([self.installer], WELCOME_SHOWN, ESCAPE))
        rows.append(("vyrcfg: start to the main menu", self.fmt(statistics.median(starts)),
                     f"installer's start to the welcome box {self.fmt(statistics.median(paints))}",
                     self.ratio_text(starts, paints, "x the installer's"), "<= 1.2"))
        menu, line = self.bench.pairs(5, lambda: self.menu_key_bytes(small), self.editor_key_bytes)
        rows.append(("vyrcfg: bytes written for Down in the main menu",
                     f"{statistics.median(menu):.0f} bytes",
                     f"installer's line editor, one key: {statistics.median(line):.0f} bytes",
                     f"{statistics.median(menu) / statistics.median(line):.2f} x", "<= 1.0"))
        big, few = self.bench.pairs(self.runs, lambda: self.list_run(large),
                                    lambda: self.list_run(small))
        rows.append(("vyrcfg: Enter to the file-area list, 8,000 areas",
                     self.fmt(statistics.median(big)),
                     f"10 areas {self.fmt(statistics.median(few))}",
                     self.ratio_text(big, few, "x the 10 areas'"), "<= 1.5"))
        return rows
