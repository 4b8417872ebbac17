#!/usr/bin/env bash
# Runs each fuzz target for a while on its committed seeds.
#
#   fuzz/run.sh BUILD_DIR SECONDS
#
# New inputs go to BUILD_DIR/corpus/<target>, so the committed seed corpus
# stays as it is; an input that breaks a rule is kept in BUILD_DIR/artifacts.
set -euo pipefail
build_dir=${1:?build directory}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

# Readable stack traces in reports, also where only the versioned symbolizer is installed.
if ! command -v llvm-symbolizer >/dev/null && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# target  largest input
targets=(
  "configuration 40000"
  "user_file 1048576"
  "user_base 1048577"
)

mkdir -p "$build_dir/artifacts"
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  echo "== ${target}_fuzzer for ${seconds} s"
  "$build_dir/${target}_fuzzer" \
    -max_total_time="$seconds" \
    -max_len="$max_len" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -dict="$here/$target.dict" \
    -artifact_prefix="$build_dir/artifacts/${target}-" \
    -print_final_stats=1 \
    "$corpus" "$here/corpus/$target"
done
