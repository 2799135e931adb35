#!/bin/sh
# Saves a state of one game and loads it into another: varn-headless must refuse it with the
# loader's message and exit status 2, and run nothing. Exits 77 (skipped) when a ROM is absent.
# usage: foreign_state.sh HEADLESS SAVED_ROM RUNNING_ROM WORKDIR
headless=$1
saved=$2
running=$3
work=$4
for rom in "$saved" "$running"; do
  if [ ! -f "$rom" ]; then
    echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
    exit 77
  fi
done
mkdir -p "$work" || exit 1
# One file per pair: two tests that save the same game may run at once.
state="$work/$(basename "$saved")-into-$(basename "$running").vrnst"
rm -f "$state"
"$headless" --frames 10 --save-state "$state" "$saved" > /dev/null || exit 1
err=$("$headless" --frames 10 --load-state "$state" "$running" 2>&1 > /dev/null)
status=$?
echo "exit $status: $err"
[ "$status" -eq 2 ] || exit 1
case "$err" in
  "Couldn't deserialize emu: the save state is of another game: its mapper is "*) exit 0 ;;
  *) exit 1 ;;
esac
