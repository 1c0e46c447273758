// The game's icon for a window of its own, drawn as tools/icon.sh draws
// data/icons/topoquiz.svg: TOPO over QUIZ in the title's block letters, one pixel a half
// cell, white with some of the sparkles' colours, on black.
#pragma once

#include <cstdint>
#include <vector>

namespace topoquiz {

constexpr int iconSize = 32;

// iconSize x iconSize pixels, 0xAARRGGBB row by row.
std::vector<std::uint32_t> iconPixels();

} // namespace topoquiz
