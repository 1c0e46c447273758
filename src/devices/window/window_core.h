// The window's decisions, in plain C++ (no SDL): its size, and how the 720x400 picture
// is scaled into it. The SDL shell (window_device.cpp) only moves pixels and events.
#pragma once

#include "devices/render/render.h"
#include "terminal/device.h"

#include <cstdint>
#include <vector>

namespace topoquiz {

// Where the picture goes in a window's drawing area of width x height pixels: the
// largest 4:3 rectangle, centred, black bars around it.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};
PictureRect pictureRect(int width, int height);

// The window's first size for a desktop whose usable area is width x height: the
// picture's 400 pixel rows at the largest whole scale above 1 that fits, 4:3 wide;
// where none does, the largest 4:3 size that fits, at the least 720x540, where every
// pixel of the picture shows.
PictureRect openingSize(int desktopWidth, int desktopHeight);

// Which picture texels one window pixel shows along one axis: first, blended with
// second by weight/256.
struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0; // 0: first alone
};

// How the picture is scaled into a window: each window pixel shows the texels it covers
// (at most two along each axis) in proportion, so at 1.48 times every stroke keeps its
// width, where whole pixels would make one line 1 pixel wide and the next 2. Within a
// texel all is solid, and only the pixel where two texels meet blends them: the "sharp
// bilinear" of emulators. At a whole factor it is nearest neighbour exactly.
struct Scaling {
    PictureRect picture;
    std::vector<Tap> columns; // per pixel column of the picture rectangle
    std::vector<Tap> rows;
    // The picture pixels that show something of each cell: [first, last) from index
    // 1, relative to the picture rectangle. Neighbouring cells share a blended pixel.
    int cellLeft[screenColumns + 1] = {};
    int cellRight[screenColumns + 1] = {};
    int cellTop[screenRows + 1] = {};
    int cellBottom[screenRows + 1] = {};
};
Scaling scalingFor(int width, int height);

// 0xRRGGBB of the picture's pixel (x, y), counted from the picture rectangle's corner,
// from an RGBA frame.
std::uint32_t scaledColour(const std::uint8_t* frame, const Scaling& scaling, int x, int y);

} // namespace topoquiz
