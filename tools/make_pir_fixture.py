#!/usr/bin/python3
"""Writes the small hand-made PIR tables of symtrove/representations/tests/data.

Every record of pir_fixture.txt is first checked to be a true representation:
for all pairs of its stored operators and the three primitive lattice
translations, D(a) D(b) = D(ab), where an operator whose translation differs
from the stored one by a lattice translation L gets the phase matrix of L
(cos / sin blocks of 2 pi k.L, plus the stored translation when k has free
parameters) times the stored matrix. Free parameters are set to 0.11, 0.12,
0.13. A record whose arms hold one row each has only the cosines of the
phases as translation matrices: its translations of other than real phases
are left out. pir_headers_over_lines.txt holds the same records with their header
groups continued over lines; the other tables hold one fault each.
Run: /usr/bin/python3 tools/make_pir_fixture.py
"""
from fractions import Fraction as F
from pathlib import Path

import numpy as np

OUT = Path(__file__).resolve().parent.parent / "symtrove/representations/tests/data"

# Records per space group, groups 1 to 230, as the table's built-in ranges count them.
COUNTS = [
    9, 17, 27, 23, 16, 25, 21, 15, 13, 45, 32, 27, 31, 26, 20, 63, 47, 41, 39, 30,
    39, 33, 34, 31, 75, 65, 63, 55, 51, 49, 49, 49, 47, 49, 45, 39, 39, 45, 43, 35,
    33, 39, 26, 34, 32, 32, 125, 71, 89, 71, 90, 59, 68, 68, 75, 59, 67, 59, 69, 54,
    53, 58, 54, 51, 75, 57, 68, 50, 65, 38, 57, 47, 42, 50, 38, 35, 38, 35, 25, 24,
    34, 25, 60, 52, 45, 45, 38, 29, 56, 41, 44, 36, 56, 41, 44, 36, 37, 35, 63, 48,
    55, 48, 54, 45, 58, 45, 41, 40, 30, 29, 55, 50, 42, 39, 58, 50, 43, 43, 37, 34,
    41, 29, 105, 76, 72, 62, 75, 58, 70, 55, 90, 81, 62, 72, 62, 63, 60, 63, 67, 61,
    46, 41, 28, 28, 28, 13, 30, 18, 34, 34, 34, 34, 34, 34, 19, 36, 36, 34, 34, 18,
    16, 48, 40, 47, 38, 30, 22, 36, 34, 34, 36, 36, 34, 45, 55, 42, 50, 41, 41, 50,
    50, 41, 54, 47, 48, 47, 60, 46, 60, 46, 90, 66, 66, 66, 31, 23, 24, 23, 23, 56,
    38, 39, 27, 35, 31, 30, 41, 41, 32, 30, 34, 29, 29, 33, 40, 32, 37, 35, 29, 26,
    72, 46, 56, 57, 54, 47, 42, 36, 58, 36,
]
assert len(COUNTS) == 230 and sum(COUNTS) == 10294


def first_record(group):
    return 1 + sum(COUNTS[: group - 1])


# Primitive lattice translations of each centring, as in the multiplication test.
LATTICE = {
    "P": [(1, 0, 0), (0, 1, 0), (0, 0, 1)],
    "C": [(F(1, 2), F(-1, 2), 0), (F(1, 2), F(1, 2), 0), (0, 0, 1)],
    "I": [(F(-1, 2), F(1, 2), F(1, 2)), (F(1, 2), F(-1, 2), F(1, 2)), (F(1, 2), F(1, 2), F(-1, 2))],
}
# Coordinates of a conventional translation in the primitive basis.
CENTRING = {
    "P": np.eye(3, dtype=int),
    "C": np.array([[1, 1, 0], [-1, 1, 0], [0, 0, 1]]),
    "I": np.array([[0, 1, 1], [1, 0, 1], [1, 1, 0]]),
}
PARAMETERS = (0.11, 0.12, 0.13)


