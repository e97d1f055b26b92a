#!/bin/sh
# Fails when one of the named objects of the plug-in library calls anything that the
# library does not define itself: no C runtime (a compiler may turn a plain loop into a
# call of strlen or memset), no heap, no Windows API.
# Arguments: nm, the object names to check (such as setting_rules.cpp.obj), "--", then
# every object of the plug-in library.
set -eu
nm=$1; shift
checked=""
while [ "$1" != "--" ]; do checked="$checked $1"; shift; done
shift
defined=$(for o in "$@"; do "$nm" --defined-only "$o" | awk '{print $3}'; done | sort -u)
status=0
for name in $checked; do
  found=0
  for o in "$@"; do
    case "$o" in */"$name") ;; *) continue ;; esac
    found=1
    for symbol in $("$nm" -u "$o" | awk '{print $2}'); do
      printf '%s\n' "$defined" | grep -qxF "$symbol" || { echo "$name calls $symbol, which the plug-in does not define"; status=1; }
    done
  done
  [ "$found" -eq 1 ] || { echo "no object $name"; status=1; }
done
[ "$status" -ne 0 ] || echo "checked:$checked"
exit $status
