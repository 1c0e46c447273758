/*
 * Recognises characters, colours and the cursor in a picture of the 80 by 25 text screen. Both
 * entry points hand readScreen a function that gives the colour of one texel; it cuts the picture
 * into cells, and each cell is reduced to a pattern of ink and looked up in a table made from the
 * font. A raw frame can be read directly, while a window's pixels first have their scaling undone,
 * texel by texel. Colours must match the palette exactly by the time a cell is read.
 */
#include "support/frame_reader.h"

#include "devices/render/font.h"
#include "devices/render/render.h"
#include "terminal/cp437.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace topoquiz {

namespace {

using Ink = std::array<std::uint16_t, 16>; // 9 bits a row, the leftmost pixel highest

// Widens the font's 8 bits to the 9 pixels of a cell. The ninth is blank except for codes 0xC0 to
// 0xDF, where it repeats the eighth: a row of 0xFF becomes 0x1FF for those codes and 0x1FE for the
// others.
Ink glyphInk(int code) {
    Ink ink{};
    bool ninthRepeats = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < 16; y++) {
        std::uint8_t bits = glyphRows[code][y];
        ink[y] = static_cast<std::uint16_t>(bits << 1 | (ninthRepeats ? (bits & 1) : 0));
    }
    return ink;
}

// The cursor covers the two bottom rows completely, so whatever the glyph had there is lost.
Ink withUnderline(Ink ink) {
    ink[14] = ink[15] = 0x1FF;
    return ink;
}

// Both tables lead from ink to character code. emplace keeps the entry that came first, so glyphs
// that look alike read as the lowest code among them, apart from the space.
struct Glyphs {
    std::map<Ink, int> plain;
    std::map<Ink, int> underlined; // the cursor over a glyph
};

const Glyphs& glyphs() {
    static const Glyphs table = [] {
        Glyphs built;
        // The space first, so that the blank codes 0 and 255 read as the space.
        built.plain.emplace(glyphInk(' '), ' ');
        built.underlined.emplace(withUnderline(glyphInk(' ')), ' ');
        for (int code = 0; code < 256; code++) {
            built.plain.emplace(glyphInk(code), code);
            built.underlined.emplace(withUnderline(glyphInk(code)), code);
        }
        return built;
    }();
    return table;
}

// Matches exactly and gives -1 for any other colour, which makes the cell unknown.
int paletteIndex(std::uint32_t rgb) {
    for (int i = 0; i < 16; i++) {
        if (paletteColour(i) == rgb) return i;
    }
    return -1;
}

// Returns a cell with known still false when the pixels fit no glyph. The cursor flag is written
// only when a two-colour cell is recognised, so the caller has to set it to false beforehand.
ReadCell readCell(const Texel& texel, int row, int column, bool& cursor) {
    std::uint32_t pixels[16][9];
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 9; x++) {
            pixels[y][x] = texel((column - 1) * 9 + x, (row - 1) * 16 + y);
            counts[pixels[y][x]]++;
        }
    }
    ReadCell cell;
    if (counts.size() == 1) {
        int colour = paletteIndex(counts.begin()->first);
        if (colour < 0) return cell;
        cell.known = true;
        // A background can only be colour 0 to 7. A cell filled with colour 7 therefore reads as a
        // space, and one filled with colour 12 as a full block in that colour.
        if (colour < 8) {
            cell.code = ' ';
            cell.background = colour;
        } else {
            cell.code = 0xDB;
            cell.foreground = colour;
        }
        return cell;
    }
    // A glyph has one ink and one background colour, so three or more colours cannot be a
    // character.
    if (counts.size() != 2) return cell;
    auto first = counts.begin();
    auto second = std::next(first);
    // The colour of most pixels is tried as the background first.
    if (first->second < second->second) std::swap(first, second);
    // The second order serves glyphs whose ink covers more than half of the cell's 144 pixels.
    for (auto [back, fore] : {std::pair{first, second}, std::pair{second, first}}) {
        int background = paletteIndex(back->first);
        int foreground = paletteIndex(fore->first);
        if (background < 0 || background > 7 || foreground < 0) continue;
        Ink ink{};
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 9; x++) {
                // Pixel 0 goes to bit 8 and pixel 8 to bit 0, the same layout as glyphInk.
                if (pixels[y][x] == fore->first) ink[y] |= static_cast<std::uint16_t>(1 << (8 - x));
            }
        }
        // The plain table goes first, so a glyph whose own two bottom rows are full reads as
        // itself and not as a cursor.
        auto found = glyphs().plain.find(ink);
        bool underlined = false;
        if (found == glyphs().plain.end()) {
            found = glyphs().underlined.find(ink);
            if (found == glyphs().underlined.end()) continue;
            underlined = true;
        }
        cell.known = true;
        cell.code = static_cast<unsigned char>(found->second);
        cell.foreground = foreground;
        cell.background = background;
        cursor = underlined;
        return cell;
    }
    return cell;
}

