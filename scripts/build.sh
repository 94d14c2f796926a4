#!/usr/bin/env bash
# Configures and builds one target: native (build/native) or win32 (build/win32).
#   scripts/build.sh native|win32|win64 [extra cmake arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-native}; shift || true
jobs=$(nproc)
case "$target" in
  native) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  win32)  args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") ;;
  win64)  args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
  *) echo "usage: scripts/build.sh native|win32|win64" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$target" "${args[@]}" "$@" >/dev/null
cmake --build "$root/build/$target" -j"$jobs"
