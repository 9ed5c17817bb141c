#!/usr/bin/python3
"""Independent reference for the relations that symmetry imposes on the
anisotropic displacement coefficients beta11, beta22, beta33, beta12, beta13,
beta23 (in this order) of an atom that the symmetry leaves in place.

Two kinds of case:
  - op: one point operation, every rotation of m-3m (from the Hall symbol
    -P 4 2 3, cubic cell) and of 6/mmm (-P 6 2, hexagonal cell); the
    relations are those of the cyclic group the rotation generates, i.e. of
    the single equation R.beta.R^T = beta;
  - site: the site-symmetry group of a point in a space group (all its
    rotations together).
cctbx (Debian's python3-cctbx) gives the constraints: sgtbx.site_symmetry(
unit_cell, group, site).adp_constraints(), whose all_params() expands the
independent parameters into the six coefficients.  The script checks them
against its own exact solution (rational row reduction of the equations
R.beta.R^T = beta, beta a symmetric tensor transforming as the reciprocal
coefficients of a displacement tensor do under x -> R.x + t) and stops on any
disagreement.  It also prints how many op cases the transposed equation
R^T.beta.R = beta gets wrong.

Writes orbilab/symmetry/tests/data/adp_constraints.txt.  Run from anywhere:
    /usr/bin/python3 tools/make_adp_constraint_reference.py
"""
import os
import sys
from fractions import Fraction

from cctbx import sgtbx, uctbx

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "adp_constraints.txt")

CUBIC = uctbx.unit_cell((6.1, 6.1, 6.1, 90, 90, 90))
HEXAGONAL = uctbx.unit_cell((5.3, 5.3, 7.9, 90, 90, 120))
TETRAGONAL = uctbx.unit_cell((5.3, 5.3, 7.9, 90, 90, 90))
ORTHORHOMBIC = uctbx.unit_cell((5.3, 6.7, 7.9, 90, 90, 90))
MONOCLINIC = uctbx.unit_cell((5.3, 6.7, 7.9, 90, 104.5, 90))

# (Hall symbol, cell, site): site symmetries of several kinds.
SITES = [
    ("-P 4 2 3", CUBIC, (0, 0, 0)),                 # m-3m
    ("-P 4 2 3", CUBIC, (0.17, 0, 0)),              # 4m.m
    ("-P 4 2 3", CUBIC, (0.17, 0.17, 0.17)),        # .3m
    ("-P 4 2 3", CUBIC, (0.17, 0.17, 0)),           # m.m2
    ("-P 4 2 3", CUBIC, (0.17, 0.5, 0)),            # mm2..
    ("-F 4vw 2vw 3", CUBIC, (0, 0, 0)),             # .-3m (16c of F d -3 m, origin 2)
    ("-F 4vw 2vw 3", CUBIC, (0.125, 0.125, 0.125)),  # -43m
    ("-P 6 2", HEXAGONAL, (1.0 / 3, 2.0 / 3, 0)),   # -6m2
    ("-P 6 2", HEXAGONAL, (0.17, 0, 0)),            # m2m
    ("-P 6 2", HEXAGONAL, (0.17, 0.34, 0)),         # mm2
    ("-P 6 2", HEXAGONAL, (0, 0, 0.21)),            # 6mm
    ("-P 6 2", HEXAGONAL, (0.5, 0, 0)),             # mmm
    ("-R 3 2\"", HEXAGONAL, (0, 0, 0.21)),          # 3m
    ("-R 3 2\"", HEXAGONAL, (0.13, -0.13, 0.21)),   # .m
    ("-R 3 2\"", HEXAGONAL, (0.5, 0, 0)),           # .2/m
    ("P 3", HEXAGONAL, (0, 0, 0.21)),               # 3
    ("-P 4n 2n", TETRAGONAL, (0.17, 0.17, 0)),      # m.2m of P 42/m n m
    ("-P 4 2", TETRAGONAL, (0, 0, 0.21)),           # 4mm
    ("-I 4bd 2", TETRAGONAL, (0, 0.75, 0.125)),     # -4m2 of I 41/a m d, origin 2
    ("-P 2ac 2n", ORTHORHOMBIC, (0.13, 0.25, 0.41)),  # .m. of P n m a
    ("-C 2y", MONOCLINIC, (0, 0.23, 0)),            # 2
    ("-P 2ybc", MONOCLINIC, (0, 0, 0)),             # -1
]


