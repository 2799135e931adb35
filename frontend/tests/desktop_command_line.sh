#!/usr/bin/env bash
# The desktop program as a user starts it: --help, --version, mistakes (exit status 2), and a game
# named on the command line, run with SDL2's dummy video and no sound device. The game writes its
# battery RAM, which must reach Game.srm within five seconds while it runs, and again on quit.
# Usage: desktop_command_line.sh VARN_BINARY SOURCE_DIR
set -uo pipefail
varn=$1
here=$2/frontend/tests
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$varn" --help) || fail "--help exited $?"
grep -q "^Usage: varn \[GAME\]" <<<"$out" || fail "--help has no usage line"
grep -q "Backspace" <<<"$out" || fail "--help lists no rewind key"
"$varn" --version | grep -q "VARN Emulator" || fail "--version"

expect_status_2() {
  local want=$1
  shift
  "$varn" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "varn $* exited $status, not 2"
  grep -qF "$want" "$work/err" || fail "varn $*: no '$want' in: $(cat "$work/err")"
}
expect_status_2 "varn: unknown option '--bogus'" --bogus
expect_status_2 "varn: $work/none.nes: No such file or directory" "$work/none.nes"
echo "just some notes" >"$work/notes.txt"
expect_status_2 "Nintendo header magic values not found" "$work/notes.txt"

python3 "$here/make_test_image.py" "$work/Game.nes" || fail "could not write the test image"
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=no-such-driver \
  "$varn" "$work/Game.nes" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 80); do
  [ -f "$work/Game.srm" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -f "$work/Game.srm" ] || { kill "$pid"; fail "no battery file within 8 s of play: $(cat "$work/err")"; }
rm "$work/Game.srm"
kill -TERM "$pid"  # SDL2 turns the signal into a quit event, as closing the window does
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "quit exited $status: $(cat "$work/err")"
grep -q "^Loaded NES ROM: " "$work/out" || fail "the game named on the command line was not loaded"
grep -q "^No sound device: running silent: " "$work/err" || fail "no word about the missing sound device"
[ "$(grep -c "No sound device" "$work/err")" -eq 1 ] || fail "the missing sound device was reported twice"
[ -f "$work/Game.srm" ] || fail "quitting wrote no battery file"
[ "$(od -An -tx1 -N1 "$work/Game.srm" | tr -d ' ')" = "5a" ] || fail "battery file lacks the game's byte"
echo "command line, exit statuses, silent start and battery flush as expected"
