"""The module's tables against the program's: batch, sweep and solve give the same rows, texts
and doubles as `gustlife batch`, `gustlife sweep` and `gustlife solve`."""
import json
import re

import numpy as np
import pandas
import pytest

import gustlife
from conftest import EXAMPLES, SOURCE, assert_same_table, read_table, run, same_doubles


@pytest.mark.parametrize("jobs", [None, 1, 3])
def test_batch_of_files_is_the_programs_csv(jobs, random_files):
    files = EXAMPLES + random_files + ["examples/no_such_file.txt"]
    code, out = run(["batch", *files])
    assert code == 1  # some random files are refused or fail
    frame = gustlife.batch(files, jobs=jobs)
    assert_same_table(frame, read_table(out))
    assert set(frame["status"].str.split(" ").str[0]) >= {"ok", "refused:", "error"}


def test_batch_of_answers_is_the_batch_of_their_files(random_files):
    files = EXAMPLES + random_files
    by_file = gustlife.batch(files)
    readable = [f for f in files if not by_file.loc[files.index(f), "status"].startswith("error")]
    answers = [gustlife.read_answers(f) for f in readable]
    by_answers = gustlife.batch(answers, labels=readable)
    expected = by_file[~by_file["status"].str.startswith("error")].reset_index(drop=True)
    pandas.testing.assert_frame_equal(by_answers, expected, check_exact=True)
    # A table of an earlier batch is rows again, its file column their labels.
    again = gustlife.batch(expected)
    pandas.testing.assert_frame_equal(again, expected, check_exact=True)


@pytest.mark.parametrize("ranges", [
    ["SN1=60:120:6"],
    ["SN1=60:120:6", "HC=8:12:4"],
    ["PRM=1:5:4", "TKR=4:0:2"],
    ["VC=0:900:3", "NNAD=0.1:1e3:5"],  # refused rows among them
])
def test_sweep_is_the_programs_sweep(ranges):
    base = "examples/band_split_10km.txt"
    args = ["sweep", base]
    axes = {}
    for r in ranges:
        args += ["--vary", r]
        name, values = r.split("=")
        start, stop, count = values.split(":")
        axes[name] = gustlife.steps(float(start), float(stop), int(count))
    _, out = run(args)
    assert_same_table(gustlife.sweep(base, **axes), read_table(out))


@pytest.mark.parametrize("life", ["10000", "17285.111865211376", "1e5", "1e300", "0", "-5"])
def test_solve_is_the_programs_solve(life):
    base = "examples/band_split_10km.txt"
    code, out = run(["solve", base, "--life", life, "--precise"])
    s = gustlife.solve(base, life=float(life))
    if code != 0:
        assert not s.found
        return
    assert s.found
    # SN1, TRES, SDIR, the next SN1 and its TRES, in the program's shortest form.
    numbers = re.findall(r"= (\S+) ", out.decode("utf-8", errors="replace"))
    assert [float(x) for x in numbers] == [s.SN1, s.TRES, s.SDIR, s.SN1_next, s.TRES_next]
    assert same_doubles([float(x) for x in numbers], [s.SN1, s.TRES, s.SDIR, s.SN1_next,
                                                     s.TRES_next])


def test_solve_of_many_lives_is_each_solve():
    a = gustlife.read_answers(SOURCE / "examples/band_split_10km.txt")
    lives = np.array([1e3, 1e4, 1e5, -1.0])
    frame = gustlife.solve(a, life=lives)
    assert frame["outcome"].tolist() == ["found", "found", "found", "not_positive"]
    for k, life in enumerate(lives):
        one = gustlife.solve(a, life=life)
        assert same_doubles(frame["SN1"][k], one.SN1)
        assert same_doubles(frame["TRES_next"][k], one.TRES_next)


def test_a_solve_of_refused_answers_names_the_rules():
    a = gustlife.read_answers(SOURCE / "examples/band_split_10km.txt").replace(SKR=0)
    s = gustlife.solve(a, life=1e4)
    assert s.outcome == "refused"
    assert s.refusals[0][0] == 4


def test_columns_broadcast_as_numpy_does():
    base = gustlife.read_answers(SOURCE / "examples/band_split_10km.txt")
    sn1 = np.array([60.0, 80.0, 100.0])
    hc = np.array([[8.0], [10.0]])
    frame = gustlife.batch(base, SN1=sn1, HC=hc)
    assert len(frame) == 6
    assert frame["SN1 [MPa]"].tolist() == [60, 80, 100] * 2
    assert frame["HC [km]"].tolist() == [8] * 3 + [10] * 3
    grid = gustlife.sweep(base, HC=[8.0, 10.0], SN1=sn1)
    cols = ["SN1 [MPa]", "HC [km]", "TRES [flights]"]
    pandas.testing.assert_frame_equal(frame[cols], grid[cols], check_exact=True)
    assert grid["file"][0] == "HC=8 SN1=60"
    one = gustlife.calculate(base, SN1=100.0, HC=10.0)
    assert same_doubles(frame["TRES [flights]"][5], one.TRES)


def test_a_result_is_the_programs_report_and_summary(tmp_path):
    for example in EXAMPLES:
        with open(SOURCE / example, "rb") as answers:
            code, console = run([], cwd=tmp_path, stdin=answers)
        assert code == 0
        r = gustlife.calculate(SOURCE / example)
        assert r.classic_report() == (tmp_path / "kavrel.out").read_bytes(), example
        assert r.classic_report("utf8") == r.classic_report().decode("cp866").encode()
        assert console.endswith(r.classic_summary()), example
        assert r.classic_summary("utf8").decode() == r.classic_summary().decode("cp866")


def test_a_results_tables_are_the_programs_json(tmp_path):
    out = tmp_path / "flights.json"
    run(["batch", *EXAMPLES, "--csv", str(tmp_path / "t.csv"), "--json", str(out)])
    flights = json.loads(out.read_text())["flights"]
    for example, expected in zip(EXAMPLES, flights):
        r = gustlife.calculate(SOURCE / example)
        d = r.to_dict()
        expected.pop("file")
        assert d == expected
        assert r.DN.shape == r.D.shape == r.SE.shape == r.NFF.shape == (50, r.KJ)
        assert same_doubles(r.DN, np.array(expected["DN"]))
        assert same_doubles(r.D, np.array(expected["D"]))
        assert same_doubles(r.MNY, expected["classes"]["MNY"])
        for column in ("H", "VO", "GO", "L", "TAU", "MDC"):
            assert same_doubles(r.regimes[column], [g[column] for g in expected["regimes"]])
        assert len(r.regimes["VI"]) == r.KJ
        curve = expected["curve"]
        assert same_doubles(r.curve["MFN"], curve["MFN"])
        assert int(r.curve["kept"].sum()) == curve["KIJ"] == r.KIJ
        assert json.loads(json.dumps(d)) == d


def test_undefined_results_are_nan_with_the_reason():
    r = gustlife.calculate(SOURCE / "examples/light_aircraft_no_gag_level.txt")
    assert r.computed and r.gag_undefined
    for symbol in ("NYZVZ", "DZVZ", "DPOL", "TRES", "SEKV"):
        assert np.isnan(getattr(r, symbol))
        assert "ground-air-ground" in r.undefined[symbol]
    assert not np.isnan(r.DC) and "DC" not in r.undefined
    assert r.to_dict()["results"]["TRES"] is None
