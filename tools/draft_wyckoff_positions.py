#!/usr/bin/python3
"""Drafts orbilab/tables/data/wyckoff_positions.txt from cctbx's Wyckoff tables.

For every setting that carries a row (KEYS, in table order) the setting is found
by its Hermann-Mauguin symbol in orbilab/tables/data/space_group_settings.txt
and built from its Hall symbol (sgtbx.space_group_info).  cctbx's Wyckoff table
gives the positions from the general one down to "a"; the draft takes them in
letter order a, b, c, ..., leaves the general position out, and writes each
representative in the canonical triplet form that the space-group builder
writes (terms in the order x, y, z, unit coefficients bare, the signed constant
last and reduced into [0, 1)).

For reference settings cctbx's representatives are the first triplets that
International Tables print.  For origin choice 1 and rhombohedral axes cctbx
carries its reference table over by the change of basis, so a representative
may be another point of the same orbit.  For monoclinic cell choices 2 and 3 it
also relates the cells otherwise than the tables do, which relabels positions;
those rows are carried from cell choice 1 by the tables' cell relation instead.  CHECKED_ROWS, the reference rows
given in full, replace the drafted rows; the script prints every text where the
two differ, saying whether the reference text lies on the same Wyckoff position.

Run once from the repository root:
    /usr/bin/python3 tools/draft_wyckoff_positions.py
"""
import os
import sys
from fractions import Fraction

from cctbx import sgtbx

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "orbilab", "tables", "data")
OUT = os.path.join(DATA, "wyckoff_positions.txt")

