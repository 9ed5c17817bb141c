#!/usr/bin/python3
"""Independent reference for the little group (group of k) and the star of k.

For a set of space groups from triclinic to cubic, each built by cctbx
(Debian's python3-cctbx, sgtbx) from the Hall symbol of one row of
orbilab/tables/data/space_group_settings.txt (read with read_rows of
tools/make_space_group_reference.py), and for propagation vectors k at Gamma,
at zone-boundary points, on lines and planes and at a general point, the
script finds:
  - the point operations R of the group with k.R equivalent to k (the little
    group G_k), k a row vector, (k.R)_j = sum_i k_i R_ij, R the rotation of
    the operator x -> R.x + t in lattice coordinates;
  - whether k is equivalent to -k, and whether some point operation other than
    the identity sends k to a vector equivalent to -k (always so when the
    group holds the inversion);
  - the arms of the star: the distinct vectors k.R, each with the point
    operations that send k onto it.
Two vectors are equivalent when their difference is a vector of the lattice
reciprocal to the centred lattice, in the reciprocal basis of the
conventional cell: an integer vector G with G.t integer for every centring
vector t that cctbx gives for the group.  The lattice-letter rules (P; A q+r
even; B p+r even; C p+q even; I p+q+r even; F p+q, q+r, p+r even; R, hexagonal
axes obverse, -p+q+r divisible by 3) are checked against that definition.

Self-checks (the script stops on any failure): the rotations of cctbx agree
with gemmi's expansion of the same Hall symbol; the lattice-letter rules agree
with the centring vectors on a grid of integer vectors; the reduction rule of
the header gives one canonical vector per class; G_k is closed under
products; the cosets partition the point group, each is g.R0 for g in G_k
and has |G_k| members, so |G_k| times the number of arms is the order of the
point group; k_eq_minus_k and minusk_in_star follow from the arms.

Writes orbilab/symmetry/tests/data/little_groups.txt.  Run from anywhere:
    /usr/bin/python3 tools/make_little_group_reference.py
"""
import math
import os
import sys
from fractions import Fraction
from itertools import product

import gemmi
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as sgref  # noqa: E402

ROOT = sgref.ROOT
OUT = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "little_groups.txt")

# Groups by number (the row a bare number selects: the first row of the
# number, or the next one when the first carries origin choice 1; hexagonal
# axes for the rhombohedral groups), then extra rows by Hall symbol.
NUMBERS = [1, 2, 4, 12, 14, 19, 38, 43, 62, 63, 71, 76, 122, 123, 141, 143, 164, 166,
           173, 186, 194, 198, 216, 221, 225, 227, 229, 230]
EXTRA_HALLS = ["-P 3* 2",  # R -3 m in rhombohedral axes
               "-B 2",     # B 1 1 2/m
               ]

H = Fraction(1, 2)
Q = Fraction(1, 4)
T3 = Fraction(1, 3)
A = Fraction(3, 10)      # parameter of lines and planes
B = Fraction(1, 5)
GENERAL = (Fraction(123, 1000), Fraction(347, 1000), Fraction(571, 1000))

COMMON_K = [
    (0, 0, 0), (H, 0, 0), (0, H, 0), (0, 0, H), (H, H, 0), (H, 0, H), (0, H, H), (H, H, H),
    (1, 0, 0), (0, 0, 1), (1, 1, 0), (1, 1, 1),
    (A, 0, 0), (0, A, 0), (0, 0, A), (A, A, 0), (A, A, A), (A, 0, H), (H, A, 0), (A, H, H),
    (A, B, 0), (A, 0, B), (A, A, B), (A, -A, 0), GENERAL,
]
EXTRA_K = {
    "cubic": [(1, H, 0), (Fraction(3, 4), Fraction(3, 4), 0), (Q, Q, Q), (H, H, 1), (1, 0, H)],
    "hexagonal": [(T3, T3, 0), (T3, T3, H), (-T3, Fraction(2, 3), 0), (2 * A, -A, 0),
                  (A, A, H), (T3, T3, A)],
    "rhombohedral_hex": [(0, 0, Fraction(3, 2)), (0, H, 1), (H, 0, -1), (0, 0, Fraction(3, 4)),
                         (T3, T3, 0), (T3, T3, Fraction(1, 6)), (H, -H, H)],
    "tetragonal": [(H, H, H), (0, 1, H), (1, 0, H), (Q, Q, Q)],
}

# Upper-triangular bases of the reciprocal lattices of the centring letters
# (rows b1, b2, b3; diagonal d1, d2, d3): reducing x into [0,d1) with b1, then
# y into [0,d2) with b2, then z into [0,d3) with b3 gives the canonical
# representative of a class.
REDUCTION = {
    "P": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    "A": ((1, 0, 0), (0, 1, 1), (0, 0, 2)),
    "B": ((1, 0, 1), (0, 1, 0), (0, 0, 2)),
    "C": ((1, 1, 0), (0, 2, 0), (0, 0, 1)),
    "I": ((1, 0, 1), (0, 1, 1), (0, 0, 2)),
    "F": ((1, 1, 1), (0, 2, 0), (0, 0, 2)),
    "R": ((1, 1, 0), (0, 1, 2), (0, 0, 3)),
}


