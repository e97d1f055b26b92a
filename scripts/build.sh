#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in and its tools, packages
# dist/ with the release zip dist/hud-VERSION.zip, renders the preview of the default
# settings into preview/ and prints the settings checker's report for dist/hud.ini (the
# job fails when it warns).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/setup.sh
cmake --preset mingw -DHUD_DIST_DIR="$root/dist" >/dev/null
cmake --build --preset mingw
echo "dist/ is ready:"
ls -l dist/

# The tools are Windows programs: they run under Wine, whose server is started detached
# first (it would otherwise hold this script's output open).
build="$root/build/mingw"
./scripts/wine-server.sh start "$build"
trap './scripts/wine-server.sh stop "$build"' EXIT
rm -rf "$root/preview"
echo
echo "=== preview of the default settings: $root/preview/ ==="
"$build/wine-run" dist/hud_preview.exe --out preview
echo
echo "=== settings check of dist/hud.ini ==="
"$build/wine-run" dist/hud_check.exe --no-pause dist/hud.ini
