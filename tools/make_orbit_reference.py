#!/usr/bin/python3
"""Independent reference values for the orbit and subgroup tests, from cctbx.

For a few space groups given by their Hall symbols (Debian's python3-cctbx):
  - the multiplicity of some sites (sgtbx.site_symmetry(...).multiplicity())
    and, for two of them, the equivalent points in the cell
    (sgtbx.sym_equiv_sites), reduced into [0, 1);
  - the orders of all translationengleiche subgroups of the parent setting,
    found exhaustively: every set of up to three coset representatives is
    closed with the group's lattice translations by sgtbx.space_group and the
    distinct groups are counted (every crystallographic point group has a
    generating set of at most three elements). The count agrees with
    cctbx.sgtbx.subgroups.subgroups(...).groups_parent_setting() wherever no
    subgroup needs three generators (for P 2/m both give 5).
Prints C++ table rows for orbilab/symmetry/tests/test_orbits.cpp and
test_subgroups.cpp.

Run from the repository root:
    /usr/bin/python3 tools/make_orbit_reference.py
"""
import itertools

from cctbx import sgtbx, uctbx

CELLS = {
    "triclinic": (10, 11, 12, 80, 85, 95),
    "monoclinic": (10, 11, 12, 90, 100, 90),
    "orthorhombic": (10, 11, 12, 90, 90, 90),
    "tetragonal": (10, 10, 12, 90, 90, 90),
    "trigonal": (10, 10, 12, 90, 90, 120),
    "hexagonal": (10, 10, 12, 90, 90, 120),
    "cubic": (10, 10, 10, 90, 90, 90),
}

SITES = [
    ("-P 1", [(0, 0, 0), (0.5, 0.5, 0.5), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-P 2y", [(0, 0, 0), (0, 0.3, 0), (0.1, 0.5, 0.3), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-C 2yc", [(0, 0, 0), (0, 0.3, 0.25), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-P 2ac 2n", [(0, 0, 0), (0.1, 0.25, 0.3), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-I 4bd 2", [(0, 0, 0), (0, 0.25, 0.375), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-P 6 2", [(1 / 3, 2 / 3, 0), (0.5, 0, 0), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-R 3 2\"", [(0, 0, 0), (0, 0, 0.5), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
    ("-F 4 2 3", [(0, 0, 0), (0.25, 0.25, 0.25), (0.5, 0, 0), (0.1, 0.2, 0.3), (0.13, 0.27, 0.41)]),
]

EQUIVALENT_POINT_SITES = [("-C 2yc", (0, 0.3, 0.25)), ("-P 2ac 2n", (0.1, 0.25, 0.3))]

SUBGROUP_GROUPS = ["P 1", "-P 1", "-P 2y", "-C 2yc", "-P 2 2", "-P 2ac 2n", "-P 4 2", "-I 4bd 2",
                   "-P 6 2", "-R 3 2\"", "-P 4 2 3"]


def cell_of(sgi):
    return uctbx.unit_cell(CELLS[sgi.group().crystal_system().lower()])


def cpp_point(p):
    return ", ".join("%.7gf" % c for c in p)


def cpp_hall(hall):
    return hall.replace('"', '\\"')


def multiplicities():
    print("// Hall symbol, site, multiplicity")
    for hall, sites in SITES:
        sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
        cell = cell_of(sgi)
        for site in sites:
            site_symmetry = sgtbx.site_symmetry(cell, sgi.group(), site, 0.01)
            print('{"%s", {%s}, %d},' % (cpp_hall(hall), cpp_point(site), site_symmetry.multiplicity()))


def equivalent_points():
    for hall, site in EQUIVALENT_POINT_SITES:
        sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
        site_symmetry = sgtbx.site_symmetry(cell_of(sgi), sgi.group(), site, 0.01)
        points = [tuple(c % 1.0 for c in p) for p in sgtbx.sym_equiv_sites(site_symmetry).coordinates()]
        print("// %s, site (%s)" % (hall, cpp_point(site)))
        print(", ".join("{%s}" % cpp_point(p) for p in sorted(points)))


def subgroup_orders():
    print("// Hall symbol, orders of the t-subgroups in increasing order")
    for hall in SUBGROUP_GROUPS:
        group = sgtbx.space_group(hall)
        lattice = [group(i, 0, 0) for i in range(group.n_ltr())]
        cosets = [group(0, i_inv, i_smx) for i_inv in range(group.f_inv()) for i_smx in range(group.n_smx())]
        found = {}
        for size in range(0, 4):
            for generators in itertools.combinations(cosets, size):
                sub = sgtbx.space_group()
                for op in lattice[1:] + list(generators):
                    sub.expand_smx(op)
                key = tuple(sorted(str(op.mod_positive()) for op in sub.all_ops()))
                found[key] = sub.order_z()
        orders = sorted(found.values())
        print('{"%s", {%s}},' % (cpp_hall(hall), ", ".join(str(o) for o in orders)))


if __name__ == "__main__":
    multiplicities()
    equivalent_points()
    subgroup_orders()
