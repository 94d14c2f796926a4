#!/usr/bin/env bash
# Directive pass and source map: fuzz/directives/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=directives FUZZ_LIBS="ms_engine ms_os" FUZZ_MAX_LEN=8192 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
