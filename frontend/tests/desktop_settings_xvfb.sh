#!/usr/bin/env bash
# The settings file under a real X server (Xvfb): with player 1's A moved from S to K and the
# screenshot from F12 to P, the old keys do nothing and the new ones play. The test game turns
# its picture red once A is pressed. A mistake in the file is reported with its line and the
# file is left as it was, even when a choice (M) would be remembered. Captures are left in the
# build folder (desktop_settings_*.png).
# Usage: desktop_settings_xvfb.sh VARN_BINARY SOURCE_DIR OUT_DIR
set -uo pipefail
varn=$1
here=$2/frontend/tests
outdir=$3
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
/usr/bin/python3 -c "import Xlib.ext.xtest" 2>/dev/null ||
  { echo "SKIP: python3-xlib is not installed"; exit 77; }

. "$here/xvfb_session.sh"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/varn"
cat >"$XDG_CONFIG_HOME/varn/settings.toml" <<'TOML'
[player1.keys]
a = "K"

[keys]
screenshot = "P"
TOML

python3 "$here/make_test_image.py" "$work/Game.nes" --react || fail "could not write the test image"
SDL_AUDIODRIVER=dummy "$varn" "$work/Game.nes" >"$work/out" 2>"$work/err" &
varn_pid=$!
sleep 2
title="VARN Emulator - Game.nes"
/usr/bin/python3 "$here/press_key.py" "$title" s F12 || fail "could not press S and F12"
sleep 0.5
/usr/bin/python3 "$here/check_window.py" "$title" "$outdir/desktop_settings_before.png" picture ||
  fail "S, no longer A, changed the picture"
ls "$work"/Game-*.png >/dev/null 2>&1 && fail "F12 still takes a screenshot"
/usr/bin/python3 "$here/press_key.py" "$title" k p || fail "could not press K and P"
sleep 0.5
/usr/bin/python3 "$here/check_window.py" "$title" "$outdir/desktop_settings_after.png" other ||
  fail "K did not press A"
ls "$work"/Game-*.png >/dev/null 2>&1 || fail "P took no screenshot"
kill "$varn_pid"; wait "$varn_pid" 2>/dev/null; varn_pid=""

# A file with a mistake: the line is named, the good settings still apply, the file stays.
printf '[player1.keys]\na = "K"\n[sound]\nvolume = 400\n' >"$XDG_CONFIG_HOME/varn/settings.toml"
cp "$XDG_CONFIG_HOME/varn/settings.toml" "$work/settings.before"
SDL_AUDIODRIVER=dummy "$varn" "$work/Game.nes" >"$work/out" 2>"$work/err" &
varn_pid=$!
sleep 2
/usr/bin/python3 "$here/press_key.py" "$title" k m || fail "could not press K and M"
sleep 0.5
/usr/bin/python3 "$here/check_window.py" "$title" "$outdir/desktop_settings_mistake.png" other ||
  fail "the good line of a file with a mistake did not apply"
kill "$varn_pid"  # SDL2 turns the signal into a quit
for _ in $(seq 1 50); do kill -0 "$varn_pid" 2>/dev/null || break; sleep 0.1; done
wait "$varn_pid" 2>/dev/null
varn_pid=""
grep -q "settings.toml:4: sound.volume must be a whole number from 0 to 100" "$work/err" ||
  fail "the mistake was not reported with its line"
cmp -s "$XDG_CONFIG_HOME/varn/settings.toml" "$work/settings.before" ||
  fail "the file with a mistake was written over"
echo "remapped keys play, the old ones do nothing; a mistake is reported by line, the file kept"
