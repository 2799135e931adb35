#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the core in lib/libretro/ and its information file
# in share/libretro/info/, where libretro front ends look for them.
# Usage: libretro_install.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$prefix/install.log")"
core="$prefix/lib/libretro/varn_libretro.so"
info="$prefix/share/libretro/info/varn_libretro.info"
[ -f "$core" ] || fail "no lib/libretro/varn_libretro.so"
[ -f "$info" ] || fail "no share/libretro/info/varn_libretro.info"
exported=$(nm -D --defined-only "$core" | awk '{print $3}' | grep -c '^retro_')
[ "$exported" -eq 25 ] || fail "the core exports $exported retro_* functions, not 25"
others=$(nm -D --defined-only "$core" | awk '{print $3}' | grep -v '^retro_' | grep -vc '^$')
[ "$others" -eq 0 ] || fail "the core exports $others symbols besides retro_*"
grep -qx 'corename = "VARN"' "$info" || fail "the information file does not name the core"
grep -q '^display_version = "[0-9]' "$info" || fail "the information file has no version"
grep -q '^supported_extensions = "nes|nsf|zip"' "$info" || fail "the information file lacks the extensions"
echo "installed: lib/libretro/varn_libretro.so, share/libretro/info/varn_libretro.info"