def op(rotation, translation=(0, 0, 0)):
    return (np.array(rotation, dtype=int), tuple(F(x) for x in translation))


IDENTITY = op([[1, 0, 0], [0, 1, 0], [0, 0, 1]])
INVERSION = op([[-1, 0, 0], [0, -1, 0], [0, 0, -1]])
TWOFOLD_Y = op([[-1, 0, 0], [0, 1, 0], [0, 0, -1]])
SCREW_Y = op([[-1, 0, 0], [0, 1, 0], [0, 0, -1]], (0, F(1, 2), 0))
MIRROR_Y = op([[1, 0, 0], [0, -1, 0], [0, 0, 1]])


def kvector(constant, denominator, b_part=None, a_part=None):
    """Column-major packed k-vector; a_part and b_part the coefficients of
    parameters a and b."""
    columns = [list(constant) + [denominator], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]
    if a_part is not None:
        columns[1] = list(a_part) + [1]
    if b_part is not None:
        columns[2] = list(b_part) + [1]
    return [v for column in columns for v in column]


def k_value(packed):
    k = np.array(packed[0:3], dtype=float) / packed[3]
    for column, value in zip((1, 2, 3), PARAMETERS):
        den = packed[4 * column + 3]
        if den != 0:
            k += value * np.array(packed[4 * column : 4 * column + 3], dtype=float) / den
    return k


def phase_matrix(record, t):
    d, arms = record["d"], len(record["k"])
    block = d // arms
    half = block // 2
    m = np.zeros((d, d))
    for j, packed in enumerate(record["k"]):
        phi = 2 * np.pi * float(np.dot(k_value(packed), [float(x) for x in t]))
        c, s = np.cos(phi), np.sin(phi)
        o = j * block
        for i in range(block):
            m[o + i, o + i] = c
        if abs(s) > 1e-6 and block >= 2:
            for i in range(half):
                m[o + i, o + half + i] = s
                m[o + half + i, o + i] = -s
    return m


def special(record):
    p = record["k"][0]
    return all(p[i] == 0 for i in (4, 5, 6, 8, 9, 10, 12, 13, 14))


def lattice_vector(letter, t):
    q = CENTRING[letter] @ np.array(t, dtype=object)
    return all(F(x).denominator == 1 for x in q)


def compose(a, b):
    (ra, ta), (rb, tb) = a, b
    return ra @ rb, tuple(sum(int(ra[i, l]) * tb[l] for l in range(3)) + ta[i] for i in range(3))


def matrix_of(record, rotation, translation):
    for index, (r, t) in enumerate(record["ops"]):
        if np.array_equal(r, rotation):
            delta = [a - b for a, b in zip(translation, t)]
            assert lattice_vector(record["symbol"][0], delta), "not a lattice translation"
            if not special(record):
                delta = [a + b for a, b in zip(delta, t)]
            return phase_matrix(record, delta) @ np.array(record["mats"][index], dtype=float)
    raise AssertionError("operator not found")


def phases_are_real(record, t):
    """Every arm's phase 2 pi k.t a multiple of pi: its sine, which an arm
    block of one row cannot hold, is 0."""
    return all(abs(np.sin(2 * np.pi * float(np.dot(k_value(p), [float(x) for x in t])))) < 1e-9 for p in record["k"])


def check_representation(record):
    """With arm blocks of one row (b = 1) the translations whose phases are
    not real have no matrix in the table: those are left out."""
    translations = [tuple(F(x) for x in v) for v in LATTICE[record["symbol"][0]]]
    if record["d"] // len(record["k"]) == 1:
        translations = [t for t in translations if phases_are_real(record, t)]
    elements = list(record["ops"]) + [(IDENTITY[0], t) for t in translations]
    for ra, ta in elements:
        for rb, tb in elements:
            rc, tc = compose((ra, ta), (rb, tb))
            product = matrix_of(record, ra, ta) @ matrix_of(record, rb, tb)
            assert np.allclose(product, matrix_of(record, rc, tc), atol=1e-6), record["label"]


