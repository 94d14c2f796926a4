#!/bin/sh
# Writes on a full disk lose nothing silently: a script's files report "Device I/O error"
# at the statement that closed them (every way of closing), and macrohost design keeps the
# document as it was when its save fails. The disk is a small tmpfs mounted in a mount
# namespace of this test's own; where that cannot be made (no root, no namespaces) the
# test is skipped (exit 77) with a message.
#   full-disk.sh CLIENTBASIC MACROHOST EXAMPLES-FOLDER WORK-FOLDER
set -u
clientbasic=$1 macrohost=$2 examples=$3 work=$4

if [ "${FULL_DISK_INSIDE:-}" != 1 ]; then
  rm -rf "$work" && mkdir -p "$work/disk" || exit 1
  if ! FULL_DISK_INSIDE=probe unshare --mount sh -c "mount -t tmpfs -o size=64k tmpfs '$work/disk'" 2>/dev/null; then
    echo "skipped: no small tmpfs can be mounted here (needs root and mount namespaces)"
    exit 77
  fi
  FULL_DISK_INSIDE=1 exec unshare --mount sh "$0" "$@"
fi

mount -t tmpfs -o size=64k tmpfs "$work/disk" || exit 1
disk=$work/disk
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Fills the disk to its last block.
fill() { dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null; }

# A script that writes 200 KB and closes its file as the case says (line 7 on).
case_script() {
  printf 'Sub Main\r\n    Dim i As Long\r\n    Open "%s/out.txt" For Output As #1\r\n' "$disk"
  printf '    For i = 1 To 2000\r\n        Print #1, String(99, "x")\r\n    Next i\r\n'
  printf '%s\r\nEnd Sub\r\n' "$1"
}
for closing in "    Close #1:7" "    Close:7" "    Reset:7" "    End:7" "    i = 0:8" "    Stop:7"; do
  statement=${closing%:*} line=${closing##*:}
  rm -f "$disk/out.txt" "$disk/filler"
  case_script "$statement" >"$work/case.bas"
  "$clientbasic" "$work/case.bas" >"$work/case.out" 2>&1
  status=$?
  [ "$status" -eq 1 ] || fail "'$statement': exit $status, not the run's error exit"
  grep -q "case.bas:$line: Device I/O error" "$work/case.out" ||
    fail "'$statement': no Device I/O error at line $line: $(cat "$work/case.out")"
done

# macrohost design: the save fails on the full disk, and the document stays byte for byte.
rm -f "$disk"/*
cp "$examples/dialog.bas" "$disk/dialog.bas"
cp "$disk/dialog.bas" "$work/dialog.before"
fill
"$macrohost" design "$disk/dialog.bas" --line 9 --edits "$examples/dialog-edits.txt" --answer ok \
  >"$work/design.out" 2>"$work/design.err"
status=$?
[ "$status" -ne 0 ] || fail "design: exit 0 on a full disk"
grep -q "cannot save .*dialog.bas .*the file is as it was" "$work/design.err" ||
  fail "design: the error does not say so: $(cat "$work/design.err")"
cmp -s "$disk/dialog.bas" "$work/dialog.before" || fail "design: the document changed"
leftovers=$(ls "$disk" | grep -v -x -e dialog.bas -e filler)
[ -z "$leftovers" ] || fail "design: left behind: $leftovers"

# With room again, the same edits are saved.
rm -f "$disk/filler"
"$macrohost" design "$disk/dialog.bas" --line 9 --edits "$examples/dialog-edits.txt" --answer ok \
  >"$work/design.out" 2>"$work/design.err" || fail "design with room: $(cat "$work/design.err")"
grep -q "Shout it out" "$disk/dialog.bas" || fail "design with room: the edits were not saved"

[ "$failures" -eq 0 ] && echo "full disk: every case held"
[ "$failures" -eq 0 ]
