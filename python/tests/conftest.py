"""What the module's tests share: the built program, the example answer files, random answer
files, and the program's CSV read back to doubles."""
import csv
import io
import os
import pathlib
import re
import subprocess
import sys

import numpy as np
import pytest

SOURCE = pathlib.Path(os.environ.get("GUSTLIFE_SOURCE", pathlib.Path(__file__).parents[2]))
EXE = os.path.abspath(os.environ.get("GUSTLIFE_EXE", SOURCE / "build-dev" / "gustlife"))
EXAMPLES = sorted(str(p.relative_to(SOURCE)) for p in (SOURCE / "examples").glob("*.txt"))


def run(args, cwd=SOURCE, stdin=None):
    """The program's exit code and standard output."""
    p = subprocess.run([EXE, *args], cwd=cwd, stdin=stdin, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, check=False)
    return p.returncode, p.stdout


def read_table(csv_bytes):
    """The program's CSV as {column: list}: texts as str, numbers as floats (NaN when empty)."""
    rows = list(csv.reader(io.StringIO(csv_bytes.decode("utf-8"), newline="")))
    header, body = rows[0], rows[1:]
    columns = {}
    for k, name in enumerate(header):
        values = [row[k] for row in body]
        if name in ("file", "NAME", "DATE", "TPS", "status"):
            columns[name] = values
        else:
            columns[name] = np.array([float(v) if v else np.nan for v in values])
    return columns


def same_doubles(a, b):
    """True when two float arrays hold the same doubles: every bit, or NaN in both."""
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    if a.shape != b.shape:
        return False
    nan = np.isnan(a)
    return bool(np.array_equal(nan, np.isnan(b)) and
                np.array_equal(a[~nan].view(np.int64), b[~nan].view(np.int64)))


def as_cell(text):
    """What a text looks like in the program's CSV file, which keeps a spreadsheet from running
    it: control characters as U+FFFD, a ' before a cell that would read as a formula."""
    cell = re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f]", "\ufffd", text)
    if text[:1] in ("=", "+", "-", "@", "\t", "\r", "'") and not re.fullmatch(
            r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", text):
        cell = "'" + cell
    return cell


def assert_same_table(frame, table):
    """The module's DataFrame holds the program's CSV: the same columns, doubles and texts (the
    texts as read, which the file shows in its safe form)."""
    assert list(frame.columns) == list(table)
    for name, values in table.items():
        if isinstance(values, list):
            assert [as_cell(t) for t in frame[name]] == values, name
        else:
            assert frame[name].dtype == np.float64, name
            assert same_doubles(frame[name].to_numpy(), values), name


@pytest.fixture(scope="session")
def random_files(tmp_path_factory):
    """Random answer files of both kinds (realistic and broken), relative to the source tree's
    top as the program is given them."""
    folder = tmp_path_factory.mktemp("random")
    subprocess.run([sys.executable, str(SOURCE / "tools" / "random_answers.py"), str(folder),
                    "--kind", "mixed", "--count", "400", "--seed", "22"], check=True)
    return sorted(str(p) for p in folder.iterdir())


@pytest.fixture(autouse=True)
def at_the_top(monkeypatch):
    """Every test runs at the source tree's top, where the example paths are relative to."""
    monkeypatch.chdir(SOURCE)
