# Type hints of the module gustlife.
from os import PathLike
from typing import Any, Iterable, Literal, Mapping, Sequence, Union, overload

import numpy as np
import numpy.typing as npt
import pandas

__version__: str

_Path = Union[str, bytes, PathLike[str], PathLike[bytes]]
_Encoding = Literal["cp866", "utf8", "utf-8"]
_Column = Union[float, int, str, npt.ArrayLike]

class Answers:
    NAME: str
    DATE: str
    TPS: str
    SKR: float
    CYA: float
    GO0: float
    GOK: float
    HC: float
    VC: float
    TNAB: float
    TKR: float
    TCN: float
    NNAD: float
    NYEXP: float
    KEF: float
    PRM: int
    SN1: float
    def __init__(self, *, NAME: str = "", DATE: str = "", TPS: str = "", SKR: float = 0.0,
                 CYA: float = 0.0, GO0: float = 0.0, GOK: float = 0.0, HC: float = 0.0,
                 VC: float = 0.0, TNAB: float = 0.0, TKR: float = 0.0, TCN: float = 0.0,
                 NNAD: float = 0.0, NYEXP: float = 0.0, KEF: float = 0.0, PRM: int = 0,
                 SN1: float = 0.0) -> None: ...
    def to_dict(self) -> dict[str, Union[str, float, int]]: ...
    def replace(self, **changes: Union[str, float, int]) -> Answers: ...
    def __eq__(self, other: object) -> bool: ...

class Result:
    @property
    def computed(self) -> bool: ...
    @property
    def refusals(self) -> list[tuple[int, str]]: ...
    @property
    def answers(self) -> Answers: ...
    M: float
    CFL: float
    SP: float
    KJ: float
    LCUM: float
    LNAB: float
    LGP: float
    LCN: float
    DC: float
    DP: float
    NYP: float
    WP: float
    IP: float
    IPN: float
    IPK: float
    DPR: float
    VP: float
    HP: float
    GP: float
    KIJ: float
    C1: float
    FO1: float
    NYZVZ: float
    SMAXZVZ: float
    SMINZVZ: float
    DZVZ: float
    DPOL: float
    TRES: float
    SDIR: float
    SEKV: float
    @property
    def gag_undefined(self) -> bool: ...
    @property
    def fit_undefined(self) -> bool: ...
    @property
    def undefined(self) -> dict[str, str]: ...
    @property
    def DN(self) -> npt.NDArray[np.float64]: ...
    @property
    def D(self) -> npt.NDArray[np.float64]: ...
    @property
    def SE(self) -> npt.NDArray[np.float64]: ...
    @property
    def NFF(self) -> npt.NDArray[np.float64]: ...
    @property
    def MNY(self) -> npt.NDArray[np.float64]: ...
    @property
    def MW(self) -> npt.NDArray[np.float64]: ...
    @property
    def regimes(self) -> dict[str, npt.NDArray[np.float64]]: ...
    @property
    def curve(self) -> dict[str, npt.NDArray[Any]]: ...
    def classic_report(self, encoding: _Encoding = "cp866") -> bytes: ...
    def classic_summary(self, encoding: _Encoding = "cp866") -> bytes: ...
    def gusts_above(self, level: float) -> float: ...
    def to_dict(self) -> dict[str, Any]: ...

ERROR_CODES: dict[int, str]

class RunError(Exception):
    code: int
    message: str
    def __init__(self, code: int, message: str) -> None: ...

class Solution:
    life: float
    outcome: Literal["found", "not_positive", "refused", "no_level", "too_long", "too_short"]
    SN1: float
    TRES: float
    SDIR: float
    SN1_next: float
    TRES_next: float
    reach: float
    calculations: int
    refusals: list[tuple[int, str]]
    @property
    def found(self) -> bool: ...

_Answerish = Union[Answers, Mapping[str, Union[str, float, int]], _Path]

def read_answers(path: _Path, utf8: bool = False) -> Answers: ...
def calculate(answers: _Answerish | None = None, /, **changes: Union[str, float, int]) -> Result: ...
def batch(rows: Union[_Answerish, Sequence[_Answerish], Mapping[str, _Column], pandas.DataFrame,
                      None] = None, /, *, jobs: int | None = None,
          labels: Sequence[str] | None = None, utf8: bool = False,
          **columns: _Column) -> pandas.DataFrame: ...
def steps(start: float, stop: float, count: int) -> npt.NDArray[np.float64]: ...
def sweep(base: _Answerish, /, *, jobs: int | None = None, utf8: bool = False,
          **axes: npt.ArrayLike) -> pandas.DataFrame: ...
@overload
def solve(base: _Answerish, /, life: float, *, jobs: int | None = None,
          utf8: bool = False) -> Solution: ...
@overload
def solve(base: _Answerish, /, life: npt.ArrayLike, *, jobs: int | None = None,
          utf8: bool = False) -> pandas.DataFrame: ...

def set_language(language: str | None = None) -> str: ...
