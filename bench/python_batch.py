#!/usr/bin/python3
"""What the Python module adds to the calculation, and the rows per second in process, on two
threads at once and through a local Dask cluster.

    cmake --preset bench && cmake --build --preset bench
    /usr/bin/python3 bench/python_batch.py build-bench [--jobs N] [--rows N] [--runs N]

Timed, each the best of --runs runs of the same 100,000 rows (the example band_split_10km with
SN1 from 40 to 160 MPa, the grid of `gustlife sweep FILE --vary SN1=40:160:99999`; with
--answer HC the cruise altitude from 2 to 14 km, which no row's stages outside the profile
share):
  1. the program: `gustlife sweep ... --jobs N`, its CSV to a file;
  2. gustlife.sweep(..., jobs=N), the DataFrame, and gustlife.batch(base, SN1=values, jobs=N);
     the module's share is its time over the program's, less one;
  3. two threads each calling gustlife.batch(jobs=1) on half the rows at once, against the
     two calls one after the other: with the interpreter lock released, about half;
  4. gustlife.dask.sweep through a distributed.LocalCluster on the loopback address, of
     --workers worker processes each computing its chunks with --jobs / --workers threads.
Prints one line per timing; checks that every table is the one in process, to the last bit.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
BASE = os.path.join(SOURCE, "examples", "band_split_10km.txt")
RANGES = {"SN1": (40, 160), "HC": (2, 14)}


def best(runs, work):
    """The shortest wall time of runs calls of work(), and work()'s last value."""
    times, value = [], None
    for _ in range(runs):
        start = time.perf_counter()
        value = work()
        times.append(time.perf_counter() - start)
    return min(times), value


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("build", help="the build folder (gustlife and python/gustlife in it)")
    p.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                   help="threads of the calculation (default: every core this process may use)")
    p.add_argument("--rows", type=int, default=100_000)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    p.add_argument("--chunk", type=int, default=10_000, help="rows of one task on the cluster")
    p.add_argument("--answer", choices=sorted(RANGES), default="SN1", help="the varied answer")
    args = p.parse_args()
    exe = os.path.join(os.path.abspath(args.build), "gustlife")
    sys.path.insert(0, os.path.join(os.path.abspath(args.build), "python"))
    os.environ["PYTHONPATH"] = sys.path[0]  # the cluster's workers import the same module
    import pandas
    import gustlife
    import gustlife.dask

    n, jobs = args.rows, args.jobs
    low, high = RANGES[args.answer]
    values = gustlife.steps(low, high, n - 1)
    axis = {args.answer: values}
    base = gustlife.read_answers(BASE)
    print(f"{n} rows over {args.answer}, {jobs} threads, best of {args.runs} runs; "
          f"gustlife {gustlife.__version__}")

    # The three are timed in turn, run after run, so that a change in the machine's load
    # between them falls on all three alike.
    times = {"program": [], "sweep": [], "batch": []}
    with tempfile.TemporaryDirectory() as scratch:
        csv = os.path.join(scratch, "sweep.csv")
        command = [exe, "sweep", BASE, "--vary", f"{args.answer}={low}:{high}:{n - 1}",
                   "--jobs", str(jobs), "--csv", csv]
        for _ in range(args.runs):
            times["program"].append(best(1, lambda: subprocess.run(command, check=True))[0])
            t, table = best(1, lambda: gustlife.sweep(BASE, jobs=jobs, **axis))
            times["sweep"].append(t)
            t, rows = best(1, lambda: gustlife.batch(base, jobs=jobs, **axis))
            times["batch"].append(t)
    program, swept, batched = (min(times[k]) for k in ("program", "sweep", "batch"))
    print(f"program sweep, CSV to a file:   {program:7.3f} s  {n / program:9.0f} rows/s")
    print(f"gustlife.sweep, a DataFrame:    {swept:7.3f} s  {n / swept:9.0f} rows/s"
          f"  module's share {swept / program - 1:+.1%}")
    print(f"gustlife.batch of the columns:  {batched:7.3f} s  {n / batched:9.0f} rows/s"
          f"  module's share {batched / program - 1:+.1%}")
    columns = ["SN1 [MPa]", "HC [km]", "TRES [flights]", "SDIR [MPa]", "DC [1/flight]"]
    pandas.testing.assert_frame_equal(rows[columns], table[columns], check_exact=True)

    halves = [values[: n // 2], values[n // 2:]]
    serial, _ = best(args.runs, lambda: [gustlife.batch(base, jobs=1, **{args.answer: h})
                                         for h in halves])

    def at_once():
        out = [None, None]
        threads = [threading.Thread(target=lambda k=k: out.__setitem__(
            k, gustlife.batch(base, jobs=1, **{args.answer: halves[k]}))) for k in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return out
    together, both = best(args.runs, at_once)
    print(f"two batches one after the other:{serial:7.3f} s; on two threads at once "
          f"{together:.3f} s, {together / serial:.2f} of it")
    pandas.testing.assert_frame_equal(pandas.concat(both, ignore_index=True)[columns],
                                      table[columns], check_exact=True)

    import distributed
    per_worker = max(1, jobs // args.workers)
    with distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None,
                                  scheduler_kwargs={"dashboard_address": "127.0.0.1:0"},
                                  worker_dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        gustlife.dask.sweep(client, BASE, SN1=values[:1000], chunk=500)  # workers import gustlife
        far_time, far = best(args.runs, lambda: gustlife.dask.sweep(
            client, BASE, chunk=args.chunk, jobs=per_worker, **axis))
    print(f"local Dask cluster, {args.workers} workers x {per_worker} threads, chunks of "
          f"{args.chunk}: {far_time:7.3f} s  {n / far_time:9.0f} rows/s")
    pandas.testing.assert_frame_equal(far, table, check_exact=True)
    print("every table is the one in process, to the last bit")


if __name__ == "__main__":
    main()
