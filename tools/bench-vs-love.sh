#!/usr/bin/env bash
# The bunnymark's script update beside LOVE's (bench/love/bunnymark), run in
# turns, both pinned to the same cores: for each sprite count, the median of
# each round's update time of the engine's Lua bunnymark (script only, each
# sprite moved by Sprite:setPosition) and of LOVE moving the same bunnies by
# SpriteBatch:set, and the engine's as a multiple of LOVE's, with the load
# average beside it; then LOVE's same motion over plain Lua tables, which no
# bound call can reach (the VM's least). Needs the love package (not installed by setup.sh:
# nothing else uses it); prints one line and exits 0 without it.
#   bench-vs-love.sh [BUILD_DIR] [ROUNDS] [CPUS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
cpus=${3:-0,1}
if ! command -v love > /dev/null; then
  echo "bench-vs-love: love is not installed (apt-get install love); nothing measured"
  exit 0
fi
cmake --build "$build" --target bench_scripting_lua_bunnymark > /dev/null
bench=$build/bench/scripting/bench_scripting_lua_bunnymark
run() { taskset -c "$cpus" "$root/tools/with-display.sh" "$@" 2>/dev/null; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for n in 10000 50000; do
  engine=() love=() plain=()
  for _ in $(seq "$rounds"); do
    engine+=("$(run "$bench" --benchmark_filter="BM_LuaBunnymark/n:$n/draw:0/" |
      sed -n 's/.*script only:.*script update \([0-9.]*\) ms.*/\1/p')")
    lines=$(run love "$root/bench/love/bunnymark" "$n")
    love+=("$(sed -n 's/.*SpriteBatch:set update \([0-9.]*\) ms.*/\1/p' <<< "$lines")")
    plain+=("$(sed -n 's/.*plain-table update \([0-9.]*\) ms.*/\1/p' <<< "$lines")")
  done
  e=$(printf "%s\n" "${engine[@]}" | median)
  l=$(printf "%s\n" "${love[@]}" | median)
  p=$(printf "%s\n" "${plain[@]}" | median)
  awk -v n="$n" -v e="$e" -v l="$l" -v p="$p" -v load="$(cut -d' ' -f1 /proc/loadavg)" -v r="$rounds" 'BEGIN {
    printf "bunnymark N=%d update: engine %.2f ms, LOVE %.2f ms: %.2f times LOVE; ", n, e, l, e / l
    printf "LOVE over plain tables %.2f ms (median of %d rounds, load %s)\n", p, r, load }'
done
