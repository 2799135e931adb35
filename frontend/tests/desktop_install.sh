#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: both programs in bin/, a desktop entry that opens game
# images with varn, handing it the file as its one argument, without claiming every zip archive,
# and the icon it names in the icon theme's folders.
# Usage: desktop_install.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$prefix/install.log")"
for program in varn varn-headless; do
  [ -x "$prefix/bin/$program" ] || fail "no bin/$program"
done
"$prefix/bin/varn" --version >/dev/null || fail "the installed varn does not run"
entry="$prefix/share/applications/varn.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx "Type=Application" "$entry" || fail "the entry is not an application"
grep -qx "Exec=varn %f" "$entry" || fail "the entry does not pass the file to varn"
mime=$(sed -n 's/^MimeType=//p' "$entry")
for type in application/x-nes-rom audio/x-nsf; do
  tr ';' '\n' <<<"$mime" | grep -qx "$type" || fail "the entry does not open $type"
done
tr ';' '\n' <<<"$mime" | grep -qx application/zip && fail "the entry claims every zip archive"
grep -qx "Icon=varn" "$entry" || fail "the entry names no icon"
icon="$prefix/share/icons/hicolor/scalable/apps/varn.svg"
[ -f "$icon" ] || fail "no icon in the icon theme's folder"
/usr/bin/python3 -c "import sys, xml.dom.minidom as m; assert m.parse(sys.argv[1]).documentElement.tagName == 'svg'" "$icon" ||
  fail "the icon is not an SVG document"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
echo "installed: bin/varn, bin/varn-headless, share/applications/varn.desktop, the icon"
