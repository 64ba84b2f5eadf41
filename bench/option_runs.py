#!/usr/bin/python3
"""Whole runs of two builds side by side: the classic run and each option, alternated run after
run so that a change in the machine's load falls on both alike.

    /usr/bin/python3 bench/option_runs.py OLD_DIR NEW_DIR [--runs N] [--only NAME...]

OLD_DIR and NEW_DIR hold a gustlife (and the gustlife-figures it starts, beside it): copy each
build's programs into a folder of their own first, so that neither is read from a file the
linker has just written. Each case runs in a scratch folder of its own with the example
band_split_10km on standard input where it reads the dialogue. Prints, per case, the median wall
time of each build and the median and quartiles of the per-pair ratios NEW / OLD.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")
BAND = os.path.join(EXAMPLES, "band_split_10km.txt")
FILES = sorted(os.path.join(EXAMPLES, f) for f in os.listdir(EXAMPLES) if f.endswith(".txt"))

# name (what --only takes): (arguments, standard input or None)
CASES = {
    "classic": ([], BAND),
    "utf8": (["-u"], BAND),
    "answers": (["-i", BAND], None),
    "report": (["-o", "r.out"], BAND),
    "encoding": (["--encoding", "utf8"], BAND),
    "strict": (["--strict"], BAND),
    "version": (["--version"], None),
    "help": (["--help"], None),
    "figures": (["--figures", "fig"], BAND),
    "html": (["--html", "page.html"], BAND),
    "batch": (["batch", *FILES, "--csv", "t.csv"], None),
    "batch-json": (["batch", *FILES, "--json", "t.json"], None),
    "sweep-SN1": (["sweep", BAND, "--vary", "SN1=40:160:99999", "--csv", "t.csv", "-j", "8"],
                  None),
    "sweep-HC": (["sweep", BAND, "--vary", "HC=2:14:99999", "--csv", "t.csv", "-j", "8"], None),
    "solve": (["solve", BAND, "--life", "10000"], None),
    "check": (["check", "kavrel.out"], None),
}


def once(exe, args, stdin, cwd):
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as inp:
        start = time.perf_counter()
        subprocess.run([exe, *args], stdin=inp, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=cwd, check=False)
        return time.perf_counter() - start


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--runs", type=int, default=21)
    p.add_argument("--only", nargs="*", default=None)
    args = p.parse_args()
    exes = [os.path.join(os.path.abspath(d), "gustlife") for d in (args.old, args.new)]
    names = args.only or list(CASES)
    print(f"{'case':18s} {'old':>10s} {'new':>10s}  new/old median (quartiles)")
    for name in names:
        case_args, stdin = CASES[name]
        times = [[], []]
        with tempfile.TemporaryDirectory() as scratch:
            dirs = [os.path.join(scratch, "old"), os.path.join(scratch, "new")]
            for k, d in enumerate(dirs):
                os.mkdir(d)
                once(exes[k], [], BAND, d)  # a report for `check`, and warm caches
            for r in range(args.runs + 1):
                order = (0, 1) if r % 2 == 0 else (1, 0)
                for k in order:
                    t = once(exes[k], case_args, stdin, dirs[k])
                    if r > 0:
                        times[k].append(t)
        ratios = [b / a for a, b in zip(*times)]
        q = statistics.quantiles(ratios, n=4)
        old, new = (statistics.median(t) for t in times)
        print(f"{name:18s} {1e3 * old:8.2f}ms {1e3 * new:8.2f}ms  {q[1]:.3f} "
              f"({q[0]:.3f}..{q[2]:.3f})")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
