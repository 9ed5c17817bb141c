#!/usr/bin/python3
"""Reference values for the splines, searching and fitting, and special
functions of zorb_math_general, computed once with numpy and scipy.

Writes three files under orbilab/mathematics/tests/data/:
- splines_reference.txt: clamped and natural cubic splines through a table
  (scipy CubicSpline): second derivatives at the knots, values inside and
  outside the table;
- searching_fitting_reference.txt: linear interpolation (numpy interp),
  derivatives through the spline whose end slopes are those of the end
  intervals (scipy CubicSpline), medians (numpy median) and least-squares
  polynomials (numpy polyfit);
- bessel_debye_erf_reference.txt: Bessel functions J0, J1 and Jn and the
  error function (scipy.special), Debye functions
  Dn(x) = n / x^n * integral_0^x t^n / (e^t - 1) dt by adaptive quadrature
  (for x >= 4 as n! zeta(n+1) minus the integral from x to infinity), the
  same functions for orders 1 to 10, 12, 15, 20, 30, 50, 100 and 1000 on -2 pi <= x <= 2 pi by mpmath's quadrature
  at 40 digits, and Chebyshev sums (numpy chebval).
Inputs of single-precision routines are single-precision values; the
references are computed in double precision from them. Run with Debian's
/usr/bin/python3.
"""
import math
import pathlib

import mpmath
import numpy as np
from numpy.polynomial import chebyshev
from scipy import integrate, special
from scipy.interpolate import CubicSpline

DATA = pathlib.Path(__file__).resolve().parent.parent / "orbilab/mathematics/tests/data"
HEADER = "# made by tools/make_math_general_reference.py"


