#!/usr/bin/python3
"""Writes orbilab/tables/symmetry_tables_data.inc from the data files in orbilab/tables/data/."""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "orbilab" / "tables" / "data"
OUT = ROOT / "orbilab" / "tables" / "symmetry_tables_data.inc"


def rows(name, table=None):
    """The data rows of a file (or of one of its marked tables): non-comment lines split at ' | '."""
    result = []
    current = None
    for line in (DATA / name).read_text(encoding="utf-8").splitlines():
        if line.startswith("# == table: "):
            current = line.split()[3]
        if line.startswith("#") or not line.strip() or (table and current != table):
            continue
        line = line.rstrip()
        # a blank last field leaves the separator at the end of the line
        result.append((line + " " if line.endswith(" |") else line).split(" | "))
    return result


def column(name, table, index, width):
    return [r[index] for r in rows(name, table)], width


def matrix_of(triplet):
    """Integer matrix of a triplet such as '(-x+y,-x  , z)': row i holds the coefficients of x, y, z."""
    matrix = []
    for component in triplet.strip("()").split(","):
        coefficients = [0, 0, 0]
        sign = 1
        for char in component.replace(" ", ""):
            if char in "+-":
                sign = -1 if char == "-" else 1
            else:
                coefficients["xyz".index(char)] += sign
                sign = 1
        matrix.append(coefficients)
    return matrix


def matrix_table(name, matrices):
    body = ",\n".join("    Mat3i{{" + ", ".join("{" + ", ".join(map(str, r)) + "}" for r in m) + "}}"
                      for m in matrices)
    return (f"using Mat3i = std::array<std::array<int, 3>, 3>;\n"
            f"inline constexpr std::array<Mat3i, {len(matrices)}> {name}{{{{\n{body}}}}};\n")


def moment_texts(x_texts):
    """Action on a moment written with the coordinate triplet: x, y, z become Mx, My, Mz."""
    return ["".join("M" + c if c in "xyz" else c for c in t) for t in x_texts]


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def text_table(name, texts, width=None):
    if width is not None:
        for t in texts:
            if len(t) > width:
                raise SystemExit(f"{name}: '{t}' exceeds {width} characters")
    body = ",\n".join("    " + quoted(t) for t in texts)
    return (f"inline constexpr std::array<std::string_view, {len(texts)}> {name}{{\n{body}}};\n")


def fraction(text):
    num, _, den = text.partition("/")
    return f"{num}.0f" if not den else f"{num}.0f / {den}.0f"


def vector_table(name, file_name):
    vectors = [r[1:4] for r in rows(file_name)]
    body = ",\n".join("    orbilab::Vec3<float>{" + ", ".join(fraction(c) for c in v) + "}"
                      for v in vectors)
    return f"inline constexpr std::array<orbilab::Vec3<float>, {len(vectors)}> {name}{{\n{body}}};\n"


def generator_entries():
    entries = []
    for position, (number, symbol, generators) in enumerate(rows("it_generators.txt"), start=1):
        if int(number) != position or len(symbol) > 10:
            raise SystemExit(f"it_generators.txt: bad row {number}")
        entry = f"{symbol:<10}: {generators}"
        if len(entry) > 120:
            raise SystemExit(f"it_generators.txt: row {number} longer than 120 characters")
        entries.append(entry)
    return text_table("it_generator_entries", entries, 120)


# Point groups in space-group number order: (symbol, last number), as in International Tables.
POINT_GROUP_RANGES = [
    ("C1", 1), ("Ci", 2), ("C2", 5), ("Cs", 9), ("C2h", 15), ("D2", 24), ("C2v", 46), ("D2h", 74),
    ("C4", 80), ("S4", 82), ("C4h", 88), ("D4", 98), ("C4v", 110), ("D2d", 122), ("D4h", 142),
    ("C3", 146), ("C3i", 148), ("D3", 155), ("C3v", 161), ("D3d", 167), ("C6", 173), ("C3h", 174),
    ("C6h", 176), ("D6", 182), ("C6v", 186), ("D3h", 190), ("D6h", 194), ("T", 199), ("Th", 206),
    ("O", 214), ("Td", 220), ("Oh", 230),
]


