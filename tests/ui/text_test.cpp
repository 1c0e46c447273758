/*
 * Checks rows 1 to 5 of the title's block lettering against a fixed layout of nine glyphs. A
 * helper cuts one glyph out of a row by its number, and the test uses it to rebuild every row,
 * compare glyphs and see that none is blank throughout.
 */
#include "ui/text.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace topoquiz {
namespace {

// Glyph k (1-9) of a title row: five spaces, then six columns per letter and three for
// the hyphen, two spaces after every glyph but the last.
std::string glyph(const std::string& row, int k) {
    int column = 5;
    // Offsets count from 0: glyph 5 starts at 5 + 4 * 8 = 37, glyph 6 at 37 + 5 = 42 and glyph 9
    // at 66, ending with the row at 72.
    for (int before = 1; before < k; ++before) column += (before == 5 ? 3 : 6) + 2;
    return row.substr(column, k == 5 ? 3 : 6);
}

TEST(TitleBlockRows, SpellTheWordInTheirLayout) {
    const std::string_view blocks = "\xDB\xDF\xDC\xDD\xDE ";
    int fullBlocksBelowTheTopRow = 0;
    for (int k = 1; k <= 5; ++k) {
        const std::string& row = titleBlockRows[k];
        // Has to stop the test: substr throws when a short row ends before a glyph starts.
        ASSERT_EQ(row.size(), 72u) << "row " << k;
        EXPECT_EQ(row.substr(0, 5), "     ");
        for (char c : row) EXPECT_NE(blocks.find(c), std::string_view::npos) << "row " << k;
        std::string joined = "     ";
        for (int g = 1; g <= 9; ++g) joined += glyph(row, g) + (g < 9 ? "  " : "");
        EXPECT_EQ(joined, row) << "two blank columns between the glyphs of row " << k;
        EXPECT_EQ(glyph(row, 2), glyph(row, 4)) << "both O's alike, row " << k;
        EXPECT_EQ(glyph(row, 5), k == 3 ? "\xDF\xDF\xDF" : "   ") << "the hyphen, row " << k;
        if (k >= 2)
            for (char c : row) fullBlocksBelowTheTopRow += c == '\xDB';
    }
    for (int g = 1; g <= 9; ++g) {
        bool drawn = false;
        for (int k = 1; k <= 5; ++k)
            drawn |= glyph(titleBlockRows[k], g) != std::string(g == 5 ? 3 : 6, ' ');
        EXPECT_TRUE(drawn) << "glyph " << g;
    }
    EXPECT_GT(fullBlocksBelowTheTopRow, 0) << "the twinkles need full blocks on rows 11-14";
}

} // namespace
} // namespace topoquiz
