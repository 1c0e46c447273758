// The window's icon is the picture of the committed icon file.
#include "ui/icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace topoquiz {
namespace {

TEST(Icon, IsThePictureOfTheIconFile) {
    std::ifstream file(std::string(TOPOQUIZ_SOURCE_DIR) + "/data/icons/topoquiz.svg");
    ASSERT_TRUE(file) << "no data/icons/topoquiz.svg";
    std::stringstream text;
    text << file.rdbuf();
    // The file: one black square, then runs of one row each.
    std::vector<std::uint32_t> drawn(iconSize * iconSize, 0xFF000000);
    // Only rects of height 1 with six uppercase hex digits match. The black background square is
    // passed over here, because the fill of the vector above already stands for it.
    std::regex run(
        R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9A-F]{6})"/>)re");
    std::string svg = text.str();
    int runs = 0;
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), run);
         match != std::sregex_iterator(); ++match, ++runs) {
        int x = std::stoi((*match)[1]);
        int y = std::stoi((*match)[2]);
        int width = std::stoi((*match)[3]);
        auto colour = static_cast<std::uint32_t>(std::stoul((*match)[4], nullptr, 16));
        // The file's colours carry no alpha, so the top byte is set to opaque. A run with x 3, y 2
        // and width 4 paints indices 2 * iconSize + 3 up to 2 * iconSize + 6.
        for (int i = 0; i < width; i++) drawn[y * iconSize + x + i] = 0xFF000000 | colour;
    }
    ASSERT_GT(runs, 20);
    std::vector<std::uint32_t> icon = iconPixels();
    // Stops here on a mismatch, since the loops below index both vectors with the same positions.
    ASSERT_EQ(icon.size(), drawn.size());
    for (int y = 0; y < iconSize; y++) {
        for (int x = 0; x < iconSize; x++) {
            EXPECT_EQ(icon[y * iconSize + x], drawn[y * iconSize + x]) << x << "," << y;
        }
    }
}

} // namespace
} // namespace topoquiz
