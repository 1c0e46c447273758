// Double-line frames of the game screens, in code page 437.
#pragma once

#include "console/cp437.h"

#include <string>

namespace topoquiz {

// count copies of one glyph (given in UTF-8).
inline std::string repeatGlyph(const char* glyph, int count) {
    std::string out;
    const std::string code = cp437(glyph);
    for (int i = 1; i <= count; ++i) out += code;
    return out;
}

// The three rows of a frame with the given width inside.
inline std::string frameTop(int inside) {
    return cp437("╔") + repeatGlyph("═", inside) + cp437("╗");
}
inline std::string frameSide(int inside) {
    return cp437("║") + std::string(inside, ' ') + cp437("║");
}
inline std::string frameBottom(int inside) {
    return cp437("╚") + repeatGlyph("═", inside) + cp437("╝");
}

} // namespace topoquiz
