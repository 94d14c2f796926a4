#!/usr/bin/env bash
# Parameter strings: fuzz/params/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=params FUZZ_LIBS="ms_hostaccess ms_os" FUZZ_MAX_LEN=80000 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
