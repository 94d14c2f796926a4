#!/usr/bin/env bash
# Builds and runs one libFuzzer target of the server's own parsers; each target's folder
# has a build.sh that names what it needs and calls this script:
#
#   fuzz/NAME/build.sh                  build into build/fuzz-NAME
#   fuzz/NAME/build.sh run 600 [JOBS]   build, then fuzz for 600 seconds with JOBS worker
#                                       processes (default 4), crash files kept and fuzzing on
#   fuzz/NAME/build.sh repro FILE...    build, then run each file once in the same sandbox
#
# The libraries are built once for every target, with clang, coverage, AddressSanitizer and
# UBSan (which stops at the first undefined behaviour), in build/fuzz-libs; the target's
# harness (fuzz_NAME.cpp in its folder) is linked against the ones it names.
#
# Set by the caller: FUZZ_NAME, FUZZ_LIBS (CMake targets), FUZZ_MAX_LEN.
# Environment: FUZZ_OUT (default build/fuzz-NAME), FUZZ_LIBS_OUT (default build/fuzz-libs),
# FUZZ_NO_BUILD=1 (use the target built before).
#
# The sandbox (bubblewrap): the whole file system read-only, a fresh 1 GB /tmp holding a
# 256 MB scratch folder (FUZZ_SCRATCH) for the files a harness writes, no network, its own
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
  cmake --build "$libs" -j"$(nproc)" --target "${targets[@]}" >/dev/null
  # The static libraries, in one group: the linker resolves their references among them.
  archives=()
  for t in "${targets[@]}"; do archives+=("$(find "$libs" -name "lib$t.a" | head -n 1)"); done
  clang++ -std=c++20 "${flags[@]}" -fsanitize=fuzzer -I"$root" -I"$root/include" \
    -I"$root/platform/basic/src" -I"$root/platform/designer" \
    "$here/fuzz_$FUZZ_NAME.cpp" -Wl,--start-group "${archives[@]}" -Wl,--end-group -ldl -lpthread -o "$exe"
  cp "$here"/seeds/* "$out/corpus/" 2>/dev/null || true
  echo "built $exe"
fi

sandboxed() {
  command -v bwrap >/dev/null || { echo "bubblewrap is missing: apt-get install -y bubblewrap" >&2; exit 1; }
  bwrap --ro-bind / / --dev /dev --proc /proc \
    --size $((1 << 30)) --tmpfs /tmp \
    --size $((256 << 20)) --tmpfs /tmp/scratch \
    "${extra_binds[@]}" \
    --unshare-all --die-with-parent --new-session \
    --setenv FUZZ_SCRATCH /tmp/scratch --setenv TMPDIR /tmp --setenv HOME /tmp/scratch \
    --setenv ASAN_OPTIONS "detect_leaks=1:abort_on_error=1:symbolize=1:detect_stack_use_after_return=1" \
    --setenv UBSAN_OPTIONS "halt_on_error=1:abort_on_error=1:print_stacktrace=1" \
    --chdir /tmp "$@"
}
extra_binds=()

case "${1:-}" in
  run)
    seconds=${2:-300}
    jobs=${3:-4}
    # The corpus goes into the sandbox; the grown corpus and the crash files come back as a
    # tar stream on standard output (the log is on standard error).
    sandboxed /bin/sh -c '
      exe=$1 out=$2 seconds=$3 jobs=$4 maxlen=$5
      mkdir -p /tmp/run/corpus /tmp/run/artifacts
      cp -r "$out/corpus/." /tmp/run/corpus/
      "$exe" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=/tmp/run/artifacts/ -print_final_stats=1 /tmp/run/corpus >&2
      tar -C /tmp/run -cf - corpus artifacts' sh "$exe" "$out" "$seconds" "$jobs" "${FUZZ_MAX_LEN:-4096}" \
      2> >(tee "$out/fuzz.log" >&2) | tar -C "$out" -xf -
    echo "corpus: $(ls "$out/corpus" | wc -l) files; crash files in $out/artifacts: $(ls "$out/artifacts" | wc -l)"
    ;;
  repro)
    shift
    for f in "$@"; do
      echo "== $f"
      extra_binds=(--ro-bind "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" /tmp/input)
      sandboxed "$exe" -runs=1 /tmp/input || true
    done
    ;;
esac
