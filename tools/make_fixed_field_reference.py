#!/usr/bin/python3
"""Reference texts for the fixed-notation field fixed_field(value, width, decimals).

Each value is a double (many of them single-precision numbers, as the
listings pass them); its exact binary value, as a fraction, is rounded to the
given decimals with ties to even, then laid out by the rules of the field:
no sign on a value that rounds to zero, "5." with no decimals, the leading
zero of a value below 1 dropped when only that makes it fit, right-justified,
and asterisks filling a field that the text still does not fit.
Writes one line per case: the value's bit pattern in hexadecimal, width,
decimals and the text between vertical bars.
Run: /usr/bin/python3 tools/make_fixed_field_reference.py > orbilab/mathematics/tests/data/fixed_field_reference.txt
"""
import random
import struct
from fractions import Fraction


def rounded_text(value, decimals):
    exact = Fraction(value)
    scaled = round(abs(exact) * 10**decimals)  # Fraction rounds half to even
    digits = str(scaled).rjust(decimals + 1, "0")
    whole, fraction = digits[: len(digits) - decimals], digits[len(digits) - decimals:]
    text = whole + "." + fraction
    return ("-" if exact < 0 and scaled != 0 else "") + text


def field(value, width, decimals):
    text = rounded_text(value, decimals)
    sign = 1 if text.startswith("-") else 0
    if len(text) > width and text[sign:sign + 2] == "0.":
        text = text[:sign] + text[sign + 1:]
    return "*" * width if len(text) > width else text.rjust(width)


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def cases():
    rng = random.Random(26)
    values = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 0.125, 0.375, 2.5, 3.5, 0.03125, 1.0625, 2.675, 0.15, 9.995,
              99.95, 1.0 / 3, 2.0 / 3, -1.0 / 6, 1e-5, -4e-5, 5e-5, 123456.5, 1e15, -1e15 + 0.5]
    for _ in range(800):
        values.append(rng.randint(-2**20, 2**20) / 2**rng.randint(0, 24))  # ties at every precision
    for _ in range(800):
        values.append(single(rng.uniform(-1, 1) * 10**rng.randint(-6, 6)))
    for _ in range(400):
        values.append(single(rng.randint(-240, 240) / rng.randint(1, 48)))  # phases and characters
    for _ in range(400):
        values.append(rng.uniform(-1, 1) * 10**rng.randint(-12, 12))
    for value in values:
        decimals = rng.randint(0, 10)
        needed = len(rounded_text(value, decimals))  # a width about it: fitting, tight or too narrow
        yield value, max(1, needed + rng.randint(-2, 4)), decimals


print("# Made by tools/make_fixed_field_reference.py: value bits (hex), width, decimals, |text|")
for value, width, decimals in cases():
    bits = struct.unpack("<Q", struct.pack("<d", value))[0]
    print(f"{bits:016x} {width} {decimals} |{field(value, width, decimals)}|")
