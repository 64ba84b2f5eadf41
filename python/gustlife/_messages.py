"""Every message the Python part of gustlife raises, in one place (the native part keeps its own
in one block of module.cpp)."""


def run_error(code, message):
    return f"error {code}: {message}"


def answers_kind(kind):
    return (f"answers must be gustlife.Answers, a mapping by symbol or an answer file, "
            f"not {kind}")


def no_answer(symbol, symbols):
    return f"no answer {symbol!r}; the answers are {', '.join(symbols)}"


def answers_missing(missing):
    return f"answers missing: {', '.join(missing)}"


LABELS_PER_ROW = "labels must have one text per row"
PRM_WHOLE = "PRM is a material code: whole numbers only"
AXIS_1D = "each swept answer takes a 1-D sequence of values"
CHUNK = "chunk must be a positive whole number of rows"
NO_WORKERS = "the Dask cluster has no workers"


def text_swept(symbol):
    return f"{symbol} is a text answer; a sweep varies numeric answers"


def not_boolean(what):
    return f"{what} is a number, not True or False"


def not_real(what):
    return f"{what} must be a number"


def grid_too_big(rows, counts, limit):
    product = f" ({' x '.join(str(c) for c in counts)} values)" if len(counts) > 1 else ""
    return f"the sweep asks for {rows} rows{product}; at most {limit}"


def worker_version(worker, version, mine):
    return (f"worker {worker} has gustlife {version}, this process {mine}: install the same "
            f"version on every worker")