def fail(message):
    sys.stderr.write("make_adp_constraint_reference: " + message + "\n")
    sys.exit(1)


PAIRS = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]


def sym_index(i, j):
    return PAIRS.index((min(i, j), max(i, j)))


def transform_matrix(r, transposed=False):
    """6x6 matrix T with (R.beta.R^T)_k = sum_m T[k][m] beta_m (or R^T.beta.R)."""
    if transposed:
        r = [[r[j][i] for j in range(3)] for i in range(3)]
    t = [[0] * 6 for _ in range(6)]
    for k, (i, j) in enumerate(PAIRS):
        for p in range(3):
            for q in range(3):
                t[k][sym_index(p, q)] += r[i][p] * r[j][q]
    return t


def rref(rows, ncols=6):
    rows = [[Fraction(v) for v in row] for row in rows]
    pivots, r = [], 0
    for c in range(ncols):
        p = next((i for i in range(r, len(rows)) if rows[i][c] != 0), None)
        if p is None:
            continue
        rows[r], rows[p] = rows[p], rows[r]
        lead = rows[r][c]
        rows[r] = [v / lead for v in rows[r]]
        for i in range(len(rows)):
            if i != r and rows[i][c] != 0:
                f = rows[i][c]
                rows[i] = [a - f * b for a, b in zip(rows[i], rows[r])]
        pivots.append(c)
        r += 1
    return rows[:r], pivots


def allowed_basis(rotations, transposed=False):
    """RREF basis (rows) of the symmetric tensors with R.beta.R^T = beta for all R."""
    eqs = []
    for r in rotations:
        t = transform_matrix(r, transposed)
        eqs.extend([t[k][m] - (1 if k == m else 0) for m in range(6)] for k in range(6))
    reduced, pivots = rref(eqs)
    free = [c for c in range(6) if c not in pivots]
    basis = []
    for f in free:
        v = [Fraction(0)] * 6
        v[f] = Fraction(1)
        for row, p in zip(reduced, pivots):
            v[p] = -row[f]
        basis.append(v)
    basis, _ = rref(basis)
    return basis


def cctbx_basis(site_symmetry):
    c = site_symmetry.adp_constraints()
    n = c.n_independent_params()
    rows = []
    for i in range(n):
        params = [0.0] * n
        params[i] = 1.0
        rows.append([Fraction(v).limit_denominator(24) for v in c.all_params(params)])
    basis, _ = rref(rows)
    return basis, [i + 1 for i in c.independent_indices]


def codes_and_factors(basis):
    """Codes and factors with the lowest-index free coefficients, or None for a
    coefficient that depends on more than one free coefficient."""
    free = [next(j for j in range(6) if v[j] != 0) for v in basis]
    codes, factors = [], []
    for k in range(6):
        terms = [(f, v[k]) for f, v in zip(free, basis) if v[k] != 0]
        if not terms:
            codes.append(str(k + 1))
            factors.append("0")
        elif len(terms) == 1:
            codes.append(str(terms[0][0] + 1))
            factors.append(str(terms[0][1]))
        else:
            codes.append("*")
            factors.append("*")
    return [f + 1 for f in free], codes, factors


def rotation_text(r):
    return sgtbx.rt_mx(sgtbx.rot_mx([v for row in r for v in row])).as_xyz()


def as_rows(rot_mx):
    v = [int(x) for x in rot_mx.num()]
    return [v[0:3], v[3:6], v[6:9]]


def line_for(kind, label, rotations, site_symmetry):
    mine = allowed_basis(rotations)
    theirs, cctbx_free = cctbx_basis(site_symmetry)
    if mine != theirs:
        fail("%s %s: cctbx %s, own %s" % (kind, label, theirs, mine))
    free, codes, factors = codes_and_factors(mine)
    basis_text = "; ".join(" ".join(str(x) for x in v) for v in mine)
    triplets = " ".join(rotation_text(r) for r in rotations)
    return " | ".join([kind, label, triplets, str(len(free)), " ".join(map(str, free)),
                       " ".join(codes), " ".join(factors), basis_text or "-",
                       " ".join(map(str, cctbx_free)) or "-"]), mine


