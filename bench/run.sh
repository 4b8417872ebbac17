#!/usr/bin/env bash
# Measures a release build of Quorbel on the largest user file it accepts
# (16,383 records) and prints the figures beside their targets:
#
#   wall time, standard output redirected to a file, against cat of the user file
#   instructions per record (callgrind: 16,383-record run less a 1-record run)
#   peak memory (time -v, median of five runs) of the 16,383-record run and its
#   growth over a 1-record run
#   the same run on an 80x25 tmux terminal against the redirected run
#
# then the user bases of other BBS packages, 100,000 users each:
#
#   a Synchronet user.tab (100 MB) against cat of it, and its peak memory
#   the packed-record bases (Renegade, RemoteAccess, Maximus) against cat of
#   each, and how much more memory the run takes than over 1,000 users
#   an ENiGMA database against the sqlite3 shell running the same query into a file
#
# and then the micro benchmarks of the hot functions.
#
#   make bench   (configures build-bench/ as the packages' release build, then runs
#                 this on it; PAIRS=21 paired runs for each timing; JOBS build jobs)
set -euo pipefail

release_dir=$(cd "${1:?usage: bench/run.sh BENCH_DIR, configured by make bench}" && pwd)
pairs=${PAIRS:-21}
largest=16383

for tool in valgrind tmux /usr/bin/time sqlite3; do
  command -v "$tool" >/dev/null || {
    echo "make bench needs valgrind, tmux, time, sqlite3 and libbenchmark-dev (apt-get install them)" >&2
    exit 1
  }
done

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
# The median peak resident size (KiB) of five runs of Quorbel with the
# arguments given, in the current directory: one run's figure varies by a few
# hundred KiB with where the system maps the libraries.
median_rss() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -v -o "$work/rss.txt" "$quorbel" "$@" >/dev/null
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rss.txt"
  done | median
}
peak_kib() { (cd "$1" && median_rss); }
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

# --- user bases of other BBS packages -------------------------------------------------
base_users=100000
# Median ratio of paired runs: `first` against `second`, a sync before each.
paired_ratio() {
  local first=$1 second=$2 out=$3 start middle end
  : >"$out"
  for _ in $(seq "$pairs"); do
    sync
    start=$EPOCHREALTIME
    eval "$first"
    middle=$EPOCHREALTIME
    sync
    middle=$EPOCHREALTIME
    eval "$second"
    end=$EPOCHREALTIME
    echo "$(elapsed_ms "$start" "$middle") $(elapsed_ms "$middle" "$end")" >>"$out"
  done
}

# Synchronet: the run starts in ctrl/ as a board's event would.
sbbs="$work/sbbs"
mkdir -p "$sbbs/ctrl" "$sbbs/data/user"
printf 'Bench Board\r\n\r\n\r\nAGES\r\nTop line\r\nBottom line\r\n' >"$sbbs/ctrl/QUORBEL.CFG"
"$release_dir/quorbel_bbs_user_base" synchronet "$sbbs/data/user/user.tab" "$base_users"
cd "$sbbs/ctrl"
sbbs_run="\"$quorbel\" --users synchronet:../data/user/user.tab >\"$work/quorbel.out\""
eval "$sbbs_run" || { echo "the Synchronet run failed: $(cat "$work/quorbel.out")" >&2; exit 1; }
paired_ratio "$sbbs_run" "cat ../data/user/user.tab >\"$work/cat.out\"" "$work/sbbs_wall.txt"
sbbs_ms=$(awk '{ print $1 }' "$work/sbbs_wall.txt" | median)
sbbs_cat_ms=$(awk '{ print $2 }' "$work/sbbs_wall.txt" | median)
sbbs_ratio=$(awk '{ print $1 / $2 }' "$work/sbbs_wall.txt" | median)
sbbs_kib=$(median_rss --users synchronet:../data/user/user.tab)
# No memory goes with the number of users: the same bound as the 16,383-record run's.
sbbs_target_kib=4096

# ENiGMA: a database in write-ahead-log mode, read with the same query as Quorbel's.
enigma="$work/enigma"
mkdir -p "$enigma/db"
printf 'Bench Board\r\n\r\n\r\nAGES\r\nTop line\r\nBottom line\r\n' >"$enigma/QUORBEL.CFG"
sqlite3 "$enigma/db/user.sqlite3" >/dev/null <<SQL
PRAGMA journal_mode=WAL;
CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL, UNIQUE(user_name));
CREATE TABLE user_property (user_id INTEGER NOT NULL, prop_name VARCHAR NOT NULL,
  prop_value VARCHAR, UNIQUE(user_id, prop_name),
  FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $base_users)
  INSERT INTO user SELECT i, 'user' || i FROM n;
INSERT INTO user_property SELECT id, 'birthdate',
  printf('%04d-%02d-%02dT00:00:00.000-07:00', 2021 - id % 80, id % 12 + 1, id % 28 + 1) FROM user;
