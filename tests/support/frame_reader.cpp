#include "support/frame_reader.h"

#include "devices/render/font.h"
#include "devices/render/render.h"
#include "terminal/cp437.h"

#include <array>
#include <map>
#include <utility>

namespace topoquiz {

namespace {

using Ink = std::array<std::uint16_t, 16>; // 9 bits a row, the leftmost pixel highest

Ink glyphInk(int code) {
    Ink ink{};
    bool ninthRepeats = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < 16; y++) {
        std::uint8_t bits = glyphRows[code][y];
        ink[y] = static_cast<std::uint16_t>(bits << 1 | (ninthRepeats ? (bits & 1) : 0));
    }
    return ink;
}

Ink withUnderline(Ink ink) {
    ink[14] = ink[15] = 0x1FF;
    return ink;
}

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

int paletteIndex(std::uint32_t rgb) {
    for (int i = 0; i < 16; i++) {
        if (paletteColour(i) == rgb) return i;
    }
    return -1;
}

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
        if (colour < 8) {
            cell.code = ' ';
            cell.background = colour;
        } else {
            cell.code = 0xDB;
            cell.foreground = colour;
        }
        return cell;
    }
    if (counts.size() != 2) return cell;
    auto first = counts.begin();
    auto second = std::next(first);
    // The colour of most pixels is tried as the background first.
    if (first->second < second->second) std::swap(first, second);
    for (auto [back, fore] : {std::pair{first, second}, std::pair{second, first}}) {
        int background = paletteIndex(back->first);
        int foreground = paletteIndex(fore->first);
        if (background < 0 || background > 7 || foreground < 0) continue;
        Ink ink{};
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 9; x++) {
                if (pixels[y][x] == fore->first) ink[y] |= static_cast<std::uint16_t>(1 << (8 - x));
            }
        }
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
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * frameWidth + x) * 4;
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    });
}

ReadScreen readWindow(const std::vector<std::uint32_t>& pixels, int width, int height,
                      bool* blackOutside) {
    // The largest 4:3 rectangle, centred, whole pixels within it.
    int pictureWidth = width;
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
                if (!inside && (pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != 0) {
                    *blackOutside = false;
                }
            }
        }
    }
    // The middle of each texel's stretch of window pixels.
    return readScreen([&](int x, int y) {
        int windowX = left + static_cast<int>((2L * x + 1) * pictureWidth / (2L * frameWidth));
        int windowY = top + static_cast<int>((2L * y + 1) * pictureHeight / (2L * frameHeight));
        return pixels[static_cast<std::size_t>(windowY) * width + windowX] & 0xFFFFFF;
    });
}

} // namespace topoquiz
