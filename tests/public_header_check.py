#!/usr/bin/env python3
"""The public headers on their own: each compiles as the only include of a file in C++17 and
C++20 with every warning an error, and includes no file of the source tree's src/ folder;
gustlife/answers.h (the types) includes no other header of the project, gustlife/questions.h (the
answers' table) only the types, gustlife/gustlife.h (the functions) only those two and its two
generated companions, gustlife/flights.h (many flights) only those and gustlife/gustlife.h,
gustlife/worked.h (the worked values) only the types and the export macro.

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
    failed = False
    functions = ["answers.h", "export.h", "gustlife.h", "questions.h", "version.h"]
    for header, face in (("gustlife.h", functions), ("answers.h", ["answers.h"]),
                         ("questions.h", ["answers.h", "questions.h"]),
                         ("flights.h", sorted(functions + ["flights.h"])),
                         ("worked.h", ["answers.h", "export.h", "worked.h"])):
        failed = check(cxx, flags, src, header, face) or failed
    return 1 if failed else 0


def check(cxx, flags, src, header, face):
    text = (f"#include <gustlife/{header}>\n"
            "int main() { return gustlife::Result().computed(); }\n")
    failed = False
    for std in ("c++17", "c++20"):
        build = subprocess.run([cxx, "-std=" + std, *flags, "-fsyntax-only", "-"], input=text,
                               capture_output=True, text=True)
        if build.returncode != 0:
            print(f"{header} does not compile alone in {std}:\n{build.stderr}")
            failed = True
        deps = subprocess.run([cxx, "-std=" + std, *flags, "-M", "-"], input=text,
                              capture_output=True, text=True, check=True).stdout
        files = [f for f in deps.replace("\\\n", " ").split()[1:]]
        inside = [f for f in files if os.path.realpath(f).startswith(src)]
        if inside:
            print(f"{header} includes files of src/ in {std}: {inside}")
            failed = True
        ours = sorted({os.path.basename(f) for f in files if "gustlife" + os.sep in f})
        if ours != face:
            print(f"{header} includes {ours} of the project, not {face}")
            failed = True
    return failed


if __name__ == "__main__":
    sys.exit(main())
