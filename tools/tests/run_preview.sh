#!/bin/sh
# Runs the shipped preview program as a player would and checks what it leaves behind:
# for a built-in scenario, three PNG files and a contact sheet, each a PNG as wide as
# its aspect ratio says; for a scenario file with a typo or a settings file that is not
# there, exit status 2 and no files; then the options' values, each with its status and
# message; with --vision, the same files under names that say the vision.
# Arguments: the wine-run wrapper, hud_preview.exe, the plug-in, a settings file.
set -eu
run=$1 preview=$2 plugin=$3 ini=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The copies of an ended run, which its pinned plug-in kept from being deleted, go at the
# next start: plant one (a run folder without its marker file) and see it removed.
temp=$("$run" winepath -u "$("$run" cmd /c echo %TEMP% | tr -d '\r')")
stale="$temp/hud_preview/0-$$"
mkdir -p "$stale/1" && printf 'MZ' >"$stale/1/hud.asi"
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed --size 800x600 --out "$out/png" >"$out/log"
[ ! -e "$stale" ] || { echo "the copies of an ended run are still in $stale"; exit 1; }
# A run leaves nothing in the temporary folder once it exits: with a temporary folder of
# its own (other tests load copies in the shared one at the same time), not even the
# preview's folder is left.
mkdir "$out/temp"
wtemp=$("$run" winepath -w "$out/temp" | tr -d '\r')
"$run" cmd /c "set TEMP=$wtemp&& set TMP=$wtemp&& $("$run" winepath -w "$preview" | tr -d '\r') --no-pause --plugin $("$run" winepath -w "$plugin" | tr -d '\r') --ini $("$run" winepath -w "$ini" | tr -d '\r') --builtin armed --out $("$run" winepath -w "$out/own" | tr -d '\r')" >"$out/log"
[ -f "$out/own/armed-sheet.png" ] || { echo "nothing rendered with a temporary folder of its own:"; cat "$out/log"; exit 1; }
[ -z "$(ls -A "$out/temp")" ] || { echo "left in the temporary folder:"; find "$out/temp"; exit 1; }
width() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
height() { od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
for expected in "16x9 1280 720" "4x3 960 720" "21x9 1707 720" "800x600 800 600"; do
  set -- $expected
  file="$out/png/armed-$1.png"
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || { echo "$file is not a PNG"; exit 1; }
  [ "$(width "$file")" -eq "$2" ] && [ "$(height "$file")" -eq "$3" ] || { echo "$file: $(width "$file")x$(height "$file"), expected $2x$3"; exit 1; }
done
sheet="$out/png/armed-sheet.png"
[ "$(width "$sheet")" -eq $((16 + 1280 + 16 + 960 + 16 + 1707 + 16 + 800 + 16)) ] || { echo "sheet width $(width "$sheet")"; exit 1; }
grep -q "armed-16x9.png: [1-9][0-9]* sprites" "$out/log" || { echo "no sprites reported:"; cat "$out/log"; exit 1; }

printf '[Player]\r\nHeath=10\r\n' >"$out/typo.ini"
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --scenario "$out/typo.ini" --out "$out/typo" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] || { echo "a scenario with a typo gave status $status"; exit 1; }
grep -q "unknown key Heath" "$out/err" || { echo "no error message:"; cat "$out/err"; exit 1; }
[ ! -e "$out/typo" ] || { echo "files were written for a bad scenario"; exit 1; }
# A downloaded scenario whose name climbs out of --out: refused with the file and the line,
# and nothing written anywhere.
printf '; from the net\r\n[Scenario]\r\nName=..\\..\\escaped\r\n' >"$out/escape.ini"
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --scenario "$out/escape.ini" --out "$out/a/b/c" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] || { echo "a scenario named ..\\..\\escaped gave status $status"; exit 1; }
grep -qF 'escape.ini: line 3: bad name ..\..\escaped: it holds a path separator' "$out/err" || { echo "no refusal:"; cat "$out/err"; exit 1; }
[ -z "$(find "$out" -name 'escaped*')" ] && [ ! -e "$out/a" ] || { echo "files written for a refused name:"; find "$out"; exit 1; }
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$out/absent.ini" --builtin armed --out "$out/noini" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] && grep -q "cannot read the settings file" "$out/err" || { echo "a missing --ini gave status $status"; exit 1; }
# Each case: the status, a text the output must hold (the one line on stderr for a
# refusal), and the options; the images of a refused run are not listed as written.
mkdir "$out/textures"
printf 'not a picture' >"$out/textures/wpnbox.png"
: >"$out/file"
while IFS='|' read -r expected text options; do
  eval "set -- $options"
  status=0
  "$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed "$@" >"$out/log" 2>"$out/err" || status=$?
  [ "$status" -eq "$expected" ] || { echo "$options: status $status, expected $expected"; cat "$out/err"; exit 1; }
  grep -qF -- "$text" "$out/log" "$out/err" || { echo "$options: no \"$text\""; cat "$out/log" "$out/err"; exit 1; }
  if [ "$expected" -ne 0 ]; then
    [ "$(grep -c . "$out/err")" -eq 1 ] || { echo "$options: not one message"; cat "$out/err"; exit 1; }
    ! grep -q '\.png: ' "$out/log" || { echo "$options: images listed"; cat "$out/log"; exit 1; }
  fi
