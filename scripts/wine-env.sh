# The Wine environment of one build folder, the one place it is written: sourced by the
# build's wine-run (cmake/wine-run.in) and by scripts/wine-server.sh, with $build set to
# the build folder.
#  - a 32-bit prefix inside the build tree (created by the first start, about 5 s);
#  - no debug channels;
#  - no Wine debugger: a crash would start it, and its exit code can be 0, so that a
#    crashing test could pass. With it disabled the crash prints "Unhandled exception"
#    (or "wine: Unhandled page fault"), which the tests treat as a failure.
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
