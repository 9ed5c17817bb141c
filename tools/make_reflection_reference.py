#!/usr/bin/python3
"""Independent reference values for the reflections module, from cctbx.

For each of the 230 space-group numbers the standard setting is taken from
orbilab/tables/data/space_group_settings.txt: the row that a bare number
selects, i.e. the first row of the number, or the row after it when the first
row's Hermann-Mauguin symbol carries an origin choice (":", origin choice 1);
the rhombohedral numbers keep their first row (hexagonal axes).  The group is
built from that row's Hall symbol by cctbx (Debian's python3-cctbx,
sgtbx.space_group_info), which gives:

  orbilab/reflections/tests/data/reflection_reference.txt
    for every h, k, l in -4..4: systematic absence (is_sys_absent), the
    multiplicity with Friedel pairs equivalent (multiplicity with
    anomalous_flag False) and without (anomalous_flag True), and whether the
    reflection is centric (is_centric);

  orbilab/reflections/tests/data/unique_counts.txt
    the number of unique reflections of cctbx.miller.build_set, with and
    without Friedel pairs, for d_min 2.0 and 1.0 in a cell that fits the
    crystal system, with the size of the full set (all non-absent reflections
    of the same sphere, expand_to_p1 of the set without Friedel pairs); and two
    benchmark lines (F m -3 m and P 1, cubic cell a = 20, d_min = 0.5, that is
    sin(theta)/lambda <= 1).  The multiplicities of each unique set add up to
    the size of the full set.

Before writing, the script checks: the Hall symbol gives the row's number; the
multiplicities are the orbit sizes of h (and -h) under the Laue group and
under the point group; the multiplicities of one representative per orbit add
up to the number of triples of the index box for groups whose point group maps
the box onto itself; cctbx's systematic absences agree with a direct test on
the operators (h.R = h with a non-integral phase h.t).  Any failure stops it.

Run from the repository root:
    /usr/bin/python3 tools/make_reflection_reference.py
"""
import os
import sys
from fractions import Fraction

from cctbx import crystal, miller, sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as sgref  # noqa: E402

ROOT = sgref.ROOT
OUT_DIR = os.path.join(ROOT, "orbilab", "reflections", "tests", "data")
OUT_REFL = os.path.join(OUT_DIR, "reflection_reference.txt")
OUT_UNIQUE = os.path.join(OUT_DIR, "unique_counts.txt")

LIMIT = 4
TRIPLES = [(h, k, l) for h in range(-LIMIT, LIMIT + 1)
           for k in range(-LIMIT, LIMIT + 1) for l in range(-LIMIT, LIMIT + 1)]

# Cells per crystal system for the unique counts (lengths in Angstrom, angles in degrees).
CELLS = {
    "triclinic": (5.1, 6.2, 7.3, 80, 95, 105),
    "monoclinic": (5.1, 6.2, 7.3, 90, 105, 90),
    "orthorhombic": (5.1, 6.2, 7.3, 90, 90, 90),
    "tetragonal": (5.1, 5.1, 7.3, 90, 90, 90),
    "trigonal": (5.1, 5.1, 7.3, 90, 90, 120),
    "hexagonal": (5.1, 5.1, 7.3, 90, 90, 120),
    "cubic": (6.2, 6.2, 6.2, 90, 90, 90),
}
D_MINS = (2.0, 1.0)


def fail(message):
    sys.stderr.write("make_reflection_reference: " + message + "\n")
    sys.exit(1)


def read_settings():
    """(position, number, HM, Hall) of every row of the settings table."""
    return [(int(f[0]), int(f[1]), f[2], f[3]) for f in sgref.read_rows("space_group_settings.txt")]


def standard_rows(rows):
    """number -> (position, HM, Hall) of the row a bare number selects."""
    by_number = {}
    for row in rows:
        by_number.setdefault(row[1], []).append(row)
    chosen = {}
    for number in range(1, 231):
        candidates = by_number.get(number)
        if not candidates:
            fail("no row for number %d" % number)
        row = candidates[0]
        if ":" in row[2]:
            if len(candidates) < 2:
                fail("number %d has only an origin-choice-1 row" % number)
            row = candidates[1]
        chosen[number] = (row[0], row[2], row[3])
    return chosen


def system_of(number):
    if number <= 2:
        return "triclinic"
    if number <= 15:
        return "monoclinic"
    if number <= 74:
        return "orthorhombic"
    if number <= 142:
        return "tetragonal"
    if number <= 167:
        return "trigonal"
    if number <= 194:
        return "hexagonal"
    return "cubic"