def single(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def line(key, values):
    return key + " " + " ".join(repr(float(v)) for v in values)


def write(name, lines):
    (DATA / name).write_text("\n".join([HEADER] + lines) + "\n")


def splines():
    x = single([0.0, 0.7, 1.5, 2.2, 3.1, 4.0, 5.2])
    y = single(np.sin(x) * np.exp(-x / 5))
    t = single([-0.5, 0.0, 0.35, 1.5, 1.9, 3.0, 4.6, 5.2, 5.8])
    lines = []
    for name, bc, yp1, ypn in [("clamped", ((1, 0.3), (1, -0.2)), 0.3, -0.2),
                               ("natural", "natural", 2.0e30, 2.0e30)]:
        spline = CubicSpline(x, y, bc_type=bc, extrapolate=True)
        lines += ["case " + name, line("x", x), line("y", y), line("yp1", [yp1]), line("ypn", [ypn]),
                  line("y2", spline(x, 2)), line("t", t), line("v", spline(t))]
    write("splines_reference.txt", lines)


def searching_fitting():
    rng = np.random.default_rng(20240501)
    x = single([0.0, 0.4, 1.1, 1.7, 2.9, 3.0, 4.5])
    y = single([1.0, -0.5, 2.25, 2.0, 7.5, 6.0, 0.125])
    xi = single([0.1, 0.4, 0.75, 2.0, 2.95, 3.7, 4.4])
    lines = ["case interpolation", line("x", x), line("y", y), line("xi", xi), line("yi", np.interp(xi, x, y))]

    x = single([0.0, 0.5, 1.25, 2.0, 2.6, 3.5, 4.0, 5.0])
    y = single(np.exp(-x / 2) * np.cos(2 * x))
    spline = CubicSpline(x, y, bc_type=((1, (y[1] - y[0]) / (x[1] - x[0])), (1, (y[-1] - y[-2]) / (x[-1] - x[-2]))))
    h = np.append(np.diff(x), x[-1] - x[-2])
    d1 = (spline(x + h / 2) - spline(x - h / 2)) / h
    lines += ["case derivatives", line("x", x), line("y", y), line("d2", spline(x, 2)), line("d1", d1)]

    for n in (7, 10, 101, 250):
        values = single(np.round(rng.normal(size=n), 3))
        lines += ["case median", line("values", values), line("median", [np.median(values)])]

    x = single(np.linspace(-1.0, 2.0, 25))
    for degree, exact in ((1, [0.5, -1.25]), (2, [1.0, 0.5, -2.0]), (3, [-0.25, 1.5, 0.75, -0.5])):
        y = single(np.polyval(exact[::-1], x) + rng.normal(scale=0.05, size=x.size))
        lines += ["case fit", line("degree", [degree]), line("x", x), line("y", y),
                  line("coefficients", np.polyfit(x, y, degree)[::-1])]
    write("searching_fitting_reference.txt", lines)


def debye_integrand(n):
    def f(t):
        if t == 0:
            return 1.0 if n == 1 else 0.0
        if t > 700:  # t^n e^-t / (1 - e^-t), without overflow
            return math.exp(n * math.log(t) - t)
        return t ** n / math.expm1(t)
    return f


def debye(n, x):
    if x < 4:
        part, _ = integrate.quad(debye_integrand(n), 0.0, x, epsabs=0.0, epsrel=1.2e-14, limit=200)
    else:
        tail, _ = integrate.quad(debye_integrand(n), x, np.inf, epsabs=0.0, epsrel=1.2e-14, limit=200)
        part = math.factorial(n) * special.zeta(n + 1) - tail
    return n * part / x ** n


def debye_within_two_pi(n, x):
    """Dn(x) = n * integral_0^1 u^(n-1) h(x u) du with h(t) = t / (e^t - 1)
    (t = x u), on intervals closing in on u = 1, where u^(n-1) gathers at
    high orders."""
    with mpmath.workdps(40):
        x = mpmath.mpf(x)
        def f(u):
            t = x * u
            return n * u ** (n - 1) * (t / mpmath.expm1(t) if t != 0 else 1)
        ends = [mpmath.mpf(0)] + [1 - mpmath.mpf(2) ** -k for k in range(1, n.bit_length() + 4)] + [mpmath.mpf(1)]
        return float(mpmath.quad(f, ends))


def bessel_debye_erf():
    x = single([-20, -10, -8.0001, -8, -7.9999, -3, -1, -1e-6, 0, 1e-6, 0.5, 1, 2.5, 7.9999, 8, 8.0001, 10, 15, 30, 100])
    lines = ["case bessel01", line("x", x), line("j0", special.j0(x)), line("j1", special.j1(x))]
    x = single([0.5, 1, 3, 5, 10, 25, -1, -10, 40])
    for n in (2, 3, 5, 10, 20, 50):
        lines += ["case besseln", line("n", [n]), line("x", x), line("jn", special.jv(n, x))]
    x = single(np.concatenate([np.linspace(-6, 6, 97), [0.49999, 0.5, 0.50001, 3.99999, 4, 4.00001, 5.79999, 5.8]]))
    lines += ["case erf", line("x", x), line("erf", special.erf(x))]
    x = [1e-9, 4e-8, 1e-7, 0.01, 0.5, 1, 2, 3.99, 4, 4.01, 6, 10, 20, 35, 36, 50, 100, 700, 710, 1e3]
    for n in (1, 2, 3, 4):
        lines += ["case debye", line("n", [n]), line("x", x), line("d", [debye(n, v) for v in x])]
    x = single([-6.28318, -6.28, -6, -5, -4, -3, -2, -1.5, -1.0001, -1, -0.5, -0.1, 0,
                0.1, 0.5, 1, 1.0001, 1.5, 2, 3, 4, 5, 6, 6.28, 6.28318])
    for n in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 30, 50, 100, 1000):
        lines += ["case debye_two_pi", line("n", [n]), line("x", x), line("d", [debye_within_two_pi(n, v) for v in x])]
    c = np.array([2.0, 0.5, -0.25, 0.125, 0.3, -0.05])
    t = [-1, -0.8, -0.6, -0.59, -0.3, 0, 0.3, 0.59, 0.6, 0.9, 1]
    halved = c.copy()
    halved[0] /= 2
    lines += ["case cheval", line("c", c), line("t", t), line("sum", chebyshev.chebval(t, halved))]
    write("bessel_debye_erf_reference.txt", lines)


if __name__ == "__main__":
    splines()
    searching_fitting()
    bessel_debye_erf()
