#!/usr/bin/env python3
"""The folders of src/ (and the Python module's C++ part, python/src/) in layers, and the rooms
above the library's faces. Two rules, read from the table under "How the code is laid out" in
docs/architecture.md (top row the top layer, the public header include/gustlife/ at the bottom):

 1. each file (a header, a source or an included .inc part) includes headers of its own folder
    and of the folders below it only;
 2. the rooms, the folders listed above the table's row "**the faces**", include of the folders
    below that row only the public headers (include/gustlife/) and the support faces named in
    SUPPORT_FACES below, never another header of the calculation; what a room still includes
    beyond them is listed, each with its reason, in ALLOWED.

Fails, naming each file and line, when a file includes a header of a folder above its own, when a
room includes a header below the faces that is neither a support face nor allowed, when an entry
of ALLOWED is no longer needed or a support face names no file, when a folder of src/ is missing
from the table, when the table names a folder that is not there or has no row of the faces, or
when an include names no file. Only a room's own includes count: what a support face includes
is its part's own business.

    tools/check_layering.py [SOURCE_DIR]        (default: the clone this script lies in)

Only the quoted includes count ("batch/output.h"); a path is taken from src/, or from include/ for
the public headers (gustlife/..., the generated version.h and export.h among them).
"""
import os
import re
import sys

LAYOUT = os.path.join("docs", "architecture.md")
SECTION = "## How the code is laid out"
ROW = re.compile(r"^\|\s*`((?:src|include|python/src)/[^`]*)`\s*\|")
FACES_ROW = re.compile(r"^\|\s*\*\*the faces\*\*\s*\|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".cpp", ".inc")
PUBLIC = "include/gustlife/"
# Made by the build into its include folder, beside the public header.
GENERATED = {"gustlife/version.h", "gustlife/export.h"}

# The support faces: headers below the faces that are no part of the calculation, each the face of
# a part that the rooms share (named as the include names it, with the part it belongs to).
SUPPORT_FACES = {
    # gustlife_files: the output-file policy of the report, batch, figures and course tools.
    "output/system/out_file.h": "gustlife_files",
    "output/system/reasons.h": "gustlife_files",
    # gustlife_console: standard output, and the run-time error report with which a program ends.
    "output/system/console.h": "gustlife_console",
    "output/errors/run_error.h": "gustlife_console",
    # The system's open that a signal does not break and the running program's folder.
    "output/system/posix.h": "the system helpers",
    # The language of the texts (--lang, the environment) and the catalogs' translations.
    "output/language/language.h": "the language choice",
    # CP866 and UTF-8: the code pages of the texts a room reads and writes.
    "output/encoding/code_page.h": "the code pages",
    "output/encoding/cp866.h": "the code pages",
    # The one escaper of the texts every page writes (the figures' page, the server, the course).
    "output/encoding/html.h": "the code pages",
    # gustlife_classic: the classic run, which the program gustlife starts with no subcommand, and
    # the lines on standard error with which a run ends, which every subcommand and the server
    # end theirs with too.
    "driver/run_driver.h": "gustlife_classic",
    "driver/failure_texts.h": "gustlife_classic",
    # The number forms: integers and reals written as the report writes them, and a line built
    # item by item in them (the project's own formatter, from the exact binary value).
    "output/forms/text_forms.h": "the number forms",
    "output/forms/text_line.h": "the number forms",
}

# What the rooms still include below the faces beyond the support faces: (why, what would remove
# it, [(file, include), ...]). An entry that no file needs any more fails the check, so that the
# list only shrinks.
ALLOWED = [
    ("the course tools read the classic report back by its lines' description",
     "the report's lines as items in the face",
     [("src/course/report_layout.cpp", "output/report/report_lines.h"),
      ("src/course/check.cpp", "output/report/report_lines.h")]),
]


def layers(readme):
    """The folders of the layout table, top layer first, each as 'src/x/y/', and how many of them
    are rooms (above the row of the faces; 0 when the table has no such row)."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start = text.find(SECTION)
    if start < 0:
        return None, 0
    end = text.find("\n## ", start + len(SECTION))
    folders = []
    rooms = 0
    for line in text[start:end if end >= 0 else len(text)].splitlines():
        m = ROW.match(line)
        if m:
            folders.append(m.group(1).rstrip("/") + "/")
        elif FACES_ROW.match(line):
            rooms = len(folders)
    return folders, rooms


def source_files(root):
    for top in ("src", "include", os.path.join("python", "src")):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def folder_of(path):
    return os.path.dirname(path) + "/"


def target_of(root, including, name):
    """The file an include names, relative to root, or None."""
    if name.startswith("gustlife/"):
        public = os.path.join("include", name)
        return public if name in GENERATED or os.path.isfile(os.path.join(root, public)) else None
    for candidate in (os.path.join("src", name), os.path.join(os.path.dirname(including), name)):
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate)
    return None


def includes(root, path):
    """[(line number, name)] of the quoted includes of a file."""
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return [(number, m.group(1)) for number, m in
                ((n, INCLUDE.match(line)) for n, line in enumerate(f, 1)) if m]


def check(root):
    problems = []
    order, room_count = layers(os.path.join(root, LAYOUT))
    if not order:
        return [f"{LAYOUT}: no table of folders under \"{SECTION}\""]
    if not room_count:
        problems.append(f"{LAYOUT}: the layout table has no row \"**the faces**\"")
    rank = {folder: len(order) - k for k, folder in enumerate(order)}  # higher is above
    rooms = set(order[:room_count])
    allowed = {pair for _, _, pairs in ALLOWED for pair in pairs}
    used = set()
    files = list(source_files(root))
    present = {folder_of(f) for f in files}
    for folder in sorted(present - set(rank)):
        problems.append(f"{folder}: not in the layout table of {LAYOUT}")
    for folder in order:
        if folder not in present:
            problems.append(f"{LAYOUT}: the layout table names {folder}, which holds no source")
    for name in sorted(SUPPORT_FACES):
        if not os.path.isfile(os.path.join(root, "src", name)):
            problems.append(f"tools/check_layering.py: the support face \"{name}\" is no file")
    for path in files:
        own = folder_of(path)
        for number, name in includes(root, path):
            target = target_of(root, path, name)
            if target is None:
                problems.append(f"{path}:{number}: includes \"{name}\", which is no file of "
                                "src/ or include/")
                continue
            theirs = folder_of(target)
            if own in rank and theirs in rank and rank[theirs] > rank[own]:
                problems.append(f"{path}:{number}: includes \"{name}\": {theirs} is above "
                                f"{own} in the layout table")
            elif own in rooms and theirs not in rooms and theirs != PUBLIC:
                if name in SUPPORT_FACES:
                    continue
                if (path, name) in allowed:
                    used.add((path, name))
                else:
                    problems.append(f"{path}:{number}: includes \"{name}\": {own} is a room above "
                                    "the faces, which includes only the public headers and the "
                                    "support faces")
    for path, name in sorted(allowed - used):
        problems.append(f"tools/check_layering.py: ALLOWED holds ({path}, {name}), which no file "
                        "needs any more: remove it")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
