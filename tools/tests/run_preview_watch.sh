#!/bin/sh
# Runs the shipped preview with --watch as a player would beside an editor: it renders
# once at start, and once more after the settings file is saved with another box width;
# each render is one line (with the settings findings under it), and the second render's
# picture differs from the first. Each
# render is a draft: the three pictures without a contact sheet.
# Arguments: the wine-run wrapper, hud_preview.exe, the plug-in, a settings file.
set -eu
run=$1 preview=$2 plugin=$3 ini=$4
out=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$out"' EXIT
cp "$ini" "$out/hud.ini"
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$out/hud.ini" --builtin armed --out "$out/png" \
  --watch --watch-renders 2 >"$out/log" 2>&1 &
pid=$!
# Waits up to 60 s for a line matching $1 in the log.
await() {
  for _ in $(seq 600); do
    grep -q "$1" "$out/log" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$1" "$out/log" || { echo "no line \"$1\" in:"; cat "$out/log"; exit 1; }
}
await "render 1 (first render): 3 pictures written, exit status 0"
cp "$out/png/armed-16x9.png" "$out/first.png"
sleep 1
printf '[Weapon]\r\nBoxWidth=0.4\r\nBoxWitdh=1\r\n' >"$out/hud.ini"
await "render 2 (.*hud.ini changed): 3 pictures written, exit status 0"
# Under the render line, the plug-in's findings on the file saved.
await "^  settings: line 3: \[Weapon\] BoxWitdh: "
wait "$pid"
[ "$(grep -c ' render ' "$out/log")" -eq 2 ] || { echo "not one line per render:"; cat "$out/log"; exit 1; }
[ ! -e "$out/png/armed-sheet.png" ] || { echo "a contact sheet was written while watching"; exit 1; }
if cmp -s "$out/first.png" "$out/png/armed-16x9.png"; then echo "the second render drew the same picture"; exit 1; fi
echo "preview watch ok"
