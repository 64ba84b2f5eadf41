#!/usr/bin/env python3
"""The folders of src/ (and the Python module's C++ part, python/src/) in layers: each file (a
header, a source or an included .inc part) includes headers of its own folder and of the folders
below it only, in the order of the table under "How the code is laid out" in docs/architecture.md (top row the
top layer, the public header include/gustlife/ at the bottom). Fails, naming each file and line,
when a file includes a header of a folder above its own, when a folder of src/ is missing from the
table, when the table names a folder that is not there, or when an include names no file.

    tools/check_layering.py [SOURCE_DIR]        (default: the clone this script lies in)

Only the quoted includes count ("batch/table.h"); a path is taken from src/, or from include/ for
the public headers (gustlife/..., the generated version.h and export.h among them).
"""
import os
import re
import sys

LAYOUT = os.path.join("docs", "architecture.md")
SECTION = "## How the code is laid out"
ROW = re.compile(r"^\|\s*`((?:src|include|python/src)/[^`]*)`\s*\|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".cpp", ".inc")
# Made by the build into its include folder, beside the public header.
GENERATED = {"gustlife/version.h", "gustlife/export.h"}


def layers(readme):
    """The folders of the layout table, top layer first, each as 'src/x/y/'."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start = text.find(SECTION)
    if start < 0:
        return None
    end = text.find("\n## ", start + len(SECTION))
    folders = []
    for line in text[start:end if end >= 0 else len(text)].splitlines():
        m = ROW.match(line)
        if m:
            folders.append(m.group(1).rstrip("/") + "/")
    return folders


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


def check(root):
    problems = []
    order = layers(os.path.join(root, LAYOUT))
    if not order:
        return [f"{LAYOUT}: no table of folders under \"{SECTION}\""]
    rank = {folder: len(order) - k for k, folder in enumerate(order)}  # higher is above
    files = list(source_files(root))
    present = {folder_of(f) for f in files}
    for folder in sorted(present - set(rank)):
        problems.append(f"{folder}: not in the layout table of {LAYOUT}")
    for folder in order:
        if folder not in present:
            problems.append(f"{LAYOUT}: the layout table names {folder}, which holds no source")
    for path in files:
        own = folder_of(path)
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                target = target_of(root, path, name)
                if target is None:
                    problems.append(f"{path}:{number}: includes \"{name}\", which is no file of "
                                    "src/ or include/")
                    continue
                theirs = folder_of(target)
                if own in rank and theirs in rank and rank[theirs] > rank[own]:
                    problems.append(f"{path}:{number}: includes \"{name}\": {theirs} is above "
                                    f"{own} in the layout table")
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