def row_times(h, r):
    """Row vector h times the 3x3 integer rotation r (row-major tuple of 9)."""
    return tuple(h[0] * r[j] + h[1] * r[3 + j] + h[2] * r[6 + j] for j in range(3))


def rotations(group):
    found = set()
    for op in group.all_ops():
        found.add(tuple(int(v) for v in op.r().num()))
    return sorted(found)


def orbit(h, rots, with_negative):
    images = set()
    for r in rots:
        k = row_times(h, r)
        images.add(k)
        if with_negative:
            images.add(tuple(-v for v in k))
    return images


def absent_by_operators(h, group):
    """h.R = h for some operator with h.t not an integer (exact fractions)."""
    for op in group.all_ops():
        r = op.r().num()
        if row_times(h, r) != h:
            continue
        t = op.t()
        den = t.den()
        num = t.num()
        phase = Fraction(h[0] * num[0] + h[1] * num[1] + h[2] * num[2], den)
        if phase.denominator != 1:
            return True
    return False


def origin_centric_check(info):
    group = info.group()
    return group.is_centric(), group.is_origin_centric()


# Groups whose point group maps the -4..4 box onto itself (all but the
# trigonal and hexagonal ones); a few of them are used for the orbit-sum check.
SUM_CHECK_NUMBERS = (1, 2, 4, 10, 14, 15, 47, 62, 70, 75, 88, 123, 142, 195, 205, 221, 225, 227, 230)


def reflection_lines(chosen):
    lines = []
    centric_off_origin = []
    for number in range(1, 231):
        position, hm, hall = chosen[number]
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        if info.type().number() != number:
            fail("Hall %r of position %d gives number %d, table says %d"
                 % (hall, position, info.type().number(), number))
        group = info.group()
        if group.is_centric() and not group.is_origin_centric():
            centric_off_origin.append(number)
        laue_rots = rotations(group.build_derived_laue_group())
        point_rots = rotations(group)
        tokens = []
        for h in TRIPLES:
            absent = group.is_sys_absent(h)
            m_friedel = group.multiplicity(h, False)
            m_anomalous = group.multiplicity(h, True)
            centric = group.is_centric(h)
            if absent != absent_by_operators(h, group):
                fail("absence of %s in %d disagrees with the operator test" % (h, number))
            if m_friedel != len(orbit(h, laue_rots, True)):
                fail("multiplicity (Friedel) of %s in %d is not the Laue orbit size" % (h, number))
            if m_anomalous != len(orbit(h, point_rots, False)):
                fail("multiplicity (no Friedel) of %s in %d is not the point-group orbit size"
                     % (h, number))
            if h != (0, 0, 0) and centric != (tuple(-v for v in h) in orbit(h, point_rots, False)):
                fail("centric flag of %s in %d disagrees with the orbit" % (h, number))
            letter = "a" if absent else "p"
            if centric:
                letter = letter.upper()
            tokens.append("%s%d,%d" % (letter, m_friedel, m_anomalous))
        if number in SUM_CHECK_NUMBERS:
            box = set(TRIPLES)
            for with_negative, anomalous in ((True, False), (False, True)):
                rots = laue_rots if with_negative else point_rots
                seen = set()
                total = 0
                for h in TRIPLES:
                    if h in seen:
                        continue
                    o = orbit(h, rots, with_negative)
                    if not o <= box:
                        fail("box not closed under the group %d" % number)
                    seen |= o
                    total += group.multiplicity(h, anomalous)
                if total != len(TRIPLES):
                    fail("orbit sum %d != %d in group %d" % (total, len(TRIPLES), number))
        lines.append("%d | %d | %s | %s" % (position, number, hall, " ".join(tokens)))
    return lines, centric_off_origin


