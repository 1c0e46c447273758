// A map on the text screen: two map pixels a cell in half blocks (the top pixel as the
// foreground of ▀, the bottom one as its background), or one shade a cell on a
// monochrome display, with letters and marks on cells of their own.
#pragma once

#include <vector>

namespace topoquiz {

// A cell drawn over the map: a letter, a dot or the marker.
struct MapMark {
    int column = 0; // cell of the map, from 1
    int row = 0;
    int character = 0;   // code page 437
    int foreground = 15; // 16 added: blinking
    int background = 0;
};

struct MapPicture {
    int width = 0, height = 0; // pixels
    std::vector<int> colours;  // width * height, row by row: 0-15
    std::vector<MapMark> marks;

    int& at(int column, int row) { return colours[(row - 1) * width + (column - 1)]; }
    int at(int column, int row) const { return colours[(row - 1) * width + (column - 1)]; }
};

// Colours with a meaning of their own on the map.
namespace mapColours {
constexpr int sea = 1;
constexpr int land = 8; // land outside the list's choices
constexpr int right = 14;
constexpr int wrong = 12;
} // namespace mapColours

// Writes the picture with its top left cell at screen row `top`, column `left`. Only
// cells that change reach the display, as everywhere.
void drawMapPicture(const MapPicture& picture, int top, int left, bool monochrome);

} // namespace topoquiz
