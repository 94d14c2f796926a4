#!/usr/bin/env bash
# The main job: builds natively if needed, then drives the real macro server through the
# host stand-in.
#   scripts/run.sh                       send Macro:RunMacro for examples/hello.bas
#   scripts/run.sh process NAME PARAMS   any macrohost command line
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
if [ $# -eq 0 ]; then
  set -- process Macro:RunMacro "FileName=$root/examples/hello.bas"
fi
exec "$root/build/native/bin/macrohost" "$@"
