"""Answers in and out: by symbol, read from files with the classic run's errors, refused by the
domain's rules as the program refuses them, and the module's own face (version, help)."""
import pickle
import pydoc

import numpy as np
import pytest

import gustlife
from conftest import EXAMPLES, SOURCE, read_table, run

BAND = "examples/band_split_10km.txt"


def test_answers_by_symbol_read_back():
    a = gustlife.Answers(NAME="Петрова", TPS="Ил-86", SKR=200, PRM=2, SN1=80.5)
    assert (a.NAME, a.DATE, a.TPS, a.SKR, a.PRM, a.SN1, a.HC) == ("Петрова", "", "Ил-86", 200.0, 2,
                                                                  80.5, 0.0)
    a.HC = 10
    assert a.to_dict()["HC"] == 10.0
    assert list(a.to_dict()) == ["NAME", "DATE", "TPS", "SKR", "CYA", "GO0", "GOK", "HC", "VC",
                                 "TNAB", "TKR", "TCN", "NNAD", "NYEXP", "KEF", "PRM", "SN1"]
    assert gustlife.Answers(**a.to_dict()) == a
    assert pickle.loads(pickle.dumps(a)) == a
    assert a.replace(SN1=90).SN1 == 90.0 and a.SN1 == 80.5
    assert eval(repr(a), {"Answers": gustlife.Answers}) == a
    with pytest.raises(TypeError):
        gustlife.Answers(200)  # keyword-only
    with pytest.raises(TypeError):
        a.replace(SN2=1)


def test_a_file_reads_as_the_program_reads_it():
    a = gustlife.read_answers(BAND)
    assert a == gustlife.Answers(NAME="Ivanov", DATE="22.12.2026", TPS="Tu-154", SKR=200, CYA=5,
                                 GO0=100, GOK=70, HC=10, VC=800, TNAB=0.5, TKR=3, TCN=0.5,
                                 NNAD=4, NYEXP=2.5, KEF=3, PRM=2, SN1=80)


# Files that the classic run cannot read: the exit code of `gustlife -i FILE` and the error.
@pytest.mark.parametrize("content, code, words", [
    (None, 2, "нет такого файла"),
    (b"Ivanov\n22.12.2026\nTu-154\n1,5\n", 106, "десятичная точка"),
    (b"Ivanov\n22.12.2026\nTu-154\n200\n", 106, "кончились"),
    (b"Ivanov\n22.12.2026\nTu-154\nabc\n", None, ""),
])
def test_a_file_that_cannot_be_read_raises_the_run_error(tmp_path, content, code, words):
    path = tmp_path / "answers.txt"
    if content is not None:
        path.write_bytes(content)
    program_code, _ = run(["-i", str(path)], cwd=tmp_path)
    with pytest.raises(gustlife.RunError) as caught:
        gustlife.read_answers(path)
    e = caught.value
    assert e.code == program_code != 0
    if code is not None:
        assert e.code == code
    assert words in e.message
    assert str(e) == f"error {e.code}: {e.message}"
    # The docstring lists the code with the library's words for it.
    assert f"{e.code:<4} {gustlife.ERROR_CODES[e.code]}" in gustlife.RunError.__doc__
    # The batch row of the same file says the same.
    _, out = run(["batch", str(path)], cwd=tmp_path)
    assert read_table(out)["status"] == [str(e)]
    with pytest.raises(gustlife.RunError):
        gustlife.calculate(path)


def test_a_utf8_file_reads_with_utf8(tmp_path):
    text = (SOURCE / BAND).read_text().replace("Ivanov", "Иванов")
    path = tmp_path / "ru.txt"
    path.write_text(text, encoding="utf-8")
    assert gustlife.read_answers(path, utf8=True).NAME == "Иванов"
    assert gustlife.read_answers(path).NAME != "Иванов"


