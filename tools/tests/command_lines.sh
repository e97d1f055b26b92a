#!/bin/sh
# The command lines of both shipped tools, run as players and scripts run them: for each
# case the exit status and a text that must stand in standard output or error. Every
# report of hud_check starts with its verdict, which agrees with the exit status.
# A double-click is a run without arguments of a copy of the checker standing in a folder;
# a drop is a run with the one path dropped.
# Arguments: the wine-run wrapper, hud_check.exe, hud_preview.exe, the shipped settings
# file (the shipped plug-in lies beside it).
set -eu
run=$1 check=$2 preview=$3 ini=$4
asi=$(dirname "$ini")/hud.asi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '[Weapon]\r\nBoxWitdh=0.3\r\n' >"$out/typo.ini"
# Lines that end in a lone CR, and a section header without its ']'.
printf '[Weapon]\rBoxWidth=0.3\rBoxWitdh=0.3\r' >"$out/lone_cr.ini"
printf '[Weapon]\nBoxWidth=0.3\n[Bars\nWidth=0.09\n' >"$out/unclosed.ini"
mkdir "$out/hud.ini"
# Upgrades: a file without a problem, and one whose NAME.upgraded.ini is a folder.
printf '[Weapon]\r\nBoxWidth=0.3\r\n' >"$out/old.ini"
printf '[Bars]\r\nHeight=0,01\r\n' >"$out/comma.ini"
printf '[Weapon]\r\nBoxWidth=0.3\r\n' >"$out/blocked.ini"
mkdir "$out/blocked.upgraded.ini"
# Folders for the double-click: nothing at all; a game folder holding the plug-in with the
# checker in its tools folder (as the download puts it) or beside the plug-in.
mkdir -p "$out/empty" "$out/game/tools"
cp "$check" "$out/empty/hud_check.exe"
cp "$check" "$out/game/tools/hud_check.exe"
cp "$check" "$out/game/hud_check.exe"
cp "$asi" "$out/game/hud.asi"
printf '[Weapon]\r\nOpacity=0\r\n' >"$out/game/hud.ini"
# The release unzipped where no game lies above it.
mkdir -p "$out/downloads/hud-1.0.0/tools"
cp "$check" "$out/downloads/hud-1.0.0/tools/hud_check.exe"
cp "$asi" "$out/downloads/hud-1.0.0/hud.asi"
cp "$ini" "$out/downloads/hud-1.0.0/hud.ini"
# A load log as the plug-in starts one.
printf 'HUD plug-in 1.0.0: C:\\Games\\hud.asi, game C:\\Games\\game.exe\r\ngame build: accepted\r\n' >"$out/game/hud.log"

failed=0
# tool | arguments (or, for "double", the copy of hud_check to run) | exit status | stream | text
while IFS='|' read -r tool args status stream text; do
  case "$tool" in check) exe=$check ;; preview) exe=$preview ;; double) exe=$out/$args; args=--no-pause ;; *) continue ;; esac
  args=$(printf '%s' "$args" | sed "s|@INI@|$ini|g; s|@OUT@|$out|g")
  text=$(printf '%s' "$text" | sed "s|@OUT@|$out|g")
  got=0
  # shellcheck disable=SC2086
  "$run" "$exe" $args >"$out/stdout" 2>"$out/stderr" </dev/null || got=$?
  first=$(head -n 1 "$out/stdout" | tr -d '\r')
  last=$(tail -n 1 "$out/stdout" | tr -d '\r')
  verdict=ok
  case "$first" in
    "All well: "*|"Report written: "*) [ "$got" -eq 0 ] || verdict=bad ;;
    [0-9]*" problem: "*|[0-9]*" problems: "*) [ "$got" -eq 1 ] || verdict=bad ;;
    "Cannot check: "*) [ "$got" -eq 2 ] || verdict=bad ;;
    *) [ "$tool" = preview ] || [ -z "$first" ] || case "$args" in *--help*|*--version*|*--keys*) ;; *) verdict=none ;; esac ;;
  esac
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $tool $args: exit status $got, expected $status"; cat "$out/stdout" "$out/stderr"; failed=1
  elif [ "$verdict" != ok ]; then
    echo "FAIL $tool $args: first line \"$first\" does not tell exit status $got"; failed=1
  elif [ "$tool" != preview ] && [ "$verdict" = ok ] && [ -n "$first" ] && [ "$last" != "$first" ] &&
    case "$first" in "All well: "*|[0-9]*" problem"*|"Cannot check: "*) true ;; *) false ;; esac; then
    echo "FAIL $tool $args: the last line \"$last\" is not the verdict \"$first\""; failed=1
  elif ! grep -qF -- "$text" "$out/$stream"; then
    echo "FAIL $tool $args: \"$text\" not in $stream:"; cat "$out/$stream"; failed=1
  else
    echo "ok   $tool $args"
  fi
