# Sourced by the desktop tests that run the program under Xvfb: a scratch folder ($work) removed
# at exit with the program ($varn_pid, set by the caller) and the X server stopped, `fail`, and
# an X server on a display it picks itself (written to a descriptor), exported as DISPLAY.
work=$(mktemp -d)
xvfb_pid=""
varn_pid=""
cleanup() {
  [ -n "$varn_pid" ] && kill "$varn_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/err" ] && cat "$work/err"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
