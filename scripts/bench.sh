#!/usr/bin/env bash
# Builds the plug-in and prints its per-frame cost beside the floor, then the cost of reading
# the settings file (attach and saves, bench/reading_cost.cpp). Optional argument: the
# number of frames measured per case (default 5000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/setup.sh >/dev/null
cmake --preset mingw -DHUD_DIST_DIR="$root/dist" >/dev/null
cmake --build --preset mingw --target hud_bench hud_reading_bench >/dev/null
build="$root/build/mingw"
./scripts/wine-server.sh start "$build"
status=0
"$build/wine-run" "$build/bin/hud_bench.exe" "$@" || status=$?
echo
"$build/wine-run" "$build/bin/hud_reading_bench.exe" || status=$?
./scripts/wine-server.sh stop "$build"
# The program loads fresh copies of the plug-in, as the tests do; none is left behind.
./tests/remove_plugin_copies.sh "$build"
exit $status
