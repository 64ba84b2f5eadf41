#!/usr/bin/env python3
"""tools/check_layering.py on small trees: a tree whose includes go down passes, and each way of
breaking the layers or the faces is named with its file and line. The check runs with support
faces and an allow-list of the small tree's own in place of the project's. Then the same faults
planted in a copy of the project's own sources fail the check with its own table and lists.

    layering_check_test.py CHECK_LAYERING_PY SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile
import types

README = """# x

## How the code is laid out

| folder | what it holds |
|---|---|
| `src/program/` | the program |
| `python/src/` | the module |
| **the faces** | |
| `src/lib/` | the library |
| `src/support/` | a support face |
| `include/gustlife/` | the face |

## Next
"""

SUPPORT_FACES = {"support/console.h": "the console"}
# The program's main still includes the library's internal header.
ALLOWED = [("the tree's own", "nothing", [("src/program/main.cpp", "lib/calc.h")])]

# The tree that passes: the rooms (the program, the module) include the face, the support face,
# each other downwards and the one allowed internal header; the library the face.
GOOD = {
    "docs/architecture.md": README,
    "include/gustlife/gustlife.h": "#pragma once\n#include <string>\n",
    "src/lib/calc.h": '#pragma once\n#include "gustlife/gustlife.h"\n#include "gustlife/version.h"\n',
    "src/lib/calc.cpp": '#include "lib/calc.h"\n#include "support/console.h"\n',
    "src/support/console.h": "#pragma once\n",
    "src/program/main.cpp": '#include "lib/calc.h"\n#include "gustlife/gustlife.h"\n'
                            '#include "program/part.inc"\n',
    "src/program/part.inc": '#include "gustlife/gustlife.h"\n#include "support/console.h"\n',
    "python/src/module.cpp": '#include "gustlife/gustlife.h"\n#include "support/console.h"\n',
}

# Each change of the good tree, and a text its report must hold.
CASES = [
    ("an include that goes up", {"src/lib/calc.cpp": '#include "lib/calc.h"\n#include "program/x.h"\n',
                                 "src/program/x.h": "#pragma once\n"},
     'src/lib/calc.cpp:2: includes "program/x.h": src/program/ is above src/lib/'),
    ("an include that goes up from an included part", {"src/lib/part.inc": '#include "program/x.h"\n',
                                                       "src/program/x.h": "#pragma once\n"},
     'src/lib/part.inc:1: includes "program/x.h": src/program/ is above src/lib/'),
    ("the Python module including a program's file", {
        "python/src/module.cpp": '#include "gustlife/gustlife.h"\n#include "program/x.h"\n',
        "src/program/x.h": "#pragma once\n"},
     'python/src/module.cpp:2: includes "program/x.h": src/program/ is above python/src/'),
    ("a room including an internal header", {"src/program/other.cpp": '#include "lib/calc.h"\n'},
     'src/program/other.cpp:1: includes "lib/calc.h": src/program/ is a room above the faces'),
    ("an included part of a room including an internal header", {
        "src/program/part.inc": '#include "support/console.h"\n#include "lib/calc.h"\n'},
     'src/program/part.inc:2: includes "lib/calc.h": src/program/ is a room above the faces'),
    ("the Python module including an internal header", {
        "python/src/module.cpp": '#include "gustlife/gustlife.h"\n#include "lib/calc.h"\n'},
     'python/src/module.cpp:2: includes "lib/calc.h": python/src/ is a room above the faces'),
    ("an allowed include that no file needs", {"src/program/main.cpp": '#include "gustlife/gustlife.h"\n'},
     "ALLOWED holds (src/program/main.cpp, lib/calc.h), which no file needs any more"),
    ("an allowed include that is a support face", {},
     "ALLOWED holds (src/program/part.inc, support/console.h), which no file needs any more",
     {"ALLOWED": ALLOWED + [("why", "what", [("src/program/part.inc", "support/console.h")])]}),
    ("a support face that is no file", {}, 'the support face "support/gone.h" is no file',
     {"SUPPORT_FACES": {**SUPPORT_FACES, "support/gone.h": "gone"}}),
    ("a table without the faces' row", {"docs/architecture.md": README.replace("| **the faces** | |\n", "")},
     'the layout table has no row "**the faces**"'),
    ("a library file including the Python module's", {
        "src/lib/calc.cpp": '#include "lib/calc.h"\n#include "python/src/m.h"\n',
        "python/src/m.h": "#pragma once\n"},
     'src/lib/calc.cpp:2: includes "python/src/m.h", which is no file'),
    ("the face including the library", {"include/gustlife/gustlife.h": '#include "lib/calc.h"\n'},
     'include/gustlife/gustlife.h:1: includes "lib/calc.h": src/lib/ is above include/gustlife/'),
    ("a folder missing from the table", {"src/extra/y.cpp": '#include "lib/calc.h"\n'},
     "src/extra/: not in the layout table of docs/architecture.md"),
    ("a row without its folder", {"docs/architecture.md": README.replace("| `src/lib/` |",
                                                             "| `src/gone/` | x |\n| `src/lib/` |")},
     "the layout table names src/gone/, which holds no source"),
    ("an include of no file", {"src/program/main.cpp": '#include "lib/missing.h"\n'},
     'src/program/main.cpp:1: includes "lib/missing.h", which is no file'),
]


def load_check(check):
    """The layering check as a module of its own, fresh, so that a test may replace its tables."""
    module = types.ModuleType("check_layering")
    module.__file__ = check
    with open(check, encoding="utf-8") as f:
        exec(compile(f.read(), check, "exec"), module.__dict__)
    return module


def run(check, files, overrides=None):
    """The problems the check finds in a tree of the files, with this test's support faces and
    allow-list (or the overrides) in place of the project's."""
    module = load_check(check)
    module.SUPPORT_FACES = SUPPORT_FACES
    module.ALLOWED = ALLOWED
    for name, value in (overrides or {}).items():
        setattr(module, name, value)
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return module.check(root)


