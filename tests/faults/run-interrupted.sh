#!/bin/sh
# macrohost run SCRIPT, interrupted with Ctrl+C (SIGINT) once the script has started: the
# run must end with the script's run-time error "Execution interrupted", as any run-time
# error ends, rather than the program being killed.
#   run-interrupted.sh MACROHOST SCRIPT OUTPUT-FILE
set -u
program=$1 script=$2 output=$3
# The last run's output must not answer the wait below before this run has written its own
# (the redirection happens in the background, after the wait may have looked).
rm -f "$output"
"$program" run "$script" >"$output" 2>&1 </dev/null &
pid=$!
# The script prints before its loop; wait for that (a minute at most on a busy machine).
tries=0
until grep -q "Counting" "$output" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "the script never started:"; cat "$output"; kill -KILL "$pid" 2>/dev/null; exit 1
  fi
  sleep 0.1
done
kill -INT "$pid"
wait "$pid"
status=$?
cat "$output"
grep -q "Execution interrupted" "$output" || { echo "no \"Execution interrupted\" (exit $status)"; exit 1; }
# A run-time error is the run's error exit (1), not death by the signal (130).
[ "$status" -eq 1 ] || { echo "exit status $status, not the run's error exit"; exit 1; }
