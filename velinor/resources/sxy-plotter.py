#!/usr/bin/env python3
"""Plots profile files (.sxy) that Velinor writes: the observed, calculated
and difference intensity of each pattern with the Bragg marks of its phases,
one panel per file."""

import argparse
import os
import sys

VERSION = "0.4.3"
SAVE_TYPES = ["eps", "pdf", "pgf", "png", "ps", "raw", "rgba", "svg", "svgz"]


class SxyError(Exception):
    pass


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="sxy-plotter.py",
        description="Plots SXY profile files of Velinor. Version " + VERSION + ".",
        epilog='"-" keeps the default text, "#" removes the title or a label.')
    parser.add_argument("-f", "--sxy-file", required=True,
                        help='the control-file name without extension, to which '
                             '"-Pattern_X.sxy" is added, or comma-separated file names')
    parser.add_argument("-n", "--numor", help="comma-separated pattern numbers (default 1)")
    parser.add_argument("--title", default="-", help="main title")
    parser.add_argument("--labels", default="-", help="comma-separated labels, one per file")
    parser.add_argument("--phases", default="-",
                        help='comma-separated phase names per file, files separated by "@"')
    parser.add_argument("-l", "--x-min", default="min", help='number or "min"')
    parser.add_argument("-r", "--x-max", default="max", help='number or "max"')
    parser.add_argument("-b", "--y-min", default="min",
                        help='numbers or "min", comma-separated per file')
    parser.add_argument("-t", "--y-max", default="max",
                        help='numbers or "max", comma-separated per file')
    parser.add_argument("-s", "--save-type", choices=SAVE_TYPES, type=str.lower,
                        help="save the picture in this format instead of showing it")
    parser.add_argument("--save-as", default="-",
                        help="file name of the picture, without extension")
    return parser.parse_args(argv)


def entry(values, i, default):
    return values[i] if i < len(values) else default


def sxy_files(names, numor):
    """The files to plot, in order."""
    files = []
    for name in names.split(","):
        if numor is not None:
            files += ["%s-Pattern_%s.sxy" % (name, n.strip()) for n in numor.split(",")]
        elif os.path.isfile(name):
            files.append(name)
        elif os.path.isfile(name + ".sxy"):
            files.append(name + ".sxy")
        else:
            files.append(name + "-Pattern_1.sxy")
    return files


def limit(text, keyword, what):
    if text == keyword:
        return None
    try:
        return float(text)
    except ValueError:
        raise SxyError('%s must be a number or "%s", not %r' % (what, keyword, text)) from None


def read_sxy(file_name):
    try:
        with open(file_name, encoding="utf-8", errors="replace") as sxy:
            lines = sxy.read().splitlines()
    except OSError as error:
        raise SxyError("cannot read %s: %s" % (file_name, error.strerror)) from None
    if len(lines) < 4:
        raise SxyError("%s: a header of three lines and data expected" % file_name)
    title = lines[0].split(":", 1)[1].strip() if ":" in lines[0] else ""
    description = lines[1].lstrip("! ").split(" - ", 1)[0].strip()
    header = lines[2].split()
    if len(header) < 4 or len(header) % 2:
        raise SxyError("%s: line 3 is not a column header" % file_name)
    pairs = [(header[i], header[i + 1]) for i in range(4, len(header), 2)]
    columns = [[] for _ in header]
    for n, line in enumerate(lines[3:], start=4):
        words = line.split()
        if not words:
            continue
        if len(words) != len(header):
            raise SxyError("%s, line %d: %d columns, %d expected" %
                           (file_name, n, len(words), len(header)))
        try:
            for column, word in zip(columns, words):
                column.append(float(word))
        except ValueError:
            raise SxyError("%s, line %d: not a number" % (file_name, n)) from None
    profile = [i for i in range(len(columns[0])) if any(columns[c][i] for c in range(4))]
    if not profile:
        raise SxyError("%s holds no profile" % file_name)
    pattern = {"title": title, "description": description, "x_kind": header[0],
               "x": [columns[0][i] for i in profile],
               "obs": [columns[1][i] for i in profile],
               "calc": [columns[2][i] for i in profile],
               "diff": [columns[3][i] for i in profile],
               "contributions": [], "bragg": []}
    for k, (x_heading, name) in enumerate(pairs):
        xs, ys = columns[4 + 2 * k], columns[5 + 2 * k]
        if x_heading.startswith("Bragg_X"):
            marks = [x for x in xs if x != 0]
            pattern["bragg"].append((name if name != "Bragg_Y" else "Bragg", marks))
        elif x_heading.startswith("X_Ph_"):
            points = [(x, y) for x, y in zip(xs, ys) if x != 0]
            pattern["contributions"].append((name, points))
    return pattern


