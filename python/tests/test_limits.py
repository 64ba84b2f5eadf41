"""The module takes what the program takes and refuses what it refuses: the rows of a sweep,
the texts of the answers, whole numbers and reals."""
import subprocess

import numpy as np
import pytest

import gustlife
import gustlife.dask
from conftest import EXE, SOURCE, as_cell, read_table

BAND = "examples/band_split_10km.txt"


def program_stderr(args):
    p = subprocess.run([EXE, *args], cwd=SOURCE, capture_output=True, check=False)
    return p.returncode, p.stderr.decode("utf-8")


# Steps of one or two ranges. The program's sweep refuses more than 1,000,000 rows before it
# computes any; a grid it takes, asked for with a JSON document far above 1 GB and no --force,
# it refuses for that size instead, so that neither the program nor the module computes a row.
@pytest.mark.parametrize("steps", [(999_999,), (1_000_000,), (999, 999), (1000, 999),
                                   (99, 9999), (100, 9999), (1, 499_999), (2, 499_999)])
def test_the_row_limit_is_the_programs(steps, tmp_path):
    args = ["sweep", BAND, "--json", str(tmp_path / "t.json")]
    axes = {}
    for symbol, count in zip(("SN1", "HC"), steps):
        args += ["--vary", f"{symbol}=1:9:{count}"]
        axes[symbol] = gustlife.steps(1, 9, count)
    code, err = program_stderr(args)
    assert code == 64
    too_many = "запрошено строк" in err
    assert too_many != ("JSON" in err), err
    if too_many:
        with pytest.raises(ValueError, match="at most 1000000"):
            gustlife.sweep(BAND, **axes)
        with pytest.raises(ValueError, match="at most 1000000"):
            gustlife.dask.sweep(_NoCluster(), BAND, **axes)
    else:
        assert len(gustlife._grid(axes, 0, 3)["SN1"]) == 3  # taken: its first rows are made


class _NoCluster:
    """A client whose one worker has this gustlife, and which never gets a task."""

    def run(self, f):
        return {"tcp://worker": f()}

    def submit(self, *args, **kwargs):
        raise AssertionError("a task was sent")


# Texts of ten characters at most (longer ones the report cuts, as the dialogue does).
TEXTS = ["Иванов", "Ёлкин-Пёр", "O'Neil №5", "a?b", "°√■ ╬", "", "  пробел", "a\tb",
         "x™", "Müller", "€", "a\rb", "a\nb", "a\r\nb", "a\x1ab", "\x1a"]


@pytest.mark.parametrize("text", TEXTS)
@pytest.mark.parametrize("symbol", ["NAME", "TPS"])
def test_a_text_is_taken_when_the_program_stores_it_as_given(text, symbol, tmp_path):
    """The program reads a text as one line of UTF-8 (-u): a line break ends it, U+001A ends the
    answers and a character without a CP866 code becomes "?". The module takes a text exactly
    when the program's table holds it as given, and refuses it otherwise."""
    lines = (SOURCE / BAND).read_bytes().decode("ascii").split("\n")
    lines[_TEXT_LINE[symbol]] = text
    path = tmp_path / "a.txt"
    path.write_bytes("\n".join(lines).encode("utf-8"))
    p = subprocess.run([EXE, "batch", "-u", str(path)], capture_output=True, check=False)
    table = read_table(p.stdout)
    as_given = table["status"] == ["ok"] and table[symbol] == [as_cell(text)]
    base = gustlife.read_answers(BAND)
    if as_given:
        assert getattr(gustlife.Answers(**{**base.to_dict(), symbol: text}), symbol) == text
        assert getattr(base.replace(**{symbol: text}), symbol) == text
        assert gustlife.batch(base, **{symbol: [text]})[symbol][0] == text
    else:
        with pytest.raises(ValueError, match=symbol):
            gustlife.Answers(**{**base.to_dict(), symbol: text})
        with pytest.raises(ValueError, match=symbol):
            base.replace(**{symbol: text})
        with pytest.raises(ValueError, match=symbol):
            gustlife.batch(base, **{symbol: ["ok", text]})


_TEXT_LINE = {"NAME": 0, "TPS": 2}


# What the program's dialogue reads as a number, and what it would not: a material is a whole
# number -32768..32767; a real is any number but True or False; a count of steps is whole.
@pytest.mark.parametrize("value, ok", [(2, True), (2.0, True), (np.int64(3), True),
                                       (-32768, True), (32767, True), (32768, False),
                                       (2.5, False), (True, False), (np.bool_(False), False),
                                       (float("nan"), False), ("2", False)])
def test_a_material_is_a_whole_number(value, ok):
    base = gustlife.read_answers(BAND)
    if ok:
        assert base.replace(PRM=value).PRM == int(value)
        assert gustlife.batch(base, PRM=[value])["PRM"][0] == int(value)
    else:
        with pytest.raises((TypeError, ValueError), match="PRM"):
            base.replace(PRM=value)
        with pytest.raises((TypeError, ValueError), match="PRM"):
            gustlife.batch(base, PRM=[value, 2])


@pytest.mark.parametrize("value", [True, False, np.bool_(True), "80", [True, False]])
def test_a_real_is_never_a_boolean(value):
    base = gustlife.read_answers(BAND)
    if not isinstance(value, list):
        with pytest.raises(TypeError, match="SN1"):
            base.replace(SN1=value)
        with pytest.raises(TypeError, match="SN1"):
            gustlife.Answers(SN1=value)
    with pytest.raises(TypeError, match="SN1"):
        gustlife.batch(base, SN1=value)
    with pytest.raises(TypeError, match="SN1"):
        gustlife.sweep(base, SN1=np.atleast_1d(value))
    with pytest.raises(TypeError, match="life"):
        gustlife.solve(base, life=value)


@pytest.mark.parametrize("count, ok", [(6, True), (6.0, True), (np.int32(6), True),
                                       (1_000_000, True), (0, False), (2.5, False),
                                       (True, False), (1_000_001, False), ("6", False)])
def test_steps_are_whole_as_the_programs(count, ok, tmp_path):
    """gustlife.steps takes the STEPS of --vary SN1=0:1:STEPS, whole numbers 1..1000000 (the
    program's text "6.0" is the number 6.0 here)."""
    if ok:
        assert len(gustlife.steps(0, 1, count)) == int(count) + 1
        return
    with pytest.raises((TypeError, ValueError), match="steps"):
        gustlife.steps(0, 1, count)
    if not isinstance(count, (bool, str)):
        code, err = program_stderr(["sweep", BAND, "--vary", f"SN1=0:1:{count}",
                                    "--csv", str(tmp_path / "t.csv")])
        assert code == 64 and "ШАГОВ" in err


@pytest.mark.parametrize("jobs", [0, -1, 2.5, True, "2"])
def test_jobs_are_a_positive_whole_number(jobs):
    with pytest.raises((TypeError, ValueError), match="jobs"):
        gustlife.batch(gustlife.read_answers(BAND), SN1=[80, 90], jobs=jobs)
