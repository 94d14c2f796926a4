#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the native and the Windows 32-bit targets and
# runs every test: natively, natively again with the sanitizers, then under Wine with a
# virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"

echo "== native build"
bash "$root/scripts/build.sh" native
echo "== native tests"
(cd "$root/build/native" && ctest --output-on-failure -j"$jobs")

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer: any report
# (an overrun, a leak, undefined behaviour) fails the test it comes from.
echo "== sanitizer build"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMS_SANITIZE=ON -DMS_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
echo "== sanitizer tests"
(cd "$root/build/asan" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")

echo "== win32 build"
bash "$root/scripts/build.sh" win32
echo "== win32 tests (Wine)"
bash "$root/scripts/wine-run.sh" --init "$root/build/win32"
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=$display
(cd "$root/build/win32" && WINEPREFIX="$root/build/win32/wineprefix" ctest --output-on-failure -j"$jobs")
