#!/usr/bin/python3
"""Reference values for the number reader getnum.

Works the reading rule of the number readers with numpy's single-precision arithmetic:
each mantissa digit d at place k adds d * 10.0**k, the powers of ten formed
by repeated squaring in single precision (1/10**n for negative n), the sum
then scaled by 10.0**exponent; the integer part wraps modulo 2**32.
Writes one line per word: the word, the real's bit pattern in hexadecimal,
the integer.
Run: /usr/bin/python3 tools/make_numbers_reference.py > orbilab/mathematics/tests/data/getnum_reference.txt
"""
import numpy as np

f32 = np.float32


def power_of_ten(n):
    m = abs(n)
    x = f32(10)
    y = x if m & 1 else f32(1)
    m >>= 1
    with np.errstate(over="ignore"):
        while m:
            x = f32(x * x)
            if m & 1:
                y = f32(y * x)
            m >>= 1
        return f32(f32(1) / y) if n < 0 else y


def getnum_word(word):
    w = word.upper()
    negative = w.startswith("-")
    start = 1 if negative else 0
    e = w.find("E")
    end = e if e >= 0 else len(w)
    p = w.find(".")
    k = (p if p >= 0 else end) - start - 1
    value = f32(0)
    integer = 0
    for c in w[start:end]:
        if c == ".":
            continue
        d = int(c)
        value = f32(value + f32(f32(d) * power_of_ten(k)))
        if k >= 0:
            integer = (integer * 10 + d) % 2**32
        k -= 1
    if e >= 0:
        rest = w[e + 1:]
        sign = -1 if rest.startswith("-") else 1
        digits = rest.lstrip("+-") if rest[:1] in "+-" else rest
        exponent = int(digits) if digits else 0
        with np.errstate(over="ignore", invalid="ignore"):
            value = f32(value * power_of_ten(sign * exponent))
    real = f32(-value) if negative else value
    integer = (-integer) % 2**32 if negative else integer
    if integer >= 2**31:
        integer -= 2**32
    return real, integer


WORDS = [
    "0.3", "-2.7", "123.456", "0.1234567", "3.14159265", "9.87654321", "98765.4321",
    "1.5e-3", "1.5E-3", "1.5E+3", "6.02214E23", "1E-39", "1.17549435E-38", "3.4E38",
    "1.2.3", "2.5E1", "1E3", "0.000123456789", "2147483648", "4294967297",
    "-2147483649", "12345678901", "-.5", "5.", "7E", "E5",
]

print("# Made by tools/make_numbers_reference.py: word, real bits (hex), integer")
for word in WORDS:
    real, integer = getnum_word(word)
    print(f"{word} {real.view(np.uint32):08x} {integer}")
