#!/bin/sh
# hud_check --game on a game folder whose scripts\ and plugins\ are links back to the
# folder itself (made here with ln -s: Wine's CreateSymbolicLink makes no link): the copy
# of the plug-in in it is one copy, found once, with its settings file read by it.
# Arguments: the wine-run wrapper, hud_check.exe, the built plug-in.
set -eu
run=$1 check=$2 plugin=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/game"
cp "$plugin" "$out/game/hud.asi"
printf '[Bars]\r\nWidth=0.2\r\n' >"$out/game/hud.ini"
ln -s . "$out/game/scripts"
ln -s scripts "$out/game/plugins"
status=0
"$run" "$check" --no-pause --game "$out/game" >"$out/report" 2>&1 || status=$?
tr -d '\r' <"$out/report" >"$out/text"
[ "$status" -eq 1 ] || { echo "status $status, expected 1 (no loader)"; cat "$out/text"; exit 1; }
[ "$(grep -c '^  hud.asi: version' "$out/text")" -eq 1 ] || { echo "the copy is not listed once:"; cat "$out/text"; exit 1; }
if grep -q 'copies of the plug-in\|scripts\\hud\|plugins\\hud\|no copy of the plug-in reads it' "$out/text"; then
  echo "the copy or its settings file counted again through a link:"; cat "$out/text"; exit 1
fi
