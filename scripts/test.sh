#!/usr/bin/env bash
# Installs what is missing, builds with both compilers and runs every test under Wine,
# then runs each native fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/setup.sh
status=0
for preset in mingw clang; do
  echo "=== $preset ==="
  extra=()
  [ "$preset" = mingw ] && extra=(-DHUD_DIST_DIR="$root/dist")
  cmake --preset "$preset" "${extra[@]}" >/dev/null
  cmake --build --preset "$preset"
  build="$root/build/$preset"
  # Test discovery starts Wine before ctest's own fixture can: start the server first.
  ./scripts/wine-server.sh start "$build"
  ctest --preset "$preset" -LE timing || status=1
  # The wall-clock tests, alone and with up to three tries (cmake/hostsim.cmake says why);
  # the first run's cleanup stopped the Wine server, which discovery needs started.
  ./scripts/wine-server.sh start "$build"
  ctest --preset "$preset" -L timing --repeat until-pass:3 || status=1
  ./scripts/wine-server.sh stop "$build"
done
echo "=== fuzz ==="
# Each native fuzz target for a few seconds; scripts/fuzz.sh SECONDS runs them longer.
./scripts/fuzz.sh 5 || status=1
exit $status
