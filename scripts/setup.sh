#!/usr/bin/env bash
# Installs what the build and the tests need on Debian or Ubuntu. Safe to run again:
# it only installs what is missing.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# 32-bit Wine needs the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  updated=0
else
  updated=1
fi

for p in cmake ninja-build g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
         wine wine32:i386 googletest clang-14 lld-14 libclang-rt-14-dev \
         libstb-dev fonts-dejavu-core python3 \
         libboost1.74-dev chromium chromium-driver python3-selenium; do
  have "$p" || need+=("$p")
done

if [ "${#need[@]}" -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
echo "setup: toolchain ready"
