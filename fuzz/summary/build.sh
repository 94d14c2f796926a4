#!/usr/bin/env bash
# Script summaries and the script search: fuzz/summary/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=summary FUZZ_LIBS="ms_runtime ms_engine ms_ui ms_forms ms_hostaccess ms_os" FUZZ_MAX_LEN=8192 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
