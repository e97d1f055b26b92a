#!/usr/bin/env bash
# Usage: check_imports.sh ALLOWED FILE...  (ALLOWED: DLL names separated by commas)
# Fails when a file imports a DLL not in ALLOWED (compared without regard to case), or
# exports anything: a missing runtime DLL is the commonest reason a plug-in does not load
# ("error 126").
set -eu
allowedAsGiven=$1
allowed=$(printf '%s' "$1" | tr '[:upper:]' '[:lower:]')
shift
status=0
for dll in "$@"; do
  dump=$(i686-w64-mingw32-objdump -p "$dll")
  imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$imports" ] || { echo "$dll: no import table found"; status=1; }
  for name in $imports; do
    lower=$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')
    case ",$allowed," in
      *",$lower,"*) ;;
      *) echo "$dll imports $name, which is not one of: $allowedAsGiven"; status=1 ;;
    esac
  done
  # The linker leaves an empty export directory; any entry in it is an export.
  exports=$(printf '%s\n' "$dump" | sed -n '/^Number in:/{n;s/.*Export Address Table[[:space:]]*//p}')
  if [ -n "$exports" ] && [ $((16#$exports)) -ne 0 ]; then
    echo "$dll exports $((16#$exports)) symbols"; status=1
  fi
  echo "$dll imports: $(echo $imports)"
done
exit $status
