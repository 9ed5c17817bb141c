#!/usr/bin/python3
"""Independent reference values for the generator-closure and Hall-symbol tests, from gemmi.

Reads the International Tables generator texts of the 230 space groups from
orbilab/tables/symmetry_tables_data.inc, adds a few generator lists of the
awkward cases (screw axes of two senses on one axis, class m-3m without an
explicit inversion, the inversion arising only from products, a translation
hidden in two generators), closes each list with Debian's python3-gemmi
(gemmi.GroupOps(...).add_missing_elements()) and writes every operator of the
complete group as a rotation and a translation in twelfths. For the 230 lists
it also writes the number and Hall symbol of the group that
gemmi.find_spacegroup_by_ops recognises.

Run from the repository root:
    /usr/bin/python3 tools/make_generator_reference.py
writes orbilab/symmetry/tests/data/generator_closures.txt.
"""
import re

from cctbx import sgtbx

EXTRA = [
    ("screw axes 31 and 32 on one axis", "-y,x-y,z+1/3; -y,x-y,z+2/3"),
    ("m-3m without an inversion generator", "-y,x,z; z,x,y; x,y,-z"),
    ("432 from a four-fold and a three-fold axis", "-y,x,z; z,x,y"),
    ("inversion from products only", "-y,x,z; x,y,-z"),
    ("translation hidden in two generators", "-x,-y,z; -x,-y,z+1/2"),
    ("two inversions one translation apart", "-x,-y,-z; -x+1/2,-y+1/2,-z+1/2"),
    ("quarter screw with an inversion at the origin", "-y,x,z+1/4; -x,-y,-z"),
    ("C 2/c with a centred representative", "x+1/2,y+1/2,z; -x+1/2,y+1/2,-z+1/2; -x,-y,-z"),
    ("no generator but the identity", "x,y,z"),
    ("rhombohedral axes", "z,x,y; -y,-x,-z"),
    ("four-fold axis along x", "x,-z,y+1/4"),
    ("pure translation a quarter along the diagonal", "x+1/4,y+1/4,z+1/4; -x,-y,z"),
    ("A and I centring together", "x,y+1/2,z+1/2; x+1/2,y+1/2,z+1/2; -x,-y,z"),
    ("a whole cell translation", "x+1,y,z; -x,y,-z"),
]


def twelfths(op):
    r = op.r()
    t = op.t()
    assert 12 * t.num()[0] % t.den() == 0 and 12 * t.num()[1] % t.den() == 0 and 12 * t.num()[2] % t.den() == 0
    return [v // r.den() for v in r.num()] + [(12 * v // t.den()) % 12 for v in t.num()]


def it_generators():
    text = open("orbilab/tables/symmetry_tables_data.inc").read()
    block = text[text.index("it_generator_entries"):]
    entries = re.findall(r'"([^"]*)"', block[: block.index("};")])
    return [(e[:10].strip(), e[e.index(":") + 1:].strip()) for e in entries]


def table_rows():
    text = open("orbilab/tables/symmetry_tables_data.inc").read()
    rows = re.findall(r'Spgr_Info_Type\{(\d+), "([^"]*)", "((?:[^"\\]|\\.)*)"', text)
    return [(n, hm, hall.replace('\\"', '"')) for n, hm, hall in rows]


def all_ops(group):
    return sorted({tuple(twelfths(op)) for op in group.all_ops(mod=1)})


def tabulated_setting(number, full, rows):
    for n, hm, hall in rows:
        if int(n) != number:
            continue
        try:
            if all_ops(sgtbx.space_group(hall)) == full:
                return hm
        except RuntimeError:
            continue
    raise AssertionError(number)


def closure(gens):
    group = sgtbx.space_group()
    for g in gens.split(";"):
        group.expand_smx(sgtbx.rt_mx(g.strip()))
    return group


def main():
    out = ["# made by tools/make_generator_reference.py with python3-cctbx",
           "# case <number or 0> <tabulated Hermann-Mauguin symbol or -> | <label>; gen <triplets>; ops <count>; <9 rotation entries> <3 twelfths>"]
    rows = table_rows()
    cases = [(n + 1, label, gens) for n, (label, gens) in enumerate(it_generators())]
    cases += [(0, label, gens) for label, gens in EXTRA]
    for number, label, gens in cases:
        group = closure(gens)
        full = all_ops(group)
        hm = "-"
        if number:
            assert sgtbx.space_group_info(group=group).type().number() == number, (number, gens)
            hm = tabulated_setting(number, full, rows).replace(" ", "_")
        out.append("case %d %s | %s" % (number, hm, label))
        out.append("gen " + gens)
        out.append("ops %d" % len(full))
        out.extend(" ".join(str(v) for v in op) for op in full)
    open("orbilab/symmetry/tests/data/generator_closures.txt", "w").write("\n".join(out) + "\n")


main()
