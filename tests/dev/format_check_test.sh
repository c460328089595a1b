#!/usr/bin/env bash
# `./dev test` stops before building when a tracked C++ file is not formatted, and names it.
# Runs the script in a scratch repository holding only it, the tree's .clang-format and three files.
set -euo pipefail
SOURCE=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$SOURCE/dev" "$SOURCE/.clang-format" "$scratch/"
cd "$scratch"
git init -q .
printf 'int Clean() {\n    return 1;\n}\n' >clean.cpp
printf 'int  Messy( ) { return 2; }\n' >messy.h
printf 'int  Untracked( ) { return 3; }\n' >untracked.cpp
git add dev .clang-format clean.cpp messy.h

fail() { echo "FAIL: $*"; echo "--- output:"; cat out.txt; exit 1; }

status=0
./dev test >out.txt 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, wanted 1"
grep -q '^  messy.h$' out.txt || fail "the unformatted file is not named"
grep -q 'clean.cpp\|untracked.cpp' out.txt && fail "a formatted or untracked file is named"
[ ! -e build ] || fail "it went on to configure a build"

clang-format -i messy.h
./dev test >out.txt 2>&1 || true
grep -q 'not formatted' out.txt && fail "a formatted tree is refused"
echo "ok"