# The settings that carry a row, in table order: the standard setting of every group, cell choices 2 and
# 3 of Nos. 5, 8, 12, 13, 14, 15, origin choice 1 of the 24 groups with two origins, rhombohedral axes.
KEYS = [
    # triclinic, entries 1 to 2
    "P 1", "P -1",
    # monoclinic, entries 3 to 27
    "P 2", "P 21", "C 2", "A 2", "I 2", "P M", "P C", "C M", "A M", "I M", "C C", "P 2/M", "P 21/M", "C 2/M",
    "A 2/M", "I 2/M", "P 2/C", "P 2/N", "P 2/A", "P 21/C", "P 21/N", "P 21/A", "C 2/C", "A 2/N", "I 2/A",
    # orthorhombic, entries 28 to 91
    "P 2 2 2", "P 2 2 21", "P 21 21 2", "P 21 21 21", "C 2 2 21", "C 2 2 2", "F 2 2 2", "I 2 2 2",
    "I 21 21 21", "P M M 2", "P M C 21", "P C C 2", "P M A 2", "P C A 21", "P N C 2", "P M N 21", "P B A 2",
    "P N A 21", "P N N 2", "C M M 2", "C M C 21", "C C C 2", "A M M 2", "A B M 2", "A M A 2", "A B A 2",
    "F M M 2", "F D D 2", "I M M 2", "I B A 2", "I M A 2", "P M M M", "P N N N:1", "P N N N", "P C C M",
    "P B A N:1", "P B A N", "P M M A", "P N N A", "P M N A", "P C C A", "P B A M", "P C C N", "P B C M",
    "P N N M", "P M M N:1", "P M M N", "P B C N", "P B C A", "P N M A", "C M C M", "C M C A", "C M M M",
    "C C C M", "C M M A", "C C C A:1", "C C C A", "F M M M", "F D D D:1", "F D D D", "I M M M", "I B A M",
    "I B C A", "I M M A",
    # tetragonal, entries 92 to 172
    "P 4", "P 41", "P 42", "P 43", "I 4", "I 41", "P -4", "I -4", "P 4/M", "P 42/M", "P 4/N:1", "P 4/N",
    "P 42/N:1", "P 42/N", "I 4/M", "I 41/A:1", "I 41/A", "P 4 2 2", "P 4 21 2", "P 41 2 2", "P 41 21 2",
    "P 42 2 2", "P 42 21 2", "P 43 2 2", "P 43 21 2", "I 4 2 2", "I 41 2 2", "P 4 M M", "P 4 B M", "P 42 C M",
    "P 42 N M", "P 4 C C", "P 4 N C", "P 42 M C", "P 42 B C", "I 4 M M", "I 4 C M", "I 41 M D", "I 41 C D",
    "P -4 2 M", "P -4 2 C", "P -4 21 M", "P -4 21 C", "P -4 M 2", "P -4 C 2", "P -4 B 2", "P -4 N 2",
    "I -4 M 2", "I -4 C 2", "I -4 2 M", "I -4 2 D", "P 4/M M M", "P 4/M C C", "P 4/N B M:1", "P 4/N B M",
    "P 4/N N C:1", "P 4/N N C", "P 4/M B M", "P 4/M N C", "P 4/N M M:1", "P 4/N M M", "P 4/N C C:1",
    "P 4/N C C", "P 42/M M C", "P 42/M C M", "P 42/N B C:1", "P 42/N B C", "P 42/N N M:1", "P 42/N N M",
    "P 42/M B C", "P 42/M N M", "P 42/N M C:1", "P 42/N M C", "P 42/N C M:1", "P 42/N C M", "I 4/M M M",
    "I 4/M C M", "I 41/A M D:1", "I 41/A M D", "I 41/A C D:1", "I 41/A C D",
    # trigonal, entries 173 to 204
    "P 3", "P 31", "P 32", "R 3", "R 3:R", "P -3", "R -3", "R -3:R", "P 3 1 2", "P 3 2 1", "P 31 1 2",
    "P 31 2 1", "P 32 1 2", "P 32 2 1", "R 3 2", "R 3 2:R", "P 3 M 1", "P 3 1 M", "P 3 C 1", "P 3 1 C",
    "R 3 M", "R 3 M:R", "R 3 C", "R 3 C:R", "P -3 1 M", "P -3 1 C", "P -3 M 1", "P -3 C 1", "R -3 M",
    "R -3 M:R", "R -3 C", "R -3 C:R",
    # hexagonal, entries 205 to 231
    "P 6", "P 61", "P 65", "P 62", "P 64", "P 63", "P -6", "P 6/M", "P 63/M", "P 6 2 2", "P 61 2 2",
    "P 65 2 2", "P 62 2 2", "P 64 2 2", "P 63 2 2", "P 6 M M", "P 6 C C", "P 63 C M", "P 63 M C", "P -6 M 2",
    "P -6 C 2", "P -6 2 M", "P -6 2 C", "P 6/M M M", "P 6/M C C", "P 63/M C M", "P 63/M M C",
    # cubic, entries 232 to 273
    "P 2 3", "F 2 3", "I 2 3", "P 21 3", "I 21 3", "P M -3", "P N -3:1", "P N -3", "F M -3", "F D -3:1",
    "F D -3", "I M -3", "P A -3", "I A -3", "P 4 3 2", "P 42 3 2", "F 4 3 2", "F 41 3 2", "I 4 3 2",
    "P 43 3 2", "P 41 3 2", "I 41 3 2", "P -4 3 M", "F -4 3 M", "I -4 3 M", "P -4 3 N", "F -4 3 C",
    "I -4 3 D", "P M -3 M", "P N -3 N:1", "P N -3 N", "P M -3 N", "P N -3 M:1", "P N -3 M", "F M -3 M",
    "F M -3 C", "F D -3 M:1", "F D -3 M", "F D -3 C:1", "F D -3 C", "I M -3 M", "I A -3 D",
]