done <<CASES
0|deep/a/b/c/armed-800x600.png: |--size 800X600 --out "$out/deep/a/b/c"
2|--size: size 7681x4320 is out of range: sizes run from 16x16 to 7680x4320|--size 7681x4320 --out "$out/x"
2|--size: bad size 800x600x: WIDTHxHEIGHT|--size 800x600x --out "$out/x"
2|no texture folder|--textures "$out/nosuch" --out "$out/x"
2|cannot read the background|--background "$out/nosuch.png" --out "$out/x"
2|cannot make the folder|--out "$out/file/x"
0|(960x720)|--background "$out/png/armed-4x3.png" --out "$out/bg"
0|cannot read the texture wpnbox.png|--textures "$out/textures" --out "$out/tex"
CASES
[ -f "$out/deep/a/b/c/armed-sheet.png" ] || { echo "nothing written to a new deep folder"; exit 1; }
[ ! -e "$out/x" ] || { echo "files were written for refused options"; exit 1; }
[ "$(grep -c "cannot read the texture" "$out/err")" -eq 1 ] || { echo "the unreadable texture not named once"; cat "$out/err"; exit 1; }
# A size given seven times is one picture; 8K pictures are shown at a quarter on the sheet,
# so seven 8K requests fit in the 32-bit process.
sizes=""
for _ in 1 2 3 4 5 6 7; do sizes="$sizes --size 7680x4320"; done
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed $sizes --out "$out/8k" >"$out/log" 2>"$out/err" || status=$?
[ "$status" -eq 0 ] || { echo "seven 8K sizes gave status $status"; cat "$out/err"; exit 1; }
[ "$(grep -c 'armed-7680x4320.png: ' "$out/log")" -eq 1 ] || { echo "the repeated size not rendered once:"; cat "$out/log"; exit 1; }
[ "$(width "$out/8k/armed-7680x4320.png")" -eq 7680 ] || { echo "no 8K picture"; exit 1; }
[ "$(width "$out/8k/armed-sheet.png")" -eq $((16 + 1280 + 16 + 960 + 16 + 1707 + 16 + 1920 + 16)) ] || { echo "8K sheet width $(width "$out/8k/armed-sheet.png")"; exit 1; }
# Eighty different 8K sizes cannot be held with their contact sheet: refused before any
# picture is rendered, with a message.
sizes=""
for k in $(seq 80); do sizes="$sizes --size 7680x$((4320 - k))"; done
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed $sizes --out "$out/many" >"$out/log" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] && grep -q "armed: 83 pictures up to 7680x4319 and a contact sheet of .* need about .* MB at once, more than the .* MB" "$out/err" || { echo "eighty 8K sizes gave status $status:"; cat "$out/err"; exit 1; }
! grep -q '\.png: ' "$out/log" || { echo "pictures written for a refused request"; cat "$out/log"; exit 1; }
# A background too large to read is named so, from its header alone.
printf '\211PNG\r\n\032\n\000\000\000\015IHDR\000\000\040\001\000\000\000\001\010\006\000\000\000\000\000\000\000' >"$out/wide.png"
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed --background "$out/wide.png" --out "$out/wide" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] && grep -q "cannot read the background .*wide.png: 8193x1 is larger than the preview reads (8192 pixels a side)" "$out/err" || { echo "a background 8193 wide gave status $status:"; cat "$out/err"; exit 1; }
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin lowhealth --vision deutan --out "$out/deutan" >"$out/log"
for view in 16x9 4x3 21x9 sheet; do
  file="$out/deutan/lowhealth-$view-deutan.png"
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || { echo "$file is not a PNG"; exit 1; }
done
cmp -s "$out/deutan/lowhealth-16x9-deutan.png" "$out/png/armed-16x9.png" && { echo "the filter changed nothing"; exit 1; }
status=0
"$run" "$preview" --no-pause --plugin "$plugin" --ini "$ini" --builtin armed --vision red --out "$out/red" 2>"$out/err" || status=$?
[ "$status" -eq 2 ] && grep -q "bad vision red" "$out/err" || { echo "--vision red gave status $status"; exit 1; }
# Without --ini the settings file is the plug-in's by the plug-in's own rule: "ini" in place
# of what follows the path's last '.', and a path without any '.' names the plug-in's own
# file, which the plug-in then reads as its settings. A hud.ini lies beside both copies.
nodot=$(mktemp -d /tmp/hudnodotXXXXXX)
trap 'rm -rf "$out" "$nodot"' EXIT
cp "$plugin" "$nodot/hud"
cp "$plugin" "$nodot/hud.asi"
cp "$ini" "$nodot/hud.ini"
for copy in hud:hud hud.asi:hud.ini; do
  wplugin=$("$run" winepath -w "$nodot/${copy%%:*}" | tr -d '\r')
  wsettings=$("$run" winepath -w "$nodot/${copy##*:}" | tr -d '\r')
  "$run" "$preview" --no-pause --plugin "$wplugin" --builtin armed --out "$out/$copy" >"$out/log"
  tr -d '\r' <"$out/log" | grep -qxF "settings $wsettings" || { printf '%s: not "settings %s":\n' "$wplugin" "$wsettings"; cat "$out/log"; exit 1; }
