#!/usr/bin/env bash
# The desktop program under a real X server (Xvfb, no window manager): a game started from the
# command line fills the window; a file dropped onto the window as a file manager would drop it
# is refused, and the reason shows over the picture; closing the window ends with status 0. The
# captures are left in the build folder (desktop_xvfb_*.png).
# Usage: desktop_xvfb.sh VARN_BINARY SOURCE_DIR DESKTOP_TOOLS_DIR OUT_DIR
set -uo pipefail
varn=$1
here=$2/frontend/tests
tools=$3
outdir=$4
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
[ -f "$tools/xdnd_drop.py" ] && [ -f "$tools/xclose.py" ] ||
  { echo "SKIP: no desktop tools in $tools"; exit 77; }
/usr/bin/python3 -c "import Xlib" 2>/dev/null || { echo "SKIP: python3-xlib is not installed"; exit 77; }

. "$here/xvfb_session.sh"

python3 "$here/make_test_image.py" "$work/Game.nes" || fail "could not write the test image"
echo "just some notes" >"$work/notes.txt"
SDL_AUDIODRIVER=dummy "$varn" "$work/Game.nes" >"$work/out" 2>"$work/err" &
varn_pid=$!
sleep 2  # the window appears and the game draws its first pictures
/usr/bin/python3 "$here/check_window.py" "VARN Emulator - Game.nes" "$outdir/desktop_xvfb_game.png" picture ||
  fail "the game's picture"

/usr/bin/python3 "$tools/xdnd_drop.py" "VARN Emulator" "$work/notes.txt" || fail "the drop was not taken"
sleep 0.5
/usr/bin/python3 "$here/check_window.py" "VARN Emulator - Game.nes" "$outdir/desktop_xvfb_message.png" message ||
  fail "the refusal over the picture"
grep -q "Nintendo header magic values not found" "$work/err" || fail "the refusal is not on standard error"

/usr/bin/python3 "$tools/xclose.py" "VARN Emulator" >/dev/null || fail "could not close the window"
for _ in $(seq 1 50); do kill -0 "$varn_pid" 2>/dev/null || break; sleep 0.1; done
wait "$varn_pid"
status=$?
varn_pid=""
[ "$status" -eq 0 ] || fail "closing the window exited $status"
echo "picture, refused drop with its message over the picture, and close as expected"
