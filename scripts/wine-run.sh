#!/usr/bin/env bash
# Runs a Windows program of a build under Wine, in the build's own 32-bit prefix
# (<build dir>/wineprefix, made on first use). CTest uses this as its emulator.
#   wine-run.sh PROGRAM.exe [ARGS...]    run a program
#   wine-run.sh --init BUILD_DIR         make the prefix (test.sh does this before ctest -j)
set -eu
if [ "${1:-}" = "--init" ]; then
  build_dir=$(cd "$2" && pwd)
  shift 2
else
  exe=$1; shift
  build_dir=$(cd "$(dirname "$exe")/.." && pwd)
fi
export WINEPREFIX=${WINEPREFIX:-$build_dir/wineprefix}
export WINEARCH=${WINEARCH:-win32}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The first start makes the prefix; a lock keeps parallel tests from making it twice.
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # Wine draws caption buttons with Marlett and dialogs with Tahoma, from its own font
  # package, which this Wine finds only in the prefix's Fonts folder.
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ]; then
    ln -sf /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
) 9>"$build_dir/.wineprefix.lock"
[ -n "${exe:-}" ] || exit 0
exec wine "$exe" "$@"