# Faults planted in a copy of the project's sources: (what, file, line appended, a text of the
# report). python/src/ lies below src/server/; src/flight/ is below the faces.
PLANTED = [
    ("an upward include in a .inc part", "src/flight/planted.inc", '#include "batch/output.h"',
     'src/flight/planted.inc:1: includes "batch/output.h": src/batch/ is above src/flight/'),
    ("an upward include in python/src", "python/src/module.cpp", '#include "server/app.h"',
     ': includes "server/app.h": src/server/ is above python/src/'),
    ("a room including an internal header", "src/server/app.cpp", '#include "fatigue/material.h"',
     ': includes "fatigue/material.h": src/server/ is a room above the faces'),
    ("a room's .inc part including an internal header", "src/program/options.inc",
     '#include "flight/atmosphere.h"',
     ': includes "flight/atmosphere.h": src/program/ is a room above the faces'),
]


def planted(check, source):
    """The faults of PLANTED are found in a copy of the project's sources, which passes as it is."""
    module = load_check(check)
    failed = False
    with tempfile.TemporaryDirectory() as root:
        for top in ("src", "include", os.path.join("python", "src")):
            shutil.copytree(os.path.join(source, top), os.path.join(root, top))
        os.makedirs(os.path.join(root, "docs"))
        shutil.copy(os.path.join(source, module.LAYOUT), os.path.join(root, module.LAYOUT))
        problems = module.check(root)
        if problems:
            print("the copy of the sources fails:\n" + "\n".join(problems))
            failed = True
        for name, path, line, expected in PLANTED:
            target = os.path.join(root, path)
            before = open(target, encoding="utf-8").read() if os.path.exists(target) else None
            with open(target, "a", encoding="utf-8") as f:
                f.write(line + "\n")
            problems = module.check(root)
            if not any(expected in p for p in problems):
                print(f"{name} in the sources: expected a problem with\n  {expected}\ngot:\n" +
                      "\n".join(problems))
                failed = True
            if before is None:
                os.remove(target)
            else:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(before)
    return failed


def main():
    check = sys.argv[1]
    failed = planted(check, sys.argv[2])
    problems = run(check, GOOD)
    if problems:
        print("the good tree fails:\n" + "\n".join(problems))
        failed = True
    for name, change, expected, *overrides in CASES:
        problems = run(check, {**GOOD, **change}, *overrides)
        if not any(expected in p for p in problems):
            print(f"{name}: expected a problem with\n  {expected}\ngot:\n" + "\n".join(problems))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
