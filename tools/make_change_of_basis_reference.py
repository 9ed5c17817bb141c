#!/usr/bin/python3
"""Independent reference for changes of basis and origin of space groups.

An operator (W, w) of the old setting becomes (P^-1.W.P, P^-1.(w + (W - I).p))
in the new one, P holding the new basis vectors as columns in terms of the
old ones and p the new origin in old coordinates; coordinates change as
x' = P^-1.(x - p).  cctbx (Debian's python3-cctbx, sgtbx) gives the group in
the new setting: space_group.change_basis(change_of_basis_op) with the
coordinate change x' = P^-1.x - P^-1.p.  The script computes the same set a
second way, by exact matrix algebra (rational P^-1, checked against
numpy.linalg.inv), transforming every operator of the old group and adding
the lattice translations of the new cell (the old basis vectors and old
centring vectors seen from the new basis, closed under addition modulo 1),
and stops when the two disagree, when a rotation is not integer or a
translation is not a multiple of 1/24.

Writes two files into orbilab/symmetry/tests/data/:
  change_of_basis.txt: hand-picked groups and transformations (origin
    shifts, axis permutations, primitive <-> centred cells, hexagonal <->
    rhombohedral axes, cell doubling, origin choice 1 -> 2), the whole group
    after the change;
  setting_equivalence_changes.txt: for every space group the non-identity
    coordinate transformations of orbilab/tables/data/setting_equivalences.txt
    applied to the group in its International Tables setting (the row a bare
    number selects in space_group_settings.txt), the group after the change
    reduced to one operator per rotation.
Run from anywhere:
    /usr/bin/python3 tools/make_change_of_basis_reference.py
"""
import os
import sys
from fractions import Fraction

import numpy as np
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as sgref  # noqa: E402
import make_reflection_reference as reflref  # noqa: E402

ROOT = sgref.ROOT
DATA = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data")
OUT_CASES = os.path.join(DATA, "change_of_basis.txt")
OUT_SWEEP = os.path.join(DATA, "setting_equivalence_changes.txt")
EQUIVALENCES = os.path.join(ROOT, "orbilab", "tables", "data", "setting_equivalences.txt")

F = Fraction
# (Hall symbol, new basis vectors as rows of M in terms of a, b, c, origin p, Hall symbol the result
# must equal as a set or None).
CASES = [
    ("-P 2ybc", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(1, 4), F(1, 4), F(1, 4)), None),
    ("-P 2ybc", ((0, 0, 1), (1, 0, 0), (0, 1, 0)), (0, 0, 0), None),
    ("-P 2ybc", ((-1, 0, -1), (0, 1, 0), (1, 0, 0)), (0, 0, 0), "-P 2yn"),
    ("-P 2ybc", ((2, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0), None),
    ("-P 1", ((1, 0, 0), (0, 1, 0), (0, 0, 2)), (0, 0, 0), None),
    ("-P 1", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(1, 2), 0, F(1, 4)), None),
    ("-C 2y", ((F(1, 2), -F(1, 2), 0), (F(1, 2), F(1, 2), 0), (0, 0, 1)), (0, 0, 0), None),
    ("-C 2y", ((-1, 0, -1), (0, 1, 0), (1, 0, 0)), (0, 0, 0), "-A 2y"),
    ("-P 2ac 2n", ((0, 1, 0), (0, 0, 1), (1, 0, 0)), (0, 0, 0), None),
    ("-P 2ac 2n", ((0, 0, 1), (1, 0, 0), (0, 1, 0)), (0, 0, 0), None),
    ("-C 2c 2", ((F(1, 2), F(1, 2), 0), (-F(1, 2), F(1, 2), 0), (0, 0, 1)), (0, 0, 0), None),
    ("-C 2c 2", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, F(1, 2), F(1, 4)), None),
    ("-P 4 2", ((1, -1, 0), (1, 1, 0), (0, 0, 1)), (0, 0, 0), None),
    ("-I 4bd 2", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, F(1, 4), -F(1, 8)), "I 4bw 2bw -1bw"),
    ("-I 4bd 2", ((1, -1, 0), (1, 1, 0), (0, 0, 1)), (0, 0, 0), None),
    ("-R 3 2\"", ((F(2, 3), F(1, 3), F(1, 3)), (-F(1, 3), F(1, 3), F(1, 3)),
                  (-F(1, 3), -F(2, 3), F(1, 3))), (0, 0, 0), "-P 3* 2"),
    ("-P 3* 2", ((1, -1, 0), (0, 1, -1), (1, 1, 1)), (0, 0, 0), "-R 3 2\""),
    ("-P 3 2\"", ((1, 0, 0), (0, 1, 0), (0, 0, 2)), (0, 0, 0), None),
    ("-P 6c 2c", ((1, 1, 0), (-1, 0, 0), (0, 0, 1)), (0, 0, F(1, 4)), None),
    ("-P 6c 2c", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(1, 3), F(2, 3), F(1, 4)), None),
    ("-P 4 2 3", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(1, 2), F(1, 2), F(1, 2)), None),
    ("-P 2 2", ((2, 0, 0), (0, 2, 0), (0, 0, 2)), (0, 0, 0), None),
    ("-F 4 2 3", ((0, F(1, 2), F(1, 2)), (F(1, 2), 0, F(1, 2)), (F(1, 2), F(1, 2), 0)), (0, 0, 0), None),
    ("-F 4vw 2vw 3", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (-F(1, 8), -F(1, 8), -F(1, 8)), "F 4d 2 3 -1d"),
    ("-I 4bd 2c 3", ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (F(1, 8), F(1, 8), F(1, 8)), None),
    ("-I 4bd 2c 3", ((-F(1, 2), F(1, 2), F(1, 2)), (F(1, 2), -F(1, 2), F(1, 2)),
                     (F(1, 2), F(1, 2), -F(1, 2))), (0, 0, 0), None),
]


