#!/bin/sh
# Removes the plug-in copies the tests load, for one build folder: sim::LoadPlugin's under
# bin/tmp and the preview's in the Wine prefix's temporary folder. Run by ctest before the
# tests (what an interrupted run left) and after them, when no test program holds a copy
# any more: a copy cannot be deleted while its process has it loaded, and the tests run
# in parallel.
set -eu
build=$1
rm -rf "$build/bin/tmp"
for temp in "$build"/wineprefix/drive_c/users/*/Temp; do
  [ -d "$temp" ] && rm -rf "$temp/hud_preview"
done
exit 0
