#!/bin/sh
# The command lines of both shipped tools, run as players and scripts run them: for each
# case the exit status and a text that must stand in standard output or error.
# Arguments: the wine-run wrapper, hud_check.exe, hud_preview.exe, the shipped settings file.
set -eu
run=$1 check=$2 preview=$3 ini=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '[Weapon]\r\nBoxWitdh=0.3\r\n' >"$out/typo.ini"
# Lines that end in a lone CR, and a section header without its ']'.
printf '[Weapon]\rBoxWidth=0.3\rBoxWitdh=0.3\r' >"$out/lone_cr.ini"
printf '[Weapon]\nBoxWidth=0.3\n[Bars\nWidth=0.09\n' >"$out/unclosed.ini"
mkdir "$out/hud.ini"

failed=0
# tool | arguments | exit status | stream | text
while IFS='|' read -r tool args status stream text; do
  case "$tool" in check) exe=$check ;; preview) exe=$preview ;; *) continue ;; esac
  args=$(printf '%s' "$args" | sed "s|@INI@|$ini|g; s|@OUT@|$out|g")
  got=0
  # shellcheck disable=SC2086
  "$run" "$exe" $args >"$out/stdout" 2>"$out/stderr" </dev/null || got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $tool $args: exit status $got, expected $status"; cat "$out/stdout" "$out/stderr"; failed=1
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
check|--no-pause|2|stderr|usage: hud_check
check|--no-pause @INI@ @OUT@/typo.ini|2|stderr|one settings file at a time
check|--no-pause @INI@|0|stdout|No warnings
check|--no-pause @OUT@/typo.ini|1|stdout|line 2: [Weapon] BoxWitdh
check|--no-pause @OUT@/lone_cr.ini|1|stdout|line 3: [Weapon] BoxWitdh
check|--no-pause @OUT@/unclosed.ini|1|stdout|line 3: [Weapon]: no ']' on this line
check|--no-pause @OUT@/hud.ini|1|stdout|is a folder
check|--no-pause @OUT@/absent.ini|2|stdout|no settings file
check|--keys|0|stdout|#### [Weapon]
check|--help|0|stdout|--game FOLDER
check|--no-pause --game|2|stderr|--game needs the game's folder
check|--no-pause --game @OUT@ @INI@|2|stderr|--game takes --exe only
check|--no-pause --game @OUT@/absent|2|stdout|error: no such folder
check|--no-pause --game @OUT@|1|stdout|problem: no ASI loader
check|--no-pause --game @OUT@ --exe @OUT@/absent.exe|2|stdout|absent.exe: cannot be read
check|--no-pause --exe @INI@|1|stdout|error: not an executable: no MZ header
check|--no-pause --exe @OUT@/absent.exe|2|stdout|error: cannot open the file
preview|--help|0|stdout|exit status: 0 every picture written
preview|--version|0|stdout|hud_preview 
preview|--frobnicate|2|stderr|unknown option --frobnicate
preview|--out|2|stderr|--out needs a folder
preview|--builtin armed --ini|2|stderr|--ini needs a settings file
preview|--size 10x10|2|stderr|sizes run from 16x16 to 7680x4320
preview|stray|2|stderr|unexpected argument stray
CASES
exit $failed