# The reference rows given in full with the table's description, as International Tables print them;
# they win over cctbx.  Two of them differ from the tables on purpose: "F 4 3 2" lists its positions of multiplicity 48 in the order "0,y,y", "1/2,y,y",
# "x,1/4,1/4", and "P 6 2 2" writes its last two positions as "x,-x,0" and "x,-x,1/2".
CHECKED_ROWS = {
    "P 1": [],
    "P -1": ["0,0,0", "0,0,1/2", "0,1/2,0", "1/2,0,0", "1/2,1/2,0", "1/2,0,1/2", "0,1/2,1/2",
        "1/2,1/2,1/2"],
    "P 2/M": ["0,0,0", "0,1/2,0", "0,0,1/2", "1/2,0,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,0,1/2",
        "1/2,1/2,1/2", "0,y,0", "1/2,y,0", "0,y,1/2", "1/2,y,1/2", "x,0,z", "x,1/2,z"],
    "C 2/M": ["0,0,0", "0,1/2,0", "0,0,1/2", "0,1/2,1/2", "1/4,1/4,0", "1/4,1/4,1/2", "0,y,0", "0,y,1/2",
        "x,0,z"],
    "I 2/M": ["0,0,0", "0,1/2,0", "1/2,0,0", "1/2,1/2,0", "3/4,1/4,3/4", "1/4,1/4,3/4", "0,y,0", "1/2,y,0",
        "x,0,z"],
    "P 21/C": ["0,0,0", "1/2,0,0", "0,0,1/2", "1/2,0,1/2"],
    "P 21/N": ["0,0,0", "0,0,1/2", "1/2,0,1/2", "1/2,0,0"],
    "P 21/A": ["0,0,0", "1/2,0,1/2", "1/2,0,0", "0,0,1/2"],
    "P M M M": ["0,0,0", "1/2,0,0", "0,0,1/2", "1/2,0,1/2", "0,1/2,0", "1/2,1/2,0", "0,1/2,1/2",
        "1/2,1/2,1/2", "x,0,0", "x,0,1/2", "x,1/2,0", "x,1/2,1/2", "0,y,0", "0,y,1/2", "1/2,y,0",
        "1/2,y,1/2", "0,0,z", "0,1/2,z", "1/2,0,z", "1/2,1/2,z", "0,y,z", "1/2,y,z", "x,0,z", "x,1/2,z",
        "x,y,0", "x,y,1/2"],
    "P N N N:1": ["0,0,0", "1/2,0,0", "0,0,1/2", "0,1/2,0", "1/4,1/4,1/4", "3/4,3/4,3/4", "x,0,0",
        "x,0,1/2", "0,y,0", "1/2,y,0", "0,0,z", "0,1/2,z"],
    "P N N N": ["1/4,1/4,1/4", "3/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,1/4", "1/2,1/2,1/2", "0,0,0",
        "x,1/4,1/4", "x,1/4,3/4", "1/4,y,1/4", "3/4,y,1/4", "1/4,1/4,z", "1/4,3/4,z"],
    "I 41/A M D": ["0,3/4,1/8", "0,1/4,3/8", "0,0,0", "0,0,1/2", "0,1/4,z", "x,0,0", "x,x+1/4,7/8",
        "0,y,z"],
    "R 3": ["0,0,z"],
    "R 3:R": ["x,x,x"],
    "R -3": ["0,0,0", "0,0,1/2", "0,0,z", "1/2,0,1/2", "1/2,0,0"],
    "R -3:R": ["0,0,0", "1/2,1/2,1/2", "x,x,x", "1/2,0,0", "0,1/2,1/2"],
    "P 6 2 2": ["0,0,0", "0,0,1/2", "1/3,2/3,0", "1/3,2/3,1/2", "0,0,z", "1/2,0,0", "1/2,0,1/2",
        "1/3,2/3,z", "1/2,0,z", "x,0,0", "x,0,1/2", "x,-x,0", "x,-x,1/2"],
    "P 62 2 2": ["0,0,0", "0,0,1/2", "1/2,0,0", "1/2,0,1/2", "0,0,z", "1/2,0,z", "x,0,0", "x,0,1/2",
        "x,2x,0", "x,2x,1/2"],
    "F 4 3 2": ["0,0,0", "1/2,1/2,1/2", "1/4,1/4,1/4", "0,1/4,1/4", "x,0,0", "x,x,x", "0,y,y", "1/2,y,y",
        "x,1/4,1/4"],
    "F M -3 M": ["0,0,0", "1/2,1/2,1/2", "1/4,1/4,1/4", "0,1/4,1/4", "x,0,0", "x,x,x", "x,1/4,1/4",
        "0,y,y", "1/2,y,y", "0,y,z", "x,x,z"],
    "F D -3 M:1": ["0,0,0", "1/2,1/2,1/2", "1/8,1/8,1/8", "5/8,5/8,5/8", "x,x,x", "x,0,0", "x,x,z",
        "1/8,y,-y+1/4"],
    "F D -3 M": ["1/8,1/8,1/8", "3/8,3/8,3/8", "0,0,0", "1/2,1/2,1/2", "x,x,x", "x,1/8,1/8", "x,x,z",
        "0,y,-y"],
    "I A -3 D": ["0,0,0", "1/8,1/8,1/8", "1/8,0,1/4", "3/8,0,1/4", "x,x,x", "x,0,1/4", "1/8,y,-y+1/4"],
    "C C C A": ["0,1/4,1/4", "0,1/4,3/4", "1/4,3/4,0", "0,0,0", "x,1/4,1/4", "0,y,1/4", "0,1/4,z",
        "1/4,0,z"],
    "P 4/N N C": ["1/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,3/4", "1/4,3/4,0", "1/4,1/4,z", "0,0,0",
        "1/4,3/4,z", "x,x,1/4", "x,1/4,1/4", "x,3/4,1/4"],
}
CHECKED_ROWS["P 64 2 2"] = CHECKED_ROWS["P 62 2 2"]

