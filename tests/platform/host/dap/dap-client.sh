#!/usr/bin/env bash
# A scripted Debug Adapter Protocol client, as an editor is one: it starts the adapter (the
# command after the script's name), sends each request of the script (a JSON body a line)
# and waits for its response; a line "@EVENT" waits for that event. Every message received
# is written to standard output, a line each, and the adapter's exit status is answered.
#   dap-client.sh SCRIPT COMMAND...
set -uo pipefail
export LC_ALL=C
script=$1
shift
coproc ADAPTER { "$@"; }
adapter=$ADAPTER_PID
in=${ADAPTER[0]}
out=${ADAPTER[1]}

# One message into $message; false at the end of the adapter's output.
receive() {
  local line length=""
  while IFS= read -r -t 60 line <&"$in"; do
    line=${line%$'\r'}
    if [ -z "$line" ]; then
      [ -n "$length" ] && break
      continue
    fi
    case ${line,,} in content-length:*) length=${line#*: } ;; esac
  done
  [ -n "$length" ] || return 1
  IFS= read -r -N "$length" -t 60 message <&"$in" || return 1
  printf '%s\n' "$message"
}

# Reads messages until one holds the text.
await() {
  while receive; do
    [[ $message == *"$1"* ]] && return 0
  done
  echo "dap-client: the adapter ended before $1" >&2
  return 1
}

while IFS= read -r request; do
  case $request in
    '' | '#'*) continue ;;
    @*) await "\"event\":\"${request#@}\"" || break ;;
    *)
      printf 'Content-Length: %d\r\n\r\n%s' "${#request}" "$request" >&"$out"
      [[ $request =~ \"seq\":([0-9]+) ]] && { await "\"request_seq\":${BASH_REMATCH[1]}," || break; }
      ;;
  esac
done < "$script"
eval "exec $out>&-"
while receive; do :; done
wait "$adapter"