def fail(message):
    sys.stderr.write("make_change_of_basis_reference: " + message + "\n")
    sys.exit(1)


def mat_mul(a, b):
    return [[sum(a[i][m] * b[m][j] for m in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(a, v):
    return [sum(a[i][m] * v[m] for m in range(3)) for i in range(3)]


def det(a):
    return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
            - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))


def inverse(a):
    d = det(a)
    if d == 0:
        fail("singular matrix %s" % a)
    cof = [[(a[(j + 1) % 3][(i + 1) % 3] * a[(j + 2) % 3][(i + 2) % 3]
             - a[(j + 1) % 3][(i + 2) % 3] * a[(j + 2) % 3][(i + 1) % 3]) for j in range(3)]
           for i in range(3)]
    inv = [[F(cof[i][j]) / d for j in range(3)] for i in range(3)]
    if not np.allclose(np.array(inv, dtype=float) @ np.array(a, dtype=float), np.eye(3)):
        fail("inverse check")
    if not np.allclose(np.linalg.inv(np.array(a, dtype=float)), np.array(inv, dtype=float)):
        fail("numpy inverse disagrees")
    return inv


def mod1(v):
    return tuple(F(c) - (F(c).numerator // F(c).denominator) for c in v)


def op_of(op):
    """cctbx rt_mx -> (rotation rows of Fractions, translation Fractions)."""
    rn = [F(int(x), op.r().den()) for x in op.r().num()]
    tn = [F(int(x), op.t().den()) for x in op.t().num()]
    return [rn[0:3], rn[3:6], rn[6:9]], tn


def key_of(rot, tran):
    """12 integers: rotation rows, translation in 24ths in 0..23."""
    flat = [x for row in rot for x in row]
    if any(F(x).denominator != 1 for x in flat):
        fail("non-integer rotation %s" % flat)
    t24 = []
    for c in mod1(tran):
        v = c * 24
        if v.denominator != 1:
            fail("translation %s is not a multiple of 1/24" % c)
        t24.append(int(v))
    return tuple(int(x) for x in flat) + tuple(t24)


def translations_closure(gens):
    found = {(F(0), F(0), F(0))}
    frontier = list(found)
    while frontier:
        nxt = []
        for t in frontier:
            for g in gens:
                s = mod1([a + b for a, b in zip(t, g)])
                if s not in found:
                    found.add(s)
                    nxt.append(s)
        frontier = nxt
        if len(found) > 1000:
            fail("too many translations")
    return found


def transformed_by_algebra(group, P, p):
    Pi = inverse(P)
    ops = set()
    lattice = [mod1(mat_vec(Pi, [F(int(i == j)) for i in range(3)])) for j in range(3)]
    for i in range(group.n_ltr()):
        lattice.append(mod1(mat_vec(Pi, op_of(group(i, 0, 0))[1])))
    ltr = translations_closure(lattice)
    for op in group.all_ops():
        W, w = op_of(op)
        Wn = mat_mul(mat_mul(Pi, W), P)
        shift = [w[i] + sum((W[i][j] - (1 if i == j else 0)) * p[j] for j in range(3)) for i in range(3)]
        wn = mat_vec(Pi, shift)
        for t in ltr:
            ops.add(key_of(Wn, [a + b for a, b in zip(wn, t)]))
    return sorted(ops), sorted(ltr)


def xyz_text(rot, tran):
    """Coordinate-change text x' = rot.x + tran for cctbx."""
    parts = []
    for i in range(3):
        terms = ""
        for j, s in enumerate("xyz"):
            c = F(rot[i][j])
            if c == 0:
                continue
            sign = "-" if c < 0 else "+"
            mag = abs(c)
            terms += sign + (s if mag == 1 else "%s*%s" % (mag, s))
        if tran[i] != 0:
            terms += ("+" if tran[i] > 0 else "-") + str(abs(F(tran[i])))
        parts.append(terms.lstrip("+"))
    return ",".join(parts)


def transformed_by_cctbx(group, P, p):
    Pi = inverse(P)
    cb = sgtbx.change_of_basis_op(xyz_text(Pi, [-x for x in mat_vec(Pi, p)]))
    new = group.change_basis(cb)
    return sorted(key_of(*op_of(op)) for op in new.all_ops()), new


def key_text(key):
    return " ".join(str(v) for v in key)


def triplet(key):
    rot = sgtbx.rot_mx(list(key[:9]))
    return str(sgtbx.rt_mx(rot, sgtbx.tr_vec(list(key[9:]), 24)))


def setting_text(M, p):
    def row(r):
        out = ""
        for c, s in zip(r, "abc"):
            c = F(c)
            if c == 0:
                continue
            sign = "-" if c < 0 else "+"
            mag = abs(c)
            if mag == 1:
                term = s
            elif mag.denominator == 1:
                term = "%d%s" % (mag.numerator, s)
            elif mag.numerator == 1:
                term = "%s/%d" % (s, mag.denominator)
            else:
                term = "%d%s/%d" % (mag.numerator, s, mag.denominator)
            out += sign + term
        return out.lstrip("+")
    return ",".join(row(r) for r in M) + ";" + ",".join(str(F(c)) for c in p)


def non_lattice_basis_vectors(group, P):
    """The new basis vectors (columns of P) that are not translations of the old lattice."""
    centring = [op_of(group(i, 0, 0))[1] for i in range(group.n_ltr())]
    bad = []
    for j in range(3):
        col = [P[i][j] for i in range(3)]
        if not any(all((a - b).denominator == 1 for a, b in zip(col, t)) for t in centring):
            bad.append(col)
    return bad


def check_basis(group, P, label):
    bad = non_lattice_basis_vectors(group, P)
    if bad:
        fail("%s: new basis vectors %s are not lattice translations" % (label, bad))


def check_and_get(group, P, p, label):
    check_basis(group, P, label)
    by_cctbx, new = transformed_by_cctbx(group, P, p)
    by_algebra, ltr = transformed_by_algebra(group, P, p)
    if by_cctbx != by_algebra:
        fail("%s: cctbx and matrix algebra disagree" % label)
    if len(by_cctbx) != new.order_z() or len(ltr) != new.n_ltr():
        fail("%s: order" % label)
    return by_cctbx, ltr, new


def centring_letter(group):
    """cctbx's conventional centring letter, Z for a lattice of no conventional letter."""
    letter = group.conventional_centring_type_symbol()
    return letter if letter in ("P", "A", "B", "C", "I", "F", "R") else "Z"


def case_lines():
    lines = []
    for hall, M, p, expect in CASES:
        M = [[F(x) for x in row] for row in M]
        p = [F(x) for x in p]
        P = [[M[j][i] for j in range(3)] for i in range(3)]
        group = sgtbx.space_group(hall)
        label = "%s %s" % (hall, setting_text(M, p))
        ops, ltr, new = check_and_get(group, P, p, label)
        if expect is not None and sorted(key_of(*op_of(o)) for o in sgtbx.space_group(expect).all_ops()) != ops:
            fail("%s does not give %s" % (label, expect))
        centring = "; ".join(" ".join(str(c) for c in t) for t in ltr)
        lines.append(" | ".join([
            hall, setting_text(M, p), " ".join(str(x) for row in M for x in row),
            " ".join(str(x) for x in p), str(det(M)), str(new.type().number()),
            centring_letter(new),
            str(len(ltr)), centring, str(len(ops)), ";".join(key_text(k) for k in ops),
            " ".join(triplet(k) for k in ops)]))
    return lines


def reduced_per_rotation(ops, ltr):
    """One operator per rotation: the smallest key over the translations t + c mod 1."""
    c24 = [tuple(int(x * 24) for x in t) for t in ltr]
    best = {}
    for k in ops:
        cands = [k[:9] + tuple((k[9 + i] + c[i]) % 24 for i in range(3)) for c in c24]
        m = min(cands)
        best[k[:9]] = min(best.get(k[:9], m), m)
    return sorted(best.values())


def read_equivalences():
    rows = []
    with open(EQUIVALENCES) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = [x.strip() for x in line.split(" | ")]
            rows.append((int(fields[0]), fields[1:5]))
    if len(rows) != 230:
        fail("setting equivalences: %d rows" % len(rows))
    return rows


def sweep_lines():
    chosen = reflref.standard_rows(reflref.read_settings())
    lines, skipped = [], []
    for number, texts in read_equivalences():
        pos, hm, hall = chosen[number]
        group = sgtbx.space_group(hall)
        for code, text in zip(("ML", "KO", "BC", "ZA"), texts):
            if text == "x,y,z":
                continue
            c = sgtbx.rt_mx(text, r_den=12, t_den=144)
            Fr = [[F(int(x), c.r().den()) for x in c.r().num()[3 * i:3 * i + 3]] for i in range(3)]
            Ft = [F(int(x), c.t().den()) for x in c.t().num()]
            # x' = F.x + f  <=>  P = F^-1, p = -F^-1.f
            P = inverse(Fr)
            p = [-x for x in mat_vec(P, Ft)]
            if non_lattice_basis_vectors(group, P):
                skipped.append("%d %s %s" % (number, code, text))
                continue
            ops, ltr, new = check_and_get(group, P, p, "%d %s %s" % (number, code, text))
            red = reduced_per_rotation(ops, ltr)
            centring = "; ".join(" ".join(str(x) for x in t) for t in ltr)
            lines.append(" | ".join([str(number), hall, code, text, str(det(Fr)), str(len(ltr)), centring,
                                     str(len(ops)), " ".join(triplet(k) for k in red)]))
    return lines, skipped


def main():
    cases = case_lines()
    with open(OUT_CASES, "w") as f:
        f.write("# Made by tools/make_change_of_basis_reference.py with cctbx (sgtbx change_basis), "
                "checked by exact matrix algebra (numpy for the inverse).\n")
        f.write("# Columns: hall symbol | setting text | M (9 numbers, row-major) | origin p | det(M) | "
                "number after the change (cctbx) | centring letter (cctbx) | lattice points | centring "
                "vectors | order | operators (keys) | operators (triplets)\n")
        f.write("# setting text: new basis vectors as combinations of a, b, c, then ';' and the origin "
                "shift in old coordinates, e.g. a-b,a+b,c;0,0,0 or a/2+b/2,-a/2+b/2,c;1/4,0,0. Its rows "
                "are the rows of M; P = M^T (new basis vectors as columns), the default kind of matrix "
                "(kind 'IT' takes P = M: pass the transpose of M).\n")
        f.write("# An operator (W, w) becomes (P^-1.W.P, P^-1.(w + (W - I).p)); every rotation after the "
                "change is integer and every translation a multiple of 1/24.\n")
        f.write("# centring vectors: '; '-separated, three fractions each, in [0,1), the null vector "
                "first: all translations of the new lattice modulo whole new cell vectors.\n")
        f.write("# operators: the whole group after the change (centring copies and inversion partners "
                "included), as a set sorted by key; key = r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3, "
                "translations in 24ths in 0..23, ';'-separated; the same set as triplets separated by "
                "blanks, translations in [0,1).\n")
        for line in cases:
            f.write(line + "\n")
    sweep, skipped = sweep_lines()
    with open(OUT_SWEEP, "w") as f:
        f.write("# Made by tools/make_change_of_basis_reference.py with cctbx (sgtbx change_basis), "
                "checked by exact matrix algebra, from orbilab/tables/data/setting_equivalences.txt.\n")
        f.write("# Columns: number | hall symbol of the International Tables setting (the row a bare "
                "number selects in space_group_settings.txt) | code | transformation text | det | lattice "
                "points | centring vectors | order | operators\n")
        f.write("# transformation text: coordinates of the setting 'code' as functions of the "
                "International Tables coordinates, x' = F.x + f; the group becomes (F, f).(W, w).(F, f)^-1, "
                "every rotation integer. Rows whose text is x,y,z are left out.\n")
        f.write("# det: det(F); where it is not 1 or -1 the cell changes (the new lattice is given by its "
                "centring vectors, '; '-separated, null vector first, in [0,1)), and the group's own "
                "centring copies become repeats or new centring copies.\n")
        f.write("# order: the number of operators of the whole group after the change, modulo whole new "
                "cell vectors. operators: one operator per rotation, triplets separated by blanks, sorted "
                "by key: of the translations t + c (c each centring vector, reduced to [0,1), compared "
                "in 24ths as r11..r33 t1 t2 t3) the smallest is written. Reduce the library's operators "
                "in the same way to compare them as a set.\n")
        f.write("# Left out, because some new basis vector of the transformation is not a translation of "
                "the group's lattice (the new cell is no cell of the lattice, so a reduction of the "
                "transformed translations to [0,1) in the new coordinates has no meaning): %s.\n"
                % (", ".join(skipped) or "none"))
        for line in sweep:
            f.write(line + "\n")
    print("wrote %s: %d cases; %s: %d transformations, %d left out: %s" % (
        OUT_CASES, len(cases), OUT_SWEEP, len(sweep), len(skipped), ", ".join(skipped)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
