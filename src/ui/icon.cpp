/*
 * Builds the window icon by sampling the title's block letters, splitting each character cell into
 * an upper and a lower pixel.
 */
#include "ui/icon.h"

#include "ui/text.h"

namespace topoquiz {

std::vector<std::uint32_t> iconPixels() {
    // The sparkles' colours: every one of the palette's but black and white.
    constexpr std::uint32_t sparkle[14] = {0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55,
                                           0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55};
    constexpr std::uint32_t opaque = 0xFF000000;
    std::vector<std::uint32_t> pixels(iconSize * iconSize, opaque);
    int lit = 0;
    // TOPO is columns 6-35 of the title, QUIZ columns 43-72.
    for (int word = 0; word < 2; word++) {
        int first = word == 0 ? 6 : 43;
        for (int row = 1; row <= 5; row++) {
            for (int half = 0; half < 2; half++) {
                // TOPO fills pixel rows 4-13 and QUIZ 18-27, which leaves four rows free above and
                // below.
                int y = 4 + word * 14 + (row - 1) * 2 + half;
                for (int c = 0; c < 30; c++) {
                    const std::string& letters = titleBlockRows[row];
                    std::size_t index = static_cast<std::size_t>(first + c - 1);
                    auto glyph =
                        static_cast<unsigned char>(index < letters.size() ? letters[index] : ' ');
                    // In code page 437, 0xDB fills both halves, 0xDF the upper and 0xDC the lower.
                    bool on = glyph == 0xDB || (half == 0 && glyph == 0xDF) ||
                              (half == 1 && glyph == 0xDC);
                    if (!on) continue;
                    lit++;
                    // Every ninth lit pixel is coloured, from the fourth on. The index moves on by
                    // 3 each time (6, 9, 12, 1), so all 14 colours come up before one repeats.
                    std::uint32_t colour = lit % 9 == 4 ? sparkle[(lit * 5) % 14] : 0xFFFFFF;
                    pixels[static_cast<std::size_t>(y) * iconSize + 1 + c] = opaque | colour;
                }
            }
        }
    }
    return pixels;
}

} // namespace topoquiz
