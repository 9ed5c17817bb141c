#!/usr/bin/env bash
# Whole runs of the symtrove program as processes: the four-site Fm-3m input against the
# one-atom P1 input (bench/data/*.qvl), both at k = 0, with their listings on tmpfs.
#   bench/symtrove_runs.sh [-b BUILD] [-t CPUS] [-r RUNS] [-n ROUNDS] [-m MEMORY_RUNS]
# Prints the mean task-clock of RUNS runs (perf stat -r, default 30), the lowest such mean of
# ROUNDS rounds (default 3) that take the two inputs in turn, and the peak memory (the largest
# maximum resident set size of MEMORY_RUNS runs, default 5, by GNU time's %M) of each input,
# and the ratios Fm-3m/P1 against their targets: task-clock at most 3 times, peak memory at
# most 2 times that of P1. Run by hand, never by test.sh.
# Needs linux-perf (perf; only software events such as task-clock are used), time (GNU
# time) and util-linux (taskset); the program build/symtrove/program/symtrove built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build cpus="" runs=30 rounds=3 memory_runs=5
while getopts "b:t:r:n:m:" option; do
  case $option in
    b) build=$OPTARG ;;
    t) cpus=$OPTARG ;;
    r) runs=$OPTARG ;;
    n) rounds=$OPTARG ;;
    m) memory_runs=$OPTARG ;;
    *) sed -n '4p' "$0" >&2; exit 2 ;;
  esac
done
program=$(realpath "$build")/symtrove/program/symtrove
[ -x "$program" ] || { echo "$program is missing: build the target symtrove first" >&2; exit 1; }
run_on_cpus=()
[ -n "$cpus" ] && run_on_cpus=(taskset -c "$cpus")

folder=$(mktemp -d /dev/shm/symtrove_runs.XXXXXX)
trap 'rm -rf "$folder"' EXIT
inputs=(fm3m_four_sites p1_one_atom)
for input in "${inputs[@]}"; do cp "$root/bench/data/$input.qvl" "$folder/"; done

# One run first: a run that fails or writes no listing is not worth timing.
check_run() {
  local code=$folder/$1
  if ! "$program" "$code" </dev/null >"$folder/terminal.txt" 2>&1 || [ ! -s "$code.stv" ]; then
    echo "symtrove $1 failed:" >&2
    tail -5 "$folder/terminal.txt" >&2
    exit 1
  fi
}

# Mean task-clock in milliseconds and its relative spread, from perf's CSV lines.
task_clock() {
  local code=$folder/$1
  "${run_on_cpus[@]}" perf stat -r "$runs" -e task-clock -x, -o "$folder/$1.perf" -- \
    "$program" "$code" </dev/null >/dev/null 2>&1
  awk -F, '$3 ~ /^task-clock/ { printf "%s %s\n", $1, $4 }' "$folder/$1.perf"
}

# The largest maximum resident set size in KiB over the memory runs.
peak_memory() {
  local code=$folder/$1 largest=0 kib
  for _ in $(seq "$memory_runs"); do
    "${run_on_cpus[@]}" /usr/bin/time -f %M -o "$folder/$1.rss" "$program" "$code" </dev/null >/dev/null 2>&1
    kib=$(tail -1 "$folder/$1.rss")
    [ "$kib" -gt "$largest" ] && largest=$kib
  done
  echo "$largest"
}

declare -A clock spread memory
for input in "${inputs[@]}"; do
  check_run "$input"
  memory[$input]=$(peak_memory "$input")
done
for _ in $(seq "$rounds"); do
  for input in "${inputs[@]}"; do
    result=$(task_clock "$input")
    [ -n "$result" ] || { echo "perf stat gave no task-clock for $input" >&2; exit 1; }
    read -r mean relative <<<"$result"
    if [ -z "${clock[$input]:-}" ] || awk -v a="$mean" -v b="${clock[$input]}" 'BEGIN { exit !(a < b) }'; then
      clock[$input]=$mean spread[$input]=$relative
    fi
  done
done

echo "symtrove on tmpfs: the lowest mean task-clock of $rounds rounds of $runs runs, the peak memory of $memory_runs runs${cpus:+, CPUs $cpus}"
printf '%-18s | %-24s | %s\n' input "task-clock (mean)" "peak memory"
printf '%-18s | %-24s | %s\n' ------------------ ------------------------ -----------
for input in "${inputs[@]}"; do
  printf '%-18s | %-24s | %s KiB\n' "$input" "${clock[$input]} ms +- ${spread[$input]}" "${memory[$input]}"
done
echo
printf '%-18s | %-8s | %-10s | %s\n' "Fm-3m / P1" ratio "at most" "target met?"
printf '%-18s | %-8s | %-10s | %s\n' ------------------ -------- ---------- -----------
ratio_row() {
  awk -v work="$1" -v ours="$2" -v base="$3" -v target="$4" 'BEGIN {
    ratio = ours / base
    printf "%-18s | %-8.3f | %-10s | %s\n", work, ratio, target, (ratio <= target ? "yes" : "NO")
  }'
}
ratio_row task-clock "${clock[fm3m_four_sites]}" "${clock[p1_one_atom]}" 3
ratio_row "peak memory" "${memory[fm3m_four_sites]}" "${memory[p1_one_atom]}" 2