def fail(message):
    sys.stderr.write("make_little_group_reference: " + message + "\n")
    sys.exit(1)


def frac(x):
    return Fraction(x).limit_denominator(1000)


def ftext(x):
    return str(Fraction(x))


def vtext(v):
    return " ".join(ftext(c) for c in v)


def letter_rule(letter, g):
    """The lattice-letter rule for an integer difference vector g."""
    p, q, r = g
    return {"P": True, "A": (q + r) % 2 == 0, "B": (p + r) % 2 == 0, "C": (p + q) % 2 == 0,
            "I": (p + q + r) % 2 == 0,
            "F": (p + q) % 2 == 0 and (q + r) % 2 == 0 and (p + r) % 2 == 0,
            "R": (-p + q + r) % 3 == 0}[letter]


class Lattice:
    def __init__(self, group):
        self.letter = group.conventional_centring_type_symbol()
        self.centring = [tuple(frac(c) for c in group(i, 0, 0).t().as_double())
                         for i in range(group.n_ltr())]

    def is_reciprocal(self, g):
        if any(Fraction(c).denominator != 1 for c in g):
            return False
        return all(sum(gi * ti for gi, ti in zip(g, t)).denominator == 1 for t in self.centring)

    def equivalent(self, h, k):
        return self.is_reciprocal(tuple(a - b for a, b in zip(h, k)))

    def canonical(self, v):
        v = [Fraction(c) for c in v]
        basis = REDUCTION[self.letter]
        for i in range(3):
            n = math.floor(v[i] / basis[i][i])
            v = [v[j] - n * basis[i][j] for j in range(3)]
        return tuple(v)


def check_lattice(lat):
    for g in product(range(-3, 4), repeat=3):
        if lat.is_reciprocal(g) != letter_rule(lat.letter, g):
            fail("letter rule %s disagrees with the centring vectors at %s" % (lat.letter, g))
        c = lat.canonical(g)
        if (c == (0, 0, 0)) != lat.is_reciprocal(g):
            fail("reduction rule %s wrong at %s" % (lat.letter, g))


def row_times(k, r):
    return tuple(sum(k[i] * r[3 * i + j] for i in range(3)) for j in range(3))


def mat_mul(a, b):
    return tuple(sum(a[3 * i + m] * b[3 * m + j] for m in range(3)) for i in range(3) for j in range(3))


