#!/usr/bin/env bash
# Usage: check_wide_paths.sh FILE...
# Fails when a file imports one of the narrow path functions: a narrow path holds '?' for
# every character the ANSI code page lacks, so a game folder in another script would name
# no file. The plug-in takes every path through the wide-character functions.
set -eu
narrow='GetModuleFileNameA|CreateFileA|GetFileAttributesA|GetFileAttributesExA|FindFirstFileA|FindNextFileA|CreateDirectoryA|DeleteFileA|GetPrivateProfileStringA|GetPrivateProfileSectionNamesA|GetPrivateProfileSectionA|LoadLibraryA|LoadLibraryExA|GetTempPathA|GetEnvironmentVariableA|CopyFileA|GetFullPathNameA'
status=0
for file in "$@"; do
  found=$(i686-w64-mingw32-objdump -p "$file" | awk '/^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z0-9_]+$/ {print $3}' |
          grep -Ex "$narrow" || true)
  if [ -n "$found" ]; then
    echo "$file imports narrow path functions: $(echo $found)"
    status=1
  fi
done
exit $status
