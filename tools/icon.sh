#!/bin/sh
# Draws the icon from the title's block letters (titleBlockRows in src/): TOPO over
# QUIZ, one square per half character cell, white with a few of the title's sparkle
# colours, on black. Writes data/icons/topoquiz.svg, and with --png the PNGs beside it
# (rsvg-convert, Debian package librsvg2-bin).
# Usage: tools/icon.sh [--png]    (from the top of the repository)
set -eu
out=data/icons

# The five rows, each glyph as two half cells: T top, B bottom, F full, . empty.
grep -rh -A6 --include='*.cpp' 'titleBlockRows\[6\] = {' src | sed -n 's/^ *cp437("\(.*\)"),$/\1/p' |
    sed 's/█/F/g; s/▀/T/g; s/▄/B/g; s/ /./g' >"$out/.rows"
[ "$(wc -l <"$out/.rows")" -eq 5 ] || { echo "icon.sh: no title rows found" >&2; exit 1; }

awk '
BEGIN {
    split("#0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA #555555 #5555FF #55FF55 #55FFFF #FF5555 #FF55FF #FFFF55", sparkle, " ")
}
{ row[NR] = $0 }
END {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">"
    print "  <rect width=\"32\" height=\"32\" rx=\"3\" fill=\"#000000\"/>"
    lit = 0
    # TOPO is columns 6-35 of the title, QUIZ columns 43-72.
    for (word = 0; word < 2; word++) {
        first = word ? 43 : 6
        for (r = 1; r <= 5; r++) for (half = 0; half < 2; half++) {
            y = 4 + word * 14 + (r - 1) * 2 + half
            run = ""; start = 0
            for (c = 0; c <= 30; c++) {
                colour = ""
                if (c < 30) {
                    g = substr(row[r], first + c, 1)
                    if (g == "F" || (half == 0 && g == "T") || (half == 1 && g == "B")) {
                        lit++
                        colour = (lit % 9 == 4) ? sparkle[(lit * 5) % 14 + 1] : "#FFFFFF"
                    }
                }
                if (colour != run) {
                    if (run != "")
                        printf "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", 1 + start, y, c - start, run
                    run = colour; start = c
                }
            }
        }
    }
    print "</svg>"
}' "$out/.rows" >"$out/topoquiz.svg"
rm -f "$out/.rows"

if [ "${1:-}" = --png ]; then
    for size in 16 22 24 32 48 64 128 256; do
        rsvg-convert -w "$size" -h "$size" "$out/topoquiz.svg" -o "$out/topoquiz-$size.png"
    done
fi
