#!/usr/bin/env bash
# The sample game's start-up time and frame rate, each against a baseline
# of an empty scene run the same way by this script: the game in auto-play
# for SECONDS (default 10) of frames, under the display or a private X
# server (Mesa's software renderer). Usage:
#   bench-sample-game.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$here/with-display.sh" "$0" "$@"; fi
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-10}
work=$(mktemp -d /tmp/brim-bench-game-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Counts the frames of the last SECONDS once the scene is up, prints the
# rate and ends; the measured entry runs inside it.
frame_counter() {
  cat <<LUA
local scheduler = cc.Director:getInstance():getScheduler()
local frames, elapsed = 0, 0
scheduler:scheduleScriptFunc(function(dt)
  frames, elapsed = frames + 1, elapsed + dt
  if elapsed >= $seconds then
    io.stdout:write(string.format("frames per second %.1f\n", frames / elapsed))
    io.stdout:flush()
    cc.Director:getInstance():endToLua()
  end
end, 0, false)
require "$1"
LUA
}

cp -r "$here/../game" "$work/game"
mv "$work/game/src/main.lua" "$work/game/src/game_main.lua"
frame_counter src.game_main > "$work/game/src/main.lua"
mkdir -p "$work/empty/src"
cat > "$work/empty/src/scene.lua" <<'LUA'
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 20, g = 90, b = 55, a = 255}, 1136, 640))
cc.Director:getInstance():runWithScene(scene)
io.stdout:write("TuneBrim sample ready\n")
io.stdout:flush()
LUA
frame_counter src.scene > "$work/empty/src/main.lua"
cp "$work/game/config.json" "$work/empty/config.json"

# Runs one folder; prints "<milliseconds to the ready line> <frames per second>".
run() {
  local folder=$1 output=$work/$(basename "$1").txt
  local start
  : > "$output"
  start=$(date +%s%N)
  (cd "$folder" && XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work TUNEBRIM_AUTOPLAY=1 BRIM_PCM_SINK=clock \
     "$build/bin/tunebrim" > "$output" 2>&1) &
  local pid=$! ready=""
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$ready" ] && grep -q "TuneBrim sample ready" "$output"; then ready=$(date +%s%N); fi
    sleep 0.01
  done
  wait "$pid"
  [ -n "$ready" ] || { echo "no ready line from $folder:" >&2; cat "$output" >&2; exit 1; }
  echo "$(( (ready - start) / 1000000 )) $(sed -n 's/^frames per second //p' "$output")"
}

measure() {
  read -r empty_start empty_fps < <(run "$work/empty")
  read -r game_start game_fps < <(run "$work/game")
  echo "start-up: game ${game_start} ms, empty scene ${empty_start} ms, ratio" \
       "$(echo "scale=2; $game_start / $empty_start" | bc)"
  echo "frame rate: game ${game_fps}, empty scene ${empty_fps}, ratio" \
       "$(echo "scale=3; $game_fps / $empty_fps" | bc)"
}
measure
