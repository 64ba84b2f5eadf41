"""Ctrl-C during a long call: the calculation stops within a fraction of a second and the call
raises KeyboardInterrupt, as a Python loop would; the module works on after it."""
import os
import resource
import signal
import threading
import time

import numpy as np
import pytest

import gustlife

BAND = "examples/band_split_10km.txt"


def threads():
    return len(os.listdir("/proc/self/task"))


def processor_seconds():
    """The processor time of this process so far, all its threads together."""
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def interrupted(call):
    """What a SIGINT sent while call() computes its rows costs until its KeyboardInterrupt: the
    seconds of the clock, and the processor seconds of the work done after the signal. The signal
    is sent a little after the pool's second thread has started, so that it comes in the middle of
    the calculation whatever the machine's load."""
    sent = []
    before = threads()
    done = threading.Event()

    def interrupt():
        while threads() < before + 2 and not done.is_set():  # this thread and the pool's
            time.sleep(0.005)
        if done.wait(0.2):
            return
        sent.append((time.monotonic(), processor_seconds()))
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=interrupt)
    sender.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            call()
        return time.monotonic() - sent[0][0], processor_seconds() - sent[0][1]
    finally:
        done.set()
        sender.join()


# Each call would run for tens of seconds on two threads: every row changes the altitude, which no
# row reuses, and each life is a search of its own.
LONG_CALLS = {
    "batch": lambda a: gustlife.batch(a, HC=np.linspace(0, 15, 1_000_000), jobs=2),
    "sweep": lambda a: gustlife.sweep(a, HC=gustlife.steps(0, 15, 999), VC=gustlife.steps(
        500, 900, 999), jobs=2),
    "solve": lambda a: gustlife.solve(a, life=np.geomspace(1e3, 1e6, 1_000_000), jobs=2),
    "files": lambda a: gustlife.batch([BAND] * 1_000_000, jobs=2),
}


@pytest.mark.parametrize("name", sorted(LONG_CALLS))
def test_sigint_ends_a_long_call_within_a_second(name):
    a = gustlife.read_answers(BAND)
    # The work done after the signal is what the call controls: well under a second of processor
    # time on its threads (some 0.05 s on an idle machine, where the clock says the same). The
    # clock's own bound is wider, since on a machine busy with other work (the whole suite at once)
    # the threads that end the call wait for a processor as long as the machine makes them; a call
    # that ran on would take tens of seconds by either measure.
    clock, processor = interrupted(lambda: LONG_CALLS[name](a))
    assert processor < 0.5, (clock, processor)
    assert clock < 10, (clock, processor)
    # The next call is whole and the same as before.
    assert gustlife.batch(a, SN1=[80, 90], jobs=2)["TRES [flights]"][0] == \
        gustlife.calculate(a).TRES