def common_denominator(translation):
    d = 1
    for x in translation:
        d = d * F(x).denominator // np.gcd(d, F(x).denominator)
    return int(d)


def fraction_vector(translation):
    d = common_denominator(translation)
    return [int(d * x) for x in translation] + [d]


def packed_operator(rotation, translation):
    d = common_denominator(translation)
    rows = [[int(d * rotation[i, j]) for j in range(3)] + [int(d * translation[i])] for i in range(3)]
    return [v for row in rows for v in row] + [0, 0, 0, d]


def entry(x):
    if abs(x) < 1e-4:
        return " 0"
    if abs(x - 1) < 1e-4:
        return " 1"
    if abs(x + 1) < 1e-4:
        return " -1"
    return " " + f"{x:10.5f}".lstrip()


def header_fields(n, group, r):
    """The nine values of a record's header, each with the blanks before it."""
    return ([f"{n:5d}", f"{group:4d}", f' "{r["symbol"]:<10}"', f' "{r["label"]:<8}"']
            + [f"{v:3d}" for v in (r["d"], r["type"], r["kcount"], len(r["k"]), len(r["ops"]))])


def record_lines(n, group, r, header_breaks=()):
    """header_breaks: the header values (counted from 0) that begin a new line."""
    fields = header_fields(n, group, r)
    cuts = [0, *header_breaks, len(fields)]
    lines = ["".join(fields[a:b]) for a, b in zip(cuts, cuts[1:])]
    lines.append("".join(f"{v:3d}" for packed in r["k"] for v in packed))
    for (rotation, translation), matrix in zip(r["ops"], r["mats"]):
        lines.append("".join(f"{v:4d}" for v in packed_operator(rotation, translation)))
        if not special(r):
            lines.append("".join(f"{v:3d}" for v in fraction_vector(translation)))
        lines.append("".join(entry(x) for row in matrix for x in row))
    return lines


def one_dim(characters):
    return [[[c]] for c in characters]


def rotation_of(triplet):
    """The integer rotation of a coordinate triplet without translations, such as -z,x,-y."""
    rows = []
    for part in triplet.split(","):
        row = [0, 0, 0]
        sign = 1
        for ch in part:
            if ch == "-":
                sign = -1
            elif ch in "xyz":
                row["xyz".index(ch)] = sign
                sign = 1
        rows.append(row)
    return np.array(rows, dtype=int)


def op_of(triplet):
    """The operator of a coordinate triplet whose translations follow its
    letters, such as -y,-x,z+1/2."""
    translation = []
    for part in triplet.split(","):
        terms = part.replace("-", "+-").split("+")
        translation.append(sum((F(t) for t in terms if t and not any(ch in t for ch in "xyz")), F(0)))
    return op(rotation_of(triplet), translation)


def arm_of(k, rotation, line=False):
    """k R^-1 (k a row vector), reduced into [0, 1); on a line (0, b, 0), the
    direction of the line, not reduced."""
    q = np.array(k, dtype=object).dot(np.array(np.round(np.linalg.inv(rotation)), dtype=int))
    return tuple(F(x) if line else F(x) % 1 for x in q)


def induced_symmorphic(ops, k, characters, line=False):
    """The matrices of a one-dimensional irrep of G_k (its characters on the
    operators that keep k, in operator order) induced over the star: D(g)_ij =
    nu(s_i^-1 g s_j) when s_i^-1 g s_j keeps k, s_i the first operator that
    carries k onto arm i. No translations: a symmorphic group. Also the arms.
    With `line`, k is the direction of a line of k-vectors (the coefficients
    of its free parameter)."""
    k = arm_of(k, np.eye(3, dtype=int), line)
    arm_of_k = lambda r: arm_of(k, r, line)
    arms, cosets = [], []
    for r, _ in ops:
        q = arm_of_k(r)
        if q not in arms:
            arms.append(q)
            cosets.append(r)
    little = [r for r, _ in ops if arm_of_k(r) == k]
    value = {tuple(map(tuple, r)): c for r, c in zip(little, characters)}
    mats = []
    for g, _ in ops:
        m = np.zeros((len(arms), len(arms)), dtype=int)
        for i, si in enumerate(cosets):
            for j, sj in enumerate(cosets):
                x = np.array(np.round(np.linalg.inv(si)), dtype=int) @ g @ sj
                if arm_of_k(x) == k:
                    m[i, j] = value[tuple(map(tuple, x))]
        mats.append(m.tolist())
    return mats, arms