def point_operations(group, hall):
    """rotation (9 ints) -> a full operator of cctbx with that rotation, translation in [0,1)."""
    ops = {}
    for op in group.all_ops():
        rot = tuple(int(v) for v in op.r().num())
        ops.setdefault(rot, op.mod_positive())
    g_rots = {tuple(row for r in op.rot for row in r) for op in gemmi.symops_from_hall(hall)}
    g_rots = {tuple(v // gemmi.Op.DEN for v in rot) for rot in g_rots}
    if g_rots != set(ops):
        fail("rotations of %s differ between cctbx and gemmi" % hall)
    return ops


def little_group_line(number, hall, group, lat, ops, k):
    k = tuple(Fraction(c) for c in k)
    rots = sorted(ops)
    identity = (1, 0, 0, 0, 1, 0, 0, 0, 1)
    gk = [r for r in rots if lat.equivalent(row_times(k, r), k)]
    if identity not in gk:
        fail("identity outside G_k")
    gk_set = set(gk)
    for a in gk:
        for b in gk:
            if mat_mul(a, b) not in gk_set:
                fail("G_k not closed for %s k=%s" % (hall, vtext(k)))
    arms = {}
    for r in rots:
        arms.setdefault(lat.canonical(row_times(k, r)), []).append(r)
    covered = []
    for key, coset in arms.items():
        if len(coset) != len(gk):
            fail("coset size for %s k=%s" % (hall, vtext(k)))
        r0 = coset[0]
        if sorted(mat_mul(g, r0) for g in gk) != sorted(coset):
            fail("coset is not G_k.R0 for %s k=%s" % (hall, vtext(k)))
        covered.extend(coset)
    if sorted(covered) != rots or len(gk) * len(arms) != len(rots):
        fail("cosets do not partition the point group for %s" % hall)
    minus = tuple(-c for c in k)
    k_eq_minus_k = lat.equivalent(k, minus)
    minusk_in_star = any(lat.equivalent(row_times(k, r), minus) for r in rots if r != identity)
    has_inversion = (-1, 0, 0, 0, -1, 0, 0, 0, -1) in ops
    if has_inversion and not minusk_in_star:
        fail("centric group without -k in the star")
    if minusk_in_star != (lat.canonical(minus) in arms and (k_eq_minus_k is False or len(gk) > 1)):
        fail("minusk_in_star inconsistent for %s k=%s" % (hall, vtext(k)))
    first = lat.canonical(k)
    order = [first] + sorted(a for a in arms if a != first)

    def triplets(coset):
        return " ".join(str(ops[r]) for r in sorted(coset))

    arm_text = "; ".join("%s @ %s" % (vtext(a), triplets(arms[a])) for a in order)
    return " | ".join([str(number), hall, lat.letter, vtext(k), str(len(gk)),
                       "T" if k_eq_minus_k else "F", "T" if minusk_in_star else "F",
                       triplets(gk), str(len(arms)), arm_text])


def k_list(number, lat):
    ks = list(COMMON_K)
    if number >= 195:
        ks += EXTRA_K["cubic"]
    elif number >= 143:
        ks += EXTRA_K["rhombohedral_hex" if lat.letter == "R" else "hexagonal"]
    elif number >= 75:
        ks += EXTRA_K["tetragonal"]
    seen, out = set(), []
    for k in ks:
        k = tuple(Fraction(c) for c in k)
        if k not in seen:
            seen.add(k)
            out.append(k)
    return out


def main():
    settings = sgref.read_rows("space_group_settings.txt")
    by_number = {}
    for f in settings:
        by_number.setdefault(int(f[1]), []).append(f)
    chosen = []
    for number in NUMBERS:
        row = by_number[number][0]
        if ":" in row[2]:
            row = by_number[number][1]
        chosen.append((int(row[1]), row[3]))
    halls = {f[3]: int(f[1]) for f in reversed(settings)}
    for hall in EXTRA_HALLS:
        if hall not in halls:
            fail("no row with Hall symbol %s" % hall)
        chosen.append((halls[hall], hall))

    lines = []
    letters = set()
    for number, hall in chosen:
        group = sgtbx.space_group(hall)
        if group.type().number() != number:
            fail("%s is not number %d" % (hall, number))
        lat = Lattice(group)
        if lat.letter not in letters:
            check_lattice(lat)
            letters.add(lat.letter)
        ops = point_operations(group, hall)
        for k in k_list(number, lat):
            lines.append(little_group_line(number, hall, group, lat, ops, k))
    if letters != set(REDUCTION):
        fail("lattice letters covered: %s" % sorted(letters))

    with open(OUT, "w") as f:
        f.write("# Made by tools/make_little_group_reference.py with cctbx (sgtbx) from Hall symbols of "
                "orbilab/tables/data/space_group_settings.txt; rotations checked against gemmi %s.\n"
                % gemmi.__version__)
        f.write("# Columns: number | hall symbol | lattice letter | k | ngk | k_eq_minus_k (T/F) | "
                "minusk_in_star (T/F) | G_k | nstar | arms\n")
        f.write("# k and arm vectors: three fractions separated by blanks, in the reciprocal basis of the "
                "conventional cell. The image of k under an operator with rotation R is the row vector k.R, "
                "(k.R)_j = sum_i k_i R_ij.\n")
        f.write("# Equivalence: h ~ k when h-k is an integer vector G with G.t integer for every centring "
                "vector t (the lattice-letter rules P; A q+r even; B p+r even; C p+q even; I p+q+r even; "
                "F p+q, q+r, p+r even; R -p+q+r divisible by 3).\n")
        f.write("# G_k: the operators whose rotation R has k.R ~ k, as coordinate triplets separated by "
                "blanks, sorted by rotation. Each rotation occurs once among the reduced operators and their "
                "inversion partners, so the rotation names the operator; the translation written is cctbx's, "
                "in [0,1), and may differ from the library's copy by a centring vector.\n")
        f.write("# minusk_in_star: some operator with a rotation other than the identity sends k to a "
                "vector ~ -k (true for every centric group).\n")
        f.write("# arms: '; '-separated, each 'vector @ triplets' with the operators whose k.R falls on the "
                "arm (its coset, sorted by rotation). The vector is the canonical representative of the "
                "class, not k.R itself: reduce a vector v with the rows b1, b2, b3 of the letter - "
                "v -= floor(v1/b1_1)*b1, then v -= floor(v2/b2_2)*b2, then v -= floor(v3/b3_3)*b3 - "
                "with P (1 0 0)(0 1 0)(0 0 1), A (1 0 0)(0 1 1)(0 0 2), B (1 0 1)(0 1 0)(0 0 2), "
                "C (1 1 0)(0 2 0)(0 0 1), I (1 0 1)(0 1 1)(0 0 2), F (1 1 1)(0 2 0)(0 0 2), "
                "R (1 1 0)(0 1 2)(0 0 3).\n")
        f.write("# The arm of k comes first, the others follow sorted by their canonical vectors; the "
                "library's own order of arms (by first operator) and representatives (k.R unreduced) are "
                "to be compared as a set through this reduction.\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d cases of %d groups" % (OUT, len(lines), len(chosen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
