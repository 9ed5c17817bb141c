#!/usr/bin/python3
"""Drafts the asymmetric-unit boxes that the space-group settings table leaves open.

A row of orbilab/tables/data/space_group_settings.txt without a box gets it from a
rule of the table when there is one (a short form or an unbarred cubic symbol
carries the box of the row before it, an extra origin row the box of its partner,
an orthorhombic axis setting the reordered box of its conventional row); those
rules are applied by tools/make_symmetry_tables.py.  This script drafts the rest:

  - conventional settings, origin choice 2 and hexagonal axes: the box of cctbx's
    direct_space_asu (its asymmetric units are those of International Tables, and
    it reproduces every box the table gives for such rows but the deliberate
    four-fold boxes of No. 63);
  - origin choice 1 and rhombohedral axes: cctbx only carries its reference unit
    there by the change of basis, so the box is found by search instead: the
    smallest box, bounds in 24ths with lower bounds -6, -3 or 0, that holds an
    asymmetric unit (every generic point of the cell has a symmetry image in it);
    ties go to the box with most lower bounds 0, then to the first in x, y, z order.

Every drafted box is checked to hold an asymmetric unit.  Writes
orbilab/tables/data/asu_boxes_drafted.txt.  Run from the repository root:
    /usr/bin/python3 tools/draft_asu_boxes.py
"""
import itertools
import os
import sys

import numpy as np
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_space_group_reference as reference  # noqa: E402

OUT = os.path.join(reference.DATA, "asu_boxes_drafted.txt")
AXIS_SETTINGS = {"ba-c", "cab", "-cba", "bca", "a-cb"}
LENGTHS = [1, 2, 3, 4, 6, 8, 9, 12, 16, 18, 24]
LOWER_BOUNDS = [0, -3, -6]


def rows_to_draft(rows):
    """Rows that neither the table nor one of its rules gives a box."""
    drafted, previous = [], None
    for row in rows:
        pos, num, hm, hall, laue, point, box, code = row
        copies_previous = previous is not None and previous[3] == hall
        axis_setting = code.lstrip("12") in AXIS_SETTINGS
        extra_origin = code == "" and hm.endswith(":1")
        if not (box or copies_previous or axis_setting or extra_origin):
            drafted.append(row)
        previous = row
    return drafted


def operations(group):
    return [(np.array(op.r().as_double(), dtype=float).reshape(3, 3),
             np.array(op.t().as_double(), dtype=float)) for op in group.all_ops()]


def covers(ops, box, points):
    lo = np.array(box[:3], dtype=float) / 24.0
    hi = np.array(box[3:], dtype=float) / 24.0
    covered = np.zeros(len(points), dtype=bool)
    for r, t in ops:
        x = (points @ r.T + t) % 1.0
        y = x + np.ceil(lo - x - 1e-9)
        covered |= np.all(y <= hi + 1e-9, axis=1)
        if covered.all():
            return True
    return False


def smallest_covering_box(group):
    ops = operations(group)
    rng = np.random.default_rng(7)
    sample = rng.random((400, 3))
    g = (np.arange(24) + 0.3719) / 24
    grid = np.stack(np.meshgrid(g, g, g + 0.0131, indexing="ij"), -1).reshape(-1, 3)
    least = 24 ** 3 / group.order_z()
    axis = [(lo, lo + n) for lo in LOWER_BOUNDS for n in LENGTHS]
    boxes = []
    for (x0, x1), (y0, y1), (z0, z1) in itertools.product(axis, repeat=3):
        volume = (x1 - x0) * (y1 - y0) * (z1 - z0)
        if volume >= least:
            zeros = [x0, y0, z0].count(0)
            boxes.append((volume, -zeros, (x0, y0, z0, x1, y1, z1)))
    for _, _, box in sorted(boxes):
        if covers(ops, box, sample) and covers(ops, box, grid):
            return list(box)
    raise SystemExit("no covering box found")


def main():
    rows = reference.read_rows("space_group_settings.txt")
    lines = []
    for pos, num, hm, hall, laue, point, box, code in rows_to_draft(rows):
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        if code in ("1", "R"):
            drafted, how = smallest_covering_box(info.group()), "search"
        else:
            drafted = [int(v) for v in reference.box_of(info).split()]
            how = "cctbx"
        if not reference.box_covers(info.group(), drafted):
            raise SystemExit("%s %s: drafted box holds no asymmetric unit" % (pos, hm))
        lines.append("%s | %s | %s | %s" % (pos, hm, " ".join(map(str, drafted)), how))
        print(lines[-1], flush=True)
    with open(OUT, "w") as f:
        f.write(HEADER % len(lines))
        f.write("\n".join(lines) + "\n")


HEADER = """\
# Asymmetric-unit boxes of the space-group settings that the settings table leaves open, drafted once by
# tools/draft_asu_boxes.py with cctbx and reviewed. tools/make_symmetry_tables.py takes a row's box from
# space_group_settings.txt when it is given there, else from the table's rules (short forms, unbarred cubic
# symbols, extra origin rows, orthorhombic axis settings), else from this file.
#
# Columns: position | Hermann-Mauguin symbol | box in 24ths (lower x y z, upper x y z) | how it was found
#   cctbx   the box of cctbx's direct_space_asu (conventional settings, origin choice 2, hexagonal axes)
#   search  the smallest box holding an asymmetric unit, lower bounds 0 where possible (origin choice 1,
#           rhombohedral axes, where cctbx only moves its reference unit by the change of basis)
# Every box was checked to hold an asymmetric unit: each generic point of a 24x24x24 grid of the cell has a
# symmetry image inside the closed box.
# Rows: %d.
"""

if __name__ == "__main__":
    main()