def packed_arm(q):
    d = common_denominator(q)
    return kvector(tuple(int(x * d) for x in q), d)


def inverse_op(a):
    r, t = a
    ri = np.array(np.round(np.linalg.inv(r)), dtype=int)
    return ri, tuple(-sum(int(ri[i, l]) * t[l] for l in range(3)) for i in range(3))


def equivalent(letter, p, q):
    """p - q a vector of the reciprocal lattice: whole phases on every lattice translation."""
    return all(sum((F(a) - F(b)) * F(v) for a, b, v in zip(p, q, t)).denominator == 1 for t in LATTICE[letter])


def pir_of_one_dimensional(group, k, characters, line=False):
    """The physically irreducible representation of a one-dimensional irrep nu
    of G_k, given by its values on the group's operators that keep k (in their
    order), induced over the star: D(g)_ij = nu(s_i^-1 g s_j) when that keeps
    k, s_i the first operator that carries k onto arm i, and nu(R|tau + L) =
    exp(2 pi i k.L) nu(R|tau), as a translation acts on the part at k. With
    `line`, k is the direction of a line (the coefficients of parameter a),
    and no lattice translation may enter. Written as the table's arms are:
    each complex entry c as the block (Re c, Im c; -Im c, Re c) on the rows
    (u, v) of its arm, so that u + iv goes as conj(c) and (u, iu) as c, the
    k-vector of the arm on (u, iu). Where -k is an arm, each arm of the star is
    an arm of the record, of two rows; otherwise the two rows of arm k_j are
    the record's arms k_j and -k_j, of one row each, which the table's
    translation matrices, cos 2 pi k_j.t alone, cannot tell apart.
    Returns the record's matrices, its packed arms and the number of arms of the star."""
    letter = group["symbol"][0]
    same = (lambda p, q: tuple(p) == tuple(q)) if line else (lambda p, q: equivalent(letter, p, q))
    arm = lambda r: tuple(np.array(k, dtype=object).dot(np.array(np.round(np.linalg.inv(r)), dtype=int)))
    arms, cosets = [], []
    for g in group["ops"]:
        q = arm(g[0])
        if not any(same(q, a) for a in arms):
            arms.append(q)
            cosets.append(g)
    little = [g for g in group["ops"] if same(arm(g[0]), k)]
    assert len(little) == len(characters)

    def nu(x):
        for (r, t), c in zip(little, characters):
            if np.array_equal(r, x[0]):
                L = [a - b for a, b in zip(x[1], t)]
                assert lattice_vector(letter, L) and not (line and any(L)), "no lattice translation"
                return c * np.exp(2j * np.pi * float(sum(F(a) * b for a, b in zip(k, L))))
        return None

    for a in little:
        for b in little:
            assert abs(nu(compose(a, b)) - nu(a) * nu(b)) < 1e-9, "nu is no representation of G_k"
    n = len(arms)
    mats = []
    for g in group["ops"]:
        m = np.zeros((2 * n, 2 * n))
        for i, si in enumerate(cosets):
            for j, sj in enumerate(cosets):
                c = nu(compose(inverse_op(si), compose(g, sj)))
                if c is not None:
                    m[2 * i : 2 * i + 2, 2 * j : 2 * j + 2] = [[c.real, c.imag], [-c.imag, c.real]]
        mats.append(np.round(m, 9).tolist())
    pack = (lambda q: kvector((0, 0, 0), 1, a_part=tuple(int(x) for x in q))) if line else packed_arm
    if any(same(a, tuple(-x for x in k)) for a in arms):
        packed = [pack(a) for a in arms]
    else:
        packed = [pack(q) for a in arms for q in (a, tuple(-x for x in a))]
    return mats, packed, n