INSERT INTO user_property SELECT id, 'account_status',
  CASE WHEN id % 10 = 0 THEN '0' WHEN id % 7 = 0 THEN '2.0' ELSE '2' END FROM user;
SQL
enigma_query="SELECT u.id, b.prop_value, CAST(s.prop_value AS INTEGER) FROM user u LEFT JOIN user_property b ON b.user_id = u.id AND b.prop_name = 'birthdate' LEFT JOIN user_property s ON s.user_id = u.id AND s.prop_name = 'account_status' ORDER BY u.id;"
cd "$enigma"
enigma_run="\"$quorbel\" --users enigma:db/user.sqlite3 >\"$work/quorbel.out\""
eval "$enigma_run" || { echo "the ENiGMA run failed: $(cat "$work/quorbel.out")" >&2; exit 1; }
paired_ratio "$enigma_run" "sqlite3 -readonly db/user.sqlite3 \"\$enigma_query\" >\"$work/sqlite.out\"" \
  "$work/enigma_wall.txt"
enigma_ms=$(awk '{ print $1 }' "$work/enigma_wall.txt" | median)
sqlite_ms=$(awk '{ print $2 }' "$work/enigma_wall.txt" | median)
enigma_ratio=$(awk '{ print $1 / $2 }' "$work/enigma_wall.txt" | median)

# Packed-record bases: each in a board of its own, run from the board.
packed_formats="renegade:USERS.DAT remoteaccess:USERS.BBS maximus:USER.BBS"
small_users=1000
# No memory goes with the number of users: what a run over 1,000 users takes,
# give or take the few hundred KiB that runs differ by.
packed_growth_target_kib=512
for entry in $packed_formats; do
  format=${entry%%:*} file=${entry#*:}
  for size in large small; do
    board="$work/$format-$size"
    mkdir -p "$board"
    printf 'Bench Board\r\n\r\n\r\nAGES\r\nTop line\r\nBottom line\r\n' >"$board/QUORBEL.CFG"
    users=$base_users
    [ "$size" = small ] && users=$small_users
    "$release_dir/quorbel_bbs_user_base" "$format" "$board/$file" "$users"
  done
  cd "$work/$format-large"
  run="\"$quorbel\" --users $format:$file >\"$work/quorbel.out\""
  eval "$run" || { echo "the $format run failed: $(cat "$work/quorbel.out")" >&2; exit 1; }
  paired_ratio "$run" "cat $file >\"$work/cat.out\"" "$work/$format-wall.txt"
  large_rss=$(median_rss --users "$format:$file")
  cd "$work/$format-small"
  small_rss=$(median_rss --users "$format:$file")
  echo "$format $file $(awk '{ print $1 }' "$work/$format-wall.txt" | median)" \
    "$(awk '{ print $2 }' "$work/$format-wall.txt" | median)" \
    "$(awk '{ print $1 / $2 }' "$work/$format-wall.txt" | median)" \
    "$((large_rss - small_rss))" >>"$work/packed.txt"
done

echo "User bases of other BBS packages, $base_users users (medians of $pairs paired runs)"
printf '%-44s %14s %12s %s\n' "measure" "figure" "target" ""
printf '%-44s %14s %12s %s\n' "Synchronet user.tab / cat (ms)" "$sbbs_ms / $sbbs_cat_ms" "" ""
printf '%-44s %14.2f %12s %s\n' "  ratio, median of pairs" "$sbbs_ratio" "<= 2" \
  "$(verdict "$sbbs_ratio" 2)"
printf '%-44s %14s %12s %s\n' "  peak memory (KiB)" "$sbbs_kib" "<= $sbbs_target_kib" \
  "$(verdict "$sbbs_kib" "$sbbs_target_kib")"
while read -r format file ms cat_ms ratio growth; do
  printf '%-44s %14s %12s %s\n' "$format $file / cat (ms)" "$ms / $cat_ms" "" ""
  printf '%-44s %14.2f %12s %s\n' "  ratio, median of pairs" "$ratio" "<= 2" \
    "$(verdict "$ratio" 2)"
  printf '%-44s %14s %12s %s\n' "  memory over $small_users users (KiB)" "$growth" \
    "<= $packed_growth_target_kib" "$(verdict "$growth" "$packed_growth_target_kib")"
done <"$work/packed.txt"
printf '%-44s %14s %12s %s\n' "ENiGMA database / sqlite3 shell (ms)" "$enigma_ms / $sqlite_ms" "" ""
printf '%-44s %14.2f %12s %s\n' "  ratio, median of pairs" "$enigma_ratio" "<= 2" \
  "$(verdict "$enigma_ratio" 2)"
echo

"$release_dir/quorbel_micro_benchmarks" --benchmark_min_time=0.2
