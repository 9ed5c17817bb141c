#!/usr/bin/python3
"""Independent reference values for the 612 space-group settings, from cctbx.

For every row of orbilab/tables/data/space_group_settings.txt the Hall symbol is
handed to cctbx (Debian's python3-cctbx, sgtbx.space_group_info), which gives:
  - the space-group number;
  - the Laue class and the point group, mapped onto the rows of
    orbilab/tables/data/laue_class.txt and point_group.txt.  Where those tables
    tell orientations apart (mm2/m2m/2mm, -42m/-4m2, 321/312 kinds, -62m/-6m2,
    -3 and -3m in rhombohedral axes) the orientation is read from the axes of
    the group's own rotation parts (sgtbx.rot_mx_info), not from the symbol;
  - the box of the asymmetric unit of direct_space_asu(), box_min and box_max
    times 24 (the table's boxes are in 24ths of the cell edges: lower x y z,
    then upper x y z).
Writes orbilab/tables/tests/data/space_group_reference.txt, one row per
setting: position | number | Laue row | point-group row | box, and prints to
stdout where cctbx and the settings table disagree.  For each differing box it
also says whether the table's box holds an asymmetric unit (every generic point
of a 24^3 grid of the cell has a symmetry image inside the closed box) and how
many asymmetric-unit volumes it spans.  cctbx gives the boxes of non-reference
settings as the box of its transformed reference unit, so a differing box
there is not by itself an error; the coverage test is the check that counts.

Run from the repository root:
    /usr/bin/python3 tools/make_space_group_reference.py
"""
import math
import os
import sys
from fractions import Fraction

import numpy as np
from cctbx import sgtbx

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "orbilab", "tables", "data")
OUT = os.path.join(ROOT, "orbilab", "tables", "tests", "data", "space_group_reference.txt")

R_NUMBERS = {146, 148, 155, 160, 161, 166, 167}


def read_rows(name):
    rows = []
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.endswith(" |"):
                line += " "
            rows.append(line.split(" | "))
    return rows


def symbol_table(name):
    """symbol -> row number (first row holding the symbol)."""
    table = {}
    for row, sym in read_rows(name):
        table.setdefault(sym, int(row))
    return table


LAUE = symbol_table("laue_class.txt")
POINT = symbol_table("point_group.txt")

# cctbx spellings -> spellings of the laue_class / point_group tables, for the
# classes whose name needs no orientation.
CCTBX_LAUE = {"-1": "-1", "2/m": "2/m", "mmm": "mmm", "4/m": "4/m", "4/mmm": "4/mmm",
              "6/m": "6/m", "6/mmm": "6/mmm", "m-3": "m-3", "m-3m": "m-3m"}
CCTBX_POINT = {"1": "1", "-1": "-1", "2": "2", "m": "m", "2/m": "2/m", "222": "222",
               "mmm": "mmm", "4": "4", "-4": "-4", "4/m": "4/m", "422": "422",
               "4mm": "4mm", "4/mmm": "4/mmm", "3": "3", "-3": "-3", "6": "6", "-6": "-6",
               "6/m": "6/m", "622": "622", "6mm": "6mm", "6/mmm": "6/mmm", "23": "23",
               "m-3": "m-3", "432": "432", "-43m": "-43m", "m-3m": "m-3m"}


def axes_of(group, order):
    """Sorted set of (proper?, axis) of the two-fold operations of the group:
    rotation type 2 (proper) or -2 (mirror normal), axis as a primitive vector
    with its sign normalised."""
    found = set()
    for op in group.all_ops():
        info = sgtbx.rot_mx_info(op.r())
        if abs(info.type()) != order:
            continue
        ev = tuple(info.ev())
        if ev < tuple(-v for v in ev):
            ev = tuple(-v for v in ev)
        found.add((info.type() > 0, ev))
    return found


def canon(v):
    return max(tuple(v), tuple(-x for x in v))


HEX_A_FAMILY = {canon(v) for v in [(1, 0, 0), (0, 1, 0), (1, 1, 0)]}
HEX_B_FAMILY = {canon(v) for v in [(1, -1, 0), (1, 2, 0), (2, 1, 0)]}


