#!/usr/bin/python3
"""Independent reference for the symmetry-element symbols, from cctbx.

For every operator of a few space groups chosen for their screw axes, glide
planes and rotoinversions in cubic, hexagonal, trigonal and tetragonal axes,
cctbx (Debian's python3-cctbx) gives the rotation type and sense
(sgtbx.rot_mx_info: type(), sense()) and the intrinsic screw or glide part
(sgtbx.translation_part_info: intrinsic_part()). The sense is given about
the axis direction whose first non-zero component is positive, the direction
in which Orbilab writes the location of an axis (x,-x,x rather than -x,x,-x),
so it is cctbx's sense, reversed where cctbx's axis direction (ev()) points
the other way.
Writes orbilab/symmetry/tests/data/symmetry_elements.txt, one operator a line:
    triplet | type | sense | intrinsic part x y z (as fractions)

Run from the repository root:
    /usr/bin/python3 tools/make_symmetry_element_reference.py
"""
from fractions import Fraction

from cctbx import sgtbx

HALL_SYMBOLS = [
    "-F 4vw 2vw 3",    # F d -3 m, origin choice 2
    "-I 4bd 2c 3",     # I a -3 d
    "-P 4a 2bc 3",     # P n -3 n, origin choice 2
    "-P 2ac 2ab 3",    # P a -3
    "P 61 2 (0 0 -1)",  # P 61 2 2
    "-P 6c 2c",        # P 63/m m c
    "P -6",            # P -6
    "-R 3 2\"c",       # R -3 c, hexagonal axes
    "P 4nw 2abw",      # P 43 21 2
    "-I 4bd 2",        # I 41/a m d, origin choice 2
    "-P 4ac 2bc",      # P 42/n c m, origin choice 2
    "P -4",            # P -4
    "-F 2uv 2vw",      # F d d d, origin choice 2
    "-C 2bc 2",        # C m c e
]

OUTPUT = "orbilab/symmetry/tests/data/symmetry_elements.txt"


def fraction_text(value):
    return str(Fraction(value).limit_denominator(24))


def main():
    lines = ["# made by tools/make_symmetry_element_reference.py from cctbx: "
             "triplet | rotation type | sense about the direction with a positive first component | intrinsic part"]
    seen = set()
    for hall in HALL_SYMBOLS:
        for op in sgtbx.space_group(hall).all_ops():
            text = str(op)
            if text in seen:
                continue
            seen.add(text)
            info = op.r().info()
            first = next((c for c in info.ev() if c != 0), 1)
            sense = info.sense() if first > 0 else -info.sense()
            intrinsic = sgtbx.translation_part_info(op).intrinsic_part().as_double()
            lines.append("%s | %d | %d | %s" % (text, info.type(), sense,
                                                " ".join(fraction_text(c) for c in intrinsic)))
    with open(OUTPUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%d operators written to %s" % (len(lines) - 1, OUTPUT))


if __name__ == "__main__":
    main()
