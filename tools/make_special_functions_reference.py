#!/usr/bin/python3
"""Reference values for the special functions, computed once with scipy.

Writes orbilab/mathematics/tests/data/special_functions_reference.txt:
Bessel functions J0, J1 and Jn (scipy.special), the error function, Debye
functions Dn(x) = n / x^n * integral_0^x t^n / (e^t - 1) dt by adaptive
quadrature (for x >= 4 as n! zeta(n+1) minus the integral from x to
infinity) and by their twelve-term Bernoulli series, and Chebyshev sums (numpy chebval). Arguments are single-precision
values where the routine takes one. Run with Debian's /usr/bin/python3.
"""
import math
from fractions import Fraction
import pathlib

import numpy as np
from numpy.polynomial import chebyshev
from scipy import integrate, special

OUT = pathlib.Path(__file__).resolve().parent.parent / "orbilab/mathematics/tests/data/special_functions_reference.txt"


def single(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def line(key, values):
    return key + " " + " ".join(repr(float(v)) for v in values)


def integrand(n):
    def f(t):
        if t == 0:
            return 1.0 if n == 1 else 0.0
        if t > 700:  # t^n e^-t / (1 - e^-t), without overflow
            return math.exp(n * math.log(t) - t)
        return t ** n / math.expm1(t)
    return f


def debye(n, x):
    if x < 4:
        part, _ = integrate.quad(integrand(n), 0.0, x, epsabs=0.0, epsrel=1.2e-14, limit=200)
    else:
        tail, _ = integrate.quad(integrand(n), x, np.inf, epsabs=0.0, epsrel=1.2e-14, limit=200)
        part = math.factorial(n) * special.zeta(n + 1) - tail
    return n * part / x ** n


BERNOULLI_2K = [Fraction(1, 6), Fraction(-1, 30), Fraction(1, 42), Fraction(-1, 30), Fraction(5, 66),
                Fraction(-691, 2730), Fraction(7, 6), Fraction(-3617, 510), Fraction(43867, 798),
                Fraction(-174611, 330), Fraction(854513, 138), Fraction(-236364091, 2730)]


def debye_series(n, x):
    """The twelve-term series in the Bernoulli numbers B2 .. B24, summed exactly."""
    x = Fraction(x)
    total = sum(b * x ** (2 * k) / ((2 * k + n) * math.factorial(2 * k)) for k, b in enumerate(BERNOULLI_2K, 1))
    return float(1 - n * x / (2 * (n + 1)) + n * total)


def main():
    lines = ["# made by tools/make_special_functions_reference.py (scipy.special, scipy.integrate.quad, numpy chebval)"]
    x = single([-20, -10, -8.0001, -8, -7.9999, -3, -1, -1e-6, 0, 1e-6, 0.5, 1, 2.5, 7.9999, 8, 8.0001, 10, 15, 30, 100])
    lines += ["case bessel01", line("x", x), line("j0", special.j0(x)), line("j1", special.j1(x))]
    x = single([0.5, 1, 3, 5, 10, 25, -1, -10, 40])
    for n in (2, 3, 5, 10, 20, 50):
        lines += ["case besseln", line("n", [n]), line("x", x), line("jn", special.jv(n, x))]
    x = single(np.concatenate([np.linspace(-6, 6, 97), [0.49999, 0.5, 0.50001, 3.99999, 4, 4.00001, 5.79999, 5.8]]))
    lines += ["case erf", line("x", x), line("erf", special.erf(x))]
    x = [1e-9, 4e-8, 1e-7, 0.01, 0.5, 1, 2, 3.99, 4, 4.01, 6, 10, 20, 35, 36, 50, 100, 700, 710, 1e3]
    for n in (1, 2, 3, 4):
        lines += ["case debye", line("n", [n]), line("x", x), line("d", [debye(n, v) for v in x])]
    x = [-6.28, -3, -1, -0.1, 0.1, 1, 3, 6.28]
    for n in (1, 2, 5, 6, 9):
        lines += ["case debye_series", line("n", [n]), line("x", x), line("d", [debye(n, v) for v in x]),
                  line("series", [debye_series(n, v) for v in x])]
    c = np.array([2.0, 0.5, -0.25, 0.125, 0.3, -0.05])
    t = [-1, -0.8, -0.6, -0.59, -0.3, 0, 0.3, 0.59, 0.6, 0.9, 1]
    halved = c.copy()
    halved[0] /= 2
    lines += ["case cheval", line("c", c), line("t", t), line("sum", chebyshev.chebval(t, halved))]
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
