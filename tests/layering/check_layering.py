#!/usr/bin/env python3
"""Checks that the includes between subsystems follow the layering.

The link lines of the libraries (DEPENDS in each src/<subsystem>/CMakeLists.txt)
are the layering's one statement. The build writes what they give: for every
library and program of src/, the folder of its sources and the subsystems
whose headers it sees (cmake/ProjectOptions.cmake, vyr_write_layering). This
check reads that file and fails on any `#include "subsystem/..."` of src/
that the targets of the file's folder do not see, and on any row of the
README's table of targets that says otherwise than the link lines. A file
under tools/ may use every library.

    check_layering.py PROJECT_ROOT LAYERING_FILE
"""

import os
import re
import sys

# Tools and programs sit on top of everything.
TOOLS = "tools"
README_HEADING = "### Targets and what each may use"

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"')
README_ROW = re.compile(r"^\|\s*`(vyr_[a-z_]+)`\s*\|([^|]*)\|")


def read_layering(text):
    """{target: (folder, set of subsystems it sees)} from the build's file."""
    layering = {}
    for line in text.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        target, folder, *seen = line.split()
        layering[target] = (folder, set(seen))
    return layering


def allowed_by_folder(layering):
    """What the files of each subsystem folder of src/ may include: what the
    folder's targets see together, the folder itself aside."""
    allowed = {}
    for folder, seen in layering.values():
        parts = folder.split("/")
        if len(parts) != 2 or parts[0] != "src":
            continue
        allowed.setdefault(parts[1], set()).update(seen - {parts[1]})
    return allowed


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


def violations(files, project_folders, allowed):
    """Messages for the edges the table does not allow.

    files: (path relative to the project, text) pairs. project_folders: the
    names an include may start with that are the project's own (the folders
    of src/ and tests/); other includes (libraries of the system) are not
    the layering's business. allowed: {subsystem: what it may include}.
    """
    found = []
    for path, text in files:
        source = owner(path)
        if source is None:
            continue
        if source != TOOLS and source not in allowed:
            found.append(f"{path}: subsystem '{source}' is not in the layering table")
            continue
        for number, target, included in include_edges(path, text):
            if target not in project_folders and target not in allowed:
                continue
            if source == TOOLS and target in allowed:
                continue
            if target == source:
                continue
            if target not in allowed:
                found.append(f"{path}:{number}: includes {included}, which is no library")
            elif target not in allowed[source]:
                found.append(f"{path}:{number}: {source} may not use {target} ({included})")
    return found


def readme_rows(text):
    """{library: set of subsystems} from the README's table of targets."""
    rows = {}
    inside = False
    for line in text.splitlines():
        if line.startswith("#"):
            inside = line.strip() == README_HEADING
            continue
        match = README_ROW.match(line) if inside else None
        if match:
            names = match.group(2).strip()
            rows[match.group(1)] = (set() if names == "nothing of ours" else
                                    {name.strip() for name in names.split(",")})
    return rows


def readme_mismatches(rows, layering):
    """Messages for the libraries whose row says otherwise than their link lines."""
    found = []
    for target, (folder, seen) in sorted(layering.items()):
        if not target.startswith("vyr_"):
            continue
        uses = seen - {folder.split("/")[-1]}
        if target not in rows:
            found.append(f"README.md: the table of targets has no row for {target}")
        elif rows[target] != uses:
            found.append(f"README.md: {target} may use {', '.join(sorted(uses)) or 'nothing'} "
                         f"by its link lines, the table says "
                         f"{', '.join(sorted(rows[target])) or 'nothing'}")
    for target in sorted(set(rows) - set(layering)):
        found.append(f"README.md: the table of targets names {target}, which the build has not")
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
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root, layering_file = argv[1], argv[2]
    with open(layering_file, encoding="utf-8") as text:
        layering = read_layering(text.read())
    with open(os.path.join(root, "README.md"), encoding="utf-8") as text:
        rows = readme_rows(text.read())
    files = list(project_files(root))
    found = violations(files, project_folders(root), allowed_by_folder(layering))
    found += readme_mismatches(rows, layering)
    for message in found:
        print(message, file=sys.stderr)
    if found:
        print(f"{len(found)} place(s) against the layering (see tests/layering/check_layering.py)",
              file=sys.stderr)
        return 1
    print(f"{len(files)} files and the README's table follow the link lines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
