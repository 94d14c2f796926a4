#!/usr/bin/env bash
# Builds the interpreter's libFuzzer target with clang, AddressSanitizer and UBSan, apart
# from the main build, and (with "run SECONDS") runs it on the seed corpus.
#   fuzz/basic/build.sh             build into build/fuzz-basic
#   fuzz/basic/build.sh run 300     build, then fuzz for 300 seconds
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${FUZZ_OUT:-$root/build/fuzz-basic}
mkdir -p "$out/corpus"
if ! clang++ -fsanitize=fuzzer -x c++ -o /dev/null - <<<'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' 2>/dev/null; then
  echo "clang's libFuzzer runtime is missing: apt-get install -y libclang-rt-14-dev" >&2
  exit 1
fi
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$root" -I"$root/include" -I"$root/platform/basic/src" \
  "$here/fuzz_basic.cpp" "$root"/platform/basic/src/*.cpp "$root"/platform/basic/src/lib/*.cpp \
  "$root"/platform/os/*.cpp "$root"/platform/os/posix/*.cpp -ldl \
  -o "$out/fuzz_basic"
# Seeds: the test scripts and the benchmarks.
cp "$root"/tests/platform/basic/scripts/*.bas "$out/corpus/" 2>/dev/null || true
cp "$root"/platform/basic/examples/*.bas "$out/corpus/" 2>/dev/null || true
echo "built $out/fuzz_basic"
if [ "${1:-}" = run ]; then
  cd "$out"
  ./fuzz_basic -max_total_time="${2:-300}" -max_len=4096 -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 corpus
fi