done
# Started without --plugin from the download's tools folder of a game with the plug-in in
# scripts\, with a settings file dropped onto it: it finds the plug-in one folder up and
# reads the file dropped. Where no plug-in lies anywhere near, it says where it looked.
mkdir -p "$out/game/tools" "$out/game/scripts" "$out/alone"
cp "$preview" "$out/game/tools/hud_preview.exe"
cp "$preview" "$out/alone/hud_preview.exe"
cp "$plugin" "$out/game/scripts/hud.asi"
printf '[Weapon]\r\nBoxWidth=0.3\r\n' >"$out/game/mine.ini"
wgame=$("$run" winepath -w "$out/game" | tr -d '\r')
"$run" "$out/game/tools/hud_preview.exe" --no-pause "$wgame\\mine.ini" --builtin armed --out "$out/dropped" >"$out/log" </dev/null
for line in "plug-in $wgame\\scripts\\hud.asi" "settings $wgame\\mine.ini"; do
  tr -d '\r' <"$out/log" | grep -qxF "$line" || { echo "not \"$line\":"; cat "$out/log"; exit 1; }
done
[ -f "$out/dropped/armed-sheet.png" ] || { echo "nothing rendered from the tools folder:"; cat "$out/log"; exit 1; }
# Without --out (a double-click, which starts it in its own folder) the pictures go into
# preview\ there, and the last line names that folder and the sheet to open first.
(cd "$out/game/tools" && "$run" ./hud_preview.exe --no-pause --builtin context) >"$out/log" </dev/null
last=$(tail -n 1 "$out/log" | tr -d '\r')
[ "$last" = "Pictures in $wgame\\tools\\preview: open context-sheet.png first (each scenario at 16:9, 4:3 and 21:9 side by side)." ] &&
  [ -f "$out/game/tools/preview/context-sheet.png" ] || { echo "without --out, the last line is \"$last\":"; cat "$out/log"; exit 1; }
status=0
"$run" "$out/alone/hud_preview.exe" --no-pause --builtin armed --out "$out/alone/png" 2>"$out/err" </dev/null || status=$?
[ "$status" -eq 2 ] && grep -q "no plug-in at .*looked for hud.asi beside hud_preview" "$out/err" || { echo "no plug-in: status $status"; cat "$out/err"; exit 1; }
echo "preview ok"
