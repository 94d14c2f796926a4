#!/usr/bin/env bash
# Dialog blocks and the designer: fuzz/dialog/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=dialog FUZZ_LIBS="ms_designer ms_basic ms_os" FUZZ_MAX_LEN=4096 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
