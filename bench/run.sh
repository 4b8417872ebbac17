#!/usr/bin/env bash
# Measures a release build of Quorbel on the largest user file it accepts
# (16,383 records) and prints the figures beside their targets:
#
#   wall time, standard output redirected to a file, against cat of the user file
#   instructions per record (callgrind: 16,383-record run less a 1-record run)
#   peak memory (time -v) of the 16,383-record run and its growth over a 1-record run
#   the same run on an 80x25 tmux terminal against the redirected run
#
# and then the micro benchmarks of the hot functions.
#
#   bench/run.sh [RELEASE_DIR]     (PAIRS=21 paired runs for each timing; JOBS build jobs)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
release_dir=$(mkdir -p "${1:-build-release}" && cd "${1:-build-release}" && pwd)
pairs=${PAIRS:-21}
largest=16383

for tool in valgrind tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "make bench needs valgrind, tmux, time and libbenchmark-dev (apt-get install them)" >&2
    exit 1
  }
done

cmake -S "$root" -B "$release_dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=ON >/dev/null
cmake --build "$release_dir" -j "${JOBS:-$(nproc)}" >/dev/null
quorbel="$release_dir/quorbel"

work=$(mktemp -d)
tmux_socket="quorbel-bench-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A board directory with the standard configuration and `count` demo callers.
make_board() {
  local board=$1 count=$2
  mkdir -p "$board"
  printf 'Bench Board\r\n\r\n\r\nAGES\r\nTop line\r\nBottom line\r\n' >"$board/QUORBEL.CFG"
  "$release_dir/quorbel_demo_users" "$board/USERS.DAT" "$count"
}
make_board "$work/large" "$largest"
make_board "$work/single" 1

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Milliseconds between two $EPOCHREALTIME readings.
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'; }

# --- wall time against cat, standard output redirected to a file -------------
# Each run's output is flushed to the disk by a sync after it, outside the
# timed span: no run starts with another's dirty pages to write (ext4's
# ordered journal would make Quorbel's fsyncs pay for cat's 4 MiB), and no
# sync comes before the timed command, so Quorbel pays for its own fsyncs,
# as a nightly run does.
time_pairs() {
  local out=$1 start middle between end
  : >"$out"
  sync
  for _ in $(seq "$pairs"); do
    start=$EPOCHREALTIME
    "$quorbel" >"$work/quorbel.out"
    middle=$EPOCHREALTIME
    sync
    between=$EPOCHREALTIME
    cat USERS.DAT >"$work/cat.out"
    end=$EPOCHREALTIME
    sync
    echo "$(elapsed_ms "$start" "$middle") $(elapsed_ms "$between" "$end")" >>"$out"
  done
}
cd "$work/large"
"$quorbel" >"$work/quorbel.out"
cat USERS.DAT >"$work/cat.out"
time_pairs "$work/wall.txt"
quorbel_ms=$(awk '{ print $1 }' "$work/wall.txt" | median)
cat_ms=$(awk '{ print $2 }' "$work/wall.txt" | median)
wall_ratio=$(awk '{ print $1 / $2 }' "$work/wall.txt" | median)

# --- instructions per record ---------------------------------------------------
instructions() {
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$quorbel" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }')
}
large_instructions=$(instructions "$work/large")
single_instructions=$(instructions "$work/single")
per_record=$(awk -v l="$large_instructions" -v s="$single_instructions" -v n="$largest" \
  'BEGIN { printf "%.0f\n", (l - s) / (n - 1) }')

# --- peak memory -------------------------------------------------------------------
peak_kib() {
  (cd "$1" && /usr/bin/time -v -o "$work/rss.txt" "$quorbel" >/dev/null &&
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rss.txt")
}
large_kib=$(peak_kib "$work/large")
single_kib=$(peak_kib "$work/single")
growth_kib=$((large_kib - single_kib))

# --- on an 80x25 tmux terminal against redirected ------------------------------------
# Both runs of a pair happen inside the tmux pane, so they see the same
# machine; the terminal run's time includes writing its frames to the pane.
cat >"$work/in_tmux.sh" <<EOF
stty size >"$work/tmux_size.txt"
cd "$work/large"
for _ in \$(seq $pairs); do
  sync
  start=\$EPOCHREALTIME
  "$quorbel" >"$work/quorbel.out" || echo "redirected run: \$?" >>"$work/tmux_failures.txt"
  sync
  middle=\$EPOCHREALTIME
  "$quorbel" || echo "terminal run: \$?" >>"$work/tmux_failures.txt"
  end=\$EPOCHREALTIME
  echo "\$start \$middle \$end" >>"$work/tmux_times.txt"
done
touch "$work/tmux_done"
EOF
echo "set -g status off" >"$work/tmux.conf"
TERM=xterm-256color LC_ALL=C.UTF-8 tmux -u -L "$tmux_socket" -f "$work/tmux.conf" \
  new-session -d -x 80 -y 25 -s bench "bash $work/in_tmux.sh"
for _ in $(seq 600); do
  [ -e "$work/tmux_done" ] && break
  sleep 0.1
done
[ -e "$work/tmux_done" ] || { echo "the tmux runs did not finish" >&2; exit 1; }
[ "$(cat "$work/tmux_size.txt")" = "25 80" ] || { echo "the tmux pane is not 80x25" >&2; exit 1; }
if [ -e "$work/tmux_failures.txt" ]; then
  echo "runs in tmux failed:" >&2
  cat "$work/tmux_failures.txt" >&2
  exit 1
fi
awk '{ printf "%.3f %.3f\n", ($2 - $1) * 1000, ($3 - $2) * 1000 }' "$work/tmux_times.txt" >"$work/terminal.txt"
redirected_ms=$(awk '{ print $1 }' "$work/terminal.txt" | median)
terminal_ms=$(awk '{ print $2 }' "$work/terminal.txt" | median)
terminal_ratio=$(awk '{ print $2 / $1 }' "$work/terminal.txt" | median)

# --- the table --------------------------------------------------------------------------
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "ok" : "MISSED") }'; }
echo
echo "Quorbel release build, $largest records ($(nproc) CPUs, medians of $pairs paired runs)"
printf '%-44s %14s %12s %s\n' "measure" "figure" "target" ""
printf '%-44s %14s %12s %s\n' "wall time redirected / cat (ms)" \
  "$quorbel_ms / $cat_ms" "" ""
printf '%-44s %14.2f %12s %s\n' "  ratio, median of pairs" "$wall_ratio" "<= 1.5" \
  "$(verdict "$wall_ratio" 1.5)"
printf '%-44s %14s %12s %s\n' "instructions per record" "$per_record" "<= 300" \
  "$(verdict "$per_record" 300)"
printf '%-44s %14s %12s %s\n' "peak memory, $largest records (KiB)" "$large_kib" "<= 4096" \
  "$(verdict "$large_kib" 4096)"
printf '%-44s %14s %12s %s\n' "  over a 1-record run ($single_kib KiB)" "$growth_kib" "<= 512" \
  "$(verdict "$growth_kib" 512)"
printf '%-44s %14s %12s %s\n' "tmux 80x25 terminal / redirected (ms)" \
  "$terminal_ms / $redirected_ms" "" ""
printf '%-44s %14.2f %12s %s\n' "  ratio, median of pairs" "$terminal_ratio" "<= 3" \
  "$(verdict "$terminal_ratio" 3)"
echo

"$release_dir/quorbel_micro_benchmarks" --benchmark_min_time=0.2
