// The glyphs of code page 437, 8x16 pixels each.
#pragma once

#include <cstdint>

namespace topoquiz {

// glyphRows[code][y]: pixel row y (0 top) of the glyph of code; bit 7 is the leftmost
// pixel.
extern const std::uint8_t glyphRows[256][16];

} // namespace topoquiz
