#!/usr/bin/python3
"""The life of the band_split_10km flight over the stress SN1 and the cruise altitude HC.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/sweep_stress_altitude.py [OUT.png]

A sweep of 81 stresses (60..140 MPa) by 25 altitudes (2..14 km) with the other answers of the
example, the grid of `gustlife sweep examples/band_split_10km.txt --vary SN1=60:140:80 --vary
HC=2:14:24`, computed on every core. Left: the life against the stress at a few altitudes; right:
the life over the whole grid, with the line of the life the example's own answers give.
"""
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # a file, no window: runs the same on a server and in CI
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import gustlife  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
BASE = HERE.parent / "band_split_10km.txt"


def main(out):
    base = gustlife.read_answers(BASE)
    sn1 = gustlife.steps(60, 140, 80)
    hc = gustlife.steps(2, 14, 24)
    grid = gustlife.sweep(base, SN1=sn1, HC=hc)
    bad = grid[grid["status"] != "ok"]
    if len(bad):
        sys.exit(f"{len(bad)} rows not computed, the first: {bad['status'].iloc[0]}")
    # The first axis is outermost: rows SN1 by HC.
    life = grid["TRES [flights]"].to_numpy().reshape(len(sn1), len(hc))
    own = gustlife.calculate(base).TRES

    fig, (left, right) = plt.subplots(1, 2, figsize=(12, 5), constrained_layout=True)
    for k in range(0, len(hc), 4):
        left.semilogy(sn1, life[:, k], label=f"HC = {hc[k]:g} km")
    left.plot(base.SN1, own, "ko", label=f"the example: {own:.0f} flights")
    left.set_xlabel("SN1, MPa (stress at load factor 1)")
    left.set_ylabel("TRES, flights")
    left.set_title("Life against the stress")
    left.grid(True, which="both", alpha=0.3)
    left.set_ylim(bottom=life.min() / 20)  # room for the legend below the lines
    left.legend(loc="lower left", ncol=2)

    levels = np.arange(np.floor(np.log10(life.min()) * 4), np.ceil(np.log10(life.max()) * 4) + 1) / 4
    filled = right.contourf(sn1, hc, np.log10(life).T, levels=levels, cmap="viridis")
    line = right.contour(sn1, hc, life.T, levels=[own], colors="white", linewidths=1.5)
    right.clabel(line, fmt=lambda v: f"{v:.0f} flights")
    right.plot(base.SN1, base.HC, "w*", markersize=12)
    fig.colorbar(filled, ax=right, label="log10 TRES, flights")
    right.set_xlabel("SN1, MPa")
    right.set_ylabel("HC, km (cruise altitude)")
    right.set_title("Life over stress and cruise altitude")
    fig.suptitle(f"{BASE.name}: {len(grid)} flights, gustlife {gustlife.__version__}")
    fig.savefig(out, dpi=100)
    print(f"{out}: {len(grid)} flights, life {life.min():.0f} to {life.max():.0f} flights")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sweep_stress_altitude.png")
