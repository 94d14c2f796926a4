#!/usr/bin/env bash
# Debug adapter framing and JSON: fuzz/dap/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=dap FUZZ_LIBS="ms_hoststandin ms_os" FUZZ_MAX_LEN=16384 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
