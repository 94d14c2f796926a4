#!/usr/bin/env bash
# Debug adapter framing, JSON and whole sessions through the real module: fuzz/dap/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=dap FUZZ_LIBS="ms_hoststandin ms_lspmodel ms_basic ms_runtime ms_engine ms_debugger ms_ui ms_hostaccess ms_forms ms_os" FUZZ_MODULE=1 FUZZ_MAX_LEN=16384 \
  FUZZ_SOURCES="platform/host/ClientApiExports.cpp platform/host/VfsApiExports.cpp platform/host/HostObserverExport.cpp" \
  exec "$(dirname "$0")/../run-target.sh" "$@"
