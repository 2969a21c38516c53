#!/usr/bin/env bash
# Every speed comparison of the command-line tool in one go, each beside its yardstick from the
# same run, and the table of ratios against the goals.
#
#   bench/run_all.sh [BUILD_DIR]     (default: build; configured with -DSULAM_BUILD_BENCH=ON)
#
# Environment: ROUNDS (runs of each 10 MB command, default 10), BIG_ROUNDS (of each 200 MB one,
# default 3), BASELINE (another sulam binary, timed beside this one), WORK (where the sample files
# go, default a temporary directory).
#
# The machine may be shared: every command is pinned with taskset, the commands of one comparison
# run in turn, round after round (so that a change of load falls on all of them), and each figure
# is the median of its rounds with the lowest and highest beside it. The load average before and
# after is printed: read the figures against it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
sulam="$build/sulam"
make_sample="$build/bench/make_sample"
bench_translit="$build/bench/bench_translit"
rounds=${ROUNDS:-10}
big_rounds=${BIG_ROUNDS:-3}
for tool in "$sulam" "$make_sample" "$bench_translit"; do
  [[ -x $tool ]] || { echo "run_all.sh: $tool is missing (build with -DSULAM_BUILD_BENCH=ON)" >&2; exit 2; }
done
work=${WORK:-$(mktemp -d)}
[[ -n ${WORK:-} ]] || trap 'rm -rf "$work"' EXIT

# The CPUs this script may use, in order, and how many of them (at most 15) the all-core runs take.
mapfile -t cpus < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
n=${#cpus[@]}
(( n > 15 )) && n=15
one=${cpus[1]:-${cpus[0]}}                      # one core, not the first (interrupts)
list() { local IFS=,; echo "${cpus[*]:0:$1}"; }  # the first k CPUs, for taskset -c
all=$(list "$n")

echo "== Machine"
echo "$(nproc) CPUs online, $n allowed and used; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
if command -v hyperfine > /dev/null; then timer=hyperfine; else timer="timing.py (hyperfine is not installed)"; fi
echo "timer: $timer; $rounds rounds of each 10 MB command, $big_rounds of each 200 MB one"

echo "== Sample text"
"$make_sample" 10000000 > "$work/latin10.txt"
"$make_sample" 200000000 > "$work/latin200.txt"
"$sulam" unicode < "$work/latin10.txt" > "$work/unicode10.txt"
size10=$(stat -c %s "$work/latin10.txt")
size200=$(stat -c %s "$work/latin200.txt")
size_u=$(stat -c %s "$work/unicode10.txt")
echo "10 MB of 80-character lines ($size10 bytes), 200 MB of them ($size200), and the first as Unicode ($size_u)"

# times ROUNDS NAME=COMMAND...: prints "name median min max" (milliseconds) for each command.
times() {
  local rounds=$1
  shift
  if command -v hyperfine > /dev/null; then
    # hyperfine runs each command's rounds one after another: it is called once a round (two runs
    # of each command, in turn), so that the commands still take turns, and the rounds are put
    # together here. Through the shell, for the redirections; hyperfine takes the shell's time off.
    local args=()
    for spec in "$@"; do args+=(-n "${spec%%=*}" "${spec#*=}"); done
    rm -f "$work"/h.*.json
    for ((round = 0; round < (rounds + 1) / 2; ++round)); do
      hyperfine -w 1 -r 2 --export-json "$work/h.$round.json" "${args[@]}" > /dev/null
    done
    python3 -c '
import glob, json, statistics, sys
times = {}
for path in sorted(glob.glob(sys.argv[1] + "/h.*.json")):
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).extend(x * 1000 for x in r["times"])
for name, t in times.items():
    print(name, f"{statistics.median(t):.2f}", f"{min(t):.2f}", f"{max(t):.2f}")' "$work"
  else
    python3 "$here/scripts/timing.py" "$rounds" "$@" | tr '\t' ' '
  fi
}

declare -A median low high
record() {
  while read -r name m lo hi; do median[$name]=$m; low[$name]=$lo; high[$name]=$hi; done
}
show() {
  for name in "$@"; do printf '  %-22s %9s ms  (%s-%s)\n' "$name" "${median[$name]}" "${low[$name]}" "${high[$name]}"; done
}