def hand_checks(chosen):
    def group_of(number):
        return sgtbx.space_group_info(symbol="Hall: " + chosen[number][2]).group()
    g4 = group_of(4)
    if not g4.is_sys_absent((0, 1, 0)) or g4.is_sys_absent((0, 2, 0)) or g4.is_sys_absent((1, 1, 0)):
        fail("P 1 21 1 absences")
    g221 = group_of(221)
    if g221.multiplicity((3, 2, 1), False) != 48 or g221.multiplicity((3, 2, 1), True) != 48:
        fail("m-3m general multiplicity")
    g3 = group_of(3)
    if (g3.multiplicity((1, 0, 0), False), g3.multiplicity((1, 0, 0), True)) != (2, 2):
        fail("point group 2, (1,0,0)")
    if (g3.multiplicity((1, 1, 1), False), g3.multiplicity((1, 1, 1), True)) != (4, 2):
        fail("point group 2, (1,1,1)")
    g10 = group_of(10)
    if g10.multiplicity((1, 0, 0), True) != 2:
        fail("2/m, (1,0,0) without Friedel pairs")
    for number, centring in ((229, "I"), (225, "F"), (146, "R")):
        if chosen[number][2].lstrip("-")[0] != centring:
            fail("centring of %d" % number)
    g229, g225, g146 = group_of(229), group_of(225), group_of(146)
    if not g229.is_sys_absent((1, 0, 0)) or g229.is_sys_absent((1, 1, 0)):
        fail("I centring absences")
    for h in ((1, 0, 0), (1, 1, 0), (0, 1, 1)):
        if not g225.is_sys_absent(h):
            fail("F centring absence of %s" % (h,))
    if g225.is_sys_absent((1, 1, 1)) or g225.is_sys_absent((2, 0, 0)):
        fail("F centring presence")
    if not g146.is_sys_absent((1, 0, 0)) or g146.is_sys_absent((1, 0, 1)) \
            or g146.is_sys_absent((1, 1, 0)):
        fail("R centring (hexagonal axes) absences")
    for number in range(1, 231):
        if group_of(number).is_sys_absent((0, 0, 0)):
            fail("(0,0,0) absent in %d" % number)


def counts(cell, info, d_min):
    symmetry = crystal.symmetry(unit_cell=cell, space_group_info=info)
    unique_f = miller.build_set(symmetry, anomalous_flag=False, d_min=d_min)
    unique_a = miller.build_set(symmetry, anomalous_flag=True, d_min=d_min)
    full = unique_a.expand_to_p1()
    for h in unique_a.indices():
        if info.group().is_sys_absent(h) or tuple(h) == (0, 0, 0):
            fail("build_set kept an absent reflection %s" % (tuple(h),))
    for unique in (unique_f, unique_a):
        if sum(unique.multiplicities().data()) != full.size():
            fail("multiplicities of the unique set of %s at d_min %.1f do not add up to the full set"
                 % (info, d_min))
    return unique_f.size(), unique_a.size(), full.size()


def full_sphere_count(cell, group, d_min):
    """Direct count of the non-absent, non-zero triples with d >= d_min."""
    from cctbx import uctbx
    uc = uctbx.unit_cell(cell)
    limit = 1.0 / (d_min * d_min)
    hmax = uc.max_miller_indices(d_min)
    n = 0
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                if (h, k, l) == (0, 0, 0):
                    continue
                if uc.d_star_sq((h, k, l)) > limit * (1 + 1e-12):
                    continue
                if group.is_sys_absent((h, k, l)):
                    continue
                n += 1
    return n


def unique_lines(chosen):
    lines = []
    for number in range(1, 231):
        position, hm, hall = chosen[number]
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        system = system_of(number)
        cell = CELLS[system]
        fields = ["%d" % position, "%d" % number, system]
        for d_min in D_MINS:
            n_f, n_a, n_full = counts(cell, info, d_min)
            if number in (1, 2, 14, 62, 146, 167, 194, 225, 230) and \
                    n_full != full_sphere_count(cell, info.group(), d_min):
                fail("full set of %d at d_min %.1f disagrees with a direct count" % (number, d_min))
            fields.append("%d %d %d" % (n_f, n_a, n_full))
        lines.append(" | ".join(fields))
    return lines


