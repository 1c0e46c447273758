#!/usr/bin/env python3
"""Writes src/devices/render/font.cpp: the 8x16 glyphs of code page 437, 0-255.

The letters come from the console font Uni2-VGA16 (Debian package console-setup-linux),
looked up through its Unicode table by the code point src/console/cp437.cpp gives each
code. That face shares one glyph between single and double box lines and between the
arrows and the triangles, and lacks some blocks and most pictures of codes 1-31 and
127: the box lines and blocks are made here from their geometry, the pictures are drawn
below.

    python3 tools/make_font.py [FONT.psf.gz] > src/devices/render/font.cpp
"""

import gzip
import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz"


def read_psf(path):
    """Glyphs (16 bytes each) of a PSF1 font with a Unicode table, by code point."""
    data = gzip.open(path).read()
    if data[0:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 16 or not mode & 0x02:
        sys.exit(f"{path}: need 8x16 glyphs with a Unicode table")
    count = 512 if mode & 0x01 else 256
    glyphs = [data[4 + i * 16 : 4 + (i + 1) * 16] for i in range(count)]
    table = data[4 + count * 16 :]
    values = struct.unpack(f"<{len(table) // 2}H", table[: len(table) // 2 * 2])
    byCodePoint = {}
    glyph = 0
    inSequence = False
    for value in values:
        if value == 0xFFFF:
            glyph += 1
            inSequence = False
        elif value == 0xFFFE:
            inSequence = True
        elif not inSequence:
            byCodePoint.setdefault(value, glyph)
    return glyphs, byCodePoint


def cp437_code_points():
    source = (ROOT / "src/console/cp437.cpp").read_text()
    body = source[source.index("glyphs = {") : source.index("};")]
    points = [int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{4})", body)]
    if len(points) != 256:
        sys.exit("cp437.cpp: expected 256 code points")
    return points


def bitmap(rows):
    """16 bytes from up to 16 strings of '#' and '.', padded with blank rows."""
    rows = [r for r in rows.split()]
    rows += ["........"] * (16 - len(rows))
    out = []
    for row in rows:
        assert len(row) == 8, row
        out.append(sum(0x80 >> i for i, c in enumerate(row) if c == "#"))
    return bytes(out)


# The pictures, 8x16, top row first.
PICTURES = {
    0x263A: "........ ........ .######. #......# #.#..#.# #......# #......# #.####.# #..##..# "
    "#......# #......# .######.",
    0x263B: "........ ........ .######. ######## ##.##.## ######## ######## ##....## ###..### "
    "######## ######## .######.",
    0x2665: "........ ........ ........ ........ .##.##.. #######. #######. #######. #######. "
    ".#####.. ..###... ...#....",
    0x2663: "........ ........ ........ ...##... ..####.. ..####.. ###..### ###..### ###..### "
    "...##... ...##... ..####..",
    0x2660: "........ ........ ........ ...##... ..####.. .######. ######## ######## .######. "
    "...##... ...##... ..####..",
    0x25D8: "######## ######## ######## ######## ######## ######## ###..### ##....## ##....## "
    "###..### ######## ######## ######## ######## ######## ########",
    0x25CB: "........ ........ ........ ........ ........ ..####.. .##..##. .#....#. .#....#. "
    ".##..##. ..####..",
    0x25D9: "######## ######## ######## ######## ######## ##....## #..##..# #.####.# #.####.# "
    "#..##..# ##....## ######## ######## ######## ######## ########",
    0x2642: "........ ........ ...####. .....##. ....#.#. ...#..#. .####... ##..##.. ##..##.. "
    "##..##.. ##..##.. .####...",
    0x2640: "........ ........ ..####.. .##..##. .##..##. .##..##. .##..##. ..####.. ...##... "
    ".######. ...##... ...##...",
    0x266A: "........ ........ ...##... ...###.. ...####. ...##.## ...##..# ...##... ...##... "
    "...##... .####... #####... .###....",
    0x266B: "........ ........ .####### .##...## .####### .##...## .##...## .##...## .##..### "
    "###.#### ###..##. ##......",
    0x263C: "........ ........ ........ ...##... #..##..# .######. .##..##. ###..### .##..##. "
    ".######. #..##..# ...##...",
    0x25BA: "........ #....... ##...... ###..... ####.... #####... ######.. #######. ######.. "
    "#####... ####.... ###..... ##...... #.......",
    0x25C4: "........ ......#. .....##. ....###. ...####. ..#####. .######. #######. .######. "
    "..#####. ...####. ....###. .....##. ......#.",
    0x2195: "........ ........ ...##... ..####.. .######. ...##... ...##... ...##... ...##... "
    ".######. ..####.. ...##...",
    0x25AC: "........ ........ ........ ........ ........ ........ ........ ........ #######. "
    "#######. #######. #######.",
    0x21A8: "........ ........ ...##... ..####.. .######. ...##... ...##... ...##... ...##... "
    ".######. ..####.. ...##... .######.",
    0x221F: "........ ........ ........ ........ ........ ........ ........ ##...... ##...... "
    "##...... #######.",
    0x2194: "........ ........ ........ ........ ........ ..#..#.. .##..##. ######## .##..##. "
    "..#..#..",
    0x25B2: "........ ........ ........ ........ ...##... ...##... ..####.. ..####.. .######. "
    ".######. ######## ########",
    0x25BC: "........ ........ ........ ........ ######## ######## .######. .######. ..####.. "
    "..####.. ...##... ...##...",
    0x2302: "........ ........ ........ ........ ...#.... ..###... .##.##.. ##...##. ##...##. "
    "##...##. #######.",
}

# Box lines: the single line runs along row 8 and column 3, the double ones along rows 7
# and 9 and columns 2 and 4.
SINGLE_ROW, DOUBLE_ROWS = 8, (7, 9)
SINGLE_COLUMN, DOUBLE_COLUMNS = 3, (2, 4)

# (up, down, left, right): 0 none, 1 single, 2 double.
BOX = {
    0x2500: (0, 0, 1, 1), 0x2502: (1, 1, 0, 0), 0x250C: (0, 1, 0, 1), 0x2510: (0, 1, 1, 0),
    0x2514: (1, 0, 0, 1), 0x2518: (1, 0, 1, 0), 0x251C: (1, 1, 0, 1), 0x2524: (1, 1, 1, 0),
    0x252C: (0, 1, 1, 1), 0x2534: (1, 0, 1, 1), 0x253C: (1, 1, 1, 1), 0x2550: (0, 0, 2, 2),
    0x2551: (2, 2, 0, 0), 0x2552: (0, 1, 0, 2), 0x2553: (0, 2, 0, 1), 0x2554: (0, 2, 0, 2),
    0x2555: (0, 1, 2, 0), 0x2556: (0, 2, 1, 0), 0x2557: (0, 2, 2, 0), 0x2558: (1, 0, 0, 2),
    0x2559: (2, 0, 0, 1), 0x255A: (2, 0, 0, 2), 0x255B: (1, 0, 2, 0), 0x255C: (2, 0, 1, 0),
    0x255D: (2, 0, 2, 0), 0x255E: (1, 1, 0, 2), 0x255F: (2, 2, 0, 1), 0x2560: (2, 2, 0, 2),
    0x2561: (1, 1, 2, 0), 0x2562: (2, 2, 1, 0), 0x2563: (2, 2, 2, 0), 0x2564: (0, 1, 2, 2),
    0x2565: (0, 2, 1, 1), 0x2566: (0, 2, 2, 2), 0x2567: (1, 0, 2, 2), 0x2568: (2, 0, 1, 1),
    0x2569: (2, 0, 2, 2), 0x256A: (1, 1, 2, 2), 0x256B: (2, 2, 1, 1), 0x256C: (2, 2, 2, 2),
}


def box_glyph(up, down, left, right):
    ink = [[False] * 8 for _ in range(16)]

    def horizontal(row, start, end):
        for x in range(min(start, end), max(start, end) + 1):
            ink[row][x] = True

    def vertical(column, start, end):
        for y in range(min(start, end), max(start, end) + 1):
            ink[y][column] = True

    # Horizontal arms.
    for arm, other, edge in ((left, right, 0), (right, left, 7)):
        if not arm:
            continue
        # The vertical lines in the order this arm meets them.
        singleColumn = SINGLE_COLUMN
        doubleColumns = DOUBLE_COLUMNS if edge == 0 else DOUBLE_COLUMNS[::-1]
        vertical_kind = max(up, down)
        if arm == 1:
            if other == 1 or vertical_kind == 0:
                end = 7 - edge
            elif up == 2 and down == 2:
                end = doubleColumns[0]
            elif vertical_kind == 2:
                end = doubleColumns[1]
            else:
                end = singleColumn
            horizontal(SINGLE_ROW, edge, end)
            continue
        # A double arm: the upper line meets up first, the lower one down.
        for row, near, far in ((DOUBLE_ROWS[0], up, down), (DOUBLE_ROWS[1], down, up)):
            if near == 2:
                end = doubleColumns[0]
            elif near == 1:
                end = singleColumn
            elif far == 2:
                end = doubleColumns[1]
            elif far == 1:
                end = singleColumn
            else:
                end = 7 - edge
            horizontal(row, edge, end)

    # Vertical arms, the same way turned a quarter.
    for arm, other, edge in ((up, down, 0), (down, up, 15)):
        if not arm:
            continue
        doubleRows = DOUBLE_ROWS if edge == 0 else DOUBLE_ROWS[::-1]
        horizontal_kind = max(left, right)
        if arm == 1:
            if other == 1 or horizontal_kind == 0:
                end = 15 - edge
            elif left == 2 and right == 2:
                end = doubleRows[0]
            elif horizontal_kind == 2:
                end = doubleRows[1]
            else:
                end = SINGLE_ROW
            vertical(SINGLE_COLUMN, edge, end)
            continue
        for column, near, far in ((DOUBLE_COLUMNS[0], left, right), (DOUBLE_COLUMNS[1], right, left)):
            if near == 2:
                end = doubleRows[0]
            elif near == 1:
                end = SINGLE_ROW
            elif far == 2:
                end = doubleRows[1]
            elif far == 1:
                end = SINGLE_ROW
            else:
                end = 15 - edge
            vertical(column, edge, end)

    return bytes(sum(0x80 >> x for x in range(8) if ink[y][x]) for y in range(16))


def block(test):
    return bytes(sum(0x80 >> x for x in range(8) if test(x, y)) for y in range(16))


def made_glyphs(fontGlyphs, byCodePoint):
    """The glyphs made here rather than taken from the font."""
    made = {u: box_glyph(*arms) for u, arms in BOX.items()}
    made[0x2580] = block(lambda x, y: y < 8)  # upper half
    made[0x2584] = block(lambda x, y: y >= 8)  # lower half
    made[0x258C] = block(lambda x, y: x < 4)  # left half
    made[0x2590] = block(lambda x, y: x >= 4)  # right half
    made[0x2588] = block(lambda x, y: True)
    # The dark shade is the light one turned inside out.
    light = fontGlyphs[byCodePoint[0x2591]]
    made[0x2593] = bytes(255 - b for b in light)
    for u, rows in PICTURES.items():
        made[u] = bitmap(rows)
    return made


def main():
    fontPath = sys.argv[1] if len(sys.argv) > 1 else FONT
    fontGlyphs, byCodePoint = read_psf(fontPath)
    made = made_glyphs(fontGlyphs, byCodePoint)
    table = []
    for code, point in enumerate(cp437_code_points()):
        if point in made:
            table.append(made[point])
        elif point in byCodePoint:
            table.append(fontGlyphs[byCodePoint[point]])
        else:
            sys.exit(f"no glyph for code {code} (U+{point:04X})")

    out = sys.stdout
    out.write(
        "// Generated by tools/make_font.py; do not edit. The build needs no font package.\n"
        "//\n"
        "// The 8x16 glyphs of code page 437. The letters and signs come from the console\n"
        "// font Uni2-VGA16 of Debian's console-setup-linux, made from u_vga16.bdf:\n"
        "//   Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov. All Rights Reserved.\n"
        "// used under its MIT-style permission notice (the full text is in Debian's\n"
        "// keyboard-configuration, /usr/share/doc/keyboard-configuration/copyright.fonts.gz).\n"
        "// The box lines, blocks and most pictures of codes 1-31 and 127 are made by the\n"
        "// script. To make this file again:\n"
        "//   python3 tools/make_font.py > src/devices/render/font.cpp\n"
        '#include "devices/render/font.h"\n'
        "\n"
        "namespace topoquiz {\n"
        "\n"
        "// One byte a pixel row, top row first; bit 7 is the leftmost pixel.\n"
        "// clang-format off\n"
        "const std::uint8_t glyphRows[256][16] = {\n"
    )
    for code, rows in enumerate(table):
        point = cp437_code_points()[code]
        text = ", ".join(f"0x{b:02X}" for b in rows)
        out.write(f"    {{{text}}}, // {code:3d} U+{point:04X}\n")
    out.write("};\n// clang-format on\n\n} // namespace topoquiz\n")


if __name__ == "__main__":
    main()