def schoenflies_symbols():
    """Letter, serial within the point group, then '_' and the subscript when there is one."""
    symbols, first = [], 1
    for group, last in POINT_GROUP_RANGES:
        subscript = group[1:]
        for serial in range(1, last - first + 2):
            symbols.append(f"{group[0]}{serial}" + (f"_{subscript}" if subscript else ""))
        first = last + 1
    return symbols


def stored_transformation(text, column, number):
    """kov, bc and zak texts start after a blank unless they begin with a minus sign; the kov texts
    of 38-41 and 57 keep the blank before it."""
    keeps_blank = column == "kov" and (38 <= number <= 41 or number == 57)
    if column == "ml" or (text.startswith("-") and not keeps_blank):
        return text
    return " " + text


def system_equiv_table():
    widths = {"ml": 17, "kov": 18, "bc": 32, "zak": 18}
    entries = []
    for position, (row, symbol) in enumerate(zip(rows("setting_equivalences.txt"),
                                                 schoenflies_symbols()), start=1):
        if int(row[0]) != position:
            raise SystemExit(f"setting_equivalences.txt: bad row {row[0]}")
        fields = [quoted(symbol)]
        for column, text in zip(widths, row[1:5]):
            stored = stored_transformation(text, column, position)
            if len(stored) > widths[column]:
                raise SystemExit(f"setting_equivalences.txt: row {position} {column} too long")
            fields.append(quoted(stored))
        entries.append("    System_Equiv_Type{" + ", ".join(fields) + "}")
    body = ",\n".join(entries)
    return (f"inline constexpr std::array<System_Equiv_Type, {len(entries)}> "
            f"system_equiv_entries{{{{\n{body}}}}};\n")


# Point-group names that the settings table's symbols spell differently from the point-group table:
# the "P 3 2 1" kind of trigonal symbol names its point group without the trailing 1.
TRIGONAL_321_KIND = {"321": "32", "3m1": "3m", "-3m1": "-3m"}
AXIS_SETTING_ORDER = {"ba-c": (1, 0, 2), "cab": (2, 0, 1), "-cba": (2, 1, 0),
                      "bca": (1, 2, 0), "a-cb": (0, 2, 1)}


def symbol_part_class(part):
    """The symmetry element a part of a Hermann-Mauguin symbol shows: '4' for 41 or 42, '4/m' for
    42/n, '-4', or 'm' for any mirror or glide letter."""
    if "/" in part:
        return part[0] + "/m"
    if part[0] == "-":
        return part[:2]
    return part[0] if part[0].isdigit() else "m"


def point_group_of_symbol(symbol, number):
    parts = [symbol_part_class(p) for p in symbol.partition(":")[0].split()[1:]]
    if 3 <= number <= 15:
        parts = [p for p in parts if p != "1"]
    name = "".join(parts)
    return TRIGONAL_321_KIND.get(name, name)


def setting_rows():
    rows_ = []
    for position, fields in enumerate(rows("space_group_settings.txt"), start=1):
        if int(fields[0]) != position:
            raise SystemExit(f"space_group_settings.txt: bad row {fields[0]}")
        rows_.append(fields)
    return rows_


def extra_origin_partner(settings, index):
    """An added origin-choice-1 row stands next to the row of the same symbol without ':1'."""
    base = settings[index][2][:-2]
    for neighbour in (index - 1, index + 1):
        if settings[neighbour][2] == base:
            return neighbour
    raise SystemExit(f"space_group_settings.txt: no partner for {settings[index][2]}")


def conventional_row(settings, index):
    """The row of the same number whose box an orthorhombic axis setting reorders: the number's first
    row with the same origin choice and no axis setting."""
    number, code = settings[index][1], settings[index][7]
    origin = code[0] if code[0] in "12" else ""
    for candidate, fields in enumerate(settings):
        if fields[1] == number and fields[7] == origin:
            return candidate
    raise SystemExit(f"space_group_settings.txt: no conventional row for {settings[index][2]}")


def partner_row(settings, index):
    """The row whose values an added row carries, or None."""
    fields = settings[index]
    if index > 0 and settings[index - 1][3] == fields[3]:
        return index - 1
    if fields[7] == "" and fields[2].endswith(":1"):
        return extra_origin_partner(settings, index)
    return None


