#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite through ctest.
#   tools/test.sh             the normal build in ./build (or $BUILD_DIR)
#   tools/test.sh --sanitize  the same suite built with AddressSanitizer and
#                             UndefinedBehaviorSanitizer in ./build-asan
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
bash "$ROOT/tools/setup.sh"

if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR="${BUILD_DIR:-$ROOT/build-asan}"
  # The reference Lua VM: a JIT's own machine code is invisible to the
  # sanitizers and trips them where the interpreter is clean. Benchmarks
  # measure nothing under a sanitizer.
  CONFIGURE=(-DBRIM_SANITIZE=ON -DBRIM_LUA=lua51 -DBRIM_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # The first error ends the test, undefined behaviour included. Leaks in
  # the system's GL, X and font libraries are theirs (see tools/lsan.supp).
  # An allocation too large for the machine fails as it does without the
  # sanitizer (null from malloc and nothrow new), which the engine answers
  # itself: a script asking for two billion particles gets no system.
  # This compiler's leak checker can misread the dynamic thread-local blocks
  # it tracks through __tls_get_addr and stop at exit with "Tracer caught
  # signal 11" (seen in a game that had listened on a port); without that
  # tracking it does not read them.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_init_order=1:allocator_may_return_null=1:intercept_tls_get_addr=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tools/lsan.supp:print_suppressions=0}"
  TIMEOUT=900
else
  export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
  CONFIGURE=()
  TIMEOUT=300
fi

bash "$ROOT/tools/build.sh" "${CONFIGURE[@]}"

# Mesa's software renderer starts a drawing thread per core in every GL
# process: with many suites side by side that oversubscribes the machine,
# and the leak checker, scanning the threads at exit, can meet one as it
# goes and fail. The tests' small windows draw as fast on the process's own
# thread (0: no drawing threads).
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"

# One X server for the whole run, so the cases that need a display run side
# by side rather than each starting a server of its own. -noreset: see
# tools/with-display.sh.
if [ -z "${DISPLAY:-}" ]; then
  DISPLAY_FILE="$(mktemp)"
  Xvfb -displayfd 5 -screen 0 1920x1200x24 -noreset -nolisten tcp 5>"$DISPLAY_FILE" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$DISPLAY_FILE"' EXIT
  for _ in $(seq 100); do
    [ -s "$DISPLAY_FILE" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$DISPLAY_FILE")"
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout "$TIMEOUT" --no-tests=error
