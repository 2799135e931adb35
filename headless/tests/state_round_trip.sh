#!/bin/sh
# Saves the machine after N frames, loads it into a fresh console and runs M more frames; the
# last picture must equal that of N + M frames run straight through. Exits 77 (skipped) when the
# ROM is absent.
# usage: state_round_trip.sh HEADLESS ROM N M WORKDIR
headless=$1
rom=$2
n=$3
m=$4
work=$5
if [ ! -f "$rom" ]; then
  echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
  exit 77
fi
mkdir -p "$work" || exit 1
state="$work/$(basename "$rom").vrnst"
rm -f "$state"
straight=$("$headless" --frames $((n + m)) --frame-hash "$rom" | tail -n 1) || exit 1
"$headless" --frames "$n" --save-state "$state" "$rom" > /dev/null || exit 1
resumed=$("$headless" --frames "$m" --load-state "$state" --frame-hash "$rom" | tail -n 1) || exit 1
echo "straight $straight, saved and resumed $resumed"
[ -n "$straight" ] && [ "$straight" = "$resumed" ]
