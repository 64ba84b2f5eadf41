"""Rows of gustlife.batch and gustlife.sweep on a Dask cluster.

    from distributed import Client
    import gustlife, gustlife.dask
    client = Client("tcp://scheduler:8786")          # workers with gustlife installed
    grid = gustlife.dask.sweep(client, "band.txt", SN1=gustlife.steps(60, 120, 99999),
                               chunk=20000)
    table = gustlife.dask.batch(client, frame, chunk=20000)

The rows are cut into chunks of `chunk` consecutive rows; each chunk is one task that computes
its rows with gustlife.batch on every core of its worker (jobs threads, None for all). The
chunks come back in order and make one DataFrame, the same as gustlife.batch or gustlife.sweep
gives on one machine: the same doubles, the same row order and index (every worker must have
the same version of gustlife as this process, or the call fails before any task is sent). A sweep's
task carries only the base, the axes and its range of rows, and the worker makes its own rows of
the grid; a batch's task carries its rows.

The chunk size trades the cost of a task against the balance of the work: each task costs the
scheduler and the network a few milliseconds and its table is sent back whole, so a chunk should
keep its worker's cores busy far longer than that; but a run of fewer chunks than there are
workers (or chunks of very unequal cost) leaves cores idle at its end.
"""
import os as _os

import gustlife as _gustlife
from gustlife import _messages as _say


def _concat(frames):
    import pandas
    if not frames:
        return _gustlife.batch({s: [] for s in _gustlife._SYMBOLS})
    return pandas.concat(frames, ignore_index=True)


def _chunks(n, chunk):
    if isinstance(chunk, bool) or not float(chunk).is_integer() or chunk < 1:
        raise ValueError(_say.CHUNK)
    chunk = int(chunk)
    return [(start, min(start + chunk, n)) for start in range(0, n, chunk)]


def _version():
    return _gustlife.__version__


def _check_workers(client):
    """Every worker has this gustlife: the same version makes the same doubles. A worker
    without the module fails here, before any chunk is sent."""
    versions = client.run(_version)
    if not versions:
        raise RuntimeError(_say.NO_WORKERS)
    other = {w: v for w, v in versions.items() if v != _gustlife.__version__}
    if other:
        worker, version = next(iter(other.items()))
        raise RuntimeError(_say.worker_version(worker, version, _gustlife.__version__))


def _batch_chunk(frame, jobs):
    return _gustlife.batch(frame, jobs=jobs)


def _sweep_chunk(answers, prefix, axes, start, stop, jobs):
    """A sweep's rows start..stop on a worker: the answers already read, the file's name as the
    label's prefix."""
    _, values = _gustlife._rows(answers, _gustlife._grid(axes, start, stop), None, False)
    return _gustlife._frame(_gustlife._table_of_columns(prefix, list(axes), values, jobs))


def batch(client, rows, /, *, chunk=10000, jobs=None, labels=None, utf8=False, **columns):
    """gustlife.batch(rows, ...) computed on the workers of `client` in chunks of `chunk` rows.

    rows and the keyword columns are as for gustlife.batch (a DataFrame, a mapping of columns,
    a list of gustlife.Answers, a base with columns); they are made into rows here and sent to
    the workers chunk by chunk. A list of answer files is read by the workers, at the same paths.
    """
    _check_workers(client)
    if (isinstance(rows, (list, tuple)) and rows and not columns and labels is None
            and all(isinstance(x, (str, bytes, _os.PathLike)) for x in rows)):
        files = [_os.fsdecode(x) for x in rows]
        futures = [client.submit(_gustlife.batch, files[a:b], jobs=jobs, utf8=utf8, pure=False)
                   for a, b in _chunks(len(files), chunk)]
        return _concat(client.gather(futures))
    labels, values = _gustlife._rows(rows, columns, labels, utf8)
    n = len(values["SN1"])
    import pandas
    frame = pandas.DataFrame(values)
    frame["file"] = [""] * n if labels is None else labels
    futures = [client.submit(_batch_chunk, frame.iloc[a:b].reset_index(drop=True), jobs,
                             pure=False)
               for a, b in _chunks(n, chunk)]
    return _concat(client.gather(futures))


def sweep(client, base, /, *, chunk=10000, jobs=None, utf8=False, **axes):
    """gustlife.sweep(base, **axes) computed on the workers of `client` in chunks of `chunk` rows.

    base is a gustlife.Answers, a mapping or an answer file (read here; its path names the rows
    as on one machine). Each task carries the base, the axes and its range of rows.
    """
    _check_workers(client)
    answers = _gustlife._answers_of(base, utf8)
    prefix = _os.fsdecode(base) if isinstance(base, (str, bytes, _os.PathLike)) else ""
    np = _gustlife._numpy()
    axes = {s: np.atleast_1d(np.asarray(v)) for s, v in axes.items()}
    _gustlife._grid(axes, 0, 0)  # the axes' errors here, not on a worker
    n = 1
    for values in axes.values():
        n *= len(values)
    futures = [client.submit(_sweep_chunk, answers, prefix, axes, a, b, jobs, pure=False)
               for a, b in _chunks(n, chunk)]
    return _concat(client.gather(futures))
