#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing both targets:
# the native toolchain and test libraries, libedit (the debugger prompt's line editing),
# mingw-w64 for i686 and x86_64, Wine with 32-bit support with the fonts its windows are
# drawn with (Marlett for the caption buttons, Liberation for the dialog fonts), Xvfb and
# ImageMagick (screenshots of the Windows tests), Emacs with dap-mode (the debug adapter
# driven by a real client), Neovim and Emacs's eglot (the language server's sessions
# through real clients), xmllint (the JUnit reports of macrohost test checked against their
# schema).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake g++ make googletest libbenchmark-dev libedit-dev libffi-dev \
           g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
           wine wine32:i386 fonts-wine fonts-liberation xvfb x11-apps imagemagick \
           emacs-nox elpa-dap-mode elpa-eglot neovim libxml2-utils; do
  have "$pkg" || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${need[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
