#!/usr/bin/env bash
# Builds the interpreter's libFuzzer target with clang, AddressSanitizer and UBSan (which
# stops at the first undefined behaviour), apart from the main build, and runs it inside an
# OS sandbox.
#
#   fuzz/basic/build.sh                  build into build/fuzz-basic
#   fuzz/basic/build.sh run 1500 [JOBS]  build, then fuzz for 1500 seconds with JOBS worker
#                                        processes (default 6), crashes kept and fuzzing on
#   fuzz/basic/build.sh repro FILE...    build, then run each file (a crash file or a .bas
#                                        script) once in the same sandbox
#   fuzz/basic/build.sh keep             build, then keep the grown corpus in the tree
#                                        (fuzz/basic/corpus.tar.gz; every build starts from it)
#
# Environment:
#   FUZZ_OUT  build and run folder (default build/fuzz-basic of this tree)
#   FUZZ_BASIC_VERBOSE=1  (with repro) the script's output, errors and watches on standard error
#   FUZZ_NO_BUILD=1       use the target built before
#   FUZZ_SRC  the tree whose interpreter is built (default this one). While others edit the
#             sources, fuzz a copy; the harness, seeds and dictionary always come from here:
#               mkdir -p /tmp/fuzzsrc && tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C /tmp/fuzzsrc
#               FUZZ_SRC=/tmp/fuzzsrc FUZZ_OUT=build/h-fuzz-basic fuzz/basic/build.sh run 1500 6
#
# The sandbox (bubblewrap, apt-get install -y bubblewrap): the whole file system read-only,
# a fresh 1 GB /tmp holding a 256 MB scratch folder where the scripts' files go (their
# current folder, emptied before every input), no network, its own processes. Inside it
# the target itself forbids starting programs (execve fails), so a script's Shell cannot
# run anything, and refuses to fuzz with real files anywhere but in a read-only root.
# Output: $FUZZ_OUT/corpus (grown corpus), $FUZZ_OUT/artifacts (crash-*, leak-*, oom-*,
# timeout-*), $FUZZ_OUT/fuzz.log (the run's log).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
src=$(cd "${FUZZ_SRC:-$root}" && pwd)
out=${FUZZ_OUT:-$root/build/fuzz-basic}
mkdir -p "$out/corpus" "$out/artifacts" "$out/obj"
out=$(cd "$out" && pwd)

. "$here/../sandbox.sh"
if [ "${FUZZ_NO_BUILD:-}" = 1 ] && [ -x "$out/fuzz_basic" ]; then
  : # FUZZ_NO_BUILD=1: use the target built before
else
if ! clang++ -fsanitize=fuzzer -x c++ -o /dev/null - <<<'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' 2>/dev/null; then
  echo "clang's libFuzzer runtime is missing: apt-get install -y libclang-rt-14-dev" >&2
  exit 1
fi

# The interpreter asks for Ctrl+Break every 64 jumps: the harness answers it to bound a step.
common=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -DBASIC_BREAK_POLL=64 -I"$src" -I"$src/include" -I"$src/platform/basic/src")
sources=("$src"/platform/basic/src/*.cpp "$src"/platform/basic/src/lib/*.cpp
  "$src"/platform/os/*.cpp "$src"/platform/os/posix/*.cpp "$here/fuzz_basic.cpp")
# One object per source, compiled in parallel; the Exports file is the shared library's.
# A source clang refuses (code only GCC accepts) is compiled by g++ with the same
# sanitizers, linked against clang's runtimes; it then gives libFuzzer no coverage.
objects=()
for s in "${sources[@]}"; do
  case "$s" in */Exports.cpp) continue ;; esac
  objects+=("$out/obj/$(echo "${s#"$src"/}" | tr / _).o")
done
# The machine's dispatch loop is one very large function: clang's optimiser with the
# sanitizers takes over ten minutes on it at -O1 and half a minute at -O0.
compile_one() {
  local s=$1 o level=()
  o="$out/obj/$(echo "${s#"$src"/}" | tr / _).o"
  case "$s" in */platform/basic/src/Vm.cpp) level=(-O0) ;; esac
  if ! clang++ "${common[@]}" "${level[@]}" -fsanitize=fuzzer-no-link -c "$s" -o "$o" 2>"$o.log"; then
    echo "note: clang++ cannot compile ${s#"$src"/} (see $o.log); compiled with g++, without coverage" >&2
    g++ "${common[@]}" -c "$s" -o "$o"
  fi
}
export -f compile_one
export out src
export common_flags="${common[*]}"
printf '%s\n' "${sources[@]}" | grep -v '/Exports\.cpp$' |
  xargs -P "$(nproc)" -I{} bash -c 'read -ra common <<<"$common_flags"; compile_one "$1"' _ {}
# The host's observer is looked up in the program by name, as the libraries look it up.
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -Wl,--export-dynamic-symbol=MsHostObserver -ldl -lffi -o "$out/fuzz_basic"
cp "$here/basic.dict" "$out/basic.dict"

# Seeds: our own scripts per language area, the interpreter's test scripts and examples.
fuzz_fill_corpus "$here" "$out"
cp "$src"/tests/platform/basic/scripts/*.bas "$out/corpus/" 2>/dev/null || true
cp "$src"/platform/basic/examples/*.bas "$out/corpus/" 2>/dev/null || true
echo "built $out/fuzz_basic from $src"
fi

# The sandbox (fuzz/sandbox.sh): nothing of the machine is writable in it; /tmp is a fresh
# 1 GB tmpfs (the run's corpus, crash files and libFuzzer's own temporary folders), with
# the scripts' 256 MB scratch folder inside.
sandbox_env=(--setenv FUZZ_BASIC_SCRATCH /tmp/scratch --setenv MACROSERVER_FORMS headless
  ${FUZZ_BASIC_VERBOSE:+--setenv FUZZ_BASIC_VERBOSE 1})

case "${1:-}" in
  run) fuzz_run "$out/fuzz_basic" "$out" "${2:-300}" "${3:-6}" 4096 -dict="$out/basic.dict" ;;
  repro) shift; fuzz_repro "$out/fuzz_basic" "$@" ;;
  keep) fuzz_keep_corpus "$here" "$out" ;;
esac
