#!/usr/bin/python3
"""Independent reference expansion of the 612 space-group settings.

For every row p of orbilab/tables/data/space_group_settings.txt the row's own
Hall symbol is expanded by cctbx (Debian's python3-cctbx, sgtbx), never looked
up by its Hermann-Mauguin symbol, which gives:
  - the number, the order of the full group (centring translations included),
    the number of pure lattice translations (null vector included);
  - the centric code of the symmetry record: 2 when -1 with zero translation
    belongs to the group modulo the lattice, 0 centrosymmetric with the centre
    elsewhere, 1 acentric;
  - the point group and Laue class as symbols of orbilab/tables/data/point_group.txt
    and laue_class.txt, their orientations read from the group's axes by the
    functions of tools/make_space_group_reference.py;
  - the multiplicities of the special Wyckoff positions, in letter order;
  - every operator of the full group as 12 integers, rotation rows first, the
    translations in 24ths reduced into 0..23, sorted.
The operator sets are checked against gemmi (symops_from_hall, every row) and
spglib (get_symmetry_from_database, the rows whose Hall symbol spglib lists);
the script stops on any disagreement.

Writes orbilab/symmetry/tests/data/settings_reference.txt. Run from anywhere:
    /usr/bin/python3 tools/make_symmetry_reference.py
"""
import os
import sys

import gemmi
import spglib
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as sgref  # noqa: E402

ROOT = sgref.ROOT
OUT = os.path.join(ROOT, "orbilab", "symmetry", "tests", "data", "settings_reference.txt")

LAUE_SYMBOL = {int(row): sym for row, sym in sgref.read_rows("laue_class.txt")}
POINT_SYMBOL = {int(row): sym for row, sym in sgref.read_rows("point_group.txt")}


def operator_key(rows, tran24):
    """12 integers: rotation rows, then the translation in 24ths in 0..23."""
    return tuple(int(v) for v in rows) + tuple(int(t) % 24 for t in tran24)


def cctbx_operators(group):
    keys = []
    for op in group.all_ops():
        rot = op.r().as_double()
        tran = [round(t * 24) for t in op.t().as_double()]
        keys.append(operator_key([round(v) for v in rot], tran))
    return sorted(keys)


def gemmi_operators(hall):
    ops = gemmi.symops_from_hall(hall)
    den = gemmi.Op.DEN
    keys = []
    for op in ops:
        rot = [v // den for row in op.rot for v in row]
        keys.append(operator_key(rot, op.tran))
    return sorted(keys)


def spglib_table():
    """Hall symbol (blanks normalised) -> hall number of spglib's database."""
    table = {}
    for number in range(1, 531):
        hall = spglib.get_spacegroup_type(number)["hall_symbol"]
        table.setdefault(" ".join(hall.split()), number)
    return table


def spglib_operators(hall_number):
    sym = spglib.get_symmetry_from_database(hall_number)
    keys = []
    for rot, tran in zip(sym["rotations"], sym["translations"]):
        keys.append(operator_key(rot.flatten(), [round(t * 24) for t in tran]))
    return sorted(keys)


def centric_code(group):
    if not group.is_centric():
        return 1
    return 2 if group.is_origin_centric() else 0


def special_multiplicities(info):
    table = info.wyckoff_table()
    special = [table.position(k) for k in range(1, table.size())]
    special.sort(key=lambda pos: pos.letter())
    return " ".join(str(pos.multiplicity()) for pos in special) or "-"


def reference_line(pos, hall):
    info = sgtbx.space_group_info(symbol="Hall: " + hall)
    group = info.group()
    number = info.type().number()
    rhomb_axes = number in sgref.R_NUMBERS and group.conventional_centring_type_symbol() == "P"
    laue_row, point_row = sgref.laue_and_point(info, number, rhomb_axes)
    ops = cctbx_operators(group)
    assert len(ops) == group.order_z() and len(set(ops)) == len(ops), pos
    text_ops = ";".join(" ".join(str(v) for v in key) for key in ops)
    line = " | ".join([str(pos), str(number), hall, str(group.order_z()), str(group.n_ltr()),
                       str(centric_code(group)), POINT_SYMBOL[point_row], LAUE_SYMBOL[laue_row],
                       special_multiplicities(info), text_ops])
    return line, ops


def main():
    rows = sgref.read_rows("space_group_settings.txt")
    assert len(rows) == 612, len(rows)
    spglib_halls = spglib_table()
    lines, disagreements, spglib_rows = [], [], 0
    for fields in rows:
        pos, hall = int(fields[0]), fields[3]
        line, ops = reference_line(pos, hall)
        lines.append(line)
        if gemmi_operators(hall) != ops:
            disagreements.append("%d %s: gemmi" % (pos, hall))
        hall_number = spglib_halls.get(" ".join(hall.split()))
        if hall_number is not None:
            spglib_rows += 1
            if spglib_operators(hall_number) != ops:
                disagreements.append("%d %s: spglib" % (pos, hall))
    if disagreements:
        print("operator sets differ:\n  " + "\n  ".join(disagreements))
        return 1

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_symmetry_reference.py from the Hall symbols of "
                "orbilab/tables/data/space_group_settings.txt, with cctbx (sgtbx).\n")
        f.write("# Operator sets agree with gemmi %s symops_from_hall for all 612 rows and with "
                "spglib %s get_symmetry_from_database for the %d rows whose Hall symbol spglib lists.\n"
                % (gemmi.__version__, spglib.__version__, spglib_rows))
        f.write("# Columns: p | number | hall symbol | order | num_centring | centric code "
                "(2 -1 at origin, 0 centre elsewhere, 1 acentric) | point group | laue class | "
                "wyckoff multiplicities (special positions a, b, ...; - for none) | operators\n")
        f.write("# operators: ';'-separated, each r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3, "
                "translations in 24ths in 0..23, the full group sorted as integer tuples.\n")
        for line in lines:
            f.write(line + "\n")
    print("wrote %s: %d rows, spglib checked %d" % (OUT, len(lines), spglib_rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
