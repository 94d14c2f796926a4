#!/usr/bin/env bash
# Proves that the README's test command passes on a fresh machine: makes a clean Debian
# root with debootstrap, puts a clean checkout of this repository's committed HEAD in it
# (never the working tree) and runs scripts/test.sh there as root with a clean environment.
#   scripts/fresh-check.sh [--dir DIR] [--keep]    run the check; exits with test.sh's status
#   scripts/fresh-check.sh [--dir DIR] --clean     remove the roots and the package cache
# Needs root, debootstrap (installed here when missing) and the network to Debian's mirror.
#
# What the root holds before scripts/setup.sh runs, and why:
#   - a minimal Debian (debootstrap --variant=minbase) of the suite our machines run;
#   - the packages a fresh machine of ours has that a build needs in order to start at all:
#     g++, make, cmake (to configure and build), git and ca-certificates (to check out).
#     Nothing else: every other package the build or the tests need must come from
#     scripts/setup.sh, so a missing set-up step shows here as a failure;
#   - the machine's own Debian package sources for that suite (its updates and security
#     suites too), a copy of its resolv.conf (to reach the mirror), its own certificate
#     authorities (to reach the npm registry through a network that inspects TLS), and a
#     policy-rc.d that keeps packages from starting services inside the root.
#
# The folder (DIR, default FRESH_CHECK_DIR or ~/.cache/fresh-check, outside the repository):
#   apt-cache/  downloaded packages, kept between runs (debootstrap's and apt's)
#   base/       the root up to the packages above, made once and reused while the list
#               above is unchanged (base.stamp); setup.sh never runs in it
#   run/        a copy of base/ in which one check runs; removed afterwards unless --keep.
#               A run with --keep reuses a kept run/ (setup.sh then finds its packages in
#               place: a quicker rerun while looking into a failure, not a fresh proof).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
suite=${FRESH_CHECK_SUITE:-bookworm}
base_packages=(g++ make cmake git ca-certificates)
dir=${FRESH_CHECK_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/fresh-check}
keep=0 clean=0
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --clean) clean=1; shift ;;
    *) echo "usage: scripts/fresh-check.sh [--dir DIR] [--keep | --clean]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh-check: needs root (debootstrap, mount, chroot)" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
base=$dir/base run=$dir/run cache=$dir/apt-cache
started=$SECONDS
# One check at a time in a folder.
exec 9>"$dir/.lock"
flock -n 9 || { echo "fresh-check: another check is running in $dir" >&2; exit 2; }

log() { echo "fresh-check: $*" >&2; }

