#!/usr/bin/env bash
# Configures and builds the whole project into ./build (or $BUILD_DIR).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@"
fi
cmake --build "$BUILD_DIR" ${JOBS:+-j "$JOBS"}