GAMMA = kvector((0, 0, 0), 1)
ROT90 = [[0, -1], [1, 0]]
EYE2 = [[1, 0], [0, 1]]

P_1 = dict(symbol="P-1", ops=[IDENTITY, INVERSION])
P2 = dict(symbol="P2", ops=[IDENTITY, TWOFOLD_Y])
P21 = dict(symbol="P2_1", ops=[IDENTITY, SCREW_Y])
C2M = dict(symbol="C2/m", ops=[IDENTITY, TWOFOLD_Y, INVERSION, MIRROR_Y])
P23 = dict(symbol="P23", ops=[op(rotation_of(t)) for t in (
    "x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y",
    "y,z,x", "-y,z,-x", "y,-z,-x", "-y,-z,x")])
# X = (0,1/2,0) of P23: G_k = 222 (x,y,z; -x,-y,z; -x,y,-z; x,-y,-z), its four
# irreps induced over the three arms X, Z, Y as the operators reach them.
X_P23 = (0, F(1, 2), 0)
P23_X_CHARACTERS = {"X1": [1, 1, 1, 1], "X2": [1, -1, 1, -1], "X3": [1, 1, -1, -1], "X4": [1, -1, -1, 1]}


P4MMM = dict(symbol="P4/mmm", ops=[op(rotation_of(t)) for t in (
    "x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z",
    "-x,-y,-z", "x,y,-z", "y,-x,-z", "-y,x,-z", "x,-y,z", "-x,y,z", "-y,-x,z", "y,x,z")])
# DT = (0,b,0) of P4/mmm: G_k = mm2 (x,y,z; -x,y,-z; x,y,-z; -x,y,z), its four
# irreps induced over the four arms (0,b,0), (0,-b,0), (-b,0,0), (b,0,0) as
# the operators reach them; -k is the second arm.
DT_P4MMM = (0, 1, 0)
P4MMM_DT_CHARACTERS = {"DT1": [1, 1, 1, 1], "DT2": [1, 1, -1, -1], "DT3": [1, -1, 1, -1], "DT4": [1, -1, -1, 1]}


def p4mmm_dt(label):
    """Held as the table holds a line: each arm with its opposite as one arm of
    the record (pmkcount 2), in the real coordinates (u, v) of the pair, q on
    (u + iv)/sqrt 2 and -q on (u - iv)/sqrt 2, on which a translation acts as
    the cos/sin halves of the record's arm."""
    mats, arms = induced_symmorphic(P4MMM["ops"], DT_P4MMM, P4MMM_DT_CHARACTERS[label], line=True)
    assert all(arms[2 * j + 1] == tuple(-x for x in arms[2 * j]) for j in range(2)), "pairs of opposite arms"
    u = np.zeros((4, 4), dtype=complex)
    for j in range(2):
        u[2 * j, 2 * j], u[2 * j + 1, 2 * j] = 1 / np.sqrt(2), 1j / np.sqrt(2)
        u[2 * j, 2 * j + 1], u[2 * j + 1, 2 * j + 1] = 1 / np.sqrt(2), -1j / np.sqrt(2)
    # Column 2j is e_q, column 2j+1 e_-q, in the coordinates (u, v) of pair j.
    real = [u @ np.array(m) @ u.conj().T for m in mats]
    assert all(abs(m.imag).max() < 1e-9 for m in real), label
    # The record's rows of arm j: u_j then v_j, so that its halves are (u, v).
    real = [np.round(m.real, 9).tolist() for m in real]
    packed = [kvector((0, 0, 0), 1, tuple(int(x) for x in arms[2 * j])) for j in range(2)]
    return rec(P4MMM, label, packed, real, d=4, kcount=4)


