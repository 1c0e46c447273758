#!/bin/sh
# The committed glyph table is what tools/make_font.py makes from the console font today,
# so a change to the script cannot go out without the table it gives.
# Usage: font_test.sh SOURCE_DIR
set -eu
source=$1
font=/usr/share/consolefonts/Uni2-VGA16.psf.gz
[ -f "$font" ] || { echo "FAIL: no $font (make deps installs console-setup-linux)" >&2; exit 1; }
made=$(mktemp)
trap 'rm -f "$made"' EXIT INT TERM
python3 "$source/tools/make_font.py" "$font" >"$made"
if ! cmp -s "$made" "$source/src/devices/render/font.cpp"; then
    echo "FAIL: src/devices/render/font.cpp is not what tools/make_font.py makes:" >&2
    diff "$source/src/devices/render/font.cpp" "$made" | head -20 >&2
    exit 1
fi
