#!/usr/bin/python3
"""Every tabulated Hall symbol with a change of origin, expanded by cctbx.

Each distinct Hall symbol of orbilab/tables/data/space_group_settings.txt gets
the changes of origin of SHIFTS (in twelfths) appended; a symbol that carries
one already ("P 31 2c (0 0 1)") has the two added into one.  cctbx (Debian's
python3-cctbx, sgtbx) expands the shifted symbol, which gives:
  - the centric code of the symmetry record: 2 when -1 with a lattice
    translation belongs to the group, 0 centrosymmetric with the centre
    elsewhere, 1 acentric;
  - the translation of the inversion, in twelfths, the least of its lattice
    translates (twice the position of a centre);
  - the lattice translations, in twelfths;
  - one operator for each rotation of the group: the rotation, named by its
    number in the R lines, and the least lattice translate of its translation,
    in twelfths; the full group is these operators plus every lattice
    translation;
  - the multiplicities with Friedel pairs apart (multiplicity with
    anomalous_flag True) of the reflections of the H line.
The operator sets are checked against gemmi (symops_from_hall) and every
translation against twelfths; the script stops on any disagreement.

Writes orbilab/symmetry/tests/data/shifted_hall_reference.txt. Run with
    /usr/bin/python3 tools/make_shifted_hall_reference.py
"""
import os
import re
import sys
from fractions import Fraction

import gemmi
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as sgref  # noqa: E402

OUT = os.path.join(sgref.ROOT, "orbilab", "symmetry", "tests", "data", "shifted_hall_reference.txt")

SHIFTS = ((1, 2, 3), (3, 0, 0), (-1, 0, 5), (0, 6, 6))
REFLECTIONS = ((1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, 1, 1), (1, 2, 3))
MINUS_IDENTITY = (-1, 0, 0, 0, -1, 0, 0, 0, -1)


def fail(message):
    sys.stderr.write("make_shifted_hall_reference: " + message + "\n")
    sys.exit(1)


def shifted(hall, shift):
    """The symbol with the change of origin shift added to its own, if any."""
    m = re.match(r"^(.*?) \((-?\d+) (-?\d+) (-?\d+)\)$", hall)
    if m:
        base, own = m.group(1), tuple(int(m.group(i)) for i in (2, 3, 4))
    else:
        base, own = hall, (0, 0, 0)
    total = tuple(a + b for a, b in zip(own, shift))
    return "%s (%d %d %d)" % (base, total[0], total[1], total[2])


def twelfths(values):
    out = []
    for v in values:
        t = Fraction(v).limit_denominator(1000) * 12
        if t.denominator != 1:
            fail("translation %s is no multiple of 1/12" % (values,))
        out.append(int(t) % 12)
    return tuple(out)


def least_translate(t, lattice):
    return min(tuple((a + b) % 12 for a, b in zip(t, v)) for v in lattice)


def cctbx_group(symbol):
    group = sgtbx.space_group_info(symbol="Hall: " + symbol).group()
    lattice = [twelfths(v.as_double()) for v in group.ltr()]
    by_rotation = {}
    for op in group.all_ops():
        rot = tuple(int(round(v)) for v in op.r().as_double())
        t = least_translate(twelfths(op.t().as_double()), lattice)
        if by_rotation.setdefault(rot, t) != t:
            fail("%s: two translations of one rotation modulo the lattice" % symbol)
    return group, sorted(lattice), by_rotation


def full_set(lattice, by_rotation):
    return sorted(rot + tuple((a + b) % 12 for a, b in zip(t, v))
                  for rot, t in by_rotation.items() for v in lattice)


def gemmi_set(symbol):
    den = gemmi.Op.DEN
    keys = []
    for op in gemmi.symops_from_hall(symbol):
        rot = tuple(v // den for row in op.rot for v in row)
        keys.append(rot + tuple((t * 12 // den) % 12 for t in op.tran))
    return sorted(keys)


def centric_code(group):
    if not group.is_centric():
        return 1
    return 2 if group.is_origin_centric() else 0


def triple(t):
    """Three twelfths as three base-12 digits: (8, 10, 0) is 8a0."""
    return "".join("0123456789ab"[v] for v in t)


def reference_line(position, symbol, rotation_codes):
    group, lattice, by_rotation = cctbx_group(symbol)
    if full_set(lattice, by_rotation) != gemmi_set(symbol):
        fail("%s: cctbx and gemmi give different operators" % symbol)
    if len(by_rotation) * len(lattice) != group.order_z():
        fail("%s: operators missing" % symbol)
    code = centric_code(group)
    inversion = triple(by_rotation[MINUS_IDENTITY]) if code != 1 else "-"
    if (code == 2) != (inversion == "000"):
        fail("%s: centric code and inversion disagree" % symbol)
    ops = []
    for rot in sorted(by_rotation):
        ops.append("%d:%s" % (rotation_codes.setdefault(rot, len(rotation_codes) + 1), triple(by_rotation[rot])))
    mults = " ".join(str(group.multiplicity(h, True)) for h in REFLECTIONS)
    return "S | %d | %s | %d | %s | %s | %s | %s" % (position, symbol, code, inversion,
                                                   " ".join(triple(v) for v in lattice), " ".join(ops), mults)


def main():
    rows = sgref.read_rows("space_group_settings.txt")
    if len(rows) != 612:
        fail("expected 612 settings, found %d" % len(rows))
    seen = set()
    rotation_codes = {}
    lines = []
    for fields in rows:
        position, hall = int(fields[0]), fields[3]
        if hall in seen:
            continue
        seen.add(hall)
        for shift in SHIFTS:
            lines.append(reference_line(position, shifted(hall, shift), rotation_codes))
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_shifted_hall_reference.py from the distinct Hall symbols of "
                "orbilab/tables/data/space_group_settings.txt with the changes of origin\n")
        f.write("# %s appended (added to a symbol's own), with cctbx (sgtbx); operator sets agree with gemmi %s "
                "symops_from_hall.\n" % (", ".join("(%d %d %d)" % s for s in SHIFTS), gemmi.__version__))
        f.write("# Translations are in twelfths of the cell edges, written as three base-12 digits 0..9 a b: "
                "8a0 is 8/12, 10/12, 0.\n")
        f.write("# R | number | r11 r12 r13 r21 r22 r23 r31 r32 r33: the rotations named in the S lines.\n")
        f.write("# H | the reflections h k l, separated by ';', whose multiplicities the S lines give.\n")
        f.write("# S | position of the symbol's first row | shifted Hall symbol | centric code (2 -1 with a lattice "
                "translation, 0 centre elsewhere, 1 acentric) |\n")
        f.write("#     translation of -1 (least lattice translate; - when acentric) | lattice translations |\n")
        f.write("#     operators, number:translation, one per rotation (least lattice translate); the group is "
                "these plus every lattice translation |\n")
        f.write("#     multiplicities with Friedel pairs apart of the H reflections.\n")
        for rot, number in sorted(rotation_codes.items(), key=lambda item: item[1]):
            f.write("R | %d | %s\n" % (number, " ".join(str(v) for v in rot)))
        f.write("H | %s\n" % "; ".join("%d %d %d" % h for h in REFLECTIONS))
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d symbols, %d rotations" % (OUT, len(lines), len(rotation_codes)))


if __name__ == "__main__":
    main()