# Mounts for a root, in the order they are made; unmounted in reverse.
mounts=(proc sys dev dev/pts dev/shm var/cache/apt/archives)
mount_root() {
  local r=$1
  mkdir -p "$r/proc" "$r/sys" "$r/dev" "$r/var/cache/apt/archives" "$cache"
  mount -t proc proc "$r/proc"
  mount -t sysfs sysfs "$r/sys"
  mount --bind /dev "$r/dev"
  mount --bind /dev/pts "$r/dev/pts"
  mount --bind /dev/shm "$r/dev/shm"
  mount --bind "$cache" "$r/var/cache/apt/archives"
}
# Mount points under a root that are still mounted.
mounted_under() { awk -v r="$1" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo; }
in_root_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
  done
  return 0
}
unmount_root() {
  local r=$1 i m
  [ -d "$r" ] || return 0
  # Whatever still runs inside the root (an interrupted test, a Wine server, a display)
  # ends first, each by its own process id.
  local pids
  mapfile -t pids < <(in_root_pids "$r")
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true; sleep 2
    mapfile -t pids < <(in_root_pids "$r")
    [ ${#pids[@]} -eq 0 ] || { kill -9 "${pids[@]}" 2>/dev/null || true; sleep 1; }
  fi
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    m=$r/${mounts[i]}
    if mountpoint -q "$m"; then umount "$m" 2>/dev/null || umount -l "$m"; fi
  done
  if [ -n "$(mounted_under "$r")" ]; then
    log "still mounted under $r:"; mounted_under "$r" >&2; return 1
  fi
}
# Removes a root, but never while anything is mounted inside it.
remove_root() {
  local r=$1
  [ -d "$r" ] || return 0
  unmount_root "$r"
  rm -rf --one-file-system "$r"
}
# Node.js trusts only its own list of authorities unless told of the system's.
in_root() { chroot "$1" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root TERM="${TERM:-dumb}" NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt "${@:2}"; }

if [ $clean -eq 1 ]; then
  remove_root "$run"; remove_root "$run.new"; remove_root "$base"
  rm -rf --one-file-system "$cache" "$dir/base.stamp" "$dir/debootstrap.log" "$dir/.lock"
  rmdir "$dir" 2>/dev/null || true
  log "removed $dir"
  exit 0
fi

current=""
trap 'unmount_root "$run" || true; [ -n "$current" ] && unmount_root "$current" || true' EXIT
trap 'exit 130' INT TERM

# The machine's Debian package sources for the suite: its main suite, updates, security.
# shellcheck disable=SC2016 # apt's own format fields
sources=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
  awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security"' | sort -u)
mirror=${FRESH_CHECK_MIRROR:-$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")}
[ -n "$mirror" ] || { log "no Debian source for $suite on this machine; set FRESH_CHECK_MIRROR"; exit 2; }
[ -n "$sources" ] || sources="$mirror $suite"

stamp="$suite ${base_packages[*]}"
if [ ! -f "$dir/base.stamp" ] || [ "$(cat "$dir/base.stamp")" != "$stamp" ] || [ ! -x "$base/bin/bash" ]; then
  if ! command -v debootstrap >/dev/null; then
    log "installing debootstrap"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  fi
  remove_root "$base"; rm -f "$dir/base.stamp"
  mkdir -p "$cache" "$base"
  log "making a $suite root in $base"
  current=$base
  debootstrap --variant=minbase --cache-dir="$cache" "$suite" "$base" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
    { log "debootstrap failed; see $dir/debootstrap.log"; exit 1; }
  while read -r uri release; do echo "deb $uri $release main"; done <<<"$sources" >"$base/etc/apt/sources.list"
  printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"; chmod +x "$base/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$base/etc/resolv.conf"
  mount_root "$base"
  in_root "$base" apt-get update -qq
  in_root "$base" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${base_packages[@]}" >/dev/null
  unmount_root "$base"; current=""
  echo "$stamp" >"$dir/base.stamp"
fi

if [ $keep -eq 1 ] && [ -x "$run/bin/bash" ]; then
  log "reusing the kept root $run (not a fresh proof)"
else
  remove_root "$run"; remove_root "$run.new"
  log "copying the base root"
  cp -a "$base" "$run.new" && mv "$run.new" "$run"
fi
trap 'unmount_root "$run" || true; [ $keep -eq 1 ] || remove_root "$run" || true' EXIT
cp -L /etc/resolv.conf "$run/etc/resolv.conf"
# The machine's own certificate authorities beside Debian's (a network that inspects TLS
# needs them to reach the npm registry from the root, as it does from the machine).
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$run/usr/local/share/ca-certificates"
  cp -L /usr/local/share/ca-certificates/*.crt "$run/usr/local/share/ca-certificates/"
  chroot "$run" update-ca-certificates >/dev/null 2>&1 || true
fi

# A clean checkout of the committed HEAD, without a way back to this machine's repository.
commit=$(git -C "$repo" rev-parse HEAD)
name=$(basename "$repo")
rm -rf "$run/src"; mkdir -p "$run/src"
git clone -q --no-hardlinks --no-checkout "$repo" "$run/src/$name"
git -C "$run/src/$name" -c advice.detachedHead=false checkout -q "$commit"
git -C "$run/src/$name" remote remove origin
log "checked out $(git -C "$repo" log -1 --format='%h %s' "$commit")"

mount_root "$run"
log "running scripts/test.sh in the root"
test_started=$SECONDS
status=0
# In the background so that a signal to this script stops the run at once (the EXIT trap
# ends what runs in the root).
in_root "$run" /bin/bash -c "cd /src/$name && scripts/test.sh" &
wait $! || status=$?
log "scripts/test.sh exited $status after $(( (SECONDS - test_started) / 60 ))m$(( (SECONDS - test_started) % 60 ))s" \
    "(whole check $(( (SECONDS - started) / 60 ))m$(( (SECONDS - started) % 60 ))s)"
exit $status
