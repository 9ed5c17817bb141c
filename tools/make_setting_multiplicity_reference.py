#!/usr/bin/python3
"""Multiplicities without Friedel pairs in every one of the 612 settings, from cctbx.

For every row of orbilab/tables/data/space_group_settings.txt the row's own
Hall symbol is expanded by cctbx (Debian's python3-cctbx, sgtbx), which gives:

  M lines: for the 171 triples of -3..3 whose first non-zero index is
    positive, the multiplicity with Friedel pairs apart (multiplicity with
    anomalous_flag True) and whether -h is an image of h (is_centric), one
    letter per triple.  Friedel pairs equivalent, the multiplicity is the same
    for a centric triple and twice it for any other (checked), and -h has the
    multiplicity of h, so the half of the cube holds everything.

  C lines: for the origin-choice-1 rows (":1" in the symbol), the number of
    unique reflections with Friedel pairs equivalent and apart
    (miller.build_set) and the number of all reflections of the sphere
    (expand_to_p1), to sin(theta)/lambda 0.4 in the cell of the crystal system
    that tools/make_reflection_reference.py uses for its unique counts.

Before writing, the script checks that every multiplicity is the orbit size of
h under the point group, that the centric flag says whether -h lies in that
orbit, that no reflection lies on the sphere's surface within 1e-4 of
sin(theta)/lambda, and that the multiplicities of each unique set add up to the
full set.  Any failure stops it.

Writes orbilab/reflections/tests/data/setting_multiplicities.txt. Run with
    /usr/bin/python3 tools/make_setting_multiplicity_reference.py
"""
import math
import os
import sys

from cctbx import sgtbx, uctbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_reflection_reference as refl  # noqa: E402
import make_space_group_reference as sgref  # noqa: E402

OUT = os.path.join(sgref.ROOT, "orbilab", "reflections", "tests", "data", "setting_multiplicities.txt")

LIMIT = 3
HALF_CUBE = [(h, k, l) for h in range(-LIMIT, LIMIT + 1) for k in range(-LIMIT, LIMIT + 1)
             for l in range(-LIMIT, LIMIT + 1)
             if (h, k, l) > (0, 0, 0)]
MULTIPLICITIES = (1, 2, 3, 4, 6, 8, 12, 16, 24, 48)
LETTERS = "abcdefghij"
SMAX = 0.4


def fail(message):
    sys.stderr.write("make_setting_multiplicity_reference: " + message + "\n")
    sys.exit(1)


def centric_code(group):
    if not group.is_centric():
        return 1
    return 2 if group.is_origin_centric() else 0


def letter_of(group, rots, h):
    m = group.multiplicity(h, True)
    centric = group.is_centric(h)
    images = refl.orbit(h, rots, False)
    if m != len(images) or centric != (tuple(-v for v in h) in images):
        fail("cctbx's multiplicity or centric flag of %s disagrees with the orbit" % (h,))
    if group.multiplicity(h, False) != (m if centric else 2 * m):
        fail("multiplicity with Friedel pairs of %s is not m or 2m" % (h,))
    letter = LETTERS[MULTIPLICITIES.index(m)]
    return letter.upper() if centric else letter


def multiplicity_line(position, hall):
    group = sgtbx.space_group_info(symbol="Hall: " + hall).group()
    rots = refl.rotations(group)
    letters = "".join(letter_of(group, rots, h) for h in HALF_CUBE)
    return "M | %d | %s | %d | %s" % (position, hall, centric_code(group), letters)


def check_no_surface_reflection(cell, d_min):
    uc = uctbx.unit_cell(cell)
    limits = uc.max_miller_indices(d_min * 0.99)
    for h in range(-limits[0], limits[0] + 1):
        for k in range(-limits[1], limits[1] + 1):
            for l in range(-limits[2], limits[2] + 1):
                s = 0.5 * math.sqrt(uc.d_star_sq((h, k, l)))
                if abs(s - SMAX) < 1e-4:
                    fail("reflection %s lies on the sphere sin(theta)/lambda %.1f" % ((h, k, l), SMAX))


def count_line(position, number, hall):
    info = sgtbx.space_group_info(symbol="Hall: " + hall)
    system = refl.system_of(number)
    cell = refl.CELLS[system]
    d_min = 0.5 / SMAX
    check_no_surface_reflection(cell, d_min)
    n_f, n_a, n_full = refl.counts(cell, info, d_min)
    return "C | %d | %d | %s | %d %d %d" % (position, number, system, n_f, n_a, n_full)


def main():
    rows = refl.read_settings()
    if len(rows) != 612 or len(HALF_CUBE) != 171:
        fail("expected 612 settings and 171 triples")
    lines = [multiplicity_line(position, hall) for position, _, _, hall in rows]
    counts = [count_line(position, number, hall) for position, number, hm, hall in rows if ":1" in hm]
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_setting_multiplicity_reference.py from the Hall symbols of "
                "orbilab/tables/data/space_group_settings.txt, with cctbx (sgtbx, miller.build_set).\n")
        f.write("# M | position | Hall symbol | centric code (2 -1 at origin, 0 centre elsewhere, 1 acentric) | "
                "171 letters, one per triple.\n")
        f.write("# Triples: h, k, l in -3..3 whose first non-zero index is positive, h outermost, l innermost, "
                "all ascending; -h has the values of h.\n")
        f.write("# Letter: multiplicity with Friedel pairs apart, a b c d e f g h i j for 1 2 3 4 6 8 12 16 24 48; "
                "upper case when -h is an image of h (centric).\n")
        f.write("# With Friedel pairs equivalent the multiplicity is the letter's for a centric triple, twice it "
                "otherwise.\n")
        f.write("# C | position | number | crystal system | F A N, for the rows of origin choice 1, "
                "sin(theta)/lambda <= %.1f (d >= %.2f),\n" % (SMAX, 0.5 / SMAX))
        f.write("# in the cell of the crystal system of tools/make_reflection_reference.py (unique_counts.txt): "
                "F unique reflections with Friedel pairs equivalent,\n")
        f.write("# A unique with Friedel pairs apart, N all reflections of the sphere; absences and (0,0,0) never "
                "counted; either set's multiplicities add up to N.\n")
        for line in lines + counts:
            f.write(line + "\n")
    print("wrote %s: %d settings, %d count lines" % (OUT, len(lines), len(counts)))


if __name__ == "__main__":
    main()
