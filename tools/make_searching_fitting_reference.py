#!/usr/bin/python3
"""Reference values for interpolation, spline derivatives, medians and
polynomial fits, computed once with numpy and scipy.

Writes orbilab/mathematics/tests/data/searching_fitting_reference.txt. All
inputs are single-precision values; the references are computed in double
precision from them. Run with Debian's /usr/bin/python3 (numpy, scipy).
"""
import pathlib

import numpy as np
from scipy.interpolate import CubicSpline

OUT = pathlib.Path(__file__).resolve().parent.parent / "orbilab/mathematics/tests/data/searching_fitting_reference.txt"


def single(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def line(key, values):
    return key + " " + " ".join(repr(float(v)) for v in values)


def main():
    rng = np.random.default_rng(20240501)
    lines = ["# made by tools/make_searching_fitting_reference.py (numpy interp, median, polyfit; scipy CubicSpline)"]

    # Linear interpolation inside an irregular table.
    x = single([0.0, 0.4, 1.1, 1.7, 2.9, 3.0, 4.5])
    y = single([1.0, -0.5, 2.25, 2.0, 7.5, 6.0, 0.125])
    xi = single([0.1, 0.4, 0.75, 2.0, 2.95, 3.7, 4.4])
    lines += ["case interpolation", line("x", x), line("y", y), line("xi", xi), line("yi", np.interp(xi, x, y))]

    # Derivatives through the spline whose end slopes are those of the end intervals.
    x = single([0.0, 0.5, 1.25, 2.0, 2.6, 3.5, 4.0, 5.0])
    y = single(np.exp(-x / 2) * np.cos(2 * x))
    spline = CubicSpline(x, y, bc_type=((1, (y[1] - y[0]) / (x[1] - x[0])), (1, (y[-1] - y[-2]) / (x[-1] - x[-2]))))
    h = np.append(np.diff(x), x[-1] - x[-2])
    d1 = (spline(x + h / 2) - spline(x - h / 2)) / h
    lines += ["case derivatives", line("x", x), line("y", y), line("d2", spline(x, 2)), line("d1", d1)]

    # Medians of odd and even counts.
    for n in (7, 10, 101, 250):
        values = single(np.round(rng.normal(size=n), 3))
        lines += ["case median", line("values", values), line("median", [np.median(values)])]

    # Least-squares polynomials of degree 1 to 3.
    x = single(np.linspace(-1.0, 2.0, 25))
    for degree, exact in ((1, [0.5, -1.25]), (2, [1.0, 0.5, -2.0]), (3, [-0.25, 1.5, 0.75, -0.5])):
        y = single(np.polyval(exact[::-1], x) + rng.normal(scale=0.05, size=x.size))
        lines += ["case fit", line("degree", [degree]), line("x", x), line("y", y),
                  line("coefficients", np.polyfit(x, y, degree)[::-1])]
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
