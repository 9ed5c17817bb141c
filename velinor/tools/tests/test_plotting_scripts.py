#!/usr/bin/env python3
"""Runs the two plotting scripts on fixture files.

Arguments: the resources folder holding the scripts and the tests' data folder.
Each case runs a script in a fresh folder with copies of the fixtures and
checks its exit code, its picture and, for bad input, a one-line message
without a traceback.
"""

import os
import shutil
import subprocess
import sys
import tempfile

CASES = [
    # script, arguments, expected exit code, picture expected, text expected in the output
    ("mic-plotter.py", ["-f", "sample1"], 0, None, ""),
    ("mic-plotter.py", ["-f", "sample1.mic", "--title", "#", "--info", "#", "-s", "png"], 0,
     "sample1.png", "Saved"),
    ("mic-plotter.py", ["-f", "sample1", "--title", "-", "--info", "-", "--phase", "BTO",
                        "--analyse", "--save-as", "wh plot", "-s", "svg"], 0, "wh plot.svg",
     "Williamson-Hall fit"),
    ("mic-plotter.py", ["-f", "sample1", "--save-as", "default-format"], 0,
     "default-format.pdf", ""),
    ("mic-plotter.py", ["-f", "missing"], 1, None, "cannot read missing.mic"),
    ("mic-plotter.py", ["-f", "truncated.mic"], 1, None, "at least 14 expected"),
    ("mic-plotter.py", ["-f", "empty.mic"], 1, None, "holds no reflections"),
    ("mic-plotter.py", ["-f", "sample1", "-s", "gif"], 2, None, "invalid choice"),
    ("sxy-plotter.py", ["-f", "sample", "-n", "1"], 0, None, ""),
    ("sxy-plotter.py", ["-f", "sample", "-n", "1", "-l", "min", "-r", "max", "-b", "min",
                        "-t", "max", "-s", "pdf"], 0, "sample-Pattern_1.pdf", "Saved"),
    ("sxy-plotter.py", ["-f", "sample-Pattern_1,copy", "-l", "22", "-r", "35.5", "-b", "0,min",
                        "-t", "max,1200", "--title", "Two files", "--labels", "first,#",
                        "--phases", "Ba,Si@-", "--save-as", "two", "-s", "png"], 0, "two.png", ""),
    ("sxy-plotter.py", ["-f", "sample", "--title", "#", "-s", "svg"], 0, "sample-Pattern_1.svg",
     ""),
    ("sxy-plotter.py", ["-f", "sample", "-n", "2"], 1, None, "cannot read sample-Pattern_2.sxy"),
    ("sxy-plotter.py", ["-f", "bad-columns"], 1, None, "columns, 10 expected"),
    ("sxy-plotter.py", ["-f", "header-only"], 1, None, "a header of three lines and data"),
    ("sxy-plotter.py", ["-f", "sample", "-l", "left"], 1, None, "x minimum must be a number"),
    ("sxy-plotter.py", [], 2, None, "required"),
]


def prepare(folder, data):
    fixtures = os.path.join(data, "plotting")
    for name in os.listdir(fixtures):
        shutil.copy(os.path.join(fixtures, name), folder)
    shutil.copy(os.path.join(folder, "sample-Pattern_1.sxy"), os.path.join(folder, "copy.sxy"))
    with open(os.path.join(fixtures, "sample1.mic")) as mic:
        lines = mic.read().splitlines()
    write(folder, "truncated.mic", "\n".join(lines[:3] + [lines[3][:40]]) + "\n")
    write(folder, "empty.mic", "")
    with open(os.path.join(fixtures, "sample-Pattern_1.sxy")) as sxy:
        lines = sxy.read().splitlines()
    write(folder, "bad-columns.sxy", "\n".join(lines[:5] + [lines[5] + " 7"]) + "\n")
    write(folder, "header-only.sxy", "\n".join(lines[:3]) + "\n")


def write(folder, name, text):
    with open(os.path.join(folder, name), "w") as out:
        out.write(text)


def has_matplotlib(python):
    return subprocess.run([python, "-c", "import matplotlib"], capture_output=True).returncode == 0


def run_case(python, resources, folder, case):
    script, arguments, code, picture, text = case
    environment = dict(os.environ, MPLBACKEND="Agg", MPLCONFIGDIR=folder)
    result = subprocess.run([python, os.path.join(resources, script)] + arguments,
                            cwd=folder, env=environment, capture_output=True, text=True,
                            timeout=60)
    output = result.stdout + result.stderr
    problems = []
    if result.returncode != code:
        problems.append("exit code %d, %d expected" % (result.returncode, code))
    if "Traceback" in output:
        problems.append("a traceback")
    if text not in output:
        problems.append("%r missing" % text)
    if picture and not (os.path.isfile(os.path.join(folder, picture)) and
                        os.path.getsize(os.path.join(folder, picture)) > 0):
        problems.append("no picture %s" % picture)
    if problems:
        return "%s %s: %s\n%s" % (script, " ".join(arguments), ", ".join(problems), output)
    return None


def main(resources, data):
    resources, data = os.path.abspath(resources), os.path.abspath(data)
    # The scripts run on the interpreter that runs this test, the one whose
    # packages the install list brings.
    python = sys.executable
    if not has_matplotlib(python):
        print("FAILED: %s cannot import matplotlib" % python)
        return 1
    failures = []
    for case in CASES:
        with tempfile.TemporaryDirectory() as folder:
            prepare(folder, data)
            failure = run_case(python, resources, folder, case)
            if failure:
                failures.append(failure)
    for failure in failures:
        print("FAILED " + failure)
    print("%d of %d cases passed" % (len(CASES) - len(failures), len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
