#!/usr/bin/env bash
# Starts or stops the Wine server and Wine's services for one build folder, detached from
# the caller's output (which they would otherwise hold open).
set -u
action=$1
build=$2
. "$(dirname "$0")/wine-env.sh"
case "$action" in
  start)
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
exit 0