echo "== One core (CPU $one), 10 MB"
specs=("tr=taskset -c $one tr a-z A-Z < $work/latin10.txt"
       "latin=taskset -c $one $sulam latin < $work/latin10.txt"
       "unicode=taskset -c $one $sulam unicode < $work/latin10.txt"
       "translit=taskset -c $one $sulam translit < $work/unicode10.txt")
[[ -n ${BASELINE:-} ]] && specs+=("baseline_latin=taskset -c $one $BASELINE latin < $work/latin10.txt"
                                 "baseline_unicode=taskset -c $one $BASELINE unicode < $work/latin10.txt")
record < <(times "$rounds" "${specs[@]}")
show tr latin unicode translit ${BASELINE:+baseline_latin baseline_unicode}

echo "== $n cores (CPUs $all), and 8 where there are more, 10 MB"
specs=("tr_all=taskset -c $one tr a-z A-Z < $work/latin10.txt"
       "latin_all=taskset -c $all $sulam latin < $work/latin10.txt")
(( n > 8 )) && specs+=("latin_8=taskset -c $(list 8) $sulam latin < $work/latin10.txt")
[[ -n ${BASELINE:-} ]] && specs+=("baseline_latin_all=taskset -c $all $BASELINE latin < $work/latin10.txt")
record < <(times "$rounds" "${specs[@]}")
show tr_all latin_all $( (( n > 8 )) && echo latin_8) ${BASELINE:+baseline_latin_all}

echo "== Scaling, 200 MB"
counts=(1)
for k in 2 4 8 15; do (( k < n )) && counts+=("$k"); done
(( n > 1 )) && counts+=("$n")
specs=()
for k in "${counts[@]}"; do
  if (( k == 1 )); then set=$one; else set=$(list "$k"); fi
  specs+=("latin200_$k=taskset -c $set $sulam latin < $work/latin200.txt")
done
record < <(times "$big_rounds" "${specs[@]}")
show $(for k in "${counts[@]}"; do echo "latin200_$k"; done)
# How many cores each run kept busy (CPU time over elapsed time, one more run each): on a shared
# machine a run on k cores gets only what the others leave of them.
if [[ -x /usr/bin/time ]]; then
  for k in "${counts[@]}"; do
    if (( k == 1 )); then set=$one; else set=$(list "$k"); fi
    /usr/bin/time -f "  $k cores: %e s elapsed, %U s user, %S s system: %P of one core busy" \
      taskset -c "$set" "$sulam" latin < "$work/latin200.txt" > /dev/null
  done 2>&1
fi

# The machine's own yardstick for scaling: k one-core runs at once, each pinned to a CPU of its
# own and given a k-th of the lines, against one run of all of them. What k separate processes
# gain is as much as sharing the work out can, on a machine whose cores slow one another.
echo "-- k separate one-core runs at once, each on a k-th of the lines"
specs=()
for k in "${counts[@]}"; do
  (( k == 1 )) && continue
  mkdir -p "$work/parts$k"
  split -n "l/$k" -d -a 2 "$work/latin200.txt" "$work/parts$k/"
  command=""
  for ((i = 0; i < k; ++i)); do
    command+="taskset -c ${cpus[i]} $sulam latin < $work/parts$k/$(printf %02d "$i") > /dev/null & "
  done
  specs+=("apart200_$k=${command}wait")
