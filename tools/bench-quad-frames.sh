#!/usr/bin/env bash
# Frame time and draw calls of 1k, 10k and 50k same-texture quads through
# the renderer, on Mesa under a private X display. Usage: bench-quad-frames.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/with-display.sh" "$build/bench/engine/bench_engine_quad_frames" --benchmark_min_time=0.5
