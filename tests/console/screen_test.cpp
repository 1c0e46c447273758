/*
 * Drives the text screen through its cursor, colour and writing calls, then reads back cells,
 * attributes and cursor position. Rows run from 1 to 25 and columns from 1 to 80. The cursor and
 * the current colours carry over from one call to the next, so a test places the cursor before it
 * writes. Rows 1 to 24 scroll as a block, while row 25 keeps its text until it is written to or
 * cleared.
 */
#include "console/console.h"
#include "console/cp437.h"
#include "sim/fixture.h"

namespace topoquiz {
namespace {

using ScreenTest = SimTest;

TEST_F(ScreenTest, ClearScreenBlanksEveryRowInTheCurrentColours) {
    moveCursor(25, 1, false);
    writeText("row 25");
    setColour(14, 1);
    clearScreen();
    EXPECT_EQ(screenRow(25), std::string(80, ' '));
    // The row helpers give one hex digit for each cell, so colour 14 reads as e.
    EXPECT_EQ(foregroundRow(25), std::string(80, 'e'));
    EXPECT_EQ(backgroundRow(1), std::string(80, '1'));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ScreenTest, WritingIntoColumn80EndsTheRow) {
    moveCursor(3, 79, false);
    writeText("ab");
    EXPECT_EQ(screenText(3, 79, 80), "ab");
    EXPECT_EQ(cursorRow(), 4);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ScreenTest, EightyCharactersFromRow24ScrollButSeventyNineDoNot) {
    moveCursor(1, 1, false);
    writeText("top");
    moveCursor(24, 1, false);
    // From column 1, 79 characters leave the cursor waiting in column 80; the 80th ends the row,
    // and on row 24 that means a scroll.
    writeText(std::string(79, 'x'));
    EXPECT_EQ(screenText(1, 1, 3), "top");
    EXPECT_EQ(cursorColumn(), 80);

    moveCursor(24, 1, false);
    writeText(std::string(80, 'y'));
    EXPECT_EQ(screenText(1, 1, 3), "   ") << "row 1 scrolled away";
    EXPECT_EQ(screenRow(23), std::string(80, 'y'));
    EXPECT_EQ(screenRow(24), std::string(80, ' '));
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ScreenTest, EndLineOnRow25ScrollsRowsOneTo24AndKeepsRow25) {
    moveCursor(2, 1, false);
    writeText("second");
    moveCursor(25, 1, false);
    writeText("bottom");
    setColour(7, 4);
    endLine();
    EXPECT_EQ(screenText(1, 1, 6), "second");
    EXPECT_EQ(screenText(25, 1, 6), "bottom");
    EXPECT_EQ(backgroundRow(24), std::string(80, '4'))
        << "the new row 24 takes the current colours";
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ScreenTest, ColourAttributes) {
    struct Case {
        int foreground, background, attribute;
    };
    // A foreground from 16 up sets the blink bit, and a background keeps its low three bits: 20 on
    // 12 is 0x80 + 4 with 12 & 7 = 4 above it, 0xC4.
    for (Case c : {Case{31, 0, 0x8F}, Case{15, 1, 0x1F}, Case{7, 0, 0x07}, Case{0, 7, 0x70},
                   Case{20, 12, 0xC4}}) {
        setColour(c.foreground, c.background);
        moveCursor(5, 5, false);
        writeText("x");
        EXPECT_EQ(attributeAt(5, 5), c.attribute) << c.foreground << " on " << c.background;
    }
}

TEST_F(ScreenTest, CursorStaysOnTheScreenAndReadsBackOutsideAsZero) {
    moveCursor(40, 100, true);
    EXPECT_EQ(cursorRow(), 25);
    EXPECT_EQ(cursorColumn(), 80);
    EXPECT_TRUE(screenModel().cursorVisible);
    EXPECT_EQ(charAt(0, 1), 0);
    EXPECT_EQ(charAt(26, 1), 0);
}

TEST_F(ScreenTest, NumberForms) {
    EXPECT_EQ(numberText(3), " 3");
    EXPECT_EQ(numberText(-12), "-12");
    moveCursor(1, 1, false);
    writeNumber(1);
    formatNumber("######", 120);
    formatNumber("##", 10);
    formatNumber("##", 123);
    // The 14 columns are " 1 " with its sign place and trailing space, 120 padded to six, 10, and
    // 123 whole although its field has two places.
    EXPECT_EQ(screenText(1, 1, 14), " 1    12010123");
}

TEST_F(ScreenTest, Cp437RoundTripsTheGlyphsTheGameUses) {
    std::string text = "█▀▄▌▐▒░═╔╗╚╝║ München Århus Göteborg Córdoba La Coruña ☺";
    EXPECT_EQ(utf8(cp437(text)), text);
    EXPECT_EQ(cp437("é"), "\x82");
    EXPECT_EQ(cp437("ü"), "\x81");
    EXPECT_EQ(static_cast<unsigned char>(cp437("█")[0]), 219);
    EXPECT_EQ(cp437Of(U'€'), -1);
    EXPECT_EQ(unicodeOf(0), U' ');
    // Codes below 32 must come out as pictures outside ASCII, since as control characters they
    // could not be shown.
    for (int code = 1; code < 32; ++code) EXPECT_GE(unicodeOf(code), 0x80u) << code;
    EXPECT_GE(unicodeOf(127), 0x80u);
}

} // namespace
} // namespace topoquiz
