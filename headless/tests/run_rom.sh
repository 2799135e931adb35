#!/bin/sh
# Runs one third-party test ROM through varn-headless; exits 77 (skipped) when the ROM is absent.
# usage: run_rom.sh HEADLESS ROM [varn-headless options...]
headless=$1
rom=$2
shift 2
if [ ! -f "$rom" ]; then
  echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
  exit 77
fi
exec "$headless" "$@" "$rom"