done <<'CASES'
check|--help|0|stdout|exit status: 0 all well, 1 warnings
check|--no-pause --help|0|stdout|usage: hud_check
check|--version|0|stdout|hud_check 
check|--no-pause --frobnicate|2|stderr|unknown option --frobnicate
check|--no-pause @INI@ --exe|2|stderr|--exe needs a game executable
check|--no-pause @INI@ @OUT@/typo.ini|2|stderr|one settings file at a time
check|--no-pause --report @OUT@ @OUT@|2|stderr|one game folder at a time
check|--no-pause @INI@|0|stdout|All well: every key of
check|--no-pause @INI@ --keys|0|stdout|  Height            "0.24"         0.24
check|--no-pause @OUT@/typo.ini|1|stdout|1 problem: @OUT@/typo.ini, line 2: [Weapon] BoxWitdh
check|--no-pause @OUT@/lone_cr.ini|1|stdout|line 3: [Weapon] BoxWitdh
check|--no-pause @OUT@/unclosed.ini|1|stdout|line 3: [Weapon]: no ']' on this line
check|--no-pause @OUT@/hud.ini --vision|1|stdout|is a folder
check|--no-pause @OUT@/absent.ini|2|stdout|Cannot check: there is no file or folder
check|--no-pause @INI@ --exe @OUT@/typo.ini|1|stdout|1 problem: @OUT@/typo.ini is not the game's executable: not an executable
check|--no-pause --vision|1|stdout|4 problems: with protanopia
double|empty/hud_check.exe|2|stdout|Cannot check: no game and no copy of the plug-in in
double|empty/hud_check.exe|2|stdout|usage: hud_check
double|game/tools/hud_check.exe|1|stdout|Copies of the plug-in
double|game/tools/hud_check.exe|1|stdout|nothing of the weapon box is drawn
double|game/hud_check.exe|1|stdout|problem: no ASI loader
double|downloads/hud-1.0.0/tools/hud_check.exe|1|stdout|downloads\hud-1.0.0 is the unzipped download, not the game's folder: copy hud.asi, hud.ini and tools from it into the game's folder
check|--no-pause @OUT@/game|1|stdout|  hud.asi: version
check|--no-pause @OUT@/game/hud.asi|1|stdout|  hud.asi: version
check|--no-pause @OUT@/game/hud.log|0|stdout|last start: version 1.0.0, game C:\Games\game.exe
check|--no-pause C:\\windows\\system32\\version.dll|2|stdout|is a DLL, not the game
check|--no-pause @OUT@/game/tools/hud_check.exe|1|stdout|problem: no ASI loader
check|--keys|0|stdout|#### [Weapon]
check|--help|0|stdout|--fix FILE
check|--no-pause --fix|2|stderr|--fix needs a settings file
check|--no-pause --in-place @INI@|2|stderr|--in-place goes with --fix
check|--no-pause --fix @OUT@/typo.ini --vision|2|stderr|--fix takes one settings file and --in-place only
check|--no-pause --fix @OUT@/typo.ini|0|stdout|  line 2: BoxWitdh=0.3 -> BoxWidth=0.3
check|--no-pause --fix @OUT@/lone_cr.ini|1|stdout|  lines 1-3: line ends CR -> CR LF
check|--no-pause --fix @OUT@/absent.ini|2|stdout|Cannot check: there is no settings file at
check|--help|0|stdout|--upgrade FILE
check|--no-pause --upgrade|2|stderr|--upgrade needs a settings file
check|--no-pause --upgrade @OUT@/old.ini @OUT@/typo.ini|2|stderr|--upgrade takes one settings file and nothing else
check|--no-pause --upgrade @OUT@/old.ini|0|stdout|old.upgraded.ini: 1 value kept, 68 keys added
check|--no-pause --upgrade @OUT@/typo.ini|0|stdout|  line 2: BoxWitdh=0.3 -> BoxWidth=0.3
check|--no-pause --upgrade @OUT@/comma.ini|0|stdout|  line 2: Height=0,01 -> Height=0.01
check|--no-pause --upgrade @OUT@/lone_cr.ini|1|stdout|lone_cr.ini, line 3: [Weapon] BoxWitdh: the plug-in never reads this key; did you mean BoxWidth? (now a comment
check|--no-pause --upgrade @OUT@/absent.ini|2|stdout|Cannot check: there is no settings file
check|--no-pause --upgrade @OUT@/hud.ini|2|stdout|is a folder, not a settings file
check|--no-pause --upgrade @OUT@/blocked.ini|2|stdout|Cannot check: cannot write
check|--help|0|stdout|--game FOLDER
check|--no-pause --game|2|stderr|--game needs the game's folder
check|--no-pause --game @OUT@ @INI@|2|stderr|--game takes --exe only
check|--no-pause --game @OUT@/absent|2|stdout|error: no such folder
check|--no-pause --game @OUT@|1|stdout|problem: no ASI loader
check|--no-pause --game @OUT@ --exe @OUT@/absent.exe|2|stdout|absent.exe: cannot be read
check|--no-pause --exe @INI@|1|stdout|error: not an executable: no MZ header
check|--no-pause --exe @OUT@/absent.exe|2|stdout|error: cannot open the file
check|--help|0|stdout|hud_check [--no-pause] --report [FOLDER]
check|--no-pause --report @OUT@/absent|2|stdout|Cannot check: there is no folder
check|--no-pause --report @OUT@/game --exe @OUT@/absent.exe|2|stderr|--report takes one game folder at most
double|game/tools/hud_check.exe|1|stdout|For a bug report, run hud_check.exe --report
preview|--help|0|stdout|exit status: 0 every picture written
preview|--version|0|stdout|hud_preview 
preview|--frobnicate|2|stderr|unknown option --frobnicate
preview|--out|2|stderr|--out needs a folder
preview|--builtin armed --ini|2|stderr|--ini needs a settings file
preview|--size 10x10|2|stderr|sizes run from 16x16 to 7680x4320
preview|stray|2|stderr|unexpected argument stray
CASES

# The report: written beside the plug-in of the folder a double-click checks, its path on
# the first line, the folder's own verdict (here with problems) on the second; a
# double-click's line before its closing verdict says how to make it; where neither the plug-in's folder nor the
# current one can take it (a folder of its name in both, here one folder), the exit status is 2.
report() { echo "FAIL $*"; cat "$out/stdout" "$out/stderr"; failed=1; }
got=0; "$run" "$out/game/tools/hud_check.exe" --no-pause >"$out/stdout" 2>"$out/stderr" </dev/null || got=$?
before=$(tail -n 3 "$out/stdout" | head -n 1 | tr -d '\r')
case "$before" in "For a bug report, run hud_check.exe --report"*) echo "ok   double-click ends with the report's line, then the verdict" ;;
  *) report "double-click: the line before its verdict is \"$before\"" ;; esac
