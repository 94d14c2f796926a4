#!/usr/bin/env bash
# Language server framing, messages and documents: fuzz/lsp/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=lsp FUZZ_LIBS="ms_lsp ms_hoststandin ms_hosttestfinding ms_lspmodel ms_basic ms_runtime ms_engine ms_debugger ms_ui ms_hostaccess ms_forms ms_os" FUZZ_MAX_LEN=16384 \
  exec "$(dirname "$0")/../run-target.sh" "$@"
