"""gustlife: the fatigue life of a lower wing panel element from a typical flight's gusts.

The calculation of the console program gustlife, bit for bit, for NumPy and pandas:

    >>> import gustlife
    >>> a = gustlife.Answers(NAME="Ivanov", DATE="22.12.2026", TPS="Tu-154", SKR=200, CYA=5,
    ...                      GO0=100, GOK=70, HC=10, VC=800, TNAB=0.5, TKR=3, TCN=0.5,
    ...                      NNAD=4, NYEXP=2.5, KEF=3, PRM=2, SN1=80)
    >>> r = gustlife.calculate(a)
    >>> r.TRES                                   # life, flights
    17285.111865211376
    >>> r.DN.shape                               # gust cycles, classes by regimes
    (50, 11)

Many flights at once, on every core, as a pandas DataFrame with the columns of the CSV of
`gustlife batch` (numbers as floats, the same doubles):

    gustlife.batch(["examples/band_split_10km.txt", "examples/cruise_12km.txt"])
    gustlife.batch(a, SN1=numpy.linspace(60, 120, 61))     # arrays broadcast
    gustlife.sweep(a, SN1=gustlife.steps(60, 120, 6), HC=[8, 10, 12])   # the grid
    gustlife.solve(a, life=10000).SN1                      # the stress for a life

gustlife.dask runs the same rows on a Dask cluster. Ctrl-C (KeyboardInterrupt) ends a long
batch, sweep or solve within a fraction of a second: the rows not yet begun are not computed.
NumPy and pandas are imported when a function first needs them.

The answers are checked as the dialogue reads them: a text is one line whose characters all
have CP866 codes, a number is never True or False, PRM and the counts (steps, jobs) are whole
numbers; anything else is a ValueError or TypeError, never a changed value.

The answers, by the symbols of the formulas (Russian subjects as in the dialogue):

    NAME   1  фамилия                               text
    DATE   2  дата                                  text
    TPS    3  тип самолета                          text
    SKR    4  площадь крыла                         m2
    CYA    5  производная Су по углу атаки          1/rad
    GO0    6  максимальный (взлетный) вес           t
    GOK    7  минимальный вес в типовом полете      t
    HC     8  высота крейсерского полета            km
    VC     9  скорость крейсерского полета          km/h
    TNAB  10  время набора высоты                   h
    TKR   11  время крейсерского полета             h
    TCN   12  время снижения                        h
    NNAD  13  суммарный коэффициент надежности
    NYEXP 14  эксплуатационная перегрузка
    KEF   15  коэффициент концентрации напряжений
    PRM   16  признак материала                     1 skin D16AT, 2 spar D16chT, 3 stringer
                                                    D16T, 4 steel 30KhGSA, 5 titanium VT-20
    SN1   17  номинальное напряжение                MPa, at load factor 1 and take-off weight
"""
import os as _os
import sys as _sys
from collections.abc import Mapping as _Mapping

from . import _gustlife
from . import _messages as _say
from ._gustlife import Answers, Result

# NumPy and pandas are imported by the functions that need them, on their first call: a script
# that calculates one flight does not wait for them.


def _numpy():
    import numpy
    return numpy

__version__ = _gustlife.version()
__all__ = ["ERROR_CODES", "Answers", "Result", "RunError", "Solution", "batch", "calculate",
           "read_answers", "set_language", "solve", "steps", "sweep", "__version__"]


# The English catalog: installed beside the interpreter's prefix, or the build's own locale/ for a
# module imported from the build folder.
for _folder in (_os.path.join(_os.path.dirname(_os.path.dirname(_os.path.dirname(
                    _os.path.abspath(__file__)))), "locale"),
                _os.path.join(_sys.prefix, "share", "locale")):
    _gustlife._add_catalog_folder(_folder)


def set_language(language=None):
    """The language of the messages, of the exceptions' texts and of the reports: "ru" (the
    default) or "en"; without an argument, the one LANGUAGE, LC_ALL, LC_MESSAGES or LANG names
    (read as text: "en_US.UTF-8" is English whether that locale is installed or not), for the
    messages only. Returns the language now in use.

    >>> gustlife.set_language("en")
    'en'
    """
    return _gustlife._set_language("" if language is None else str(language))

_REALS = [symbol for symbol, _q, _u, _s in _gustlife._real_answers()]
_TEXTS = ["NAME", "DATE", "TPS"]
_SYMBOLS = _TEXTS + _REALS[:-1] + ["PRM", _REALS[-1]]
_COLUMNS = _gustlife._columns()
_ROWS_MAX = _gustlife._sweep_rows_max()


