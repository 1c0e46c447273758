#!/bin/sh
# Draws the icon from the title's block letters (titleBlockRows in src/): TOPO over
# QUIZ, one square per half character cell, white with a few of the title's sparkle
# colours, on black. Four words do not fit 16, 22 or 24 pixels, so the small icons are
# drawn for their size: T and Q, the initials, one pixel per half cell, white on black.
# Writes data/icons/topoquiz.svg and topoquiz-16.svg, -22.svg and -24.svg, and with
# --png the PNGs beside them (rsvg-convert, Debian package librsvg2-bin).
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

# The small ones: T (title column 6) and Q (column 43), each six pixels by ten, two
# apart, in the middle at whole pixels so that nothing is blurred.
for small in 16 22 24; do
awk -v size="$small" '
{ row[NR] = $0 }
END {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", size, size, size, size
    printf "  <rect width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"#000000\"/>\n", size, size, int(size / 8)
    split("6 43", column, " ")
    left[1] = int((size - 14) / 2); left[2] = left[1] + 8; top = int((size - 10) / 2)
    for (letter = 1; letter <= 2; letter++)
        for (r = 1; r <= 5; r++) for (half = 0; half < 2; half++) {
            start = -1
            for (c = 0; c <= 6; c++) {
                g = c < 6 ? substr(row[r], column[letter] + c, 1) : "."
                lit = g == "F" || (half == 0 && g == "T") || (half == 1 && g == "B")
                if (lit && start < 0) start = c
                if (!lit && start >= 0) {
                    printf "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#FFFFFF\"/>\n", left[letter] + start, top + (r - 1) * 2 + half, c - start
                    start = -1
                }
            }
        }
    print "</svg>"
}' "$out/.rows" >"$out/topoquiz-$small.svg"
done
rm -f "$out/.rows"

if [ "${1:-}" = --png ]; then
    for size in 16 22 24; do
        rsvg-convert "$out/topoquiz-$size.svg" -o "$out/topoquiz-$size.png"
    done
    for size in 32 48 64 128 256; do
        rsvg-convert -w "$size" -h "$size" "$out/topoquiz.svg" -o "$out/topoquiz-$size.png"
    done
fi