def p23_x(label):
    mats, arms = induced_symmorphic(P23["ops"], X_P23, P23_X_CHARACTERS[label])
    return rec(P23, label, [packed_arm(q) for q in arms], mats, d=3, kcount=3)


def rec(group, label, k, mats, d=1, kind=1, kcount=1):
    return dict(group, label=label, k=k, mats=mats, d=d, type=kind, kcount=kcount)


W = np.exp(2j * np.pi / 3)  # the character of the threefold 3+ in the irreps that take it to w
P3 = dict(symbol="P3", ops=[op(rotation_of(t)) for t in ("x,y,z", "-y,x-y,z", "-x+y,-x,z")])
P_6 = dict(symbol="P-6", ops=[op(rotation_of(t)) for t in (
    "x,y,z", "-y,x-y,z", "x,y,-z", "-x+y,-x,z", "-y,x-y,-z", "-x+y,-x,-z")])
P_6C2 = dict(symbol="P-6c2", ops=[op_of(t) for t in (
    "x,y,z", "-y,x-y,z", "x,y,-z+1/2", "-y,-x,z+1/2", "-x+y,-x,z", "-y,x-y,-z+1/2", "x,x-y,z+1/2", "-y,-x,-z",
    "-x+y,-x,-z+1/2", "-x+y,y,z+1/2", "x,x-y,-z", "-x+y,y,-z")])
I23 = dict(symbol="I23", ops=[op(rotation_of(t)) for t in (
    "x,y,z", "-x,-y,z", "-x,y,-z", "z,x,y", "y,z,x", "x,-y,-z", "-z,-x,y", "-y,-z,x", "-z,x,-y", "-y,z,-x",
    "z,-x,-y", "y,-z,-x")])
H_HEXAGONAL, K_HEXAGONAL = (F(1, 3), F(1, 3), F(1, 2)), (F(1, 3), F(1, 3), 0)
P_I23 = (F(1, 2), F(1, 2), F(1, 2))
LAMBDA_P23 = (1, 1, 1)


def threefold_and_mirror(a, s):
    """The irrep of -6 (in the operator order of P-6) that takes 3+ to w^a and the mirror m_z to s."""
    return [1, W ** a, s, W ** (2 * a), s * W ** a, s * W ** (2 * a)]


def joined_record(group, label, k, characters, line=False):
    mats, packed, arms = pir_of_one_dimensional(group, k, characters, line)
    return rec(group, label, packed, mats, d=len(mats[0]), kind=2, kcount=arms)


