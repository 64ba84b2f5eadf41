#!/usr/bin/env python3
"""The public header on its own: it compiles as the only include of a file in C++17 and C++20
with every warning an error, and it includes no file of the source tree's src/ folder.

    public_header_check.py CXX SOURCE_DIR GENERATED_INCLUDE_DIR
"""
import os
import subprocess
import sys


def main():
    cxx, source_dir, generated = sys.argv[1:4]
    src = os.path.realpath(os.path.join(source_dir, "src")) + os.sep
    flags = ["-I", os.path.join(source_dir, "include"), "-I", generated,
             "-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion", "-Werror", "-x", "c++"]
    text = "#include <gustlife/gustlife.h>\nint main() { return gustlife::Result().computed(); }\n"
    failed = False
    for std in ("c++17", "c++20"):
        build = subprocess.run([cxx, "-std=" + std, *flags, "-fsyntax-only", "-"], input=text,
                               capture_output=True, text=True)
        if build.returncode != 0:
            print(f"the header does not compile alone in {std}:\n{build.stderr}")
            failed = True
        deps = subprocess.run([cxx, "-std=" + std, *flags, "-M", "-"], input=text,
                              capture_output=True, text=True, check=True).stdout
        files = [f for f in deps.replace("\\\n", " ").split()[1:]]
        inside = [f for f in files if os.path.realpath(f).startswith(src)]
        if inside:
            print(f"the header includes files of src/ in {std}: {inside}")
            failed = True
        ours = sorted({os.path.basename(f) for f in files if "gustlife" + os.sep in f})
        if ours != ["export.h", "gustlife.h", "version.h"]:
            print(f"the header includes {ours} of the project, not its face alone")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
