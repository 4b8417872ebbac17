#!/usr/bin/env bash
# The end-to-end suite, built natively, run on the arm64 release binary (the
# one `make package ARCH=arm64` ships) under qemu-aarch64. Left out: the
# terminal (tmux) tests and the interruption tests, which start and signal the
# binary themselves rather than through the runner, and the recipe tests, which
# start it through a shell exactly as a scheduler does; the unit suite runs
# natively in `make test`. The binary links arm64 SQLite in, so the ENiGMA
# tests run too.
#
#   tools/arm64_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sh tools/debian_packages.sh --check test
make build >/dev/null
make package ARCH=arm64 >/dev/null
binary=$PWD/build-arm64/quorbel
readelf -h "$binary" | grep -q 'Machine:.*AArch64' || { echo "$binary is not an arm64 binary" >&2; exit 1; }
[[ -x build/quorbel_e2e_tests ]] || { echo "build/ has no test suite (GoogleTest missing?)" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The arm64 loader is started by name rather than through qemu's -L, which
# would also redirect every absolute path the program opens (/dev/zero, /).
loader=/usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1
QUORBEL_TEST_BINARY=$binary \
QUORBEL_TEST_RUNNER="qemu-aarch64 $loader --library-path /usr/aarch64-linux-gnu/lib" \
  build/quorbel_e2e_tests --gtest_brief=1 --gtest_filter='-*TerminalTest.*:*InterruptTest.*:MemoryLimitTest.*:RecipesTest.*' |
  tee "$log"
# The package links SQLite in: the ENiGMA tests must have run, not skipped.
! grep -q 'built without SQLite' "$log" || { echo "$binary does not read ENiGMA user bases" >&2; exit 1; }
