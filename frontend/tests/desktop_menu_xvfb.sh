#!/usr/bin/env bash
# The in-window menu under a real X server (Xvfb), used with the keyboard only: Escape opens the
# menu over the empty window, Open... shows the file browser, typing jumps to a name, a damaged
# image is refused with the browser still open, Return opens a game; the menu over the running
# game pauses it and closing it resumes; a state is saved into slot 3 and loaded back. The
# captures are left in the build folder (desktop_menu_xvfb_*.png).
# Usage: desktop_menu_xvfb.sh VARN_BINARY SOURCE_DIR OUT_DIR
set -uo pipefail
varn=$1
here=$2/frontend/tests
outdir=$3
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
/usr/bin/python3 -c "import Xlib" 2>/dev/null || { echo "SKIP: python3-xlib is not installed"; exit 77; }

. "$here/xvfb_session.sh"
press() { /usr/bin/python3 "$here/press_key.py" "VARN Emulator" "$@" || fail "could not press $*"; sleep 0.4; }
menu() { /usr/bin/python3 "$here/check_menu.py" "$1" "$outdir/desktop_menu_xvfb_$2.png" menu "$3" "$4" | tail -n1; }
picture() { /usr/bin/python3 "$here/check_menu.py" "$1" "$outdir/desktop_menu_xvfb_$2.png" picture | tail -n1; }

# A home of its own: the settings file and the browser's start are there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local"
mkdir -p "$HOME/games"
python3 "$here/make_test_image.py" "$HOME/games/Cycle.nes" --cycle || fail "could not write the test image"
head -c 100 /dev/zero >"$HOME/games/Broken.nes"
echo "just some notes" >"$HOME/games/notes.txt"
cd "$work"
SDL_AUDIODRIVER=dummy "$varn" >"$work/out" 2>"$work/err" &
varn_pid=$!
sleep 2

# The rows of the lists: the main list's first entry, the browser's third and fourth.
press Escape
menu "VARN Emulator" empty 110 150 >/dev/null || fail "the menu over the empty window"
press Return g Return
[ -f "$HOME/.config/varn/settings.toml" ] && fail "the browser wrote settings before a game opened"
press b Return
grep -q "Broken.nes: Not a valid iNES" "$work/err" || fail "the damaged image was not refused"
press c
menu "VARN Emulator" browser 260 320 >/dev/null || fail "the file browser with Cycle.nes chosen"
press Return
sleep 0.5
first=$(picture "VARN Emulator - Cycle.nes" running) || fail "the game after opening it"
sleep 0.3
second=$(picture "VARN Emulator - Cycle.nes" running) || fail "the game after opening it"
sleep 0.3
third=$(picture "VARN Emulator - Cycle.nes" running) || fail "the game after opening it"
[ "$first$second" != "$second$third" ] || fail "the game does not run ($first $second $third)"
grep -q 'recent = \[".*Cycle.nes"\]' "$HOME/.config/varn/settings.toml" || fail "no recent game remembered"

press Escape
held=$(menu "VARN Emulator - Cycle.nes" menu 110 150) || fail "the menu over the game"
sleep 0.5
again=$(menu "VARN Emulator - Cycle.nes" menu 110 150) || fail "the menu over the game"
[ "$held" = "$again" ] || fail "the game ran behind the menu ($held, then $again)"

# Save state, slot 3; back; Load state, slot 3.
press Down Down Return Down Down Return
[ -f "$HOME/games/Cycle.3.vrnst" ] || fail "no state in slot 3"
menu "VARN Emulator - Cycle.nes" slots 150 200 >/dev/null || fail "the slots with slot 3 chosen"
press Escape Down Return Down Down Return
grep -q "Couldn't" "$work/err" && fail "the load failed"
sleep 0.5
first=$(picture "VARN Emulator - Cycle.nes" resumed) || fail "the game after the load closed the menu"
sleep 0.3
second=$(picture "VARN Emulator - Cycle.nes" resumed) || fail "the game after the load"
sleep 0.3
third=$(picture "VARN Emulator - Cycle.nes" resumed) || fail "the game after the load"
[ "$first$second" != "$second$third" ] || fail "the game did not resume ($first $second $third)"

# Quit from the menu: the last entry.
press Escape End Return
for _ in $(seq 1 50); do kill -0 "$varn_pid" 2>/dev/null || break; sleep 0.1; done
wait "$varn_pid"
status=$?
varn_pid=""
[ "$status" -eq 0 ] || fail "quitting from the menu exited $status"
echo "menu, file browser, refusal, opening, pause behind the menu, slot 3 save and load, quit as expected"
