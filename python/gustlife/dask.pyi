# Type hints of gustlife.dask: rows of gustlife.batch and gustlife.sweep on a Dask cluster.
from typing import Mapping, Sequence, Union

import numpy.typing as npt
import pandas
from distributed import Client

from . import _Answerish, _Column

def batch(client: Client, rows: Union[_Answerish, Sequence[_Answerish], Mapping[str, _Column],
                                      pandas.DataFrame], /, *, chunk: int = 10000,
          jobs: int | None = None, labels: Sequence[str] | None = None, utf8: bool = False,
          **columns: _Column) -> pandas.DataFrame: ...
def sweep(client: Client, base: _Answerish, /, *, chunk: int = 10000, jobs: int | None = None,
          utf8: bool = False, **axes: npt.ArrayLike) -> pandas.DataFrame: ...
