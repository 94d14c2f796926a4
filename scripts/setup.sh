#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing both targets:
# the native toolchain and test libraries, libedit (the debugger prompt's line editing),
# mingw-w64 for i686 and x86_64, Wine with 32-bit support with the fonts its windows are
# drawn with (Marlett for the caption buttons, Liberation for the dialog fonts), Xvfb and
# ImageMagick (screenshots of the Windows tests), Emacs with dap-mode (the debug adapter
# driven by a real client), Neovim and Emacs's eglot (the language server's sessions
# through real clients), xmllint (the JUnit reports of macrohost test checked against their
# schema), Node.js and npm with the editor package's npm dependencies (so the test command
# builds the .vsix without the network).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake g++ make googletest libbenchmark-dev libedit-dev libffi-dev \
           g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
           wine wine32:i386 fonts-wine fonts-liberation xvfb x11-apps imagemagick \
           emacs-nox elpa-dap-mode elpa-eglot neovim libxml2-utils; do
  have "$pkg" || need+=("$pkg")
done
# Node.js may come from elsewhere with its own npm: Debian's only where there is none.
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "setup: installing ${need[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The editor package's dependencies as its lock file pins them, fetched here once (again
# when the lock file changes): its build in the test command then needs no network.
# The same for the published DAP test client the adapter's sessions run through.
for package in "$root/editors/vscode" "$root/tests/platform/host/dap/client"; do
  if [ ! -f "$package/node_modules/.package-lock.json" ] || [ "$package/package-lock.json" -nt "$package/node_modules/.package-lock.json" ]; then
    echo "setup: installing the npm dependencies of ${package#"$root"/}"
    (cd "$package" && npm ci --no-audit --no-fund >/dev/null)
  fi
done
