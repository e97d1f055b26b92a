#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in and packages dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/setup.sh
cmake --preset mingw -DHUD_DIST_DIR="$root/dist" >/dev/null
cmake --build --preset mingw
echo "dist/ is ready:"
ls -l dist/