class RunError(Exception):
    """A run-time error of the classic run: an answer file that cannot be read or understood.

    code is the exit code of `gustlife -i FILE`, one of ERROR_CODES (below), message its cause
    in Russian, as on standard error:
    'ответ на вопрос 6 (максимальный (взлетный) вес) "1,5": нужна десятичная точка, ...'.

    The codes:
    """

    def __init__(self, code, message):
        super().__init__(code, message)
        self.code = code
        self.message = message

    def __str__(self):
        return _say.run_error(self.code, self.message)


# The library's error codes and their words: {2: "файл ответов не найден", 106: ...}.
ERROR_CODES = dict(_gustlife._error_codes())
RunError.__doc__ += "".join(f"    {code:<4} {words}\n" for code, words in ERROR_CODES.items()
                            if code > 1)


def read_answers(path, utf8=False):
    """The seventeen answers of an answer file, read as the classic run reads piped answers.

    utf8 reads the file as UTF-8 (as `gustlife --utf8`), otherwise as CP866. A file that cannot
    be read or understood raises RunError with the run-time error's code and message.
    """
    answers, code, message = _gustlife._read_answers(_os.fsdecode(path), bool(utf8))
    if answers is None:
        raise RunError(code, message)
    return answers


def _answers_of(value, utf8=False):
    if isinstance(value, Answers):
        return value
    if isinstance(value, (str, bytes, _os.PathLike)):
        return read_answers(value, utf8)
    if isinstance(value, _Mapping):
        return Answers(**value)
    raise TypeError(_say.answers_kind(type(value).__name__))


def calculate(answers=None, /, **changes):
    """The calculation of one flight: a gustlife.Result.

    answers is a gustlife.Answers, a mapping by symbol or the path of an answer file; keyword
    arguments change answers (calculate(a, SN1=90)). Answers outside the domain are not an error:
    the result's refusals say which rules they break.
    """
    a = Answers() if answers is None else _answers_of(answers)
    if changes:
        a = a.replace(**changes)
    return _gustlife._calculate(a)


class Solution:
    """The stress for a required life: gustlife.solve(answers, life=...).

    outcome is "found", or why there is none: "not_positive" (life is not a positive finite
    number), "refused" (answers other than SN1 outside the domain; refusals lists them),
    "no_level" (no ground-air-ground level: TRES undefined at every stress), "too_long" or
    "too_short" (out of reach of the doubles; reach is the longest finite or shortest nonzero
    life found). When found, SN1 is the largest stress whose life TRES is still at least life,
    SDIR its design stress, and SN1_next, the next double, gives TRES_next < life. calculations
    counts the flights the search computed.
    """

    __slots__ = ("life", "outcome", "SN1", "TRES", "SDIR", "SN1_next", "TRES_next", "reach",
                 "calculations", "refusals")

    def __init__(self, **values):
        for key in self.__slots__:
            setattr(self, key, values[key])

    @property
    def found(self):
        return self.outcome == "found"

    def __repr__(self):
        return "Solution(" + ", ".join(f"{k}={getattr(self, k)!r}" for k in self.__slots__) + ")"


def _column_symbol(name):
    """The symbol of a column: "SN1 [MPa]" -> "SN1"."""
    return name.split(" [", 1)[0] if isinstance(name, str) else name