def benchmark_lines(chosen):
    cell = (20.0, 20.0, 20.0, 90, 90, 90)
    lines = []
    for number, name in ((225, "F m -3 m"), (1, "P 1")):
        position, hm, hall = chosen[number]
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        # d = 0.5 falls exactly on lattice planes (h^2+k^2+l^2 = 1600); count
        # the sphere with its surface and strictly inside it.
        closed = miller.build_set(crystal.symmetry(unit_cell=cell, space_group_info=info),
                                  anomalous_flag=False, d_min=0.5 * (1 - 1e-9)).size()
        inner = miller.build_set(crystal.symmetry(unit_cell=cell, space_group_info=info),
                                 anomalous_flag=False, d_min=0.5 * (1 + 1e-9)).size()
        plain = miller.build_set(crystal.symmetry(unit_cell=cell, space_group_info=info),
                                 anomalous_flag=False, d_min=0.5).size()
        if not inner <= plain <= closed:
            fail("benchmark %s: d_min 0.5 gives a count outside the open and closed spheres" % name)
        if number == 1:
            squares = [h * h for h in range(-40, 41)]
            n_closed = sum(1 for a in squares for b in squares for c in squares if a + b + c <= 1600)
            n_open = sum(1 for a in squares for b in squares for c in squares if a + b + c < 1600)
            if (closed, inner) != ((n_closed - 1) // 2, (n_open - 1) // 2):
                fail("benchmark P 1 counts disagree with a direct count of the sphere")
        lines.append("B | %s | %d | %d | %d %d %d" % (name, position, number, closed, inner, plain))
    return lines


def main():
    rows = read_settings()
    if len(rows) != 612:
        fail("expected 612 settings, found %d" % len(rows))
    chosen = standard_rows(rows)
    hand_checks(chosen)
    refl, centric_off_origin = reflection_lines(chosen)
    uniq = unique_lines(chosen)
    bench = benchmark_lines(chosen)

    os.makedirs(OUT_DIR, exist_ok=True)
    with open(OUT_REFL, "w") as f:
        f.write("# Made by tools/make_reflection_reference.py from the Hall symbols of the standard settings in "
                "orbilab/tables/data/space_group_settings.txt, with cctbx (sgtbx).\n")
        f.write("# Standard setting: first row of the number, the next row when the first is origin choice 1 "
                "(':' in the symbol); rhombohedral numbers in hexagonal axes.\n")
        f.write("# One line per number 1..230: position | number | Hall symbol | 729 tokens separated by one blank.\n")
        f.write("# Tokens are the triples h,k,l in -4..4, h outermost, then k, l innermost, all ascending "
                "(token i, from 0: h = i/81-4, k = (i/9)%9-4, l = i%9-4).\n")
        f.write("# Token = letter, multiplicity with Friedel pairs equivalent, ',', multiplicity without "
                "(e.g. p48,48 or A2,1).\n")
        f.write("# Letter: p present, a systematically absent; upper case (P, A) when the reflection is centric "
                "(-h is an image of h under the point group).\n")
        f.write("# Absent is cctbx is_sys_absent; multiplicities are cctbx multiplicity with anomalous_flag "
                "False / True; they ignore absences.\n")
        f.write("# (0,0,0) is token 364 and holds cctbx's values as they are: present, multiplicities 1 and 1, "
                "centric (P1,1) in every group except number 1 (p1,1), where no operator other than the identity exists.\n")
        f.write("# Expected differences from our multiplicity: for (0,0,0) ours doubles to 2 whenever the Friedel "
                "flag is true or the group is centrosymmetric.\n")
        if centric_off_origin:
            f.write("# Centrosymmetric with the centre off the origin (centring code 0): %s.\n"
                    % " ".join(str(n) for n in centric_off_origin))
        else:
            f.write("# No standard setting here is centrosymmetric with the centre off the origin (centring code 0, "
                    "checked).\n")
        for line in refl:
            f.write(line + "\n")
    with open(OUT_UNIQUE, "w") as f:
        f.write("# Made by tools/make_reflection_reference.py from the Hall symbols of the standard settings in "
                "orbilab/tables/data/space_group_settings.txt, with cctbx (miller.build_set).\n")
        f.write("# Cells (a b c in Angstrom, alpha beta gamma in degrees), by crystal system: "
                + "; ".join("%s %s" % (s, " ".join("%g" % v for v in CELLS[s]))
                            for s in ("triclinic", "monoclinic", "orthorhombic", "tetragonal",
                                      "trigonal", "hexagonal", "cubic")) + ".\n")
        f.write("# Rhombohedral numbers use the hexagonal cell (hexagonal axes); monoclinic groups have unique axis b.\n")
        f.write("# Line: position | number | crystal system | d_min 2.0: F A N | d_min 1.0: F A N, the three "
                "counts separated by one blank.\n")
        f.write("# F unique reflections with Friedel pairs equivalent, A unique without (Bijvoet mates apart), "
                "N all reflections of the sphere (expand_to_p1 of the A set).\n")
        f.write("# Spheres are d >= d_min (sin(theta)/lambda <= 0.5/d_min); (0,0,0) and systematic absences "
                "are never counted; no lower limit.\n")
        f.write("# Our unique lists count F with the Friedel flag and A without it; the multiplicities of either "
                "set (cctbx's, checked) add up to N.\n")
        f.write("# Benchmark lines: B | name | position | number | closed open plain: F counts, cubic a = 20, "
                "d_min = 0.5 (sin(theta)/lambda <= 1).\n")
        f.write("# h^2+k^2+l^2 = 1600 lies exactly on that sphere: closed counts it with its surface, open strictly "
                "inside, plain is build_set at d_min = 0.5 as given,\n")
        f.write("# where rounding keeps part of the surface; a single-precision sin(theta)/lambda test may likewise "
                "land anywhere from open to closed.\n")
        for line in uniq:
            f.write(line + "\n")
        for line in bench:
            f.write(line + "\n")
    print("wrote %s and %s" % (OUT_REFL, OUT_UNIQUE))


if __name__ == "__main__":
    main()