# (group number, record number, record)
FIXTURE = [
    (2, first_record(2), rec(P_1, "GM1+", [GAMMA], one_dim([1, 1]))),
    (2, first_record(2) + 1, rec(P_1, "GM1-", [GAMMA], one_dim([1, -1]))),
    (2, first_record(2) + 2, rec(P_1, "X1+", [kvector((1, 0, 0), 2)], one_dim([1, 1]))),
    (2, first_record(2) + 3, rec(P_1, "X1-", [kvector((1, 0, 0), 2)], one_dim([1, -1]))),
    (3, first_record(3), rec(P2, "GM1", [GAMMA], one_dim([1, 1]))),
    (3, first_record(3) + 3, rec(P2, "LD1", [kvector((0, 0, 0), 1, (0, 1, 0))], [EYE2, EYE2], d=2)),
    (3, first_record(3) + 4, rec(P2, "LD2", [kvector((0, 0, 0), 1, (0, 1, 0))], [EYE2, [[-1, 0], [0, -1]]], d=2)),
    (4, first_record(4), rec(P21, "GM1", [GAMMA], one_dim([1, 1]))),
    (4, first_record(4) + 1, rec(P21, "GM2", [GAMMA], one_dim([1, -1]))),
    (4, first_record(4) + 5, rec(P21, "Y1Y2", [kvector((0, 1, 0), 2)], [EYE2, ROT90], d=2, kind=2)),
    (12, first_record(12), rec(C2M, "GM1+", [GAMMA], one_dim([1, 1, 1, 1]))),
    (12, first_record(12) + 1, rec(C2M, "GM2+", [GAMMA], one_dim([1, -1, 1, -1]))),
    (12, first_record(12) + 2, rec(C2M, "GM1-", [GAMMA], one_dim([1, 1, -1, -1]))),
    (12, first_record(12) + 3, rec(C2M, "GM2-", [GAMMA], one_dim([1, -1, -1, 1]))),
    (12, first_record(12) + 4, rec(C2M, "Y1+", [kvector((0, 1, 0), 1)], one_dim([1, 1, 1, 1]))),
    (12, first_record(12) + 5, rec(C2M, "Y1-", [kvector((0, 1, 0), 1)], one_dim([1, 1, -1, -1]))),
    # The look-up takes a group's operators from its first record.
    (195, first_record(195), rec(P23, "GM1", [GAMMA], one_dim([1] * 12))),
    (123, first_record(123), rec(P4MMM, "GM1+", [GAMMA], one_dim([1] * 16))),
] + [(123, first_record(123) + 40 + i, p4mmm_dt(label)) for i, label in enumerate(P4MMM_DT_CHARACTERS)] + [
    (195, first_record(195) + 8 + i, p23_x(label)) for i, label in enumerate(P23_X_CHARACTERS)] + [
    # Stars whose one arm is joined with -k, each irrep of G_k on two rows
    # that the table's arms give to k and to -k; P-6c2 at H, whose star is H
    # and -H: (w^a, m_z +1) and (w^a, m_z -1) make one representation.
    (143, first_record(143), rec(P3, "GM1", [GAMMA], one_dim([1] * 3))),
] + [(143, first_record(143) + 20 + i, joined_record(P3, label, H_HEXAGONAL, [1, W ** a, W ** (2 * a)]))
     for i, (label, a) in enumerate((("H1", 0), ("H2", 1), ("H3", 2)))] + [
    (174, first_record(174), rec(P_6, "GM1", [GAMMA], one_dim([1] * 6))),
] + [(174, first_record(174) + offset + i, joined_record(P_6, f"{point}{i + 1}", k, threefold_and_mirror(a, s)))
     for point, k, offset in (("K", K_HEXAGONAL, 20), ("H", H_HEXAGONAL, 30))
     for i, (a, s) in enumerate(((0, 1), (0, -1), (1, 1), (1, -1), (2, 1), (2, -1)))] + [
    (188, first_record(188), rec(P_6C2, "GM1", [GAMMA], one_dim([1] * 12))),
] + [(188, first_record(188) + 30 + i, joined_record(P_6C2, label, H_HEXAGONAL, threefold_and_mirror(a, 1)))
     for i, (label, a) in enumerate((("H1H2", 0), ("H3H4", 1), ("H5H6", 2)))] + [
    (197, first_record(197), rec(I23, "GM1", [GAMMA], one_dim([1] * 12))),
] + [(197, first_record(197) + 10 + i, joined_record(I23, label, P_I23, [1, 1, 1, W ** a, W ** (2 * a), 1,
                                                                         W ** a, W ** (2 * a), W ** a,
                                                                         W ** (2 * a), W ** a, W ** (2 * a)]))
     for i, (label, a) in enumerate((("P1", 0), ("P2", 1), ("P3", 2)))] + [
    (195, first_record(195) + 20 + i, joined_record(P23, label, LAMBDA_P23, [1, W ** a, W ** (2 * a)], line=True))
    for i, (label, a) in enumerate((("LD1", 0), ("LD2", 1), ("LD3", 2)))]

