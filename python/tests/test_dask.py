"""A sweep on a Dask cluster of worker processes on this machine, against the sweep in process:
the same table to the last bit."""
import os

import pandas
import pytest

import gustlife
import gustlife.dask

# CI has every package the tests need: a missing one fails there rather than skipping.
distributed = (__import__("distributed") if os.environ.get("CI")
               else pytest.importorskip("distributed"))

BAND = "examples/band_split_10km.txt"


@pytest.fixture(scope="module")
def client():
    # The workers are new interpreters: they import gustlife from the build folder through the
    # PYTHONPATH of this process, which ctest sets.
    assert "PYTHONPATH" in os.environ
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       host="127.0.0.1", dashboard_address=None,
                                       # the scheduler's HTTP server (health, metrics) on a
                                       # free loopback port, not on 8787 that another may hold
                                       scheduler_kwargs={"dashboard_address": "127.0.0.1:0"},
                                       worker_dashboard_address=None, silence_logs=40)
    try:
        with distributed.Client(cluster) as c:
            yield c
    finally:
        cluster.close()


def test_a_sweep_through_the_cluster_is_the_sweep_in_process(client):
    axes = dict(SN1=gustlife.steps(40, 160, 999), HC=gustlife.steps(2, 14, 99))  # 100,000 rows
    far = gustlife.dask.sweep(client, BAND, chunk=7000, jobs=4, **axes)
    here = gustlife.sweep(BAND, **axes)
    assert len(here) == 100_000
    pandas.testing.assert_frame_equal(far, here, check_exact=True)


def test_a_batch_through_the_cluster_is_the_batch_in_process(client, random_files):
    a = gustlife.read_answers(BAND)
    frame = gustlife.batch(a, SN1=gustlife.steps(-10, 200, 2999), PRM=[[1], [4]])
    far = gustlife.dask.batch(client, frame, chunk=1000)
    pandas.testing.assert_frame_equal(far, gustlife.batch(frame), check_exact=True)
    files = random_files[:100]
    pandas.testing.assert_frame_equal(gustlife.dask.batch(client, files, chunk=33),
                                      gustlife.batch(files), check_exact=True)


def test_a_worker_with_another_version_is_refused_before_any_task(client, monkeypatch):
    monkeypatch.setattr(gustlife.dask, "_version", lambda: "0.0.0")
    with pytest.raises(RuntimeError, match="gustlife 0.0.0"):
        gustlife.dask.sweep(client, BAND, SN1=[80.0])