def laue_and_point(info, number, rhombohedral_axes):
    group = info.group()
    laue = str(group.laue_group_type())
    point = str(group.point_group_type())
    twos = axes_of(group, 2)
    if laue in CCTBX_LAUE:
        laue_row = LAUE[CCTBX_LAUE[laue]]
    elif laue == "-3":
        laue_row = LAUE["-3 R"] if rhombohedral_axes else LAUE["-3"]
    elif laue == "-3m":
        if rhombohedral_axes:
            laue_row = LAUE["-3m R"]
        elif number in R_NUMBERS or any(ax in HEX_A_FAMILY for _, ax in twos):
            laue_row = LAUE["-3m1"]
        else:
            laue_row = LAUE["-31m"]
    else:
        raise ValueError("unknown Laue class %r" % laue)

    if point == "mm2":
        proper = [ax for p, ax in twos if p]
        assert len(proper) == 1, proper
        name = {(0, 0, 1): "mm2", (0, 1, 0): "m2m", (1, 0, 0): "2mm"}[proper[0]]
    elif point in ("-42m", "-4m2"):
        # -42m: rotation two-folds along a and b; -4m2: mirrors normal to a and b
        along_a = [p for p, ax in twos if ax in {(1, 0, 0), (0, 1, 0)}]
        name = "-42m" if along_a and all(along_a) else "-4m2"
    elif point in ("32", "3m", "-3m"):
        kind321 = number in R_NUMBERS or any(ax in HEX_A_FAMILY for _, ax in twos)
        name = point if kind321 else {"32": "312", "3m": "31m", "-3m": "-31m"}[point]
    elif point in ("-6m2", "-62m"):
        # -62m: rotation two-folds along the a family; -6m2: mirror normals there
        along_a = [p for p, ax in twos if ax in HEX_A_FAMILY]
        name = "-62m" if along_a and all(along_a) else "-6m2"
    else:
        name = CCTBX_POINT[point]
    return laue_row, POINT[name]


def box_of(info):
    asu = info.direct_space_asu()
    values = [Fraction(str(v)) * 24 for v in list(asu.box_min()) + list(asu.box_max())]
    return " ".join(str(v) for v in values)


def box_covers(group, box, n=24):
    """True when every generic point of an n x n x n grid of the cell has a
    symmetry image (lattice translations included) inside the closed box
    (given in 24ths): the box then holds an asymmetric unit."""
    lo = np.array(box[:3], dtype=float) / 24.0
    hi = np.array(box[3:], dtype=float) / 24.0
    g = (np.arange(n) + 0.3719) / n
    pts = np.stack(np.meshgrid(g, g, g + 0.0131, indexing="ij"), -1).reshape(-1, 3)
    covered = np.zeros(len(pts), dtype=bool)
    for op in group.all_ops():
        r = np.array(op.r().as_double(), dtype=float).reshape(3, 3)
        t = np.array(op.t().as_double(), dtype=float)
        x = (pts @ r.T + t) % 1.0
        shift = np.ceil(lo - x - 1e-9)
        y = x + shift
        covered |= np.all(y <= hi + 1e-9, axis=1)
    return bool(covered.all())


def box_volume(box):
    return (box[3] - box[0]) * (box[4] - box[1]) * (box[5] - box[2])


def main():
    rows = read_rows("space_group_settings.txt")
    assert len(rows) == 612, len(rows)
    out = []
    diffs = {"number": [], "laue": [], "point": [], "box": []}
    for pos, num, hm, hall, laue, point, box, code in rows:
        pos, num = int(pos), int(num)
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        c_num = info.type().number()
        rhomb_axes = c_num in R_NUMBERS and info.group().conventional_centring_type_symbol() == "P"
        c_laue, c_point = laue_and_point(info, c_num, rhomb_axes)
        c_box = box_of(info)
        out.append("%d | %d | %d | %d | %s" % (pos, c_num, c_laue, c_point, c_box))
        tag = "%d (No. %d, %s, Hall %s, code %r)" % (pos, num, hm, hall, code)
        if c_num != num:
            diffs["number"].append("%s: table %d, cctbx %d" % (tag, num, c_num))
        if c_laue != int(laue):
            diffs["laue"].append("%s: table %s, cctbx %d" % (tag, laue, c_laue))
        if point and c_point != int(point):
            diffs["point"].append("%s: table %s, cctbx %d" % (tag, point, c_point))
        if box and box != c_box:
            t_box = [int(v) for v in box.split()]
            group = info.group()
            ratio = Fraction(box_volume(t_box) * group.order_z(), 24 ** 3)
            note = "%s; table box %s an asymmetric unit, %s times its volume" % (
                "reference setting" if info.is_reference_setting() else "non-reference setting",
                "holds" if box_covers(group, t_box) else "does NOT hold", ratio)
            diffs["box"].append("%s: table %s, cctbx %s (%s)" % (tag, box, c_box, note))

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_space_group_reference.py from the Hall symbols of "
                "orbilab/tables/data/space_group_settings.txt, with cctbx (sgtbx).\n")
        f.write("# Columns: position | number | Laue row | point-group row | box of "
                "direct_space_asu in 24ths (lower x y z, upper x y z)\n")
        f.write("# Laue and point-group rows are rows of laue_class.txt and point_group.txt; "
                "orientations read from the axes of the group's operations.\n")
        for line in out:
            f.write(line + "\n")

    for key, label in (("number", "space-group number"), ("laue", "Laue row"),
                       ("point", "point-group row (rows where the table has one)"),
                       ("box", "box (rows where the table has one)")):
        print("%s: %d disagreements" % (label, len(diffs[key])))
        for line in diffs[key]:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
