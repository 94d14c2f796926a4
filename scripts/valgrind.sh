#!/usr/bin/env bash
# Every example run through the real module under valgrind's memcheck, as scripts/run.sh
# runs it, and a debug session and a designer session: any invalid read or write, use of
# an uninitialised value, bad free or definite leak fails the command. What is suppressed
# is only what scripts/valgrind.supp shows to lie outside our code.
#   scripts/valgrind.sh            builds natively if needed (build/native), then runs
#   VALGRIND_BUILD=DIR scripts/valgrind.sh   uses the build in DIR instead (not rebuilt)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install -y valgrind" >&2; exit 1; }
if [ -z "${VALGRIND_BUILD:-}" ]; then
  bash "$root/scripts/build.sh" native >/dev/null || exit 1
  build="$root/build/native"
else
  build=$(cd "$VALGRIND_BUILD" && pwd)
fi
host="$build/bin/macrohost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The library's per-user files go to the scratch folder, not to the user's own.
export MACROSERVER_FORMS=headless APPDATA="$work/user" XDG_CONFIG_HOME="$work/config" HOME="$work"
memcheck=(valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite
  --errors-for-leak-kinds=definite --track-origins=yes --num-callers=30
  --suppressions="$root/scripts/valgrind.supp")
failed=0

# check NAME COMMAND...: runs the command under memcheck; its own exit code is the
# script's business (an error example exits 1), valgrind's 99 is a failure.
check() {
  local name=$1; shift
  "${memcheck[@]}" --log-file="$work/$name.log" "$@" >"$work/$name.out" 2>&1 </dev/null
  report "$name" $?
}
report() {
  local name=$1 status=$2
  if [ "$status" -eq 99 ] || grep -q "==[0-9]*==" "$work/$name.log" 2>/dev/null; then
    echo "FAIL $name"; cat "$work/$name.log"; failed=1
  else
    echo "ok   $name (exit $status)"
  fi
}

cd "$root"
check hello "$host" run examples/hello.bas
check error "$host" run examples/error.bas --answer ok
check include "$host" run examples/include.bas
check dialog "$host" run examples/dialog.bas --answer ok
check browse "$host" --design examples/designs/Demo.ddb run examples/browse.bas --choose Report.bas
check debug "$host" debug examples/debug.bas --commands examples/debug.txt
cp examples/dialog.bas "$work/dialog-copy.bas"
check design "$host" design "$work/dialog-copy.bas" --line 9 --edits examples/dialog-edits.txt --answer ok

# The runaway example, stopped with Ctrl+C once it has started (slowly, under valgrind).
"${memcheck[@]}" --log-file="$work/runaway.log" "$host" run examples/runaway.bas >"$work/runaway.out" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1200); do
  grep -q "Counting" "$work/runaway.out" 2>/dev/null && break
  sleep 0.1
done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
grep -q "Execution interrupted" "$work/runaway.out" || { echo "FAIL runaway: not interrupted"; cat "$work/runaway.out"; failed=1; }
report runaway "$status"

# Every example covered: a new one must be added above.
for example in examples/*.bas; do
  name=$(basename "$example" .bas)
  [ -f "$work/$name.log" ] || { echo "FAIL $example is not run by this script"; failed=1; }
done
exit "$failed"