char hexDigit(int value) { return value < 0 ? '.' : "0123456789abcdef"[value & 15]; }

} // namespace

bool ReadScreen::allKnown() const {
    for (int row = 1; row <= 25; row++) {
        for (int column = 1; column <= 80; column++) {
            if (!cells[row][column].known) return false;
        }
    }
    return true;
}

// The result may have more bytes than columns, as a character outside ASCII takes several bytes in
// UTF-8; an offset in it is not a column number.
std::string ReadScreen::text(int row, int first, int last) const {
    std::string out;
    for (int column = first; column <= last; column++) {
        const ReadCell& cell = cells[row][column];
        out += cell.known ? utf8(std::string(1, static_cast<char>(cell.code))) : "?";
    }
    return out;
}

std::string ReadScreen::foregrounds(int row) const {
    std::string out;
    for (int column = 1; column <= 80; column++) out += hexDigit(cells[row][column].foreground);
    return out;
}

std::string ReadScreen::backgrounds(int row) const {
    std::string out;
    for (int column = 1; column <= 80; column++) out += hexDigit(cells[row][column].background);
    return out;
}

bool ReadScreen::shows(const std::string& utf8Text) const {
    for (int row = 1; row <= 25; row++) {
        if (text(row).find(utf8Text) != std::string::npos) return true;
    }
    return false;
}

std::string ReadScreen::dump() const {
    std::string out;
    for (int row = 1; row <= 25; row++) out += text(row) + "\n";
    return out;
}

ReadScreen readScreen(const Texel& texel) {
    ReadScreen screen;
    for (int row = 1; row <= 25; row++) {
        for (int column = 1; column <= 80; column++) {
            // Reset for each cell, because readCell leaves it alone when it recognises nothing.
            bool cursor = false;
            screen.cells[row][column] = readCell(texel, row, column, cursor);
            if (cursor) {
                screen.cursorRow = row;
                screen.cursorColumn = column;
            }
        }
    }
    return screen;
}

ReadScreen readFrame(const std::uint8_t* rgba) {
    return readScreen([rgba](int x, int y) {
        // Four bytes a pixel without padding between rows; alpha is ignored. The bytes 12 34 56 in
        // hexadecimal become 0x123456.
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * frameWidth + x) * 4;
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    });
}

