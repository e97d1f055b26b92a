#!/usr/bin/env bash
# Builds the native fuzz targets (clang 14, libFuzzer, AddressSanitizer, UBSan) into
# build/fuzz and runs each for SECONDS seconds, or only the targets named (setting_number,
# ...). Fails when any target reports a finding; its input is kept as
# build/fuzz/findings/TARGET-crash-..., to be replayed with build/fuzz/TARGET_fuzz FILE.
# usage: scripts/fuzz.sh [SECONDS [TARGET...]]    (default: 60 seconds, every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
[ "$#" -gt 0 ] && shift
build="$root/build/fuzz"
# The number parser's seeds are the values of the shipped settings file, dist/hud.ini,
# which the plug-in's own build writes (its target hud_ini, up to date in a moment when
# nothing has changed).
ini="$root/dist/hud.ini"
cmake --preset mingw -DHUD_DIST_DIR="$root/dist" >/dev/null
cmake --build --preset mingw --target hud_ini >/dev/null
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHUD_SETTINGS_INI="$ini" >/dev/null
cmake --build "$build" >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for exe in "$build"/*_fuzz; do
    name=$(basename "$exe")
    targets+=("${name%_fuzz}")
  done
fi

mkdir -p "$build/findings" "$build/logs"
status=0
for t in "${targets[@]}"; do
  # New inputs go to the first folder, which is kept between runs; the seeds are only read.
  corpus=("$build/corpus/$t")
  mkdir -p "${corpus[0]}"
  for seeds in "$root/fuzz/seeds/$t" "$build/seeds/$t"; do
    [ -d "$seeds" ] && corpus+=("$seeds")
  done
  log="$build/logs/$t.log"
  rc=0
  "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" "${corpus[@]}" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  if [ "$rc" -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${took:-?} s, nothing found"
  else
    echo "fuzz $t: FINDING after ${runs:-?} executions (exit $rc); log $log"
    grep -E "property broken|ERROR: |runtime error|SUMMARY|Test unit written" "$log" || tail -n 30 "$log"
    status=1
  fi
done
exit $status
