#!/usr/bin/python3
"""Reflections of the space groups whose tabulated setting change changes the cell.

For every transformation of orbilab/tables/data/setting_equivalences.txt whose
determinant is not 1 or -1 and whose new basis vectors are translations of the
group's lattice (the primitive descriptions of the 81 centred groups),
the group in its International Tables setting (the row a bare number selects
in space_group_settings.txt) is changed by cctbx (Debian's python3-cctbx,
sgtbx space_group.change_basis), as in tools/make_change_of_basis_reference.py,
which also checks the change by exact matrix algebra.  For every h, k, l in
-3..3 the script writes, for the group after the change and for the group in
its International Tables setting (to which the change back must lead):
systematic absence (is_sys_absent), the multiplicity with Friedel pairs
equivalent (multiplicity with anomalous_flag False) and without
(anomalous_flag True).

Before writing it checks, for both groups, that the absences agree with a
direct test on the operators (h.R = h with a non-integral phase h.t) and the
multiplicities with the orbit sizes of h (and -h) under the Laue group and the
point group (tools/make_reflection_reference.py).  Any failure stops it.

Writes orbilab/symmetry/tests/data/setting_change_reflections.txt.
Run from anywhere:
    /usr/bin/python3 tools/make_setting_change_reflection_reference.py
"""
import os
import sys
from fractions import Fraction as F

from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_change_of_basis_reference as cbref  # noqa: E402
import make_reflection_reference as reflref  # noqa: E402

OUT = os.path.join(cbref.DATA, "setting_change_reflections.txt")
LIMIT = 3
TRIPLES = [(h, k, l) for h in range(-LIMIT, LIMIT + 1)
           for k in range(-LIMIT, LIMIT + 1) for l in range(-LIMIT, LIMIT + 1)]
CODES = ("ML", "KO", "BC", "ZA")


def fail(message):
    sys.stderr.write("make_setting_change_reflection_reference: " + message + "\n")
    sys.exit(1)


def tokens(group, label):
    laue_rots = reflref.rotations(group.build_derived_laue_group())
    point_rots = reflref.rotations(group)
    out = []
    for h in TRIPLES:
        absent = group.is_sys_absent(h)
        m_friedel = group.multiplicity(h, False)
        m_anomalous = group.multiplicity(h, True)
        if absent != reflref.absent_by_operators(h, group):
            fail("%s: absence of %s disagrees with the operator test" % (label, h))
        if m_friedel != len(reflref.orbit(h, laue_rots, True)):
            fail("%s: multiplicity (Friedel) of %s is not the Laue orbit size" % (label, h))
        if m_anomalous != len(reflref.orbit(h, point_rots, False)):
            fail("%s: multiplicity (no Friedel) of %s is not the point-group orbit size" % (label, h))
        out.append("%s%d,%d" % ("a" if absent else "p", m_friedel, m_anomalous))
    return " ".join(out)


def lattice_text(group):
    """Centring letter (Z for no conventional one), lattice points, operators modulo whole cell vectors."""
    return "%s %d %d" % (cbref.centring_letter(group), group.n_ltr(), group.order_z())


def cell_changing_lines():
    chosen = reflref.standard_rows(reflref.read_settings())
    lines = []
    for number, texts in cbref.read_equivalences():
        hall = chosen[number][2]
        group = sgtbx.space_group(hall)
        for code, text in zip(CODES, texts):
            c = sgtbx.rt_mx(text, r_den=12, t_den=144)
            Fr = [[F(int(x), c.r().den()) for x in c.r().num()[3 * i:3 * i + 3]] for i in range(3)]
            Ft = [F(int(x), c.t().den()) for x in c.t().num()]
            if abs(cbref.det(Fr)) == 1:
                continue
            # x' = F.x + f  <=>  P = F^-1, p = -F^-1.f
            P = cbref.inverse(Fr)
            p = [-x for x in cbref.mat_vec(P, Ft)]
            if cbref.non_lattice_basis_vectors(group, P):
                continue  # no cell of the group's lattice: the change is refused
            label = "%d %s %s" % (number, code, text)
            _, ltr, new = cbref.check_and_get(group, P, p, label)
            if new.is_centric() != group.is_centric():
                fail("%s: the change makes the group centric or acentric" % label)
            lines.append(" | ".join([str(number), hall, code, text, str(int(group.is_centric())),
                                     lattice_text(new), lattice_text(group),
                                     tokens(new, label), tokens(group, "%d IT" % number)]))
    return lines


def main():
    lines = cell_changing_lines()
    if len(lines) != 81:
        fail("expected 81 cell-changing transformations, found %d" % len(lines))
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_setting_change_reflection_reference.py with cctbx (sgtbx change_basis, "
                "is_sys_absent, multiplicity), from orbilab/tables/data/setting_equivalences.txt.\n")
        f.write("# One line per transformation that changes the cell: number | hall symbol of the International "
                "Tables setting | code | transformation text | centric (1) or not (0) | lattice after the change "
                "| lattice of the International Tables setting | 343 tokens after the change | 343 tokens of the "
                "International Tables setting.\n")
        f.write("# lattice: centring letter (cctbx's conventional centring type, Z for none), lattice points, "
                "operators of the whole group modulo whole cell vectors.\n")
        f.write("# transformation text: coordinates of the setting 'code' as functions of the International "
                "Tables coordinates, x' = F.x + f; the group becomes (F, f).(W, w).(F, f)^-1.\n")
        f.write("# Tokens are the triples h,k,l in -3..3, h outermost, then k, l innermost, all ascending (token "
                "i, from 0: h = i/49-3, k = (i/7)%7-3, l = i%7-3), indices in the cell of the setting. Token = "
                "'a' (absent) or 'p' (present), the multiplicity with Friedel pairs equivalent, ',', the "
                "multiplicity without (e.g. p24,48 or a4,4).\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d transformations" % (OUT, len(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