# Answers outside the domain: refused with the program's messages, results NaN.
@pytest.mark.parametrize("changes, questions", [
    ({"SKR": 0}, [4]),
    ({"SKR": -1, "CYA": 0}, [4, 5]),
    ({"PRM": 7}, [16]),
    ({"SN1": 0}, [17]),
])
def test_refusals_are_the_programs(tmp_path, changes, questions):
    a = gustlife.read_answers(BAND).replace(**changes)
    r = gustlife.calculate(a)
    assert not r.computed
    assert [q for q, _ in r.refusals] == questions
    assert all(np.isnan(getattr(r, s)) for s in ("TRES", "DC", "KJ", "M"))
    assert set(r.undefined) >= {"TRES", "KJ"}
    assert r.classic_report() == b"" and r.classic_summary() == b""
    assert r.DN.shape == (0, 0)
    # As the program's batch says it.
    path = tmp_path / "refused.txt"
    lines = (SOURCE / BAND).read_text().splitlines()
    symbols = list(a.to_dict())
    for symbol, value in changes.items():
        lines[symbols.index(symbol)] = str(value)
    path.write_text("\n".join(lines) + "\n")
    _, out = run(["batch", str(path)])
    status = read_table(out)["status"][0]
    assert status == "refused: " + " ".join(m for _, m in r.refusals)
    assert gustlife.batch([a])["status"][0] == status


def test_wrong_arguments_are_python_errors():
    a = gustlife.read_answers(BAND)
    with pytest.raises(ValueError):
        gustlife.calculate(a).classic_report("koi8-r")
    with pytest.raises(ValueError):
        gustlife.batch(a, PRM=[1, 2.5])
    with pytest.raises(TypeError):
        gustlife.batch(a, SN2=[1, 2])
    with pytest.raises(TypeError):
        gustlife.sweep(a, NAME=["x"])
    with pytest.raises(ValueError):
        gustlife.batch(a, SN1=[1, 2, 3], HC=[1, 2])  # shapes that do not broadcast
    with pytest.raises(ValueError):
        gustlife.batch(a, SN1=[80, 90], jobs=0)
    with pytest.raises(ValueError):
        gustlife.steps(1, 2, 0)
    with pytest.raises(TypeError):
        gustlife.batch({"SN1": [80]})  # the other answers missing


def test_the_version_is_the_programs():
    code, out = run(["--version"])
    assert code == 0
    assert gustlife.__version__ in out.decode("utf-8", errors="replace")
    assert gustlife.__version__.count(".") == 2


def test_help_names_every_answer_in_russian():
    text = pydoc.render_doc(gustlife, renderer=pydoc.plaintext)
    for words in ("площадь крыла", "номинальное напряжение", "batch(", "sweep(", "solve("):
        assert words in text
    answers = pydoc.render_doc(gustlife.Answers, renderer=pydoc.plaintext)
    assert "SKR (question 4, площадь крыла), m2" in answers
    assert "TRES" in pydoc.render_doc(gustlife.Result, renderer=pydoc.plaintext)


@pytest.mark.parametrize("module, stub", [("gustlife", "__init__.pyi"), ("gustlife.dask", "dask.pyi")])
def test_the_type_hints_have_every_function_with_its_parameters(module, stub):
    """A function added, removed or changed without its hint fails here: the stub names the
    module's functions, each with its parameters by name and kind."""
    import ast
    import importlib
    import inspect
    m = importlib.import_module(module)
    tree = ast.parse((SOURCE / "python" / "gustlife" / stub).read_text())
    hinted = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            hinted[node.name] = ([p.arg for p in a.posonlyargs], [p.arg for p in a.args],
                                 [p.arg for p in a.kwonlyargs], bool(a.vararg), bool(a.kwarg))
    public = [n for n, f in vars(m).items() if inspect.isfunction(f) and not n.startswith("_")
              and f.__module__ == m.__name__]
    assert public
    assert sorted(n for n in hinted if not n.startswith("_")) == sorted(public)
    for name in public:
        kinds = inspect.Parameter
        params = inspect.signature(getattr(m, name)).parameters.values()
        by_kind = lambda k: [p.name for p in params if p.kind == k]
        assert hinted.get(name) == (by_kind(kinds.POSITIONAL_ONLY),
                                    by_kind(kinds.POSITIONAL_OR_KEYWORD),
                                    by_kind(kinds.KEYWORD_ONLY),
                                    bool(by_kind(kinds.VAR_POSITIONAL)),
                                    bool(by_kind(kinds.VAR_KEYWORD))), name


def test_the_error_codes_are_the_librarys():
    codes = gustlife.ERROR_CODES
    assert list(codes) == sorted(codes) and len(set(codes.values())) == len(codes)
    assert codes[106] == "ответ не является числом или ответы кончились"
    assert codes[201] == "код материала вне диапазона -32768..32767"
    # Every code a run ends with is in the docstring, once, with its words.
    for code, words in codes.items():
        if code > 1:
            assert gustlife.RunError.__doc__.count(f"    {code:<4} {words}\n") == 1
