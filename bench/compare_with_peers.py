#!/usr/bin/python3
"""Times our reflection-list benchmark and cctbx on the same lists, in one run, and prints
each ratio with its target. Run by hand (never by test.sh), with Debian's interpreter and its
python3-cctbx package:
    /usr/bin/python3 bench/compare_with_peers.py [--build build] [--taskset 2-7] [--repetitions 5]
The benchmark program bench_orbilab_reflections must be built in the build folder. The work:
the unique-reflection lists of bench/data/unique_reflection_cases.txt, ours by hkl_uni_refllist,
one new list in a fresh process at each repetition, on a group built before the clock starts,
the peer by cctbx's miller.build_set without anomalous pairs on a crystal symmetry built
beforehand (and used once before the timing, which fills its caches); each side releases every
list it builds within the timing; the two counts and the one of the file must agree. Each
side's time is its best CPU time per list over the repetitions.
The lists of one group and cell at several spacings make a scan: the time per reflection of
each side at each spacing, and how much ours grows from the largest spacing to the smallest.
(The settings from Hall symbols are compared with gemmi's C++ by bench_hall_against_gemmi.)
"""

import argparse
import functools
import time
from pathlib import Path

from cctbx import crystal, miller

import bench_runs

ROOT = Path(__file__).resolve().parent.parent
REFLECTION_CASES = ROOT / "bench/data/unique_reflection_cases.txt"

# Largest ratio ours/peer of each list, and largest growth of our time per reflection over a scan.
TARGETS = {"reflections": 0.7, "growth": 1.5}


def data_lines(path):
    """The fields of each data line of a table whose fields are separated by '|'."""
    for line in path.read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            yield [field.strip() for field in line.split("|")]


def reflection_cases():
    for name, symbol, cell, d_min, count in data_lines(REFLECTION_CASES):
        yield {"name": name, "symbol": symbol, "cell": tuple(float(x) for x in cell.split()),
               "d_min": float(d_min), "count": int(count)}


def best_peer_seconds(work, repetitions, least_seconds=0.2):
    """Best CPU time of one call of work: calls are batched so that a batch lasts at least
    least_seconds, which the process clock then resolves well."""
    calls = 1
    while True:
        start = time.process_time()
        for _ in range(calls):
            work()
        if time.process_time() - start >= least_seconds:
            break
        calls *= 2
    batches = []
    for _ in range(repetitions):
        start = time.process_time()
        for _ in range(calls):
            work()
        batches.append((time.process_time() - start) / calls)
    return min(batches)


def unique_set(symmetry, case):
    return miller.build_set(symmetry, anomalous_flag=False, d_min=case["d_min"])


def target_text(kind, ratio):
    target = TARGETS[kind]
    return f"{'yes' if ratio <= target else 'NO'} (at most {target:g})"


def row(work, kind, ours, peer):
    ratio = ours / peer
    return [work, bench_runs.time_text(ours), bench_runs.time_text(peer), f"{ratio:.3g}", target_text(kind, ratio)]


def cell_text(case):
    return f"{case['symbol']} {' '.join(f'{x:g}' for x in case['cell'])}"


def timed_lists(build, repetitions):
    """Every case with the best time of each side ("ours", "peer"), once the counts agree."""
    ours = bench_runs.run_benchmarks(build, "bench_orbilab_reflections", "^BM_UniqueReflections/", repetitions)
    timed = []
    for case in reflection_cases():
        mine = ours[f"BM_UniqueReflections/{case['name']}"]
        # Built once, as our group is: its first list also fills the caches of its space group.
        symmetry = crystal.symmetry(unit_cell=case["cell"], space_group_symbol=case["symbol"])
        our_count, peer_count = int(mine["reflections"]), unique_set(symmetry, case).size()
        print(f"{case['name']}: {our_count} reflections ours, {peer_count} the peer's, {case['count']} expected")
        if not our_count == peer_count == case["count"]:
            raise SystemExit(f"{case['name']}: the counts differ")
        peer = best_peer_seconds(functools.partial(unique_set, symmetry, case), repetitions)
        timed.append({**case, "ours": mine["seconds"], "peer": peer})
    return timed


def list_rows(timed):
    return [row(f"{cell_text(c)} to d {c['d_min']:g} ({c['count']})", "reflections", c["ours"], c["peer"])
            for c in timed]


def scans(timed):
    """The lists of one group and cell at more than one spacing, the largest spacing first."""
    series = {}
    for case in timed:
        series.setdefault((case["symbol"], case["cell"]), []).append(case)
    return [sorted(s, key=lambda c: -c["d_min"]) for s in series.values() if len(s) > 1]


def per_reflection(case, side):
    return case[side] / case["count"]


def scan_rows(scan):
    rows = [[cell_text(scan[0]) if i == 0 else "", f"{c['d_min']:g}", str(c["count"]),
             bench_runs.time_text(per_reflection(c, "ours")), bench_runs.time_text(per_reflection(c, "peer")), ""]
            for i, c in enumerate(scan)]
    first, last = scan[0], scan[-1]
    growth = {side: per_reflection(last, side) / per_reflection(first, side) for side in ("ours", "peer")}
    rows.append(["", f"growth {first['d_min']:g} to {last['d_min']:g}", "", f"{growth['ours']:.3g}",
                 f"{growth['peer']:.3g}", target_text("growth", growth["ours"])])
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build folder holding bench/ (default build)")
    parser.add_argument("--taskset", metavar="CPUS", help="CPU list for both sides, as taskset -c takes it")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    if args.taskset:
        bench_runs.pin_to_cpus(args.taskset)
    timed = timed_lists(args.build, args.repetitions)
    print(f"\nBest CPU time of {args.repetitions} repetitions on each side"
          f"{f', CPUs {args.taskset}' if args.taskset else ''}")
    bench_runs.print_table(["unique reflections", "ours", "peer", "ratio (ours/peer)", "target met?"],
                           list_rows(timed))
    print("\nTime per reflection over a scan of the smallest spacing d (Angstrom); growth: the time per"
          "\nreflection at the smallest d over that at the largest")
    bench_runs.print_table(["group and cell", "d", "reflections", "ours", "peer", "target met?"],
                           [r for scan in scans(timed) for r in scan_rows(scan)])


if __name__ == "__main__":
    main()
