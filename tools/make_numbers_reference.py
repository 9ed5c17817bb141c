#!/usr/bin/python3
"""Reference values for the number reader getnum.

Places each word's mantissa digits by its first point (further points are
skipped), multiplies by 10**exponent as an exact fraction, and rounds that
once to the nearest single-precision number (ties to even), neighbours
compared exactly; the integer part is held at the nearer end of the 32-bit
range -2**31 .. 2**31 - 1 when it lies beyond it.
Writes one line per word: the word, the real's bit pattern in hexadecimal,
the integer.
Run: /usr/bin/python3 tools/make_numbers_reference.py > orbilab/mathematics/tests/data/getnum_reference.txt
"""
from fractions import Fraction

import numpy as np

f32 = np.float32


def nearest_single(value):
    """The single-precision number nearest to the fraction value."""
    guess = f32(float(value))
    assert np.isfinite(guess), value
    with np.errstate(over="ignore"):
        neighbours = [guess, np.nextafter(guess, f32(-np.inf)), np.nextafter(guess, f32(np.inf))]
    finite = [s for s in neighbours if np.isfinite(s)]
    return min(finite, key=lambda s: (abs(Fraction(float(s)) - value), int(s.view(np.uint32)) & 1))


def getnum_word(word):
    w = word.upper()
    negative = w.startswith("-")
    start = 1 if negative else 0
    e = w.find("E")
    end = e if e >= 0 else len(w)
    p = w.find(".")
    k = (p if p >= 0 else end) - start - 1
    value = Fraction(0)
    integer = 0
    for c in w[start:end]:
        if c == ".":
            continue
        d = int(c)
        value += d * Fraction(10) ** k
        if k >= 0:
            integer = integer * 10 + d
        k -= 1
    if e >= 0:
        rest = w[e + 1:]
        digits = rest[1:] if rest[:1] in ("+", "-") else rest
        exponent = int(digits) if digits else 0
        value *= Fraction(10) ** (-exponent if rest.startswith("-") else exponent)
    real = nearest_single(value)
    real = f32(-real) if negative else real
    integer = -integer if negative else integer
    return real, min(max(integer, -2**31), 2**31 - 1)


WORDS = [
    "0.3", "-2.7", "123.456", "0.1234567", "3.14159265", "9.87654321", "98765.4321",
    "1.5e-3", "1.5E-3", "1.5E+3", "6.02214E23", "1E-39", "1.17549435E-38", "3.4E38",
    "1.2.3", "2.5E1", "1E3", "0.000123456789", "2147483648", "4294967297",
    "-2147483649", "12345678901", "-.5", "5.", "7E", "E5",
    "340282346638528859811704183484516925440", "0.1000000000000000000000000001", "1.4E-45",
    # Around the midpoint 1 + 2^-24 of two single-precision neighbours, where a
    # double rounded again to single precision can fall on the wrong side.
    "1.0000000596046448", "1.00000005960464477539062501", "1.00000005960464477539062499",
    "1.000000059604644775390625", "7E-46",
]

print("# Made by tools/make_numbers_reference.py: word, real bits (hex), integer")
for word in WORDS:
    real, integer = getnum_word(word)
    print(f"{word} {real.view(np.uint32):08x} {integer}")