HEADING = [
    "PIR test table: P-1 GM, X(1/2,0,0); P2 GM and the line LD (0,b,0); P2_1 GM and Y (0,1/2,0) in real form; C2/m GM, Y (0,1,0); P4/mmm GM, DT (0,b,0); P23 GM, X(0,1/2,0), LD (a,a,a); P3 GM, H; P-6 GM, K, H; P-6c2 GM, H; I23 GM, P (not its 3-dimensional irrep)",
    "Made by tools/make_pir_fixture.py; every record passes D(a)D(b) = D(ab) with translation phases (parameters 0.11 0.12 0.13), those that arms of one row cannot hold left out",
    "LD records: k and -k held as one arm (pmkcount 1) of size 2 with cos/sin halves, since two 1 x 1 arm blocks carry no sine term",
]


def fixture_lines():
    lines = list(HEADING)
    for group, n, r in FIXTURE:
        check_representation(r)
        lines += record_lines(n, group, r)
    return lines


def write(name, lines):
    (OUT / name).write_text("\n".join(lines) + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    lines = fixture_lines()
    write("pir_fixture.txt", lines)
    # The same records with their headers continued over lines: after the
    # record number, before the counts, or one value a line.
    breaks = [(1,), (4,), tuple(range(1, 9))]
    over_lines = list(HEADING)
    for i, (group, n, r) in enumerate(FIXTURE):
        over_lines += record_lines(n, group, r, breaks[i % len(breaks)])
    write("pir_headers_over_lines.txt", over_lines)
    heading = ["PIR test table with one fault", "(for the reader's error tests)", "-"]
    p_1 = record_lines(10, 2, FIXTURE[0][2])
    write("pir_truncated.txt", heading + p_1[:-2])
    write("pir_bad_header.txt", heading + p_1 + [p_1[0].replace('  1  1  1  1  2', '  1  x  1  1  2').replace("   10", "   11")] + p_1[1:])
    write("pir_record_out_of_range.txt", heading + [p_1[0].replace("   10   2", "10295   2")] + p_1[1:])
    write("pir_dimension_49.txt", heading + [p_1[0].replace('"  1  1  1  1  2', '" 49  1  1  1  2')] + p_1[1:])
    write("pir_bad_constant.txt", heading + p_1[:-1] + [" 0.70730"])
    write("pir_pmkcount_too_large.txt", heading + [p_1[0].replace('"  1  1  1  1  2', '"  1  1  1 49  2')] + p_1[1:])
    # P-1 at Gamma, GM1+ (record 10) then GM1- (record 11), with one fault in GM1+
    # unless said otherwise; read as good, each loses GM1+ or takes a record
    # that is not one of the group.
    gm1_minus = record_lines(11, 2, FIXTURE[1][2])

    def gamma(name, header=None, lines=None, minus=None):
        write(name, heading + [header or p_1[0]] + (lines or p_1[1:]) + (minus or gm1_minus))

    counts = '"  1  1  1  1  2'
    gamma("pir_header_one_short.txt", header=p_1[0][:-3])
    gamma("pir_unclosed_quote.txt", header=p_1[0].replace('"GM1+    "', '"GM1+    '))
    gamma("pir_record_outside_group.txt", header=p_1[0].replace("   10   2", "    9   2"))
    gamma("pir_group_999.txt", header=p_1[0].replace("   10   2", "   10 999"))
    gamma("pir_kcount_0.txt", header=p_1[0].replace(counts, '"  1  1  0  1  2'))
    gamma("pir_kcount_negative.txt", header=p_1[0].replace(counts, '"  1  1 -1  1  2'))
    gamma("pir_pmkcount_0.txt", header=p_1[0].replace(counts, '"  1  1  1  0  2'))
    gamma("pir_duplicate_record.txt", minus=[gm1_minus[0].replace("   11   2", "   10   2")] + gm1_minus[1:])
    gamma("pir_operator_scale_0.txt", lines=p_1[1:4] + [p_1[4][:-1] + "0"] + p_1[5:])


if __name__ == "__main__":
    main()
