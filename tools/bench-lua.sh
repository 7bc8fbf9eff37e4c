#!/usr/bin/env bash
# Script speed on both script VMs in one run: the Lua bunnymark and the
# bound-call costs of a LuaJIT build and a reference Lua 5.1 build
# (-DBRIM_LUA=lua51), then the reference VM's script update time as a
# multiple of LuaJIT's, the instructions of one bound call against the
# plain userdata method of the same VM, and five bound calls against a plain
# C function making the same engine call, and the bunnymark's update a sprite
# against the same motion over plain Lua tables; each comparison is timed, then
# counted in instructions by callgrind (the same on every run, whatever else
# the machine does).
# Builds what is missing. Usage:
#   bench-lua.sh [LUAJIT_BUILD_DIR] [LUA51_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
luajit_build=${1:-$root/build}
lua51_build=${2:-$root/build-lua51}
targets=(bench_scripting_lua_bunnymark bench_scripting_lua_call_cost bench_scripting_lua_bound_call)

configure() {
  local dir=$1 vm=$2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DBRIM_LUA="$vm" > /dev/null
  fi
  cmake --build "$dir" --target "${targets[@]}" > /dev/null
}

configure "$luajit_build" luajit
configure "$lua51_build" lua51
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The callgrind dumps of one benchmark, one per case: "calls<TAB>case<TAB>instructions".
dump_counts() {
  local program=$1 name=$2
  "$root/tools/with-display.sh" valgrind --tool=callgrind \
    --callgrind-out-file="$out/cg-$name" "$program" > /dev/null 2>&1
  # callgrind numbers its dumps 1, 2, ...: read them in that order.
  for dump in $(printf "%s\n" "$out/cg-$name".* | sort -V); do
    sed -n 's/^desc: Trigger: Client Request: calls=\([0-9]*\) case=\(.*\)$/\1\t\2/p' "$dump" | tr '\n' '\t'
    sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump"
  done
}

# Net instructions per call (the empty loop subtracted) of the call-cost
# cases, and each bound call over the plain userdata method of its shape.
count_instructions() {
  local dir=$1 vm=$2
  dump_counts "$dir/bench/scripting/bench_scripting_lua_call_cost" "calls-$vm" | awk -F'\t' '
    { calls[$2] = $1; total[$2] = $3; order[++n] = $2 }
    END {
      peer["Node:getPositionX()"] = "userdata getX()"
      peer["Sprite:getPositionX()"] = "userdata getX()"
      peer["LayerGradient:getPositionX()"] = "userdata getX()"
      peer["Sprite:setPosition(x, y)"] = "userdata setPosition(x, y)"
      for (i = 1; i <= n; i++) net[order[i]] = (total[order[i]] - total["empty loop"]) / calls[order[i]]
      for (i = 1; i <= n; i++) {
        c = order[i]
        if (c == "empty loop") continue
        printf "  %-30s %7.0f instructions", c, net[c]
        if (c in peer) printf "   %.2fx %s", net[c] / net[peer[c]], peer[c]
        printf "\n"
      }
    }'
}

# The same for the bound-call cases: each bound call against the plain C
# function making the same engine call.
count_bound_instructions() {
  local dir=$1 vm=$2
  dump_counts "$dir/bench/scripting/bench_scripting_lua_bound_call" "bound-$vm" | awk -F'\t' '
    { calls[$2] = $1; total[$2] = $3; if ($2 ~ /^bound /) order[++n] = substr($2, 7) }
    function net(c) { return (total[c] - total["empty loop"]) / calls[c] }
    END {
      printf "  %-36s %8.0f\n", "C call (a function doing nothing)", net("C call")
      printf "  %-36s %8s %8s %7s\n", "call", "bound", "plain", "ratio"
      for (i = 1; i <= n; i++) {
        b = net("bound " order[i]); p = net("plain " order[i])
        printf "  %-36s %8.0f %8.0f %7.2f\n", order[i], b, p, b / p
      }
    }'
}
# The bunnymark's update a sprite with the frame's fixed cost taken out: the
# counts of two sprite counts, their difference over the difference of the
# sprites, the bound update beside the plain-table one of the same VM.
count_bunnymark_instructions() {
  local dir=$1 vm=$2
  dump_counts "$dir/bench/scripting/bench_scripting_lua_bunnymark" "bunny-$vm" | awk -F'\t' '
    { n[$2, ++k[$2]] = $1; total[$2, k[$2]] = $3 }
    function slope(c) { return (total[c, 2] - total[c, 1]) / (n[c, 2] - n[c, 1]) }
    END {
      b = slope("update"); p = slope("update_plain")
      printf "  update a sprite: %.0f instructions (%.0f with the frame at N=%d), plain tables %.0f: %.2fx\n",
        b, total["update", 2] / n["update", 2], n["update", 2], p, b / p
    }'
}

for vm in luajit lua51; do
  dir=$luajit_build
  [ "$vm" = lua51 ] && dir=$lua51_build
  echo "== $vm"
  "$root/tools/with-display.sh" "$dir/bench/scripting/bench_scripting_lua_call_cost" 2>/dev/null \
    | sed -n '/^net ns per call/,$p'
  "$root/tools/with-display.sh" "$dir/bench/scripting/bench_scripting_lua_bound_call" 2>/dev/null \
    | sed -n '/^script VM/,$p'
  echo "instructions per call (callgrind, loop subtracted):"
  count_instructions "$dir" "$vm"
  echo "bound against plain, instructions per call (callgrind, loop subtracted):"
  count_bound_instructions "$dir" "$vm"
  echo "bunnymark update, instructions (callgrind):"
  count_bunnymark_instructions "$dir" "$vm"
  "$root/tools/with-display.sh" "$dir/bench/scripting/bench_scripting_lua_bunnymark" 2>/dev/null \
    | grep '^lua bunnymark' | tee "$out/$vm"
done

# "lua bunnymark N=50000 script only: ... script update 5.98 ms, ..."
script_ms() { sed -n "s/^lua bunnymark N=$2 script only: .*script update \([0-9.]*\) ms.*/\1/p" "$out/$1"; }
echo "== the Lua update alone, reference Lua 5.1 against LuaJIT"
for n in 1000 10000 50000; do
  awk -v n="$n" -v old="$(script_ms lua51 "$n")" -v new="$(script_ms luajit "$n")" \
    'BEGIN { printf "  N=%d: %.2f ms against %.2f ms, %.1fx faster\n", n, old, new, old / new }'
done
