#!/usr/bin/python3
"""Independent reference operators of a few magnetic space groups.

For a sample of groups of the magnetic database of spglib (Debian's
python3-spglib, get_magnetic_symmetry_from_database by UNI number) every
operator is written with its time-reversal flag. The moment matrix is the one a
magnetic moment (an axial vector) takes: det(R) R, negated when the operator
carries time reversal. Coordinate triplets are written by gemmi (Op.triplet),
the moment part from the triplet of the moment matrix with x, y, z read as
u, v, w.

Writes orbilab/symmetry/tests/data/magnetic_reference.txt, one operator a line:
  uni | BNS number | r11 .. r33 | t1 t2 t3 in 24ths | time reversal 0/1 |
  m11 .. m33 | coordinate triplet | moment triplet in u, v, w
Run from anywhere:
    /usr/bin/python3 tools/make_magnetic_reference.py
"""
import os
import sys

import gemmi
import numpy as np
import spglib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "magnetic_reference.txt")

# Types 1 to 4, every crystal family, centred and anti-centred lattices.
UNI_NUMBERS = [1, 3, 7, 25, 64, 200, 560, 1000, 1140, 1250, 1336, 1500, 1601, 1651]


def triplet(rot, tran24):
    op = gemmi.Op("x,y,z")
    op.rot = [[int(v) * gemmi.Op.DEN for v in row] for row in rot]
    op.tran = [int(t) for t in tran24]
    return op.triplet()


def operator_lines(uni):
    bns = spglib.get_magnetic_spacegroup_type(uni)["bns_number"]
    sym = spglib.get_magnetic_symmetry_from_database(uni)
    lines = []
    for rot, tran, reversed_time in zip(sym["rotations"], sym["translations"], sym["time_reversals"]):
        tran24 = [int(round(t * 24)) % 24 for t in tran]
        moment = int(round(np.linalg.det(rot))) * rot * (-1 if reversed_time else 1)
        uvw = triplet(moment, [0, 0, 0]).replace("x", "u").replace("y", "v").replace("z", "w")
        lines.append(" | ".join([str(uni), bns, " ".join(str(v) for v in rot.flatten()),
                                 " ".join(str(t) for t in tran24), str(int(reversed_time)),
                                 " ".join(str(v) for v in moment.flatten()),
                                 triplet(rot, tran24), uvw]))
    return lines


def main():
    lines = [line for uni in UNI_NUMBERS for line in operator_lines(uni)]
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_magnetic_reference.py with spglib %s (magnetic database) and "
                "gemmi %s (triplets).\n" % (spglib.__version__, gemmi.__version__))
        f.write("# Columns: uni | BNS number | rotation rows | translation in 24ths | time reversal | "
                "moment matrix rows (det(R) R, negated with time reversal) | coordinate triplet | "
                "moment triplet\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d operators of %d groups" % (OUT, len(lines), len(UNI_NUMBERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