def x_label(kind):
    return {"2Theta(deg)": "2θ (°)", "TOF(us)": "TOF (µs)", "Q(AA-1)": "Q (Å⁻¹)",
            "d(AA)": "d (Å)"}.get(kind, kind)


def draw(axes, pattern, label, phase_names, y_range):
    axes.plot(pattern["x"], pattern["obs"], ".", markersize=3, color="red", label="observed")
    axes.plot(pattern["x"], pattern["calc"], "-", linewidth=1, color="black", label="calculated")
    low, high = min(pattern["obs"] + pattern["calc"]), max(pattern["obs"] + pattern["calc"])
    span = (high - low) or 1.0
    offset = low - 0.15 * span
    axes.plot(pattern["x"], [d + offset for d in pattern["diff"]], "-", linewidth=1,
              color="blue", label="difference")
    for name, points in pattern["contributions"]:
        axes.plot([p[0] for p in points], [p[1] for p in points], "--", linewidth=0.8,
                  label=name.replace("_", " "))
    for k, (name, marks) in enumerate(pattern["bragg"]):
        title = entry(phase_names, k, "-")
        level = offset - 0.1 * span * (k + 1)
        axes.plot(marks, [level] * len(marks), "|", markersize=8,
                  label=(name if title == "-" else title).replace("_", " "))
    axes.set_ylim(bottom=y_range[0], top=y_range[1])
    if label:
        axes.set_title(label, fontsize="medium")
    axes.set_ylabel("intensity")
    axes.legend(fontsize="small")


def pyplot(saving):
    try:
        import matplotlib
        if saving:
            matplotlib.use("Agg")
        import matplotlib.pyplot
    except ImportError:
        raise SxyError("matplotlib is needed: install it for this Python first") from None
    return matplotlib.pyplot


def plot(arguments, files):
    patterns = [read_sxy(f) for f in files]
    plt = pyplot(arguments.save_type)
    labels = arguments.labels.split(",")
    phases = arguments.phases.split("@")
    y_mins, y_maxs = arguments.y_min.split(","), arguments.y_max.split(",")
    x_range = (limit(arguments.x_min, "min", "x minimum"), limit(arguments.x_max, "max", "x maximum"))
    figure, axes = plt.subplots(len(patterns), 1, squeeze=False, figsize=(9, 4 * len(patterns)))
    for i, pattern in enumerate(patterns):
        label = entry(labels, i, "-")
        label = None if label == "#" else (pattern["description"] if label == "-" else label)
        names = entry(phases, i, "-").split(",")
        y_range = (limit(entry(y_mins, i, "min"), "min", "y minimum"),
                   limit(entry(y_maxs, i, "max"), "max", "y maximum"))
        draw(axes[i][0], pattern, label, names, y_range)
        axes[i][0].set_xlim(left=x_range[0], right=x_range[1])
    axes[-1][0].set_xlabel(x_label(patterns[-1]["x_kind"]))
    title = patterns[0]["title"] if arguments.title == "-" else arguments.title
    if title and title != "#":
        figure.suptitle(title)
    figure.tight_layout()
    if arguments.save_type:
        base = os.path.splitext(files[0])[0] if arguments.save_as == "-" else arguments.save_as
        picture = base + "." + arguments.save_type
        figure.savefig(picture, format=arguments.save_type)
        print("Saved " + picture)
    else:
        plt.show()


def main(argv):
    arguments = parse_arguments(argv)
    if arguments.save_as != "-" and not arguments.save_type:
        arguments.save_type = "pdf"
    try:
        plot(arguments, sxy_files(arguments.sxy_file, arguments.numor))
    except (SxyError, OSError, ValueError) as error:
        print("sxy-plotter.py: error: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
