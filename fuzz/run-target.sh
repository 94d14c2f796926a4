#!/usr/bin/env bash
# Builds and runs one libFuzzer target of the server's own parsers; each target's folder
# has a build.sh that names what it needs and calls this script:
#
#   fuzz/NAME/build.sh                  build into build/fuzz-NAME
#   fuzz/NAME/build.sh run 600 [JOBS]   build, then fuzz for 600 seconds with JOBS worker
#                                       processes (default 4), crash files kept and fuzzing on
#   fuzz/NAME/build.sh repro FILE...    build, then run each file once in the same sandbox
#   fuzz/NAME/build.sh keep             build, then keep the grown corpus in the tree
#                                       (fuzz/NAME/corpus.tar.gz; every build starts from it)
#
# The libraries are built once for every target, with clang, coverage, AddressSanitizer and
# UBSan (which stops at the first undefined behaviour), in build/fuzz-libs; the target's
# harness (fuzz_NAME.cpp in its folder) is linked against the ones it names.
#
# Set by the caller: FUZZ_NAME, FUZZ_LIBS (CMake targets), FUZZ_MAX_LEN; optionally
# FUZZ_SOURCES (more sources of the harness, from the tree's root) and FUZZ_MODULE=1: the
# harness loads the module as the host does, so the module (Macro.so, linked from the same
# libraries) and the interpreter library go beside it, and the harness exports its symbols
# to them (the host's functions, the sanitizers' and libFuzzer's own).
# Environment: FUZZ_OUT (default build/fuzz-NAME), FUZZ_LIBS_OUT (default build/fuzz-libs),
# FUZZ_NO_BUILD=1 (use the target built before).
#
# The sandbox (fuzz/sandbox.sh): the whole file system read-only, a fresh 1 GB /tmp holding
# a 256 MB scratch folder (FUZZ_SCRATCH) for the files a harness writes, no network, its own
# processes. Output: corpus/, artifacts/ (crash-*, leak-*, oom-*, timeout-*) and fuzz.log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
here="$root/fuzz/$FUZZ_NAME"
out=${FUZZ_OUT:-$root/build/fuzz-$FUZZ_NAME}
libs=${FUZZ_LIBS_OUT:-$root/build/fuzz-libs}
mkdir -p "$out/corpus" "$out/artifacts" "$libs"
out=$(cd "$out" && pwd)
libs=$(cd "$libs" && pwd)
exe="$out/fuzz_$FUZZ_NAME"
. "$root/fuzz/sandbox.sh"
flags=(-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined)

if [ "${FUZZ_NO_BUILD:-}" = 1 ] && [ -x "$exe" ]; then
  : # FUZZ_NO_BUILD=1: use the target built before
else
  if ! clang++ -fsanitize=fuzzer -x c++ -o /dev/null - <<<'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' 2>/dev/null; then
    echo "clang's libFuzzer runtime is missing: apt-get install -y libclang-rt-14-dev" >&2
    exit 1
  fi
  if [ ! -f "$libs/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$libs" -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS=${flags[*]} -fsanitize=fuzzer-no-link" \
      "-DCMAKE_C_FLAGS=${flags[*]} -fsanitize=fuzzer-no-link" -DMS_BENCHMARKS=OFF \
      "-DMS_SKIP_TESTS=os;basic;designer;forms;host;hostaccess;server;ui;engine;runtime;debugger;dialogs;module" >/dev/null
  fi
  read -ra targets <<<"$FUZZ_LIBS"
  module_targets=()
  [ "${FUZZ_MODULE:-}" = 1 ] && module_targets=(ms_server ms_hostaccess ms_ui ms_engine ms_runtime ms_debugger
    ms_dialogs ms_forms ms_os ENABLE32)
  cmake --build "$libs" -j"$(nproc)" --target "${targets[@]}" "${module_targets[@]}" >/dev/null
  # The static libraries, in one group: the linker resolves their references among them.
  archive_of() { find "$libs" -name "lib$1.a" | head -n 1; }
  archives=()
  for t in "${targets[@]}"; do archives+=("$(archive_of "$t")"); done
  sources=()
  for s in ${FUZZ_SOURCES:-}; do sources+=("$root/$s"); done
  exports=()
  if [ "${FUZZ_MODULE:-}" = 1 ]; then
    # The shipped module's link, without its check for undefined symbols: the sanitizer
    # and coverage runtimes are the harness's.
    module_archives=()
    for t in "${module_targets[@]}"; do [ "$t" = ENABLE32 ] || module_archives+=("$(archive_of "$t")"); done
    clang++ -std=c++20 "${flags[@]}" -fsanitize=fuzzer-no-link -fPIC -shared -I"$root" -I"$root/include" \
      "$root/src/server/ServerFactory.cpp" -Wl,--version-script="$root/src/Macro.map" \
      -Wl,--start-group "${module_archives[@]}" -Wl,--end-group -ldl -lpthread -o "$out/Macro.so"
    cp "$libs/bin/ENABLE32.so" "$out/ENABLE32.so"
    exports=(-rdynamic -Wl,--undefined=MsProcessMessageQueue -Wl,--undefined=MsProcessClipboard)
  fi
  clang++ -std=c++20 "${flags[@]}" -fsanitize=fuzzer -I"$root" -I"$root/include" \
    -I"$root/platform/basic/src" -I"$root/platform/designer" \
    "$here/fuzz_$FUZZ_NAME.cpp" "${sources[@]}" -Wl,--start-group "${archives[@]}" -Wl,--end-group \
    "${exports[@]}" -ldl -lpthread -o "$exe"
  fuzz_fill_corpus "$here" "$out"
  echo "built $exe"
fi

sandbox_env=(--setenv FUZZ_SCRATCH /tmp/scratch --setenv HOME /tmp/scratch)

case "${1:-}" in
  run) fuzz_run "$exe" "$out" "${2:-300}" "${3:-4}" "${FUZZ_MAX_LEN:-4096}" ;;
  repro) shift; fuzz_repro "$exe" "$@" ;;
  keep) fuzz_keep_corpus "$here" "$out" ;;
esac
