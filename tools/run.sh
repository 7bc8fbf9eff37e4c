#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from the sample
# game folder (or the folder given as the first argument).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/tools/setup.sh"
bash "$ROOT/tools/build.sh"
GAME_DIR="${1:-$ROOT/game}"
mkdir -p "$GAME_DIR"
cd "$GAME_DIR"
exec "${BUILD_DIR:-$ROOT/build}/bin/tunebrim"
