#!/bin/sh
# Runs a ROM through varn-headless and compares the last frame's hash with a recorded one.
# Exits 77 (skipped) when the ROM is absent.
# usage: check_hash.sh HEADLESS ROM EXPECTED_HASH [varn-headless options...]
headless=$1
rom=$2
expected=$3
shift 3
if [ ! -f "$rom" ]; then
  echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
  exit 77
fi
got=$("$headless" "$@" --frame-hash "$rom" | tail -n 1)
if [ "$got" != "$expected" ]; then
  echo "frame hash of $rom: got $got, recorded $expected"
  exit 1
fi
echo "frame hash $got matches"
