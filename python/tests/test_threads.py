"""The module and threads: batch releases the interpreter lock while it computes, and a result's
memory is given back when the result goes."""
import os
import threading
import time
import tracemalloc

import pytest

import gustlife

BAND = "examples/band_split_10km.txt"


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="needs two cores")
def test_two_threads_compute_batches_at_once():
    a = gustlife.read_answers(BAND)
    rows = dict(SN1=gustlife.steps(60, 120, 399))

    def one():
        gustlife.batch(a, jobs=1, **rows)

    one()  # warm
    start = time.perf_counter()
    one()
    one()
    serial = time.perf_counter() - start
    threads = [threading.Thread(target=one) for _ in range(2)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    together = time.perf_counter() - start
    # Held lock: about the serial time; released: about half of it. Loose, for a busy machine.
    assert together < 0.8 * serial, (together, serial)


def test_results_give_their_memory_back():
    """100,000 results made and dropped, their tables read: no growth beyond a few MB. The
    calls run on several threads (each calculation releases the lock) to keep the test short."""
    a = gustlife.read_answers(BAND)
    calls, threads = 100_000, max(2, min(8, len(os.sched_getaffinity(0))))

    def work(n):
        for k in range(n):
            r = gustlife.calculate(a)
            if k % 10 == 0:
                assert r.DN.shape == (50, 11) and r.regimes["H"].size == 11
                r.to_dict() if k % 1000 == 0 else r.curve

    work(2000)  # the allocator's pools and the module's first objects
    tracemalloc.start()
    before_rss = rss_bytes()
    before_py, _ = tracemalloc.get_traced_memory()
    pool = [threading.Thread(target=work, args=(calls // threads,)) for _ in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    after_py, _ = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    grown = rss_bytes() - before_rss
    # A result holds some 30 KB of tables and its record; a leak of any of them over 100,000
    # calls would be gigabytes.
    assert after_py - before_py < 1 << 20, after_py - before_py
    assert grown < 32 << 20, grown
