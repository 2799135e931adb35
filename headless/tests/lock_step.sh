#!/bin/sh
# Runs a ROM through varn-headless as usual and with --lock-step (every component on every
# cycle, the PPU dot by dot) and requires the same last picture and the same sound. The stepped
# APU rounds its filter states to float on every cycle where a stretch keeps double precision,
# so samples may differ by up to 5e-6 (as in the console's own catch-up test); a level or a
# sample a cycle off shows far above that. The two saved states, each loaded and run on, must
# give the same picture again. Exits 77 (skipped) when the ROM is absent.
# usage: lock_step.sh HEADLESS ROM FRAMES [varn-headless options for every run...]
headless=$1
rom=$2
frames=$3
shift 3
if [ ! -f "$rom" ]; then
  echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for mode in fast step; do
  flag=""
  [ "$mode" = step ] && flag=--lock-step
  "$headless" "$@" $flag --frames "$frames" --frame-hash --audio "$dir/$mode.wav" \
    --save-state "$dir/$mode.state" "$rom" | tail -n 1 > "$dir/$mode.hash" || exit 1
  "$headless" "$@" --frames 30 --load-state "$dir/$mode.state" --frame-hash "$rom" \
    | tail -n 1 > "$dir/$mode.resumed" || exit 1
done
status=0
for what in hash resumed; do
  if ! cmp -s "$dir/fast.$what" "$dir/step.$what"; then
    echo "$rom: the $what picture differs in lock step: $(cat "$dir/fast.$what") $(cat "$dir/step.$what")"
    status=1
  fi
done
python3 - "$dir/fast.wav" "$dir/step.wav" <<'PY' || status=1
import struct, sys
def samples(path):
    data = open(path, "rb").read()
    at = data.index(b"data")
    size = struct.unpack("<I", data[at + 4:at + 8])[0]
    return data[:at], struct.unpack("<%df" % (size // 4), data[at + 8:at + 8 + size])
(head_a, a), (head_b, b) = samples(sys.argv[1]), samples(sys.argv[2])
if head_a != head_b or len(a) != len(b) or not a:
    sys.exit("the sound differs in lock step: %d and %d samples" % (len(a), len(b)))
worst = max(abs(x - y) for x, y in zip(a, b))
if worst > 5e-6:
    sys.exit("the sound differs in lock step by up to %g" % worst)
print("%d samples alike (largest difference %g)" % (len(a), worst))
PY
[ $status -eq 0 ] && echo "picture $(cat "$dir/fast.hash") the same in lock step, and after each state"
exit $status
