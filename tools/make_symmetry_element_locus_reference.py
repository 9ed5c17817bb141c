#!/usr/bin/python3
"""Independent reference for the location of the symmetry element of an
operator, from cctbx, to go with the kind, sense and intrinsic part of
orbilab/symmetry/tests/data/symmetry_elements.txt.

For every operator of the space groups of tools/make_symmetry_element_reference.py
(same Hall symbols, same order, each operator text once) and a few single
operators, cctbx (Debian's python3-cctbx, sgtbx) gives:
  - rot_mx_info: the rotation type, the axis direction ev() (for a plane the
    direction of its normal in reciprocal coordinates is not what is written;
    see below) and the sense;
  - translation_part_info: the intrinsic (screw or glide) part, the location
    part (cctbx gives it as intrinsic part minus translation; it is written
    here as translation minus intrinsic part) and origin_shift(), a point of
    the element (the fixed point of the operation for -1 and rotoinversions).
The script adds the directions that span the element, found by exact
rational row reduction: the fixed vectors of R for a rotation axis or a plane
(R.d = d), the vectors with R.d = -d for the axis of a rotoinversion.
Self-checks (the script stops on a failure): the point is fixed by the
operation without its intrinsic part, R.point + location = point; the axis
directions of rotations and rotoinversions are multiples of ev(); the
intrinsic part is fixed by R (a rotation or a plane) and the intrinsic parts
of the sampled operators agree with symmetry_elements.txt.

Writes orbilab/symmetry/tests/data/symmetry_element_loci.txt.  Run from
anywhere:
    /usr/bin/python3 tools/make_symmetry_element_locus_reference.py
"""
import math
import os
import sys
from fractions import Fraction

from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_symmetry_element_reference as elref  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "symmetry_element_loci.txt")
KINDS = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "symmetry_elements.txt")

SINGLE_OPERATORS = [
    "x+1/2,y+1/2,z", "-x,-y,-z", "-x+1/2,-y,-z", "-x,-y,z", "-x,-y,z+1/2", "-x+1/2,-y,z+1/2",
    "-x+1/2,y+1/2,-z", "-y,x,z", "y,-x,z", "-y,x-y,z+1/3", "-z,-x,-y", "x,y,-z+1/2", "x+1/2,y,-z",
    "x+1/2,y+1/2,-z+1/2", "x-1/2,y,-z", "x+1/4,y+1/4,-z", "-y+1/2,x-y+1/4,-z+3/4",
    "y+1/4,-x+1/4,-z+1/4", "-x+y,y,-z+1/2", "z+1/2,y,x", "-y+1/4,-x+1/4,z+3/4",
]


def fail(message):
    sys.stderr.write("make_symmetry_element_locus_reference: " + message + "\n")
    sys.exit(1)


def frac_list(values):
    return [Fraction(v).limit_denominator(1000) for v in values]


def ftext(v):
    return " ".join(str(Fraction(c)) for c in v)


def kernel(m):
    """Basis of the null space of the 3x3 rational matrix m, in reduced form."""
    rows = [list(r) for r in m]
    pivots, r = [], 0
    for c in range(3):
        p = next((i for i in range(r, 3) if rows[i][c] != 0), None)
        if p is None:
            continue
        rows[r], rows[p] = rows[p], rows[r]
        lead = rows[r][c]
        rows[r] = [v / lead for v in rows[r]]
        for i in range(3):
            if i != r and rows[i][c] != 0:
                f = rows[i][c]
                rows[i] = [a - f * b for a, b in zip(rows[i], rows[r])]
        pivots.append(c)
        r += 1
    basis = []
    for f in (c for c in range(3) if c not in pivots):
        v = [Fraction(0)] * 3
        v[f] = Fraction(1)
        for row, p in zip(rows, pivots):
            v[p] = -row[f]
        # integer direction with positive first non-zero component
        den = 1
        for c in v:
            den = den * c.denominator // math.gcd(den, c.denominator)
        v = [c * den for c in v]
        first = next(c for c in v if c != 0)
        if first < 0:
            v = [-c for c in v]
        basis.append(v)
    return basis


def mat(r):
    flat = [int(x) for x in r.num()]
    return [[Fraction(flat[3 * i + j]) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][j] * v[j] for j in range(3)) for i in range(3)]


