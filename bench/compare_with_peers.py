#!/usr/bin/python3
"""Times our benchmark programs and two reference libraries on the same work, in one run,
and prints each ratio. Run by hand (never by test.sh), with Debian's interpreter and its
python3-gemmi and python3-cctbx packages:
    /usr/bin/python3 bench/compare_with_peers.py [--build build] [--taskset 2-7] [--repetitions 5]
The benchmark programs bench_orbilab_symmetry and bench_orbilab_reflections must be built in
the build folder. The work:
  - the 612 settings of orbilab/tables/data/space_group_settings.txt built from their Hall
    symbols: ours by set_spacegroup, the peer by gemmi.symops_from_hall and the list of all
    its operators;
  - the unique-reflection lists of bench/data/unique_reflection_cases.txt: ours by
    hkl_uni_refllist on a group built beforehand, the peer by cctbx's miller.build_set
    without anomalous pairs on a crystal symmetry built beforehand (and used once before
    the timing, which fills its caches); the two counts and the one of the file must agree.
Each side's time is its best CPU time per run of the work over the repetitions.
"""

import argparse
import functools
import time
from pathlib import Path

import gemmi
from cctbx import crystal, miller

import bench_runs

ROOT = Path(__file__).resolve().parent.parent
SETTINGS_TABLE = ROOT / "orbilab/tables/data/space_group_settings.txt"
REFLECTION_CASES = ROOT / "bench/data/unique_reflection_cases.txt"

# Largest ratio ours/peer that each work is held to: at most the peer's time.
TARGETS = {"settings": 1.0, "reflections": 1.0}


def data_lines(path):
    """The fields of each data line of a table whose fields are separated by '|'."""
    for line in path.read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            yield [field.strip() for field in line.split("|")]


def hall_symbols():
    return [fields[3] for fields in data_lines(SETTINGS_TABLE)]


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


def all_operators(symbols):
    return [list(gemmi.symops_from_hall(hall)) for hall in symbols]


def unique_set(symmetry, case):
    return miller.build_set(symmetry, anomalous_flag=False, d_min=case["d_min"])


def target_text(kind, ratio):
    target = TARGETS[kind]
    return f"{'yes' if ratio <= target else 'NO'} (at most {target:g})"


def row(work, kind, ours, peer):
    ratio = ours / peer
    return [work, bench_runs.time_text(ours), bench_runs.time_text(peer), f"{ratio:.3g}", target_text(kind, ratio)]


def settings_row(build, repetitions):
    symbols = hall_symbols()
    ours = bench_runs.run_benchmarks(build, "bench_orbilab_symmetry", "^BM_AllSettingsFromHallSymbols$",
                                     repetitions)["BM_AllSettingsFromHallSymbols"]
    operators = sum(len(ops) for ops in all_operators(symbols))
    print(f"Settings: {len(symbols)} Hall symbols; the peer's operators, centring included: {operators}")
    peer = best_peer_seconds(lambda: all_operators(symbols), repetitions)
    return row(f"{len(symbols)} settings from Hall symbols", "settings", ours["seconds"], peer)


def reflection_rows(build, repetitions):
    ours = bench_runs.run_benchmarks(build, "bench_orbilab_reflections", "^BM_UniqueReflections/", repetitions)
    rows = []
    for case in reflection_cases():
        mine = ours[f"BM_UniqueReflections/{case['name']}"]
        # Built once, as our group is: its first list also fills the caches of its space group.
        symmetry = crystal.symmetry(unit_cell=case["cell"], space_group_symbol=case["symbol"])
        our_count, peer_count = int(mine["reflections"]), unique_set(symmetry, case).size()
        print(f"{case['name']}: {our_count} reflections ours, {peer_count} the peer's, {case['count']} expected")
        if not our_count == peer_count == case["count"]:
            raise SystemExit(f"{case['name']}: the counts differ")
        peer = best_peer_seconds(functools.partial(unique_set, symmetry, case), repetitions)
        work = f"{case['symbol']} {' '.join(f'{x:g}' for x in case['cell'])} to d {case['d_min']:g} ({our_count})"
        rows.append(row(work, "reflections", mine["seconds"], peer))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build folder holding bench/ (default build)")
    parser.add_argument("--taskset", metavar="CPUS", help="CPU list for both sides, as taskset -c takes it")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    if args.taskset:
        bench_runs.pin_to_cpus(args.taskset)
    rows = [settings_row(args.build, args.repetitions), *reflection_rows(args.build, args.repetitions)]
    print(f"\nBest CPU time of {args.repetitions} repetitions on each side"
          f"{f', CPUs {args.taskset}' if args.taskset else ''}")
    bench_runs.print_table(["work", "ours", "peer", "ratio (ours/peer)", "target met?"], rows)


if __name__ == "__main__":
    main()
