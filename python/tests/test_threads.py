"""The module and threads: batch releases the interpreter lock while it computes, and a result's
memory is given back when the result goes."""
import os
import threading
import time
import tracemalloc

import pandas

import gustlife

BAND = "examples/band_split_10km.txt"


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def test_batch_lets_other_threads_run_while_it_computes():
    """While one thread computes a batch, this one keeps running Python: the longest pause of its
    loop is a small part of the batch's time (with the lock held it would be all of it)."""
    a = gustlife.read_answers(BAND)
    done = threading.Event()
    spans = []

    def compute():
        start = time.perf_counter()
        gustlife.batch(a, jobs=1, SN1=gustlife.steps(60, 120, 1999))
        spans.append(time.perf_counter() - start)
        done.set()

    worker = threading.Thread(target=compute)
    last = time.perf_counter()
    longest = 0.0
    worker.start()
    while not done.is_set():
        now = time.perf_counter()
        longest = max(longest, now - last)
        last = now
    worker.join()
    assert longest < 0.5 * spans[0], (longest, spans[0])


def test_two_threads_compute_batches_at_once():
    """Two batches on two threads at once give the tables that each gives alone. The time they
    take together against one after the other is measured by bench/python_batch.py: a timed
    assertion here would fail whenever the machine is busy."""
    a = gustlife.read_answers(BAND)
    inputs = [dict(SN1=gustlife.steps(60, 120, 399)), dict(HC=gustlife.steps(0, 15, 399))]
    alone = [gustlife.batch(a, jobs=1, **rows) for rows in inputs]
    together = [None, None]

    def one(k):
        together[k] = gustlife.batch(a, jobs=1, **inputs[k])

    threads = [threading.Thread(target=one, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k in range(2):
        pandas.testing.assert_frame_equal(together[k], alone[k], check_exact=True)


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
