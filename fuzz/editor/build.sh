#!/usr/bin/env bash
# The host's editor replies during a debug session of the real module: fuzz/editor/build.sh [run SECONDS [JOBS] | repro FILE...] (see fuzz/run-target.sh).
FUZZ_NAME=editor FUZZ_LIBS="ms_hoststandin ms_hostaccess ms_os" FUZZ_MODULE=1 FUZZ_MAX_LEN=4096 \
  FUZZ_SOURCES="platform/host/ClientApiExports.cpp platform/host/VfsApiExports.cpp" \
  exec "$(dirname "$0")/../run-target.sh" "$@"