def asu_box(settings, drafted, index):
    fields = settings[index]
    if fields[6]:
        return [int(v) for v in fields[6].split()]
    partner = partner_row(settings, index)
    if partner is not None:
        return asu_box(settings, drafted, partner)
    axes = AXIS_SETTING_ORDER.get(fields[7].lstrip("12"))
    if axes is not None:
        box = asu_box(settings, drafted, conventional_row(settings, index))
        return [box[a] for a in axes] + [box[3 + a] for a in axes]
    if index + 1 not in drafted:
        raise SystemExit(f"no box for position {index + 1} ({fields[2]})")
    return drafted[index + 1]


def point_group_row(settings, names, index):
    fields = settings[index]
    if fields[5]:
        return int(fields[5])
    partner = partner_row(settings, index)
    if partner is not None:
        return point_group_row(settings, names, partner)
    return names.index(point_group_of_symbol(fields[2], int(fields[1]))) + 1


def spgr_info_table():
    settings = setting_rows()
    drafted = {int(r[0]): [int(v) for v in r[2].split()] for r in rows("asu_boxes_drafted.txt")}
    point_names = [r[1] for r in rows("point_group.txt")][:39]
    entries = []
    for index, (_, number, hm, hall, laue, _, _, code) in enumerate(settings):
        if len(hm) > 12 or len(hall) > 16 or len(code) > 5:
            raise SystemExit(f"space_group_settings.txt: row {index + 1} has a field too long")
        box = asu_box(settings, drafted, index)
        point = point_group_row(settings, point_names, index)
        entries.append(f"    Spgr_Info_Type{{{number}, {quoted(hm)}, {quoted(hall)}, {int(laue) - 1}, "
                       f"{point - 1}, {{{{{', '.join(map(str, box))}}}}}, {quoted(code)}}}")
    body = ",\n".join(entries)
    return (f"inline constexpr std::array<Spgr_Info_Type, {len(entries)}> "
            f"spgr_info_entries{{{{\n{body}}}}};\n")


def main():
    parts = [
        f"// Generated by tools/make_symmetry_tables.py from orbilab/tables/data/; do not edit.\n",
        generator_entries(),
        spgr_info_table(),
        text_table("sys_cry", [r[1] for r in rows("sys_cry.txt")], 12),
        text_table("point_group", [r[1] for r in rows("point_group.txt")], 5),
        text_table("laue_class", [r[1] for r in rows("laue_class.txt")], 5),
        text_table("latt", [r[2] for r in rows("latt.txt")], 51),
    ]
    for letter in "abcirf":
        parts.append(vector_table(f"ltr_{letter}", f"ltr_{letter}.txt"))
    cubic, hexagonal = "cubic_operations.txt", "hexagonal_operations.txt"
    columns = {
        "x_oh": column(cubic, "operations", 1, 10),
        "intsymoh": column(cubic, "operations", 2, 14),
        "kov_oh": column(cubic, "operations", 3, 3),
        "zak_oh": column(cubic, "operations", 4, 11),
        "bc_oh": column(cubic, "operations", 5, 5),
        "ml_oh": column(cubic, "operations", 6, 2),
        "x_d6h": column(hexagonal, "operations", 1, 14),
        "intsymd6h": column(hexagonal, "operations", 2, 14),
        "kov_d6h": column(hexagonal, "operations", 3, 3),
        "zak_d6h": column(hexagonal, "operations", 4, 7),
        "bc_d6h": column(hexagonal, "operations", 5, 5),
        "ml_d6h": column(hexagonal, "operations", 6, 2),
        "litvin_point_op": column(cubic, "litvin", 1, 8),
        "litvin_point_op_label": column(cubic, "litvin", 2, 8),
        "litvin_point_op_hex": column(hexagonal, "litvin", 1, 10),
        "litvin_point_op_hex_label": column(hexagonal, "litvin", 2, 5),
    }
    for name, (texts, width) in columns.items():
        parts.append(text_table(name, texts, width))
    magmat = moment_texts(columns["x_oh"][0]) + [r[1] for r in rows(hexagonal, "magmat")]
    parts.append(text_table("magmat", magmat, 19))
    parts.append(text_table("depmat", [t.replace("M", "D") for t in magmat], 19))
    proper = columns["x_oh"][0][:24] + columns["x_d6h"][0][:12]
    parts.append(matrix_table("mod6", [matrix_of(t) for t in proper]))
    parts.append(system_equiv_table())
    OUT.write_text("\n".join(parts), encoding="utf-8")


if __name__ == "__main__":
    main()