done
if (( ${#specs[@]} > 0 )); then
  record < <(times "$big_rounds" "${specs[@]}")
  show $(for k in "${counts[@]}"; do (( k > 1 )) && echo "apart200_$k"; done)
fi

echo "== Google Benchmark (CPU $one): medians of 5 repetitions, each beside its yardstick"
gbench() {
  local binary=$1 filter=$2
  # From the build directory, where the build put the font the drawing benchmarks load.
  (cd "$build" && taskset -c "$one" "$binary" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null) | grep -E '_median' || true
}
echo "-- the Latin reader and writer, 1 MiB of realistic text; lines of 80 characters; memcpy of them"
gbench "$bench_translit" '^BM_LatinToCodes$|^BM_CodesToLatin$|BM_LatinLinesThroughCodes|BM_LatinLinesInOnePass|BM_CanonicalLinesInOnePass|BM_CodeLinesToUnicode|BM_MemcpyYardstick'
echo "-- the Unicode reader on the 10 MB sample's lines as Unicode (17 MB), and on to Latin; memcpy of them"
gbench "$bench_translit" 'BM_UnicodeLinesToCodes|BM_UnicodeLinesToLatin|BM_UnicodeLinesMemcpy'
echo "-- clearing and drawing 100 KB of codes on a 1920 x 1080 canvas; a copy of the canvas"
gbench "$build/bench/bench_layout" 'BM_ClearAndDraw100KB_1920x1080|BM_Yardstick_CopyCanvas_1920x1080'
echo "-- the PNG of a full page: our deflate, zlib's run-length strategy, a copy of the lines"
gbench "$build/bench/bench_image" '102400B_text/(fast|zlib_rle|own$|yardstick_memcpy)'

if [[ -x $build/bench/stack/bench_stack ]]; then
  echo "-- against a HarfBuzz + FreeType stack (built with -DSULAM_BENCH_STACK=ON)"
  gbench "$build/bench/stack/bench_stack" '.'
else
  echo "-- (the HarfBuzz + FreeType comparison is left out: configure with -DSULAM_BENCH_STACK=ON)"
fi

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== Ratios (median; the spread is the lowest and highest round of each)"
python3 - "$size10" "$size_u" "$n" <<PY
import sys
size10, size_u, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
m = {$(for k in "${!median[@]}"; do printf '"%s": (%s, %s, %s), ' "$k" "${median[$k]}" "${low[$k]}" "${high[$k]}"; done)}
def rate(ms, size): return size / (ms / 1000) / 1e6
rows = []
rows.append(("sulam latin, 1 core, against tr a-z A-Z", f"{m['latin'][0] / m['tr'][0]:.2f}x tr", "at most 3x",
             m['latin'][0] / m['tr'][0] <= 3))
rows.append((f"sulam latin, {n} cores, against tr (1 core)", f"{m['latin_all'][0] / m['tr_all'][0]:.2f}x tr",
             "at most 1.5x where 8 or more cores", None if n < 8 else m['latin_all'][0] / m['tr_all'][0] <= 1.5))
if 'latin_8' in m:
    rows.append(("sulam latin, 8 cores, against tr (1 core)", f"{m['latin_8'][0] / m['tr_all'][0]:.2f}x tr",
                 "at most 1.5x", m['latin_8'][0] / m['tr_all'][0] <= 1.5))
one = m['latin200_1'][0]
for k in sorted(int(name.split('_')[1]) for name in m if name.startswith('latin200_')):
    if k == 1: continue
    s = one / m[f'latin200_{k}'][0]
    apart = m.get(f'apart200_{k}')
    machine = f" ({one / apart[0]:.2f}x apart)" if apart else ""
    rows.append((f"sulam latin 200 MB, {k} cores against 1", f"{s:.2f}x{machine}", f"at least {0.65 * k:.2f}x", s >= 0.65 * k))
rows.append(("sulam unicode, 1 core", f"{rate(m['unicode'][0], size10):.0f} MB/s of input (tr {rate(m['tr'][0], size10):.0f})",
             "at least 250 MB/s", rate(m['unicode'][0], size10) >= 250))
rows.append(("sulam translit, 1 core", f"{rate(m['translit'][0], size_u):.0f} MB/s of input (tr {rate(m['tr'][0], size10):.0f})",
             "at least 250 MB/s", rate(m['translit'][0], size_u) >= 250))
if 'baseline_latin' in m:
    rows.append(("baseline sulam latin, 1 core", f"{m['baseline_latin'][0] / m['tr'][0]:.2f}x tr", "", None))
    rows.append(("baseline sulam unicode, 1 core", f"{rate(m['baseline_unicode'][0], size10):.0f} MB/s", "", None))
    rows.append((f"baseline sulam latin, {n} cores", f"{m['baseline_latin_all'][0] / m['tr_all'][0]:.2f}x tr", "", None))
print(f"| {'comparison':<44} | {'measured':<36} | {'goal':<34} | met |")
print(f"|{'-' * 46}|{'-' * 38}|{'-' * 36}|-----|")
for what, measured, goal, met in rows:
    print(f"| {what:<44} | {measured:<36} | {goal:<34} | {'-' if met is None else 'yes' if met else 'no'} |")
PY
