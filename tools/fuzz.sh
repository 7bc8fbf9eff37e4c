#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz (or
# $FUZZ_BUILD_DIR) and fuzzes each for SECONDS (default 60), three at a time
# ($FUZZ_PARALLEL), then prints a table: target, executions, coverage
# (libFuzzer's covered edges) and crashes.
#   tools/fuzz.sh [SECONDS]
# Each target starts from its seed writer's corpus and the inputs kept in
# tests/fuzz/<area>/corpus/<target>/; what it finds goes to
# build-fuzz/fuzz-runs/<target>/ (corpus/, crash-* and friends, log.txt). A
# crash ends that target's run; a leak found at exit is replayed to the input
# that makes it (leak-at-exit-*). Targets that make sprites open a hidden
# window: all run under one display (tools/with-display.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

# --one <name> <program> [seed folders...]: one target's run, as the table
# below starts them. The run's own corpus comes first, where libFuzzer
# writes what it finds; the seed folders are only read.
if [ "${1:-}" = "--one" ]; then
  name="$2" program="$3"
  shift 3
  out="$FUZZ_RUNS/$name"
  rm -rf "$out"
  mkdir -p "$out/corpus"
  cd "$out"
  "$program" -max_total_time="$FUZZ_SECONDS" -timeout=10 -print_final_stats=1 -artifact_prefix="$out/" \
    corpus "$@" >log.txt 2>&1 || true
  # LeakSanitizer's check at exit runs after the last input, so libFuzzer
  # saves the empty input as a crash. Such a leak is reported as a leak, with
  # the input that makes it: the inputs of the run are replayed (each replay
  # checks for leaks as it exits), 500 at a time (the sanitizers read at most
  # 2000 arguments), then the list that leaks is halved while one half leaks
  # alone.
  if awk '/^Done [0-9]* runs/ { done = 1 } done && /ERROR: LeakSanitizer/ { found = 1 } END { exit !found }' log.txt; then
    rm -f "$out/crash-da39a3ee5e6b4b0d3255bfef95601890afd80709"
    mapfile -t all < <(find corpus "$@" -maxdepth 1 -type f 2>/dev/null | sort)
    leaks() { "$program" -runs=1 "$@" >replay.txt 2>&1; grep -q 'ERROR: LeakSanitizer' replay.txt; }
    inputs=()
    for ((i = 0; i < ${#all[@]}; i += 500)); do
      if leaks "${all[@]:i:500}"; then
        inputs=("${all[@]:i:500}")
        break
      fi
    done
    while [ "${#inputs[@]}" -gt 1 ]; do
      half=$((${#inputs[@]} / 2))
      if leaks "${inputs[@]:0:half}"; then
        inputs=("${inputs[@]:0:half}")
      elif leaks "${inputs[@]:half}"; then
        inputs=("${inputs[@]:half}")
      else
        break  # only inputs from both halves together leak: keep them all
      fi
    done
    if [ "${#inputs[@]}" -gt 0 ]; then
      for input in "${inputs[@]}"; do cp "$input" "$out/leak-at-exit-$(basename "$input")"; done
      echo "fuzz.sh: leak at exit, made by: ${inputs[*]}" >>log.txt
    else
      echo "fuzz.sh: leak at exit that no replay of the inputs shows" >>log.txt
      touch "$out/leak-at-exit-unknown"
    fi
    rm -f replay.txt
  fi
  exit 0
fi

SECONDS_EACH="${1:-60}"
PARALLEL="${FUZZ_PARALLEL:-3}"
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
RUNS="$BUILD_DIR/fuzz-runs"

case "$SECONDS_EACH" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not \"$SECONDS_EACH\"" >&2; exit 2 ;;
esac

bash "$ROOT/tools/setup.sh"
# libFuzzer comes with Debian's clang; the normal build needs none.
if ! command -v clang++ >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang
fi

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # The reference Lua VM, as in the sanitizer build: a JIT's machine code
  # is invisible to the sanitizers. -O1 with line tables: the sanitizers'
  # usual level, and a build that takes half the time of -O2 -g.
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DBRIM_BUILD_FUZZERS=ON \
    -DBRIM_LUA=lua51 -DBRIM_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE= \
    "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only"
else
  cmake "$BUILD_DIR" >/dev/null
fi
mapfile -t TARGETS < <(cut -d' ' -f1 "$BUILD_DIR/fuzz_targets.txt")
cmake --build "$BUILD_DIR" ${JOBS:+-j "$JOBS"} --target "${TARGETS[@]}"

export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tools/lsan.supp:print_suppressions=0}"

echo "fuzz.sh: ${#TARGETS[@]} targets, ${SECONDS_EACH} s each, ${PARALLEL} at a time"
export FUZZ_RUNS="$RUNS" FUZZ_SECONDS="$SECONDS_EACH"
mkdir -p "$RUNS"
# A line ending in a blank would run on into the next one for xargs.
sed 's/ *$//' "$BUILD_DIR/fuzz_targets.txt" >"$RUNS/targets.txt"
bash "$ROOT/tools/with-display.sh" \
  xargs -P "$PARALLEL" -L 1 -a "$RUNS/targets.txt" bash "$ROOT/tools/fuzz.sh" --one

# The final statistics hold the executions, the last status line the coverage.
printf '%-32s %12s %9s %8s\n' target executions coverage crashes
for name in "${TARGETS[@]}"; do
  log="$RUNS/$name/log.txt"
  runs="$(grep -so 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  [ -n "$runs" ] || runs="$(grep -so '^#[0-9]*' "$log" | tail -n1 | tr -d '#' || true)"
  cov="$(grep -so 'cov: [0-9]*' "$log" | tail -n1 | grep -o '[0-9]*' || true)"
  crashes="$(find "$RUNS/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) 2>/dev/null | wc -l || true)"
  printf '%-32s %12s %9s %8s\n' "$name" "${runs:--}" "${cov:--}" "$crashes"
done
