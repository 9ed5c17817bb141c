#!/usr/bin/env python3
"""Plots the microstructure file (.mic) that Tarvik writes for one phase.

Three plots against the reciprocal spacing 1/d: the integral breadth
(Williamson-Hall plot), the apparent size and the maximum strain of each
reflection. Reflections whose breadth is limited by the resolution are
marked on the Williamson-Hall plot.
"""

import argparse
import os
import re
import sys

VERSION = "0.1.3"
SAVE_TYPES = ["eps", "pdf", "pgf", "png", "ps", "raw", "rgba", "svg", "svgz"]
NO_SIZE = 99999.0


class MicError(Exception):
    pass


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="mic-plotter.py",
        description="Plots a microstructure file (.mic) of Tarvik. Version " + VERSION + ".",
        epilog='"-" keeps the default text, "#" removes the title or the info.')
    parser.add_argument("-f", "--mic-file", required=True,
                        help="the microstructure file, with or without .mic")
    parser.add_argument("-t", "--title", default="-", help="main title")
    parser.add_argument("-i", "--info", default="-", help="chart info")
    parser.add_argument("-p", "--phase", default="-", help="phase title")
    parser.add_argument("-a", "--analyse", action="store_true",
                        help="straight-line fit of the Williamson-Hall plot")
    parser.add_argument("-s", "--save-type", choices=SAVE_TYPES, type=str.lower,
                        help="save the picture in this format instead of showing it")
    parser.add_argument("--save-as", default="-",
                        help="file name of the picture, without extension")
    return parser.parse_args(argv)


def mic_file_name(name):
    if os.path.isfile(name) or name.lower().endswith(".mic"):
        return name
    return name + ".mic"


def number(text, line_number):
    try:
        return float(text)
    except ValueError:
        raise MicError("line %d: %r is not a number" % (line_number, text)) from None


def phase_name(lines):
    if len(lines) >= 3 and "Phase No" in lines[2]:
        return lines[2].split("Phase No", 1)[1].strip(" :\t")
    if lines:
        found = re.search(r"phase\s+\d+\s*:\s*(.*?)(\s+pattern\s+\d+)?\s*$", lines[0], re.I)
        if found:
            return found.group(1)
    return ""


def read_mic(file_name):
    """The phase name, the reflections and the resolution-limited reflections."""
    try:
        with open(file_name, encoding="utf-8", errors="replace") as mic:
            lines = mic.read().splitlines()
    except OSError as error:
        raise MicError("cannot read %s: %s" % (file_name, error.strerror)) from None
    reflections, limited = [], []
    for n, line in enumerate(lines, start=1):
        if not line.strip() or any(mark in line for mark in ("!", "A", "P", "(")):
            continue
        words = line.replace("<-", " ").split()
        if "<-" in line:
            if len(words) < 10:
                raise MicError("line %d: too few columns for a resolution-limited reflection" % n)
            limited.append({"dstar": number(words[0], n), "hkl": " ".join(words[7:10])})
            continue
        if len(words) < 14:
            raise MicError("line %d: %d columns, at least 14 expected" % (n, len(words)))
        reflections.append({
            "dstar": number(words[0], n), "beta": number(words[7], n),
            "size": number(words[9], n), "strain": number(words[10], n),
            "hkl": " ".join(words[11:14]),
            "position": number(words[14], n) if len(words) > 14 else None,
            "intensity": number(words[17], n) if len(words) > 17 else None,
        })
    if not reflections:
        raise MicError("%s holds no reflections" % file_name)
    return phase_name(lines), reflections, limited


def straight_line(xs, ys):
    n = len(xs)
    mean_x, mean_y = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mean_x) ** 2 for x in xs)
    if sxx == 0:
        raise MicError("the analysis needs reflections at two different 1/d at least")
    slope = sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / sxx
    return mean_y - slope * mean_x, slope


def analyse(reflections):
    """Intercept and slope of beta* = 1/D + 2 e d* (beta* in 1e-3/A)."""
    intercept, slope = straight_line([r["dstar"] for r in reflections],
                                     [r["beta"] for r in reflections])
    text = "Williamson-Hall fit: beta* = %.4f + %.4f d*" % (intercept, slope)
    if intercept > 0:
        text += "\napparent size %.1f A" % (1000.0 / intercept)
    text += "\nstrain %.4f x 10^-3" % (slope / 2.0)
    return intercept, slope, text


def chosen(value, default):
    """None when removed with "#", the default for "-"."""
    if value == "#":
        return None
    return default if value == "-" else value


def pyplot(saving):
    try:
        import matplotlib
        if saving:
            matplotlib.use("Agg")
        import matplotlib.pyplot
    except ImportError:
        raise MicError("matplotlib is needed: install it for this Python first") from None
    return matplotlib.pyplot


def plot(arguments, file_name, phase, reflections, limited):
    plt = pyplot(arguments.save_type)

    phase_title = phase if arguments.phase == "-" else arguments.phase
    figure, axes = plt.subplots(3, 1, sharex=True, figsize=(8, 10))
    dstar = [r["dstar"] for r in reflections]
    axes[0].plot(dstar, [r["beta"] for r in reflections], "o", label=phase_title or "reflections")
    for i, r in enumerate(limited):
        axes[0].axvline(r["dstar"], color="grey", linestyle=":",
                        label="resolution limited" if i == 0 else None)
    axes[0].set_ylabel("β* (10⁻³ Å⁻¹)")
    sized = [r for r in reflections if r["size"] != NO_SIZE]
    axes[1].plot([r["dstar"] for r in sized], [r["size"] for r in sized], "s", color="C1")
    axes[1].set_ylabel("apparent size (Å)")
    axes[2].plot(dstar, [r["strain"] for r in reflections], "^", color="C2")
    axes[2].set_ylabel("maximum strain (10⁻⁴)")
    axes[2].set_xlabel("1/d (Å⁻¹)")
    if arguments.analyse:
        intercept, slope, text = analyse(reflections)
        ends = [min(dstar), max(dstar)]
        axes[0].plot(ends, [intercept + slope * x for x in ends], "-", color="C3", label="fit")
        print(text)
    axes[0].legend()
    title = chosen(arguments.title, "Microstructure" + (" of " + phase_title if phase_title else ""))
    if title:
        figure.suptitle(title)
    info = chosen(arguments.info, "%s, %d reflections" % (os.path.basename(file_name),
                                                          len(reflections)))
    if info:
        figure.text(0.01, 0.01, info, fontsize="small")
    figure.tight_layout(rect=(0, 0.03, 1, 0.97))
    if arguments.save_type:
        base = os.path.splitext(file_name)[0] if arguments.save_as == "-" else arguments.save_as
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
        file_name = mic_file_name(arguments.mic_file)
        phase, reflections, limited = read_mic(file_name)
        plot(arguments, file_name, phase, reflections, limited)
    except (MicError, OSError, ValueError) as error:
        print("mic-plotter.py: error: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