def _rows(rows, columns, labels, utf8):
    """The rows as broadcast columns: (labels or None, {symbol: 1-D array}) of one length."""
    values = {}
    frame_labels = None
    if rows is None:
        pass
    elif isinstance(rows, (Answers, str, bytes, _os.PathLike)):
        values.update(_answers_of(rows, utf8).to_dict())
    elif isinstance(rows, _Mapping):
        values.update(rows)
    elif hasattr(rows, "columns") and hasattr(rows, "to_numpy"):  # a pandas DataFrame
        for name in rows.columns:
            symbol = _column_symbol(name)
            if symbol in _SYMBOLS:
                values[symbol] = rows[name].to_numpy()
            elif symbol == "file":
                frame_labels = [("" if isinstance(v, float) else str(v)) for v in rows[name]]
    else:
        items = [_answers_of(x, utf8).to_dict() for x in rows]
        for symbol in _SYMBOLS:
            values[symbol] = [item[symbol] for item in items]
        if not items:
            values = {s: [] for s in _SYMBOLS}
    for symbol, value in columns.items():
        if symbol not in _SYMBOLS:
            raise TypeError(_say.no_answer(symbol, _SYMBOLS))
        values[symbol] = value
    unknown = [s for s in values if s not in _SYMBOLS]
    if unknown:
        raise TypeError(_say.no_answer(unknown[0], _SYMBOLS))
    for text in _TEXTS:
        values.setdefault(text, "")
    missing = [s for s in _SYMBOLS if s not in values]
    if missing:
        raise TypeError(_say.answers_missing(missing))
    np = _numpy()
    arrays = [np.asarray(values[s], dtype=object) if s in _TEXTS else _numbers(values[s], s)
              for s in _SYMBOLS]
    arrays = [np.asarray(a).ravel() for a in np.broadcast_arrays(*arrays)]
    if labels is None:
        labels = frame_labels
    if labels is not None:
        labels = [_os.fsdecode(x) for x in labels]
        if len(labels) != len(arrays[0]):
            raise ValueError(_say.LABELS_PER_ROW)
    return labels, dict(zip(_SYMBOLS, arrays))


def _numbers(values, what):
    """values as an array of numbers: True and False are no numbers here, nor texts."""
    np = _numpy()
    if not isinstance(values, np.ndarray):
        # A True among numbers would be 1 in the array: looked for before it is made.
        _numbers(np.asarray(values, dtype=object), what)
    a = np.asarray(values)
    if a.dtype.kind == "b":
        raise TypeError(_say.not_boolean(what))
    if a.dtype.kind in "USV":
        raise TypeError(_say.not_real(what))
    if a.dtype.kind == "O":
        kinds = set(map(type, a.flat))
        if any(issubclass(k, (bool, np.bool_)) for k in kinds):
            raise TypeError(_say.not_boolean(what))
        if any(issubclass(k, (str, bytes)) for k in kinds):
            raise TypeError(_say.not_real(what))
    return a


def _texts(column):
    """A text column as a list of str; one text for every row (a broadcast base) as a list of
    one, which the native part takes for all."""
    if len(column) > 1:
        first = column[0]
        if all(t is first for t in column):
            return [str(first)]
    return [str(t) for t in column]


def _table_of_columns(labels, varied, columns, jobs):
    np = _numpy()
    n = len(columns["SN1"])
    reals = np.empty((n, len(_REALS)), dtype=np.float64)
    for k, symbol in enumerate(_REALS):
        reals[:, k] = np.asarray(_numbers(columns[symbol], symbol), dtype=np.float64)
    prm = _numbers(columns["PRM"], "PRM")
    with np.errstate(invalid="ignore"):
        as_int = np.asarray(prm, dtype=np.int64) if n else np.zeros(0, dtype=np.int64)
    if n and not np.array_equal(as_int, prm):
        raise ValueError(_say.PRM_WHOLE)
    texts = [_texts(columns[s]) for s in _TEXTS]
    return _gustlife._table_of_answers(labels, varied, *texts, reals, as_int, jobs)


def _frame(columns):
    import pandas
    return pandas.DataFrame(columns, columns=_COLUMNS)


def batch(rows=None, /, *, jobs=None, labels=None, utf8=False, **columns):
    """Many flights on every core: a pandas DataFrame with the columns of `gustlife batch`'s CSV.

    rows is any of
      - a list of answer files: each read as `gustlife batch FILE...` reads it, a file that cannot
        be read giving a row with its error in the status column;
      - a list of gustlife.Answers or mappings by symbol;
      - a DataFrame or a mapping of columns by symbol ("SN1" or the CSV's "SN1 [MPa]"), such as
        a table of an earlier batch; its "file" column names the rows;
      - one gustlife.Answers or answer file, the base that the keyword columns change.
    Keyword arguments are columns by symbol (SN1=array); all columns broadcast as NumPy arrays do
    and the rows are the flattened result, in C order. labels names the rows in the "file"
    column. jobs is the number of threads (None: one per core); the interpreter lock is released
    while the flights are computed.

    The columns: file, NAME, DATE, TPS, the fourteen numeric answers with their units
    ("SKR [m2]", ..., "PRM", "SN1 [MPa]"), status ("ok", "refused: ...", "error 106: ..."), KJ,
    the results ("DC [1/flight]", ..., "TRES [flights]", "SDIR [MPa]", ...) and the flags
    gag_undefined and fit_undefined. Every number is a float, the same double as the CSV's text;
    an empty CSV field is NaN.
    """
    if (isinstance(rows, (list, tuple)) and rows and not columns and labels is None
            and all(isinstance(x, (str, bytes, _os.PathLike)) for x in rows)):
        return _frame(_gustlife._table_of_files([_os.fsdecode(x) for x in rows], bool(utf8),
                                                jobs))
    labels, values = _rows(rows, columns, labels, utf8)
    if labels is None:
        labels = [""] * len(values["SN1"])
    return _frame(_table_of_columns(labels, [], values, jobs))