def parallel(a, b):
    cross = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    return all(c == 0 for c in cross) and any(c != 0 for c in a)


def kinds_reference():
    table = {}
    with open(KINDS) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            parts = [p.strip() for p in line.split("|")]
            table[parts[0]] = [Fraction(x) for x in parts[3].split()]
    return table


def element_line(op, kinds):
    text = str(op)
    r = mat(op.r())
    info = op.r().info()
    typ = info.type()
    ev = list(info.ev())
    first = next((c for c in ev if c != 0), 1)
    sense = info.sense() if first > 0 else -info.sense()
    if first < 0:
        ev = [-c for c in ev]
    tpi = sgtbx.translation_part_info(op)
    intrinsic = frac_list(tpi.intrinsic_part().as_double())
    translation = frac_list(op.t().as_double())
    location = [a - b for a, b in zip(translation, intrinsic)]
    if [-c for c in frac_list(tpi.location_part().as_double())] != location:
        fail("%s: location part is not the translation less the intrinsic part" % text)
    point = frac_list(tpi.origin_shift().as_double())
    if text in kinds and kinds[text] != intrinsic:
        fail("%s: intrinsic part differs from symmetry_elements.txt" % text)
    identity = [[Fraction(int(i == j)) for j in range(3)] for i in range(3)]
    if typ == 1:
        dirs, where = [], "-"
    elif typ == -1:
        dirs = []
    elif typ > 0 or typ == -2:
        dirs = kernel([[r[i][j] - identity[i][j] for j in range(3)] for i in range(3)])
        if apply(r, intrinsic) != intrinsic:
            fail("%s: intrinsic part not fixed by R" % text)
    else:
        dirs = kernel([[r[i][j] + identity[i][j] for j in range(3)] for i in range(3)])
    if typ != 1:
        fixed = [a + b for a, b in zip(apply(r, point), location)]
        if fixed != point:
            fail("%s: point %s not on the element" % (text, point))
        where = ftext(point)
    if typ in (2, 3, 4, 6, -3, -4, -6):
        if len(dirs) != 1 or not parallel(dirs[0], ev):
            fail("%s: axis %s against ev %s" % (text, dirs, ev))
    if typ == -2 and len(dirs) != 2:
        fail("%s: plane" % text)
    return " | ".join([text, str(typ), str(sense), " ".join(str(c) for c in ev), ftext(intrinsic),
                       ftext(location), where, "; ".join(ftext(d) for d in dirs) or "-"])


def main():
    kinds = kinds_reference()
    lines, seen = [], set()
    ops = [op for hall in elref.HALL_SYMBOLS for op in sgtbx.space_group(hall).all_ops()]
    ops += [sgtbx.rt_mx(t) for t in SINGLE_OPERATORS]
    for op in ops:
        if str(op) in seen:
            continue
        seen.add(str(op))
        lines.append(element_line(op, kinds))
    checked = sum(1 for t in seen if t in kinds)
    if checked != len(kinds):
        fail("%d of the %d operators of symmetry_elements.txt met" % (checked, len(kinds)))
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_symmetry_element_locus_reference.py from cctbx (sgtbx rot_mx_info, "
                "translation_part_info) for the operators of symmetry_elements.txt and a few more.\n")
        f.write("# Columns: triplet | rotation type | sense | axis direction | intrinsic part | location "
                "part | point | directions\n")
        f.write("# rotation type: 1, 2, 3, 4, 6 proper; -1, -2 (plane), -3, -4, -6 improper. axis "
                "direction: cctbx's ev() made to have a positive first non-zero component (for type -2 "
                "the normal of the plane, for type 1 and -1 meaningless); sense about that direction "
                "(0 for types 1, -1, 2, -2).\n")
        f.write("# intrinsic part: screw or glide component; location part: translation minus intrinsic "
                "part. Fractions, three per vector.\n")
        f.write("# point: a point of the element (cctbx origin_shift; the centre for -1, the inversion "
                "point for -3, -4, -6; '-' for type 1). directions: '; '-separated integer vectors "
                "spanning the element through the point - one for an axis (R.d = d; R.d = -d for a "
                "rotoinversion axis), two for a plane, none ('-') for a centre or type 1. The element "
                "is the set point + span(directions): a locus text describes it when it holds the point "
                "and has the same directions.\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d operators (%d checked against symmetry_elements.txt)" % (OUT, len(lines), checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
