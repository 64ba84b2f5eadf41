#!/usr/bin/env python3
"""tools/check_layering.py on small trees: a tree whose includes go down passes, and each way of
breaking the layers is named with its file and line.

    layering_check_test.py CHECK_LAYERING_PY
"""
import os
import subprocess
import sys
import tempfile

README = """# x

## How the code is laid out

| folder | what it holds |
|---|---|
| `src/program/` | the program |
| `python/src/` | the module |
| `src/lib/` | the library |
| `include/gustlife/` | the face |

## Next
"""

# The tree that passes: the program includes the library and the face, the library the face.
GOOD = {
    "docs/architecture.md": README,
    "include/gustlife/gustlife.h": "#pragma once\n#include <string>\n",
    "src/lib/calc.h": '#pragma once\n#include "gustlife/gustlife.h"\n#include "gustlife/version.h"\n',
    "src/lib/calc.cpp": '#include "lib/calc.h"\n',
    "src/program/main.cpp": '#include "lib/calc.h"\n#include "gustlife/gustlife.h"\n'
                            '#include "program/part.inc"\n',
    "src/program/part.inc": '#include "lib/calc.h"\n',
    "python/src/module.cpp": '#include "lib/calc.h"\n',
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
        "python/src/module.cpp": '#include "lib/calc.h"\n#include "program/x.h"\n',
        "src/program/x.h": "#pragma once\n"},
     'python/src/module.cpp:2: includes "program/x.h": src/program/ is above python/src/'),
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


def run(check, files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        p = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    check = sys.argv[1]
    failed = False
    code, out = run(check, GOOD)
    if code != 0 or out:
        print(f"the good tree fails ({code}):\n{out}")
        failed = True
    for name, change, expected in CASES:
        code, out = run(check, {**GOOD, **change})
        if code != 1 or expected not in out:
            print(f"{name}: exit {code}, expected a report with\n  {expected}\ngot:\n{out}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
