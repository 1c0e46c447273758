// The window's decisions without a display: its size, and the scaling of the picture.
#include "devices/render/render.h"
#include "devices/window/window_core.h"
#include "support/frame_reader.h"
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

TEST(WindowLayout, OpensAtTheLargestWholeScaleThatFitsElseTheLargest4To3) {
    struct Case {
        int desktopWidth, desktopHeight, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1067, 800}, // 2x: 3x would need 1200 rows
        {1920, 1050, 1067, 800}, {2560, 1440, 1600, 1200}, {3840, 2160, 2667, 2000},
        {1366, 768, 938, 704}, // no 2x: all the room there is, less the title bar
        {1000, 2000, 1000, 750}, {800, 600, 720, 540}, // never narrower than the picture
    };
    for (const Case& c : cases) {
        PictureRect size = openingSize(c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(size.width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(size.height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

TEST(WindowLayout, ThePictureIsTheLargestCentred4To3Rectangle) {
    EXPECT_EQ(pictureRect(1067, 800), (PictureRect{0, 0, 1066, 800}));
    EXPECT_EQ(pictureRect(1920, 1080), (PictureRect{240, 0, 1440, 1080}));
    EXPECT_EQ(pictureRect(800, 1000), (PictureRect{0, 200, 800, 600}));
    EXPECT_EQ(pictureRect(0, 500), (PictureRect{}));
}

using Frame = std::vector<std::uint8_t>;

void paint(Frame& frame, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * frameWidth + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
}

// One-texel white lines on black, one every fourth texel column (or row).
Frame lines(bool vertical) {
    Frame frame(static_cast<std::size_t>(frameWidth) * frameHeight * 4, 0);
    for (int y = 0; y < frameHeight; y++) {
        for (int x = 0; x < frameWidth; x++) {
            paint(frame, x, y, (vertical ? x : y) % 4 == 1 ? 0xFFFFFF : 0);
        }
    }
    return frame;
}

// Every line is as wide as every other: the white it puts into one row (column) of
// window pixels, counted in pixels, is the scale factor for each line.
TEST(WindowScaling, EveryStrokeKeepsOneWidthAtEveryScale) {
    for (auto [width, height] : {std::pair{1067, 800}, std::pair{1600, 900}, std::pair{800, 1000},
                                 std::pair{720, 540}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Scaling scaling = scalingFor(width, height);
        for (bool vertical : {true, false}) {
            Frame frame = lines(vertical);
            int pixels = vertical ? scaling.picture.width : scaling.picture.height;
            int texels = vertical ? frameWidth : frameHeight;
            double factor = static_cast<double>(pixels) / texels;
            std::vector<double> ink(texels, 0);
            for (int i = 0; i < pixels; i++) {
                std::uint32_t colour = vertical ? scaledColour(frame.data(), scaling, i, 7)
                                                : scaledColour(frame.data(), scaling, 7, i);
                // The line this pixel shows some of: the nearest one.
                int texel = static_cast<int>((i + 0.5) / factor);
                int line = (texel + 1) / 4 * 4 + 1;
                if (line >= 0 && line < texels) ink[line] += (colour & 0xFF) / 255.0;
            }
            for (int line = 1; line < texels - 1; line += 4) {
                ASSERT_NEAR(ink[line], factor, 0.02) << (vertical ? "column " : "row ") << line;
            }
        }
    }
}

TEST(WindowScaling, AWholeFactorIsNearestNeighbourAndTheBlendedPictureReadsBack) {
    // At twice the rows, no row of pixels blends two.
    Scaling twice = scalingFor(1067, 800);
    for (const Tap& row : twice.rows) EXPECT_EQ(row.weight, 0);
    // At every size the blended pixels still read back as the cells they came from.
    for (auto [width, height] : {std::pair{1067, 800}, std::pair{1600, 1200}, std::pair{1440, 1080},
                                 std::pair{720, 540}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Scaling scaling = scalingFor(width, height);
        ScreenModel screen;
        const std::string text = "╔══╗ Renée ░▒▓█ ☺♥";
        int column = 30;
        for (char code : cp437(text))
            screen.cells[12][column++] = {static_cast<std::uint8_t>(code), 0x4F};
        Frame frame(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
        renderScreen(screen, BlinkPhase{}, frame.data());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
        const PictureRect& picture = scaling.picture;
        for (int y = 0; y < picture.height; y++) {
            for (int x = 0; x < picture.width; x++) {
                pixels[static_cast<std::size_t>(picture.y + y) * width + picture.x + x] =
                    scaledColour(frame.data(), scaling, x, y);
            }
        }
        ReadScreen shown = readWindow(pixels, width, height);
        EXPECT_EQ(shown.text(12, 30, 47), text);
        EXPECT_EQ(shown.backgrounds(12).substr(29, 18), "44444444444444.444");
    }
}

// A changed cell is redrawn over every pixel that shows any of its texels.
TEST(WindowScaling, ACellsSpanHoldsEveryPixelThatShowsItsTexels) {
    for (auto [width, height] : {std::pair{1067, 800}, std::pair{1000, 700}, std::pair{720, 540}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Scaling scaling = scalingFor(width, height);
        auto check = [](const std::vector<Tap>& taps, int cellSize, const int* first,
                        const int* last) {
            for (int x = 0; x < static_cast<int>(taps.size()); x++) {
                for (int texel :
                     {taps[x].first, taps[x].weight != 0 ? taps[x].second : taps[x].first}) {
                    int cell = texel / cellSize + 1;
                    EXPECT_GE(x, first[cell]) << "pixel " << x << " of cell " << cell;
                    EXPECT_LT(x, last[cell]) << "pixel " << x << " of cell " << cell;
                }
            }
        };
        check(scaling.columns, cellWidth, scaling.cellLeft, scaling.cellRight);
        check(scaling.rows, cellHeight, scaling.cellTop, scaling.cellBottom);
        // Neighbours share at most the one pixel that blends them.
        for (int column = 2; column <= screenColumns; column++) {
            EXPECT_LE(scaling.cellRight[column - 1] - scaling.cellLeft[column], 1) << column;
        }
    }
}

} // namespace
} // namespace topoquiz