folder_verdict=$(head -n 1 "$out/stdout" | tr -d '\r')
got=0; "$run" "$out/game/tools/hud_check.exe" --no-pause --report >"$out/stdout" 2>"$out/stderr" </dev/null || got=$?
first=$(head -n 1 "$out/stdout" | tr -d '\r'); second=$(sed -n 2p "$out/stdout" | tr -d '\r')
if [ "$got" -ne 0 ] || [ "${first#Report written: }" = "$first" ]; then report "--report: exit status $got"
elif [ "${first%\\game\\hud-report.txt}" = "$first" ]; then report "--report: its first line is \"$first\""
elif [ "${second#[0-9]* problem}" = "$second" ] || [ "$second" != "${folder_verdict}" ]; then
  report "--report: its second line is \"$second\", the folder's verdict \"$folder_verdict\""
elif ! head -n 1 "$out/game/hud-report.txt" | grep -q '^HUD plug-in bug report'; then report "--report: no report beside hud.asi"
else echo "ok   --report of the double-click's folder"; fi
mkdir -p "$out/blocked/hud-report.txt"
cp "$asi" "$out/blocked/hud.asi"
got=0; (cd "$out/blocked" && "$run" "$check" --no-pause --report .) >"$out/stdout" 2>"$out/stderr" </dev/null || got=$?
first=$(head -n 1 "$out/stdout" | tr -d '\r')
if [ "$got" -ne 2 ] || [ "${first#Cannot check: the report cannot be written}" = "$first" ]; then report "--report nowhere: exit status $got"
else echo "ok   --report where it cannot be written"; fi
exit $failed
