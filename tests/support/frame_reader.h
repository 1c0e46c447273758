// Reads the text screen back from its pixels: each 9x16 cell matched against the glyphs
// of the font in the palette's colours, as the pty tests read a terminal's cells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace topoquiz {

struct ReadCell {
    bool known = false;     // the pixels are a glyph in two palette colours
    unsigned char code = 0; // code page 437
    int foreground = -1;    // 0-15; -1 when the cell shows one colour only
    int background = -1;    // 0-7; -1 when a bright colour fills the cell (a full block)
};

struct ReadScreen {
    ReadCell cells[26][81]; // [row][column] counted from 1
    int cursorRow = 0;      // where an underline cursor was seen, 0 for none
    int cursorColumn = 0;
    bool allKnown() const;
    // Columns first..last of a row as UTF-8, "?" for a cell not recognised.
    std::string text(int row, int first = 1, int last = 80) const;
    // Row r as one hexadecimal digit per cell, "." where the colour is not known.
    std::string foregrounds(int row) const;
    std::string backgrounds(int row) const;
    bool shows(const std::string& utf8Text) const; // anywhere on one row
    std::string dump() const;                      // all rows, for failure messages
};

// The colour (0xRRGGBB) of the picture's pixel x (0-719), y (0-399).
using Texel = std::function<std::uint32_t(int x, int y)>;
ReadScreen readScreen(const Texel& texel);

// A 720x400 RGBA frame as the renderer makes it.
ReadScreen readFrame(const std::uint8_t* rgba);

// The pixels of a window's drawing area (0xRRGGBB, row by row), the picture in the
// largest 4:3 rectangle at its centre. blackOutside tells whether all else is black.
ReadScreen readWindow(const std::vector<std::uint32_t>& pixels, int width, int height,
                      bool* blackOutside = nullptr);

} // namespace topoquiz
