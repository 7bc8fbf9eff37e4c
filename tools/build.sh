#!/usr/bin/env bash
# Configures and builds the whole project into ./build (or $BUILD_DIR).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
# ccache keys on paths relative to the checkout's parent and not on the
# build folder, so a clone in another folder on this machine reuses what an
# earlier build compiled; the tests' precompiled header needs the two
# sloppinesses ccache documents for it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@"
fi
cmake --build "$BUILD_DIR" ${JOBS:+-j "$JOBS"}
