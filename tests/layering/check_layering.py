#!/usr/bin/env python3
"""Checks that the includes between subsystems follow the layering.

Reads every `#include "subsystem/..."` line of the sources under src/ and
tools/ and fails on any edge the table below does not list. A subsystem is
the first folder of an include's path; a file in src/<subsystem>/ belongs to
that subsystem, a file under tools/ to the tools.

    check_layering.py PROJECT_ROOT
"""

import os
import re
import sys

# What each subsystem may include besides itself. Nothing points upwards:
# the console knows no library, the platform nothing above it, and no
# library knows the terminal backend (programs and their tests link it).
ALLOWED = {
    "platform": set(),
    "console": {"platform"},
    "terminal": {"console", "platform"},
    "dates": {"platform"},
    "fileutil": {"platform"},
    "config": {"platform", "console", "dates", "fileutil"},
    "bbsimport": {"platform", "dates", "fileutil", "config"},
    "editor": {"platform", "console", "config", "bbsimport", "dates", "fileutil"},
    # The installer library may use every library; its program's entry also
    # takes the terminal (the build keeps the library itself off it).
    "installer": {"platform", "console", "terminal", "dates", "fileutil", "config", "bbsimport",
                  "editor"},
}
# Tools and programs sit on top of everything.
TOOLS = "tools"

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"')


def include_edges(path, text):
    """(line number, subsystem, included path) of each project include."""
    edges = []
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE.match(line)
        if match:
            edges.append((number, match.group(1), match.group(1) + "/" + match.group(2)))
    return edges


def owner(path):
    """The subsystem a file belongs to: src/<subsystem>/... or tools/..."""
    parts = path.replace(os.sep, "/").split("/")
    if len(parts) >= 3 and parts[0] == "src":
        return parts[1]
    if parts and parts[0] == "tools":
        return TOOLS
    return None


def violations(files, project_folders, allowed=None):
    """Messages for the edges the table does not allow.

    files: (path relative to the project, text) pairs. project_folders: the
    names an include may start with that are the project's own (the folders
    of src/ and tests/); other includes (libraries of the system) are not
    the layering's business. allowed: the table (ALLOWED by default).
    """
    ALLOWED = globals()["ALLOWED"] if allowed is None else allowed
    found = []
    for path, text in files:
        source = owner(path)
        if source is None:
            continue
        if source != TOOLS and source not in ALLOWED:
            found.append(f"{path}: subsystem '{source}' is not in the layering table")
            continue
        for number, target, included in include_edges(path, text):
            if target not in project_folders and target not in ALLOWED:
                continue
            if source == TOOLS and target in ALLOWED:
                continue
            if target == source:
                continue
            if target not in ALLOWED:
                found.append(f"{path}:{number}: includes {included}, which is no library")
            elif target not in ALLOWED[source]:
                found.append(f"{path}:{number}: {source} may not use {target} ({included})")
    return found


def project_files(root):
    for top in ("src", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as source:
                        yield os.path.relpath(path, root), source.read()


def project_folders(root):
    folders = set()
    for top in ("src", "tests"):
        base = os.path.join(root, top)
        if os.path.isdir(base):
            folders |= {name for name in os.listdir(base) if os.path.isdir(os.path.join(base, name))}
    return folders


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root = argv[1]
    files = list(project_files(root))
    found = violations(files, project_folders(root))
    for message in found:
        print(message, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the layering (see tests/layering/check_layering.py)",
              file=sys.stderr)
        return 1
    print(f"{len(files)} files follow the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