# International Tables' monoclinic cells 2 and 3 (unique axis b) from cell 1: cell 2 has a' = -a-c,
# c' = a, cell 3 has a' = c, c' = -a-c; as maps of cell-1 coordinates x' = -z, z' = x-z and x' = z-x,
# z' = -x.  cctbx relates the cells otherwise, which relabels positions.
CELL_FROM_CELL_1 = {"b2": [[0, 0, -1], [0, 1, 0], [1, 0, -1]], "b3": [[-1, 0, 1], [0, 1, 0], [-1, 0, 0]]}

HEADER = """\
# Orbilab Wyckoff positions (module zorb_symmetry_tables, table wyckoff_info).
# One line per space-group setting: 273 rows, in table entry order (the first data line is entry 1).
# Each row lists the special Wyckoff positions of its setting as International Tables for
# Crystallography Vol. A give them: in letter order a, b, c, ..., the general position left out, one
# representative coordinate triplet per position.
#
# Columns, in order:
#   1 entry           table entry, 1 to 273 (equals the line's place among the data lines)
#   2 hm_symbol       key: the Hermann-Mauguin symbol exactly as space_group_settings.txt spells the setting
#   3 num_positions   number of special positions, 0 to 26
#   4 positions       the representatives of positions a, b, c, ..., separated by one blank; empty for
#                     a row without special positions (the line then ends with the separator " | ")
#
# Separator: " | " (blank, vertical bar, blank). Texts hold no blanks. Each text is in the canonical
# form the space-group builder writes: variable terms in the order x, y, z, a unit coefficient not
# written, no plus sign before the first term, the signed constant last, reduced fractions, constants
# in [0, 1).
#
# Origin of the rows: {checked} rows are the reference rows given in full with the table's description,
# copied as given:
{checked_keys}
# Two of them differ from International Tables on purpose: "F 4 3 2" lists its
# positions of multiplicity 48 in the order "0,y,y", "1/2,y,y", "x,1/4,1/4", and "P 6 2 2" writes its
# last two positions as "x,-x,0" and "x,-x,1/2". The other {drafted} rows were drafted by
# tools/draft_wyckoff_positions.py from cctbx's Wyckoff tables (sgtbx, Hall symbols of
# space_group_settings.txt) and reviewed; letter order and multiplicities are cctbx's. Of these, the
# {carried} rows of monoclinic cell choices 2 and 3 are the cell-choice-1 rows carried into the other cell
# by International Tables' cell relation (b kept; cell 2 a' = -a-c, c' = a; cell 3 a' = c, c' = -a-c),
# because cctbx relates the cells otherwise and so labels their positions differently. For the {moved}
# other origin-choice-1 and rhombohedral-axes rows cctbx carries its reference row by the origin shift or
# the change of axes: each text lies on the right position, but it may be another point of the orbit
# than the first one the tables print (as for 2 of the 8 texts of "F D -3 M:1"); no rule derives the
# printed point, so cctbx's stands.
#
# Expected row count: 273 rows, {texts} texts; checked: {empty} rows without special positions, "P M M M"
# the only row with 26; no text longer than 12 characters; every constant in [0, 1) with denominator
# 2, 3, 4, 6 or 8; multiplicities never decrease along a row; every key is the symbol of exactly one
# setting of space_group_settings.txt and the rows stand in ascending space-group number.
#
# entry | hm_symbol | num_positions | positions
"""


