"""The Python examples run as a user runs them, each writing its figure: a PNG of the size it
asks for. ctest keeps the figures in BUILD/examples/python to be looked at."""
import os
import pathlib
import struct
import subprocess
import sys

import pytest

from conftest import SOURCE

# script, the size of its figure (12 x 5 inches at 100 dpi), words of the line it prints
EXAMPLES = [
    ("sweep_stress_altitude.py", (1200, 500), "2025 flights, life"),
    ("monte_carlo_life.py", (1200, 500), "20000 draws, median life"),
]


def png_size(path):
    """The width and height of a PNG file, from its header."""
    head = pathlib.Path(path).read_bytes()[:24]
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", path
    return struct.unpack(">II", head[16:24])


@pytest.mark.parametrize("script, size, words", EXAMPLES)
def test_an_example_writes_its_figure(tmp_path, script, size, words):
    folder = pathlib.Path(os.environ.get("GUSTLIFE_EXAMPLES_OUT", tmp_path))
    folder.mkdir(parents=True, exist_ok=True)
    out = folder / script.replace(".py", ".png")
    out.unlink(missing_ok=True)
    env = dict(os.environ, MPLCONFIGDIR=str(tmp_path / "matplotlib"))
    p = subprocess.run([sys.executable, str(SOURCE / "examples" / "python" / script), str(out)],
                       cwd=tmp_path, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, check=False)
    assert p.returncode == 0, p.stderr
    assert p.stderr == ""
    assert words in p.stdout
    assert png_size(out) == size
