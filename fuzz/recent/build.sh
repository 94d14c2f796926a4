#!/usr/bin/env bash
# Recent-expressions files: fuzz/recent/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=recent FUZZ_LIBS="ms_ui ms_runtime ms_engine ms_forms ms_hostaccess ms_os" FUZZ_MAX_LEN=8192 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
