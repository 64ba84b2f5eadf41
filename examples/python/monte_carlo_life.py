#!/usr/bin/python3
"""The scatter of the life when the weights, the cruise and the stress scatter: a Monte-Carlo.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/monte_carlo_life.py [OUT.png [FLIGHTS]]

Each draw is one aircraft of the band_split_10km type flown in its own way: take-off weight
GO0 ~ normal(100 t, 4 t), fuel burnt GO0 - GOK ~ uniform(25 t, 35 t), cruise altitude
HC ~ uniform(8 km, 12 km), cruise speed VC ~ normal(800 km/h, 25 km/h), cruise time
TKR ~ uniform(2 h, 4 h), and the stress SN1 ~ lognormal with median 80 MPa and a scatter of 6 %
(the element's own dimensions). The draws are computed as one batch on every core; the figure
shows the distribution of the life and the probability of a life under the target of 10,000
flights, with its 95 % interval. A fixed seed makes every run draw the same flights.
"""
import math
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # a file, no window: runs the same on a server and in CI
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import gustlife  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
BASE = HERE.parent / "band_split_10km.txt"
TARGET = 10_000.0  # flights
SEED = 22


def draws(count, rng):
    """The answers that scatter, as columns by symbol."""
    go0 = rng.normal(100.0, 4.0, count)
    return dict(GO0=go0, GOK=go0 - rng.uniform(25.0, 35.0, count),
                HC=rng.uniform(8.0, 12.0, count), VC=rng.normal(800.0, 25.0, count),
                TKR=rng.uniform(2.0, 4.0, count),
                SN1=80.0 * np.exp(rng.normal(0.0, math.log1p(0.06), count)))


def wilson(k, n, z=1.96):
    """The 95 % interval of a probability seen k times in n draws (Wilson's score interval)."""
    p = k / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return centre - half, centre + half


def main(out, count):
    rng = np.random.default_rng(SEED)
    table = gustlife.batch(gustlife.read_answers(BASE), **draws(count, rng))
    ok = table["status"] == "ok"
    life = table.loc[ok, "TRES [flights]"].dropna().to_numpy()
    if len(life) < count:
        print(f"{count - len(life)} draws without a life (refused or undefined) left out")
    n = len(life)
    below = int(np.count_nonzero(life < TARGET))
    p = below / n
    low, high = wilson(below, n)
    median = float(np.median(life))
    first = float(np.quantile(life, 0.01))

    fig, (left, right) = plt.subplots(1, 2, figsize=(12, 5), constrained_layout=True)
    logs = np.log10(life)
    counts, _, _ = left.hist(logs, bins=80, color="tab:blue", alpha=0.8)
    left.set_ylim(0, counts.max() * 1.35)  # room for the legend above the bars
    left.axvline(math.log10(TARGET), color="tab:red", label=f"target {TARGET:.0f} flights")
    left.axvline(math.log10(median), color="k", linestyle="--",
                 label=f"median {median:.0f} flights")
    left.axvline(math.log10(first), color="tab:orange", linestyle=":",
                 label=f"1 % of draws below {first:.0f} flights")
    left.set_xlabel("log10 TRES, flights")
    left.set_ylabel("draws")
    left.set_title(f"The life of {n} draws")
    left.legend()

    ordered = np.sort(life)
    right.semilogx(ordered, np.arange(1, n + 1) / n, color="tab:blue")
    right.axvline(TARGET, color="tab:red")
    right.errorbar([TARGET], [p], yerr=[[p - low], [high - p]], fmt="o", color="tab:red",
                   capsize=4, label=f"P(TRES < {TARGET:.0f}) = {p:.4f}\n"
                                    f"95 % interval {low:.4f} to {high:.4f}")
    right.set_xlabel("TRES, flights")
    right.set_ylabel("probability of a life below")
    right.set_title("Probability of a life under a given one")
    right.grid(True, which="both", alpha=0.3)
    right.legend(loc="upper left")
    fig.suptitle(f"Monte-Carlo over {BASE.name}: weights, cruise and stress scattered "
                 f"(seed {SEED}), gustlife {gustlife.__version__}")
    fig.savefig(out, dpi=100)
    print(f"{out}: {n} draws, median life {median:.0f} flights, "
          f"P(life < {TARGET:.0f}) = {p:.4f} ({low:.4f} to {high:.4f})")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "monte_carlo_life.png",
         int(sys.argv[2]) if len(sys.argv) > 2 else 20_000)