def main():
    lines, transposed_wrong, ops_done = [], 0, 0
    for label, hall, cell in (("m-3m", "-P 4 2 3", CUBIC), ("6/mmm", "-P 6 2", HEXAGONAL)):
        group = sgtbx.space_group(hall)
        rots = sorted({tuple(int(x) for x in op.r().num()) for op in group.all_ops()})
        if len(rots) != (48 if label == "m-3m" else 24):
            fail("order of %s" % label)
        for flat in rots:
            r = [list(flat[0:3]), list(flat[3:6]), list(flat[6:9])]
            cyclic = sgtbx.space_group()
            cyclic.expand_smx(sgtbx.rt_mx(sgtbx.rot_mx(list(flat))))
            ss = sgtbx.site_symmetry(cell, cyclic, (0, 0, 0))
            line, basis = line_for("op", label, [r], ss)
            lines.append(line)
            ops_done += 1
            if allowed_basis([r], transposed=True) != basis:
                transposed_wrong += 1
    for hall, cell, site in SITES:
        group = sgtbx.space_group(hall)
        ss = sgtbx.site_symmetry(cell, group, site)
        rots = sorted({tuple(int(x) for x in m.r().num()) for m in ss.matrices()})
        rots = [[list(f[0:3]), list(f[3:6]), list(f[6:9])] for f in rots]
        where = ",".join("%.6g" % c for c in site)
        label = "%s at %s (%s)" % (hall, where, ss.point_group_type())
        line, _ = line_for("site", label, rots, ss)
        lines.append(line)

    with open(OUT, "w") as f:
        f.write("# Made by tools/make_adp_constraint_reference.py from cctbx "
                "(sgtbx.site_symmetry(...).adp_constraints()), checked against an exact rational "
                "solution of R.beta.R^T = beta.\n")
        f.write("# Coefficients numbered 1..6: beta11 beta22 beta33 beta12 beta13 beta23. An operator "
                "x -> R.x + t leaves a displacement tensor of an atom it fixes unchanged when "
                "R.beta.R^T = beta (R the integer rotation in lattice coordinates; the translation "
                "plays no part).\n")
        f.write("# Columns: kind | label | rotations | number of free coefficients | free coefficients | "
                "codes | factors | basis | cctbx's free coefficients\n")
        f.write("# kind 'op': one rotation of m-3m or 6/mmm (label), the relations of R.beta.R^T = beta "
                "alone. kind 'site': the site-symmetry group of a point (label: Hall symbol, site, point "
                "group), every rotation of it listed, all equations together.\n")
        f.write("# rotations: coordinate triplets without translation, separated by blanks.\n")
        f.write("# free coefficients: the lowest-numbered set of coefficients that can be chosen freely "
                "(pivots of the reduced row-echelon basis).\n")
        f.write("# codes and factors, with those free coefficients: for coefficient k, code k factor 1 "
                "free; code k factor 0 zero; code m factor f equals f times coefficient m. Code and factor "
                "'*' where the coefficient is a combination of two or more free ones (the codes cannot "
                "express it; the basis column gives it).\n")
        f.write("# basis: '; '-separated vectors of 6 fractions, one per free coefficient in the order of "
                "the free column: beta = sum over free p of beta_p * v_p (v_p is 1 at p and 0 at the other "
                "free coefficients). Any other choice of free coefficients describes the same set: check "
                "that every v_p satisfies the relations and that the number of free coefficients agrees.\n")
        f.write("# cctbx's free coefficients: the independent indices cctbx itself chooses (for "
                "information; another valid choice).\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d op cases, %d site cases" % (OUT, ops_done, len(SITES)))
    print("R^T.beta.R = beta would give other relations for %d of the %d op cases" %
          (transposed_wrong, ops_done))
    return 0


if __name__ == "__main__":
    sys.exit(main())
