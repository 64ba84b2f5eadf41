#!/usr/bin/python3
"""A cold start of the Python module: a new interpreter that imports gustlife and calculates one
flight, timed whole from outside, alternated with the same for other builds.

    /usr/bin/python3 bench/python_import.py BUILD [BUILD...] [--runs N]

Each BUILD is a build folder with python/gustlife in it (an earlier build's to compare with).
Prints, for the bare interpreter and for each build, the median and the quartiles of the wall
time of --runs runs, in turn run after run, so that a change in the machine's load falls on all
alike; and whether NumPy and pandas were imported by then. The package's bytecode is written
by the first runs and read by the others, as an installed package's is.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BASE = os.path.join(os.path.dirname(HERE), "examples", "band_split_10km.txt")
CODE = ("import sys, gustlife; gustlife.calculate(gustlife.read_answers(sys.argv[1])); "
        "print(int('numpy' in sys.modules), int('pandas' in sys.modules))")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("builds", nargs="+")
    p.add_argument("--runs", type=int, default=41)
    args = p.parse_args()
    python = "/usr/bin/python3"
    plain = {k: v for k, v in os.environ.items() if k != "PYTHONDONTWRITEBYTECODE"}
    commands = [("python3 -c pass", [python, "-c", "pass"], plain)]
    for build in args.builds:
        env = dict(plain, PYTHONPATH=os.path.join(os.path.abspath(build), "python"))
        commands.append((build, [python, "-c", CODE, BASE], env))
    times = [[] for _ in commands]
    loaded = [""] * len(commands)
    for _ in range(args.runs + 2):  # the first two of each warm the caches, not counted
        for k, (_, command, env) in enumerate(commands):
            start = time.perf_counter()
            out = subprocess.run(command, env=env, stdout=subprocess.PIPE, check=True).stdout
            times[k].append(time.perf_counter() - start)
            loaded[k] = out.decode().strip()
    for (name, _, _), t, what in zip(commands, times, loaded):
        q = statistics.quantiles(t[2:], n=4)
        numpy, pandas = (what.split() + ["", ""])[:2]
        note = f"  numpy {numpy}, pandas {pandas}" if what else ""
        print(f"{name:40s} median {1e3 * q[1]:6.1f} ms  (quartiles {1e3 * q[0]:.1f}.."
              f"{1e3 * q[2]:.1f}){note}")


if __name__ == "__main__":
    sys.exit(main())
