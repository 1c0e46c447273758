#include "devices/window/window_core.h"

#include <algorithm>
#include <cmath>

namespace topoquiz {

namespace {

// Room left for the window's title bar and frame on the desktop.
constexpr int decorationMargin = 64;

// The taps of one axis: texels of the picture to pixels of the window.
std::vector<Tap> tapsFor(int texels, int pixels) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(pixels, 0)));
    double factor = static_cast<double>(pixels) / texels;
    bool whole = pixels % texels == 0;
    // Each pixel shows what it covers of the texels (at most two): the blend is as
    // sharp as the factor.
    double sharpness = factor > 1 && !whole ? factor : 0;
    for (int x = 0; x < pixels; x++) {
        double s = (x + 0.5) / factor; // the pixel's middle, in texels
        int texel = std::min(static_cast<int>(s), texels - 1);
        Tap& tap = taps[static_cast<std::size_t>(x)];
        tap.first = tap.second = texel;
        if (sharpness == 0) continue; // nearest neighbour
        double fromMiddle = s - texel - 0.5;
        double solid = 0.5 - 0.5 / sharpness;
        double beyond = fromMiddle - std::clamp(fromMiddle, -solid, solid);
        double at = texel + beyond * sharpness; // where to sample, texel middles at whole
        int low = static_cast<int>(std::floor(at));
        int weight = static_cast<int>(std::lround((at - low) * 256));
        if (weight == 256) {
            low++;
            weight = 0;
        }
        tap.first = std::clamp(low, 0, texels - 1);
        tap.second = std::clamp(low + 1, 0, texels - 1);
        tap.weight = weight;
    }
    return taps;
}

// The pixels [left, right) whose taps reach into each run of cellSize texels.
void cellSpans(const std::vector<Tap>& taps, int cellSize, int cells, int* left, int* right) {
    for (int cell = 1; cell <= cells; cell++) {
        left[cell] = static_cast<int>(taps.size());
        right[cell] = 0;
    }
    for (int x = 0; x < static_cast<int>(taps.size()); x++) {
        const Tap& tap = taps[static_cast<std::size_t>(x)];
        for (int texel : {tap.first, tap.weight != 0 ? tap.second : tap.first}) {
            int cell = texel / cellSize + 1;
            left[cell] = std::min(left[cell], x);
            right[cell] = std::max(right[cell], x + 1);
        }
    }
    for (int cell = 1; cell <= cells; cell++) {
        if (left[cell] > right[cell]) left[cell] = right[cell] = 0; // a cell too narrow to show
    }
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
    if (weight == 0) return a;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t x = (a >> shift) & 0xFF;
        std::uint32_t y = (b >> shift) & 0xFF;
        result |= ((x * (256 - weight) + y * weight) >> 8) << shift;
    }
    return result;
}

std::uint32_t texelColour(const std::uint8_t* frame, int x, int y) {
    const std::uint8_t* texel = frame + (static_cast<std::size_t>(y) * frameWidth + x) * 4;
    return static_cast<std::uint32_t>(texel[0]) << 16 | texel[1] << 8 | texel[2];
}

} // namespace

PictureRect pictureRect(int width, int height) {
    PictureRect picture;
    if (width <= 0 || height <= 0) return picture;
    // The widest 4:3 that fits, to the pixel.
    if (static_cast<long>(width) * 3 <= static_cast<long>(height) * 4) {
        picture.width = width;
        picture.height = static_cast<int>(static_cast<long>(width) * 3 / 4);
    } else {
        picture.height = height;
        picture.width = static_cast<int>(static_cast<long>(height) * 4 / 3);
    }
    picture.x = (width - picture.width) / 2;
    picture.y = (height - picture.height) / 2;
    return picture;
}

PictureRect openingSize(int desktopWidth, int desktopHeight) {
    auto widthAt = [](int rows) { return (rows * 4 + 1) / 3; };
    int scale = 1;
    while (frameHeight * (scale + 1) + decorationMargin <= desktopHeight &&
           widthAt(frameHeight * (scale + 1)) <= desktopWidth) {
        scale++;
    }
    if (scale > 1) return {0, 0, widthAt(frameHeight * scale), frameHeight * scale};
    // No whole scale: the scaling keeps strokes even at any size, so the most room.
    PictureRect room = pictureRect(desktopWidth, desktopHeight - decorationMargin);
    // Never narrower than the picture itself, so that no pixel column is lost.
    if (room.width < frameWidth) return {0, 0, frameWidth, frameWidth * 3 / 4};
    return {0, 0, room.width, room.height};
}

Scaling scalingFor(int width, int height) {
    Scaling scaling;
    scaling.picture = pictureRect(width, height);
    scaling.columns = tapsFor(frameWidth, scaling.picture.width);
    scaling.rows = tapsFor(frameHeight, scaling.picture.height);
    cellSpans(scaling.columns, cellWidth, screenColumns, scaling.cellLeft, scaling.cellRight);
    cellSpans(scaling.rows, cellHeight, screenRows, scaling.cellTop, scaling.cellBottom);
    return scaling;
}

std::uint32_t scaledColour(const std::uint8_t* frame, const Scaling& scaling, int x, int y) {
    const Tap& column = scaling.columns[static_cast<std::size_t>(x)];
    const Tap& row = scaling.rows[static_cast<std::size_t>(y)];
    std::uint32_t top = blend(texelColour(frame, column.first, row.first),
                              texelColour(frame, column.second, row.first), column.weight);
    if (row.weight == 0) return top;
    std::uint32_t bottom = blend(texelColour(frame, column.first, row.second),
                                 texelColour(frame, column.second, row.second), column.weight);
    return blend(top, bottom, row.weight);
}

} // namespace topoquiz
