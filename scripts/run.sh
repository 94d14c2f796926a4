#!/usr/bin/env bash
# The main job: builds natively if needed, then runs a script through the real macro
# server in the host stand-in.
#   scripts/run.sh                          runs examples/hello.bas
#   scripts/run.sh FILE [RUN OPTIONS]       macrohost run FILE ... (--param, --answer, --choose,
#                                           --design, --current; see docs/host.md)
#   scripts/run.sh run|process|info|debug|design|dap|lsp|test ...  any macrohost command line
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
host="$root/build/native/bin/macrohost"
if [ $# -eq 0 ]; then
  set -- run "$root/examples/hello.bas"
else
  case "$1" in
    run | process | info | debug | design | dap | lsp | test | --*) ;;
    *) set -- run "$@" ;;
  esac
fi
exec "$host" "$@"
