#!/usr/bin/env bash
# Builds the editor package without the network: the grammar checked against the
# interpreter's table of words, the grammar's tests, then the .vsix. Its npm dependencies
# are installed by scripts/setup.sh.
#   editors/vscode/build.sh [OUTPUT.vsix]     (default: editors/vscode/macro-basic.vsix)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/macro-basic.vsix}")
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "build.sh: the npm dependencies are missing or older than package-lock.json: run scripts/setup.sh" >&2
  exit 1
fi
node scripts/grammar.js --check
npx vscode-tmgrammar-test -g syntaxes/macrobasic.tmLanguage.json 'test/*.bas'
npx vsce package --allow-missing-repository --skip-license -o "$out"
