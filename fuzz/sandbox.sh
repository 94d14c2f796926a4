# The sandbox every fuzz target runs in, and its run and repro steps; sourced by
# fuzz/run-target.sh and fuzz/basic/build.sh.
#
# The sandbox (bubblewrap, apt-get install -y bubblewrap): the whole file system read-only,
# a fresh 1 GB /tmp holding a 256 MB scratch folder (/tmp/scratch) for the files a target
# writes, no network, its own processes. The caller sets sandbox_env (more --setenv NAME
# VALUE pairs for the target) before calling these.

sandbox_env=()
extra_binds=()

sandboxed() {
  command -v bwrap >/dev/null || { echo "bubblewrap is missing: apt-get install -y bubblewrap" >&2; exit 1; }
  bwrap --ro-bind / / --dev /dev --proc /proc \
    --size $((1 << 30)) --tmpfs /tmp \
    --size $((256 << 20)) --tmpfs /tmp/scratch \
    "${extra_binds[@]}" \
    --unshare-all --die-with-parent --new-session \
    --setenv TMPDIR /tmp "${sandbox_env[@]}" \
    --setenv ASAN_OPTIONS "detect_leaks=1:abort_on_error=1:symbolize=1:detect_stack_use_after_return=1" \
    --setenv UBSAN_OPTIONS "halt_on_error=1:abort_on_error=1:print_stacktrace=1" \
    --chdir /tmp "$@"
}

# fuzz_run EXE OUT SECONDS JOBS MAX_LEN [libFuzzer options...]: fuzzes on OUT/corpus. The
# corpus is copied into the sandbox and, when the run ends, the grown corpus and the crash
# files come back out as a tar stream on standard output (the log is on standard error), so
# no target ever has a folder of the machine to write into. The log goes to OUT/fuzz.log.
fuzz_run() {
  local exe=$1 out=$2 seconds=$3 jobs=$4 maxlen=$5
  shift 5
  sandboxed /bin/sh -c '
    exe=$1 out=$2 seconds=$3 jobs=$4 maxlen=$5
    shift 5
    mkdir -p /tmp/run/corpus /tmp/run/artifacts
    cp -r "$out/corpus/." /tmp/run/corpus/
    "$exe" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
      -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=/tmp/run/artifacts/ -print_final_stats=1 "$@" /tmp/run/corpus >&2
    tar -C /tmp/run -cf - corpus artifacts' sh "$exe" "$out" "$seconds" "$jobs" "$maxlen" "$@" \
    2> >(tee "$out/fuzz.log" >&2) | tar -C "$out" -xf -
  echo "corpus: $(ls "$out/corpus" | wc -l) files; crash files in $out/artifacts: $(ls "$out/artifacts" | wc -l)"
}

# fuzz_fill_corpus HERE OUT: OUT/corpus gets the target's seeds and the corpus kept in the
# tree (HERE/corpus.tar.gz, what earlier runs grew), so a run goes on where they ended.
fuzz_fill_corpus() {
  local here=$1 out=$2
  cp "$here"/seeds/* "$out/corpus/" 2>/dev/null || true
  if [ -f "$here/corpus.tar.gz" ]; then tar -xzf "$here/corpus.tar.gz" -C "$out/corpus"; fi
}

# fuzz_keep_corpus HERE OUT: keeps OUT's grown corpus in the tree as HERE/corpus.tar.gz.
fuzz_keep_corpus() {
  local here=$1 out=$2
  tar -C "$out/corpus" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf - . | gzip -9n >"$here/corpus.tar.gz"
  echo "kept $(ls "$out/corpus" | wc -l) inputs in $here/corpus.tar.gz"
}

# fuzz_repro EXE FILE...: runs each file once in the sandbox.
fuzz_repro() {
  local exe=$1 f
  shift
  for f in "$@"; do
    echo "== $f"
    extra_binds=(--ro-bind "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" /tmp/input)
    sandboxed "$exe" -runs=1 /tmp/input || true
  done
}
