#!/bin/sh
# A press of A at frame 30 turns the press_colour program's picture red some frames later. With
# --run-ahead N the red picture must come exactly N frames sooner, and the state the run leaves
# (the game's own timeline) must be the same bytes as without run-ahead.
# usage: run_ahead_press.sh HEADLESS IMAGE WORKDIR
set -eu
headless=$1
image=$2
work=$3
mkdir -p "$work"
printf '30 A\n' > "$work/press.input"
black=$("$headless" --frames 5 --frame-hash "$image" | tail -n 1)

# The first frame count after which the picture is no longer black.
first_red() {
  frames=20
  while [ "$frames" -le 45 ]; do
    hash=$("$headless" --frames "$frames" --frame-hash --input "$work/press.input" "$@" "$image" |
      tail -n 1)
    if [ "$hash" != "$black" ]; then
      echo "$frames"
      return
    fi
    frames=$((frames + 1))
  done
  echo "never"
}

plain=$(first_red)
for n in 1 2; do
  ahead=$(first_red --run-ahead "$n")
  if [ "$plain" = never ] || [ "$ahead" != $((plain - n)) ]; then
    echo "run-ahead $n: red after $ahead frames, without run-ahead after $plain"
    exit 1
  fi
  "$headless" --frames 40 --input "$work/press.input" --save-state "$work/plain.vrnst" "$image" >/dev/null
  "$headless" --frames 40 --input "$work/press.input" --run-ahead "$n" \
    --save-state "$work/ahead.vrnst" "$image" >/dev/null
  if ! cmp -s "$work/plain.vrnst" "$work/ahead.vrnst"; then
    echo "run-ahead $n changed the game's own state after 40 frames"
    exit 1
  fi
done
echo "red after $plain frames; with run-ahead 1 and 2 after $((plain - 1)) and $((plain - 2))"
