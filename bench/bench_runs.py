#!/usr/bin/python3
"""Runs the Google Benchmark programs of a build and keeps the best time of each benchmark.

Shared by compare_with_peers.py and compare_with_revision.sh; run by hand, never by test.sh.
Times are CPU seconds per iteration (the programs' cpu_time), or the time that a benchmark
measured itself (manual time: the work of a fresh child process, say), the least over all
repetitions: on a shared machine the best run is the one least disturbed by the others.

As a program it times the same benchmarks of two builds, alternately, and prints old, new and
their ratio:
    /usr/bin/python3 bench/bench_runs.py [--taskset CPUS] [--rounds R] [--repetitions N]
        OLD_BUILD NEW_BUILD PROGRAM:FILTER...
PROGRAM is a benchmark program of bench/ (e.g. bench_symtrove_representations), FILTER its
--benchmark_filter (a regular expression; empty selects all).
"""

import argparse
import json
import os
import subprocess
from pathlib import Path

SECONDS_PER_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# What Google Benchmark appends to a run's name for the options it was registered with.
NAME_OPTIONS = ("iterations:", "repeats:", "min_time:", "min_warmup_time:", "threads:")
TIME_KINDS = ("manual_time", "real_time")


def pin_to_cpus(cpus):
    """Keeps this process and every program it starts on the CPUs of a taskset list such as 2-7."""
    chosen = set()
    for part in cpus.split(","):
        first, _, last = part.partition("-")
        chosen.update(range(int(first), int(last or first) + 1))
    os.sched_setaffinity(0, chosen)


def program_path(build, program):
    path = Path(build) / "bench" / program
    if not path.is_file():
        raise SystemExit(f"{path} is missing: build the target {program} in {build} first")
    return path


def benchmark_name(run_name):
    """The run's name without its options: "BM_A/x/iterations:1/manual_time" is "BM_A/x"."""
    return "/".join(part for part in run_name.split("/")
                    if part not in TIME_KINDS and not part.startswith(NAME_OPTIONS))


def entry_seconds(entry):
    """A manual time is in real_time; every other benchmark is taken at its CPU time."""
    measured = "real_time" if entry["run_name"].endswith("/manual_time") else "cpu_time"
    return entry[measured] * SECONDS_PER_UNIT[entry["time_unit"]]


def run_benchmarks(build, program, benchmark_filter, repetitions):
    """One run of a program; per benchmark name (without its options) the fastest
    repetition's JSON entry, with its time in seconds under "seconds"."""
    command = [str(program_path(build, program)), f"--benchmark_filter={benchmark_filter}",
               f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed:\n{run.stderr}")
    best = {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("error_occurred"):
            raise SystemExit(f"{entry['name']}: {entry.get('error_message', '')}")
        if entry.get("run_type", "iteration") != "iteration":
            continue
        entry["seconds"] = entry_seconds(entry)
        keep_best(best, {benchmark_name(entry["run_name"]): entry})
    if not best:
        raise SystemExit(f"{' '.join(command)}: no benchmark matches the filter")
    return best


def keep_best(best, run):
    """Folds one run's results into the best so far."""
    for name, entry in run.items():
        if name not in best or entry["seconds"] < best[name]["seconds"]:
            best[name] = entry


def time_text(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.4g} {unit}"
    return f"{seconds / 1e-9:.4g} ns"


def print_table(header, rows):
    """A table of columns separated by " | ", each as wide as its widest cell."""
    widths = [max(len(str(row[i])) for row in [header, *rows]) for i in range(len(header))]
    for row in [header, ["-" * w for w in widths], *rows]:
        print(" | ".join(str(cell).ljust(w) for cell, w in zip(row, widths)).rstrip())


def compare_builds(old_build, new_build, selections, rounds, repetitions):
    """Runs every selection on both builds in turn, the order swapped each round so that a
    drift of the machine's load favours neither; prints the best times of each."""
    best = {"old": {}, "new": {}}
    builds = [("old", old_build), ("new", new_build)]
    for round_number in range(rounds):
        for program, benchmark_filter in selections:
            for side, build in builds if round_number % 2 == 0 else reversed(builds):
                keep_best(best[side], run_benchmarks(build, program, benchmark_filter, repetitions))
    rows = []
    for name, new in best["new"].items():
        old = best["old"].get(name)
        if old is None:
            rows.append([name, "(not in the old build)", time_text(new["seconds"]), ""])
        else:
            rows.append([name, time_text(old["seconds"]), time_text(new["seconds"]),
                         f"{new['seconds'] / old['seconds']:.3f}"])
    print(f"Best CPU time per iteration over {rounds} rounds of {repetitions} repetitions")
    print_table(["benchmark", "old", "new", "new/old"], rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--taskset", metavar="CPUS", help="CPU list for every run, as taskset -c takes it")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("old_build")
    parser.add_argument("new_build")
    parser.add_argument("selections", nargs="+", metavar="PROGRAM:FILTER")
    args = parser.parse_args()
    if args.taskset:
        pin_to_cpus(args.taskset)
    selections = [tuple(s.split(":", 1)) if ":" in s else (s, "") for s in args.selections]
    compare_builds(args.old_build, args.new_build, selections, args.rounds, args.repetitions)


if __name__ == "__main__":
    main()
