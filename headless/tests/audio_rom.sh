#!/bin/sh
# Plays one third-party ROM or NSF file through varn-headless and checks what it leaves behind:
# stretches of its --audio WAV measured by audio_probe, and bytes of memory after the run.
# Exits 77 (skipped) when the file is absent.
# usage: audio_rom.sh HEADLESS PROBE ROM FRAMES WAV CHECK...
#   CHECK  "FROM TO audio_probe-expectations..."  seconds of the WAV
#          "byte ADDR HEX"                         the byte at ADDR after FRAMES frames
set -e
headless=$1 probe=$2 rom=$3 frames=$4 wav=$5
shift 5
if [ ! -f "$rom" ]; then
  echo "test ROM not found: $rom (set VARN_TESTROMS_DIR to the shared test-ROM folder); skipped"
  exit 77
fi
mkdir -p "$(dirname "$wav")"
"$headless" --frames "$frames" --audio "$wav" "$rom" >/dev/null
for check in "$@"; do
  set -- $check
  if [ "$1" = byte ]; then
    # --result-byte prints the byte and fails for anything but $01; only the text counts here.
    got=$("$headless" --frames "$frames" --result-byte "$2" "$rom" | tail -n 1) || true
    echo "byte \$$2 = $got"
    [ "$got" = "$3" ] || { echo "expected $3"; exit 1; }
  else
    from=$1 to=$2
    shift 2
    "$probe" "$wav" --from "$from" --to "$to" "$@"
  fi
done
