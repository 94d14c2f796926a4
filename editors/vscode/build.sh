#!/usr/bin/env bash
# Builds the editor package: its npm dependencies (once), the grammar checked against the
# interpreter's table of words, the grammar's tests, then the .vsix.
#   editors/vscode/build.sh [OUTPUT.vsix]     (default: editors/vscode/macro-basic.vsix)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/macro-basic.vsix}")
cd "$here"
[ -d node_modules ] || npm install --no-audit --no-fund
node scripts/grammar.js --check
npx vscode-tmgrammar-test -g syntaxes/macrobasic.tmLanguage.json 'test/*.bas'
npx vsce package --allow-missing-repository --skip-license -o "$out"
