#!/usr/bin/env bash
# Whole runs of the symtrove program as processes, all at k = 0 with their listings on tmpfs:
# the one-atom P1 input against the bare process (build/bench/bare_process, built and linked as
# symtrove is, writing one line), the four-site Fm-3m input against P1 (bench/data/*.qvl), and
# Fm-3m with 1, 10 and 50 sites in the general position (192e, 48 points a site).
#   bench/symtrove_runs.sh [-b BUILD] [-t CPUS] [-r RUNS] [-g GENERAL_RUNS] [-n ROUNDS] [-m MEMORY_RUNS]
# Prints the mean task-clock of RUNS runs (perf stat -r, default 30; GENERAL_RUNS, default 5,
# for the general positions), the lowest such mean of ROUNDS rounds (default 3) that take the
# inputs in turn, and the peak memory (the largest maximum resident set size of MEMORY_RUNS
# runs, default 5, by GNU time's %M) of P1 and the four sites. Then the ratios against their
# targets: P1 at most 1.5 times the bare process; the four sites at most 3 times P1 in
# task-clock and 2 times in peak memory; a general position at most 15 ms a site beyond the
# fixed cost (the slope from 1 to 50 sites), and that slope from 10 to 50 sites at most 1.25
# times the one from 1 to 10 (linear growth). Run by hand, never by test.sh.
# Needs linux-perf (perf; only software events such as task-clock are used), time (GNU
# time) and util-linux (taskset); the targets symtrove and bare_process built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build cpus="" runs=30 general_runs=5 rounds=3 memory_runs=5
while getopts "b:t:r:g:n:m:" option; do
  case $option in
    b) build=$OPTARG ;;
    t) cpus=$OPTARG ;;
    r) runs=$OPTARG ;;
    g) general_runs=$OPTARG ;;
    n) rounds=$OPTARG ;;
    m) memory_runs=$OPTARG ;;
    *) sed -n '6p' "$0" >&2; exit 2 ;;
  esac
done
program=$(realpath "$build")/symtrove/program/symtrove
bare=$(realpath "$build")/bench/bare_process
for needed in "$program" "$bare"; do
  [ -x "$needed" ] || { echo "$needed is missing: build the targets symtrove and bare_process first" >&2; exit 1; }
done
run_on_cpus=()
[ -n "$cpus" ] && run_on_cpus=(taskset -c "$cpus")

folder=$(mktemp -d /dev/shm/symtrove_runs.XXXXXX)
trap 'rm -rf "$folder"' EXIT
for input in fm3m_four_sites p1_one_atom; do cp "$root/bench/data/$input.qvl" "$folder/"; done

# Fm-3m with n sites in the general position: distinct coordinates between 0 and 1/4, which
# no operator of the group (its centring translations included) leaves in place.
general_positions() {
  local n=$1
  printf 'TITLE Fm-3m at k = 0: magnetic modes of %s sites in the general position\n' "$n"
  printf 'SPGR F m -3 m\nKVEC 0 0 0 GM\nTROVE AXI\n'
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i)
    printf "ATOM G%d A %.3f %.3f %.3f\n", i + 1, 0.01 + 0.001 * i, 0.07 + 0.001 * i, 0.13 + 0.001 * i }'
}
site_counts=(1 10 50)
for n in "${site_counts[@]}"; do general_positions "$n" >"$folder/fm3m_general_$n.qvl"; done
inputs=(bare_process p1_one_atom fm3m_four_sites fm3m_general_1 fm3m_general_10 fm3m_general_50)

# The command line of an input: the bare process takes none.
command_of() {
  if [ "$1" = bare_process ]; then echo "$bare"; else echo "$program $folder/$1"; fi
}

# One run first: a run that fails or writes no listing is not worth timing.
check_run() {
  [ "$1" = bare_process ] && return
  local code=$folder/$1
  if ! "$program" "$code" </dev/null >"$folder/terminal.txt" 2>&1 || [ ! -s "$code.stv" ]; then
    echo "symtrove $1 failed:" >&2
    tail -5 "$folder/terminal.txt" >&2
    exit 1
  fi
}

# Mean task-clock in milliseconds and its relative spread, from perf's CSV lines.
task_clock() {
  local repeat=$runs
  [[ $1 == fm3m_general_* ]] && repeat=$general_runs
  # shellcheck disable=SC2046 # the command line splits into its words
  "${run_on_cpus[@]}" perf stat -r "$repeat" -e task-clock -x, -o "$folder/$1.perf" -- \
    $(command_of "$1") </dev/null >/dev/null 2>&1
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
for input in "${inputs[@]}"; do check_run "$input"; done
for input in fm3m_four_sites p1_one_atom; do memory[$input]=$(peak_memory "$input"); done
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

echo "symtrove on tmpfs: the lowest mean task-clock of $rounds rounds of $runs runs ($general_runs for" \
  "the general positions), the peak memory of $memory_runs runs${cpus:+, CPUs $cpus}"
printf '%-18s | %-24s | %s\n' input "task-clock (mean)" "peak memory"
printf '%-18s | %-24s | %s\n' ------------------ ------------------------ -----------
for input in "${inputs[@]}"; do
  printf '%-18s | %-24s | %s\n' "$input" "${clock[$input]} ms +- ${spread[$input]}" \
    "${memory[$input]:+${memory[$input]} KiB}"
done
echo
printf '%-40s | %-8s | %-10s | %s\n' measure value "at most" "target met?"
printf '%-40s | %-8s | %-10s | %s\n' ---------------------------------------- -------- ---------- -----------
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a / b }'; }
# The task-clock in ms that a site adds between two counts of general positions.
per_site() {
  awk -v high="${clock[fm3m_general_$2]}" -v low="${clock[fm3m_general_$1]}" -v sites="$(($2 - $1))" \
    'BEGIN { printf "%.6f", (high - low) / sites }'
}
row() {
  awk -v what="$1" -v value="$2" -v target="$3" 'BEGIN {
    printf "%-40s | %-8.3f | %-10s | %s\n", what, value, target, (value <= target + 0 ? "yes" : "NO")
  }'
}
row "P1 / bare process, task-clock" "$(ratio "${clock[p1_one_atom]}" "${clock[bare_process]}")" 1.5
row "Fm-3m four sites / P1, task-clock" "$(ratio "${clock[fm3m_four_sites]}" "${clock[p1_one_atom]}")" 3
row "Fm-3m four sites / P1, peak memory" "$(ratio "${memory[fm3m_four_sites]}" "${memory[p1_one_atom]}")" 2
row "general position, ms a site (1 to 50)" "$(per_site 1 50)" "15 ms"
row "ms a site, 10 to 50 / 1 to 10" "$(ratio "$(per_site 10 50)" "$(per_site 1 10)")" 1.25
