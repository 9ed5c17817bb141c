#!/usr/bin/python3
"""Reference values for the cubic splines, computed once with scipy.

Writes orbilab/mathematics/tests/data/splines_reference.txt: for a clamped and
a natural spline through a single-precision table, the second derivatives at
the knots and the spline's values at abscissae inside and outside the table.
Run with Debian's /usr/bin/python3 (numpy, scipy).
"""
import pathlib

import numpy as np
from scipy.interpolate import CubicSpline

OUT = pathlib.Path(__file__).resolve().parent.parent / "orbilab/mathematics/tests/data/splines_reference.txt"


def line(key, values):
    return key + " " + " ".join(repr(float(v)) for v in values)


def main():
    x = np.array([0.0, 0.7, 1.5, 2.2, 3.1, 4.0, 5.2], dtype=np.float32).astype(np.float64)
    y = (np.sin(x) * np.exp(-x / 5)).astype(np.float32).astype(np.float64)
    t = np.array([-0.5, 0.0, 0.35, 1.5, 1.9, 3.0, 4.6, 5.2, 5.8], dtype=np.float32).astype(np.float64)
    lines = ["# made by tools/make_splines_reference.py (scipy CubicSpline)"]
    for name, bc, yp1, ypn in [("clamped", ((1, 0.3), (1, -0.2)), 0.3, -0.2),
                               ("natural", "natural", 2.0e30, 2.0e30)]:
        spline = CubicSpline(x, y, bc_type=bc, extrapolate=True)
        lines += ["case " + name, line("x", x), line("y", y), line("yp1", [yp1]), line("ypn", [ypn]),
                  line("y2", spline(x, 2)), line("t", t), line("v", spline(t))]
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