def steps(start, stop, count):
    """The values of `gustlife sweep --vary NAME=START:STOP:COUNT`: count + 1 values from start to
    stop, both ends exact, (start (count - k) + stop k) / count in extended precision.

        steps(60, 120, 6) -> array([ 60.,  70.,  80.,  90., 100., 110., 120.])
    """
    return _gustlife._steps(start, stop, count)


def _grid(axes, start=0, stop=None):
    """Rows start..stop of the grid of the axes (symbol -> 1-D values), the first outermost,
    as flat columns. A grid of more rows than `gustlife sweep` takes (1,000,000) is refused
    before any of it is made."""
    for symbol in axes:
        if symbol not in _SYMBOLS:
            raise TypeError(_say.no_answer(symbol, _SYMBOLS))
        if symbol in _TEXTS:
            raise TypeError(_say.text_swept(symbol))
    np = _numpy()
    arrays = [np.atleast_1d(_numbers(v, s)) for s, v in axes.items()]
    if any(a.ndim != 1 for a in arrays):
        raise ValueError(_say.AXIS_1D)
    shape = tuple(len(a) for a in arrays)
    n = 1
    for count in shape:
        n *= count
    if n > _ROWS_MAX:
        raise ValueError(_say.grid_too_big(n, shape, _ROWS_MAX))
    rows = np.arange(start, n if stop is None else min(stop, n), dtype=np.int64)
    index = np.unravel_index(rows, shape) if shape else ()
    return {s: a[k] for s, a, k in zip(axes, arrays, index)}


def _sweep_columns(base, axes, utf8, start=0, stop=None):
    """The label prefix, the varied symbols and the columns of rows start..stop of the grid;
    base is read here when it is a file (and its path names the rows)."""
    prefix = _os.fsdecode(base) if isinstance(base, (str, bytes, _os.PathLike)) else ""
    _, values = _rows(_answers_of(base, utf8), _grid(axes, start, stop), None, utf8)
    return prefix, list(axes), values


def sweep(base, /, *, jobs=None, utf8=False, **axes):
    """The grid of some answers' values over a base: a DataFrame as batch() gives.

        gustlife.sweep("examples/band_split_10km.txt", SN1=gustlife.steps(60, 120, 6),
                       HC=gustlife.steps(8, 12, 4))

    base is a gustlife.Answers, a mapping or an answer file; each keyword is a numeric answer and
    its 1-D values. The rows are the grid, the first keyword outermost, in the order and with the
    "file" labels ("FILE SN1=70 HC=9") of `gustlife sweep FILE --vary SN1=60:120:6 --vary
    HC=8:12:4`; with gustlife.steps for the values the two tables are the same. A grid of more
    than 1,000,000 rows is refused (ValueError) before any row is made, as the program refuses
    it.
    """
    prefix, varied, values = _sweep_columns(base, axes, utf8)
    return _frame(_table_of_columns(prefix, varied, values, jobs))


def solve(base, /, life, *, jobs=None, utf8=False):
    """The stress SN1 for a required life, as `gustlife solve FILE --life FLIGHTS`.

    base is a gustlife.Answers, a mapping or an answer file (its SN1 starts the search). For one
    life the answer is a gustlife.Solution; for an array of lives a DataFrame with one row per
    life (columns life, outcome, SN1, TRES, SDIR, SN1_next, TRES_next, reach, calculations,
    refusals), the searches run on every core.
    """
    a = _answers_of(base, utf8)
    np = _numpy()
    lives = np.asarray(_numbers(life, "life"), dtype=np.float64)
    columns = _gustlife._solve(a, lives.ravel(), jobs)
    if lives.ndim == 0:
        one = {k: (v[0].item() if hasattr(v[0], "item") else v[0]) for k, v in columns.items()}
        one["calculations"] = int(one["calculations"])
        return Solution(**one)
    import pandas
    return pandas.DataFrame(columns)