namespace {

// Where one texel is read in a row (or column) of window pixels: the pixel, how much of
// it the texel covers, and how much the texel before it does (the rest).
struct Reading {
    int pixel = 0;
    double weight = 1;
    double before = 0;
};

// The readings of texels 0..texels-1 spread over pixels (at least as many): a pixel the
// texel fills, else the one it shares with the texel before it.
std::vector<Reading> readingsFor(int texels, int pixels) {
    std::vector<Reading> readings(static_cast<std::size_t>(texels));
    // With 720 texels over 960 pixels the factor is 4/3. Texel 0 fills pixel 0. Texel 1 runs from
    // 1.33 to 2.67 and fills none, so it is read from pixel 1 with weight 0.67 and 0.33 for texel
    // 0. Texel 2 runs from 2.67 to 4 and fills pixel 3.
    double factor = static_cast<double>(pixels) / texels;
    for (int i = 0; i < texels; i++) {
        Reading& reading = readings[static_cast<std::size_t>(i)];
        if (factor < 1) { // shrunk: no texel whole, the nearest one
            reading.pixel = static_cast<int>((i + 0.5) * factor);
            continue;
        }
        double start = i * factor;
        double end = (i + 1) * factor;
        // The small margins keep an edge that falls on a whole pixel from being missed when the
        // product comes out a hair too low or too high.
        int first = static_cast<int>(std::floor(start + 1e-9));
        if (first + 1 <= end + 1e-9 && start - first < 1e-9) {
            reading.pixel = first; // starts on a pixel's edge and fills it
        } else if (first + 2 <= end + 1e-9) {
            reading.pixel = first + 1; // fills the next pixel
        } else {
            reading.pixel = first;
            // The rest of the pixel belongs to the previous texel alone, as that one is at least a
            // pixel wide here.
            reading.weight = first + 1 - start;
            reading.before = 1 - reading.weight;
        }
    }
    return readings;
}

// Compares by the sum of squared differences in the three channels; on a tie the lower palette
// index stays.
std::uint32_t nearestPaletteColour(std::uint32_t rgb) {
    std::uint32_t best = 0;
    // Negative means that no colour has been compared yet.
    long bestDistance = -1;
    for (int i = 0; i < 16; i++) {
        std::uint32_t colour = paletteColour(i);
        long distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            long d = static_cast<long>((rgb >> shift) & 0xFF) - ((colour >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = colour;
        }
    }
    return best;
}

} // namespace

ReadScreen readWindow(const std::vector<std::uint32_t>& pixels, int width, int height,
                      bool* blackOutside) {
    // The largest 4:3 rectangle, centred, whole pixels within it.
    int pictureWidth = width;
    // Cross-multiplying compares the shapes without fractions. A window of 1000 by 600 is too wide
    // (3000 against 2400), so the picture becomes 800 by 600 with 100 columns left over on each
    // side.
    int pictureHeight = width * 3 / 4;
    if (width * 3 > height * 4) {
        pictureHeight = height;
        pictureWidth = height * 4 / 3;
    }
    int left = (width - pictureWidth) / 2;
    int top = (height - pictureHeight) / 2;
    if (blackOutside != nullptr) {
        *blackOutside = true;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                bool inside =
                    x >= left && x < left + pictureWidth && y >= top && y < top + pictureHeight;
                // The mask drops the top byte, so only the colour itself has to be zero.
                if (!inside && (pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != 0) {
                    *blackOutside = false;
                }
            }
        }
    }
    // Each window pixel may blend two neighbouring texels along each axis, by how much of
    // it each covers. The texels are solved for in reading order, each from a pixel where
    // it is the one still unknown, and taken for the palette colour nearest: the colours
    // lie far apart, so a rounding on the way does not mislead.
    std::vector<Reading> columns = readingsFor(frameWidth, pictureWidth);
    std::vector<Reading> rows = readingsFor(frameHeight, pictureHeight);
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(frameWidth) * frameHeight);
    auto texelAt = [&](int x, int y) -> std::uint32_t& {
        return texels[static_cast<std::size_t>(y) * frameWidth + x];
    };
    // Going down the rows and from left to right means that the texels to the left, above and
    // diagonally above are solved before they are needed.
    for (int y = 0; y < frameHeight; y++) {
        const Reading& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < frameWidth; x++) {
            const Reading& column = columns[static_cast<std::size_t>(x)];
            std::uint32_t pixel =
                pixels[static_cast<std::size_t>(top + row.pixel) * width + left + column.pixel];
            std::uint32_t solved = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                double value = (pixel >> shift) & 0xFF;
                // Takes the share of an already solved neighbour out of the pixel's channel.
                auto known = [&](int texelX, int texelY, double weight) {
                    value -= weight * ((texelAt(texelX, texelY) >> shift) & 0xFF);
                };
                // The first texel of a row or column starts on a pixel's edge and has no share
                // before it, so these tests also keep the index from going below zero.
                if (column.before > 0) known(x - 1, y, column.before * row.weight);
                if (row.before > 0) known(x, y - 1, column.weight * row.before);
                if (column.before > 0 && row.before > 0) {
                    known(x - 1, y - 1, column.before * row.before);
                }
                // What remains is this texel's colour times its share of the pixel. A channel of
                // 170 beside black at weight 2/3 was stored as 113, and 113 divided by 2/3 gives
                // 169.5. Rounding can push the result out of range, hence the clamp before the
                // cast to unsigned.
                double channel = value / (column.weight * row.weight);
                solved = solved << 8 | static_cast<std::uint32_t>(std::clamp(channel, 0.0, 255.0));
            }
            // Storing the palette colour instead of the solved value keeps the rounding error from
            // passing on to the texels that subtract this one.
            texelAt(x, y) = nearestPaletteColour(solved);
        }
    }
    return readScreen([&](int x, int y) { return texelAt(x, y); });
}

} // namespace topoquiz