def read_settings():
    """HM symbol -> list of (number, Hall symbol, setting code) of the settings that spell it so."""
    settings = {}
    with open(os.path.join(DATA, "space_group_settings.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = (line.rstrip("\n") + " ").split(" | ")
            settings.setdefault(fields[2], []).append((int(fields[1]), fields[3], fields[7].strip()))
    return settings


def fraction_text(value):
    return str(value.numerator) if value.denominator == 1 else f"{value.numerator}/{value.denominator}"


def component_text(coefficients, constant):
    """One component in canonical form: terms in the order x, y, z, then the constant in [0, 1)."""
    text = ""
    for variable, c in zip("xyz", coefficients):
        if c == 0:
            continue
        sign = "-" if c < 0 else ("+" if text else "")
        text += sign + ("" if abs(c) == 1 else str(abs(c))) + variable
    constant %= 1
    if not text:
        return fraction_text(constant)
    return text + ("+" + fraction_text(constant) if constant else "")


def representative(position):
    """cctbx's representative of a Wyckoff position as a canonical text."""
    components = []
    for term in position.special_op_simplified().terms:
        coefficients = [0, 0, 0]
        for variable, multiplier in zip(term.i_vars, term.multipliers):
            coefficients[variable] = int(multiplier)
        components.append(component_text(coefficients, Fraction(str(term.constant))))
    return ",".join(components)


def special_positions(info):
    """(letter, multiplicity, text) of the special positions in letter order a, b, c, ..."""
    table = info.wyckoff_table()
    general = table.position(0)
    if representative(general) != "x,y,z" or general.multiplicity() != info.group().order_z():
        raise SystemExit(f"{info}: cctbx's first Wyckoff position is not the general one")
    result = [(table.position(i).letter(), table.position(i).multiplicity(), representative(table.position(i)))
              for i in range(table.size() - 1, 0, -1)]
    letters = [letter for letter, _, _ in result]
    if letters != [chr(ord("a") + i) for i in range(len(result))]:
        raise SystemExit(f"{info}: letters {letters} are not a, b, c, ...")
    if any(a[1] > b[1] for a, b in zip(result, result[1:])):
        raise SystemExit(f"{info}: multiplicities decrease along the row")
    return result


def affine_of(text):
    """Components of a triplet text as (coefficients of x, y, z, constant), in fractions."""
    components = []
    for component in text.split(","):
        coefficients, constant, term = [Fraction(0)] * 3, Fraction(0), ""
        for char in component + "+":
            if char in "+-" and term:
                body = term.lstrip("+-")
                sign = -1 if term.startswith("-") else 1
                if body[-1] in "xyz":
                    coefficients["xyz".index(body[-1])] += sign * int(body[:-1] or 1)
                else:
                    constant += sign * Fraction(body)
                term = ""
            term += char
        components.append((coefficients, constant))
    return components


def reparametrised_text(components):
    """Canonical text of a point set given by any affine parametrisation: the first independent
    components (in the order x, y, z) become the free parameters named after them."""
    pivots, text = [], []
    for i, (coefficients, constant) in enumerate(components):
        weights = solve([components[p][0] for p in pivots], coefficients)
        if weights is None:
            pivots.append(i)
            text.append("xyz"[i])
            continue
        combined = [0, 0, 0]
        for p, w in zip(pivots, weights):
            if w.denominator != 1:
                raise SystemExit(f"non-integer coefficient {w} in {components}")
            combined[p] = int(w)
            constant -= w * components[p][1]
        text.append(component_text(combined, constant))
    return ",".join(text)


def solve(rows, target):
    """Weights w with sum w[k] rows[k] = target, or None when target is independent of the rows
    (the rows being independent themselves)."""
    k = len(rows)
    system = [[rows[m][j] for m in range(k)] + [target[j]] for j in range(3)]
    rank = 0
    for col in range(k):
        pivot = next(r for r in range(rank, 3) if system[r][col] != 0)
        system[rank], system[pivot] = system[pivot], system[rank]
        system[rank] = [v / system[rank][col] for v in system[rank]]
        for r in range(3):
            if r != rank and system[r][col] != 0:
                system[r] = [a - system[r][col] * b for a, b in zip(system[r], system[rank])]
        rank += 1
    if any(system[r][k] != 0 for r in range(rank, 3)):
        return None
    return [system[m][k] for m in range(k)]


def carried_text(text, matrix):
    """A position text carried into another cell, new coordinates = matrix times old ones."""
    old = affine_of(text)
    new = [([sum(row[m] * old[m][0][j] for m in range(3)) for j in range(3)],
            sum(row[m] * old[m][1] for m in range(3))) for row in matrix]
    return reparametrised_text(new)


def letter_of(info, text):
    """cctbx's Wyckoff letter of the position that a text lies on, from a generic point of it."""
    generic = (Fraction(731, 10000), Fraction(1617, 10000), Fraction(2843, 10000))
    point = tuple(float(sum(c * v for c, v in zip(coefficients, generic)) + constant)
                  for coefficients, constant in affine_of(text))
    cell = info.any_compatible_unit_cell(volume=1000)
    site = sgtbx.site_symmetry(cell, info.group(), point, 0.1)
    return info.wyckoff_table().mapping(site).position().letter()

def compare(key, info, drafted, checked):
    """Lines describing where cctbx's draft and the checked row differ."""
    lines = []
    if len(drafted) != len(checked):
        lines.append(f"{key}: cctbx has {len(drafted)} positions, the checked row {len(checked)}")
    for (letter, _, text), wanted in zip(drafted, checked):
        if text != wanted:
            on, drafted_on = letter_of(info, wanted), letter_of(info, text)
            where = "same position" if on == drafted_on else f"cctbx's {on}, not {drafted_on}"
            lines.append(f"{key} {letter}: draft {text}, International Tables {wanted} ({where})")
    return lines


def denominators_ok(text):
    return all(part.split("/")[1] in ("2", "3", "4", "6", "8")
               for part in text.replace("-", "+").replace(",", "+").split("+") if "/" in part)


def count_faults(rows):
    texts = [t for _, t in rows]
    faults = []
    expected = {"rows": (len(rows), 273), "texts": (sum(map(len, texts)), 1783),
                "rows without special positions": (sum(1 for t in texts if not t), 13),
                "rows with 26 positions": ([k for k, t in rows if len(t) == 26], ["P M M M"])}
    for name, (got, want) in expected.items():
        if got != want:
            faults.append(f"{name}: {got}, expected {want}")
    for key, row in rows:
        for text in row:
            if len(text) > 12 or not denominators_ok(text) or reparametrised_text(affine_of(text)) != text:
                faults.append(f"{key}: text {text} is too long, not canonical or has an unexpected denominator")
    return faults


def carried_row(key, info, drafted, cell_1_row, matrix):
    """The cell-1 row carried into cell 2 or 3; each text must lie on a position of cctbx's table
    with the multiplicity of its letter, no two on the same one."""
    texts = [carried_text(t, matrix) for t in cell_1_row]
    multiplicity = {letter: m for letter, m, _ in drafted}
    letters = [letter_of(info, t) for t in texts]
    if len(set(letters)) != len(texts) or [multiplicity[x] for x in letters] != [m for _, m, _ in drafted]:
        raise SystemExit(f"{key}: carried texts {texts} lie on cctbx's positions {letters}")
    return texts


def comment_lines(items, width=100):
    """Comma-separated items as indented comment lines, no item split."""
    lines = [""]
    for item in items:
        if lines[-1] and len(lines[-1]) + len(item) + 2 > width:
            lines.append("")
        lines[-1] += (", " if lines[-1] else "") + item
    return ",\n".join("#   " + line for line in lines)


def main():
    settings = read_settings()
    rows, differences, relabelled, number_before, cell_1 = [], [], [], 0, {}
    for key in KEYS:
        found = settings.get(key, [])
        if len(found) != 1:
            raise SystemExit(f"{key}: {len(found)} settings spell this symbol")
        number, hall, code = found[0]
        if number < number_before:
            raise SystemExit(f"{key}: number {number} after {number_before}")
        number_before = number
        info = sgtbx.space_group_info(symbol="Hall: " + hall)
        drafted = special_positions(info)
        if code in CELL_FROM_CELL_1:
            texts = carried_row(key, info, drafted, cell_1[number], CELL_FROM_CELL_1[code])
            changed = sum(1 for t, (_, _, d) in zip(texts, drafted) if t != d)
            relabelled.append(f"{key}: {changed} of {len(texts)} texts differ from cctbx's")
            drafted = [(letter, m, t) for (letter, m, _), t in zip(drafted, texts)]
        texts = [text for _, _, text in drafted]
        cell_1.setdefault(number, texts)
        if key in CHECKED_ROWS:
            differences += compare(key, info, drafted, CHECKED_ROWS[key])
            texts = CHECKED_ROWS[key]
        rows.append((key, texts))
    print(f"cell choices 2 and 3 carried from cell 1 ({len(relabelled)} rows)")
    for line in relabelled:
        print("  " + line)
    print(f"{len(differences)} texts where the draft and the checked rows differ")
    for line in differences:
        print("  " + line)
    faults = count_faults(rows)
    for line in faults:
        print("check failed: " + line)
    if faults:
        return 1
    with open(OUT, "w", encoding="utf-8") as f:
        unchecked = [k for k in KEYS if k not in CHECKED_ROWS]
        f.write(HEADER.format(checked=len(CHECKED_ROWS), drafted=len(unchecked),
                              carried=sum(1 for k in unchecked if settings[k][0][2] in CELL_FROM_CELL_1),
                              moved=sum(1 for k in unchecked if k.endswith((":1", ":R"))),
                              checked_keys=comment_lines([f'"{k}"' for k in KEYS if k in CHECKED_ROWS]),
                              texts=sum(len(t) for _, t in rows),
                              empty=sum(1 for _, t in rows if not t)))
        for entry, (key, texts) in enumerate(rows, start=1):
            f.write(f"{entry} | {key} | {len(texts)} | {' '.join(texts)}\n")
    return 0

if __name__ == "__main__":
    sys.exit(main())
