/*
 * Draws screen models into RGBA pixel buffers and checks the pixels, from single glyphs to a whole
 * screen of codes. What is seen depends on the model and on a blink phase, which is worked out
 * from the time in seconds. The same two inputs decide which cells have changed and when the next
 * turn comes, so these tests also pin down what a caller may leave undrawn. The last test closes
 * the circle by reading a drawn frame back into codes and colours.
 */
#include "devices/render/font.h"
#include "support/frame_reader.h"
#include "devices/render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

using Frame = std::vector<std::uint8_t>;

// The fill 0x11 is in no palette colour and is not the opaque alpha 255, so a pixel that was never
// drawn stands out.
Frame blankFrame(std::uint8_t fill = 0x11) {
    return Frame(static_cast<std::size_t>(frameWidth) * frameHeight * 4, fill);
}

std::uint32_t pixelAt(const Frame& frame, int x, int y) {
    const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * frameWidth + x) * 4];
    EXPECT_EQ(p[3], 255) << "opaque at " << x << "," << y;
    // Packed as 0xRRGGBB, the form in which paletteColour gives its colours, so the two compare
    // directly.
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

// The cell's 16 pixel rows: '#' where the foreground colour is, '.' for the background,
// '?' for anything else.
std::vector<std::string> cellPicture(const Frame& frame, int row, int column,
                                     std::uint32_t foreground, std::uint32_t background) {
    std::vector<std::string> picture;
    for (int y = 0; y < cellHeight; y++) {
        std::string line;
        for (int x = 0; x < cellWidth; x++) {
            // Cells count from 1 and pixels from 0: row 3, column 5 starts at x = 4 * 9 = 36 and y
            // = 2 * 16 = 32.
            std::uint32_t colour =
                pixelAt(frame, (column - 1) * cellWidth + x, (row - 1) * cellHeight + y);
            line += colour == foreground ? '#' : colour == background ? '.' : '?';
        }
        picture.push_back(line);
    }
    return picture;
}

// The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blinking in
// bit 7: 0x1E is yellow (14) on blue (1), and 0x9E is the same, blinking.
ScreenModel screenWith(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    ScreenModel screen;
    screen.cells[row][column] = {character, attribute};
    return screen;
}

// The glyph itself is eight pixels wide; the ninth column is the gap between letters.
const std::vector<std::string> letterA = {
    ".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..",
    "##...##..", "#######..", "##...##..", "##...##..", "##...##..", "##...##..",
    ".........", ".........", ".........", ".........",
};

TEST(Render, ALetterIsItsGlyphInItsColoursInsideItsCellOnly) {
    ScreenModel screen = screenWith(3, 5, 'A', 0x1F); // bright white on blue
    Frame frame = blankFrame();
    renderCell(screen, 3, 5, {}, frame.data());
    EXPECT_EQ(cellPicture(frame, 3, 5, 0xFFFFFF, 0x0000AA), letterA);
    // Bytes in R, G, B, A order: blue is the third.
    const std::uint8_t* corner = &frame[(2 * cellHeight * frameWidth + 4 * cellWidth) * 4];
    EXPECT_EQ(std::vector<int>(corner, corner + 4), (std::vector<int>{0, 0, 0xAA, 255}));
    // The pixels just outside the cell are untouched.
    EXPECT_EQ(frame[(2 * cellHeight * frameWidth + 4 * cellWidth - 1) * 4], 0x11);
    EXPECT_EQ(frame[((3 * cellHeight) * frameWidth + 4 * cellWidth) * 4], 0x11);
    EXPECT_EQ(frame[(2 * cellHeight * frameWidth + 5 * cellWidth) * 4], 0x11);

    Frame whole = blankFrame();
    renderScreen(screen, {}, whole.data());
    EXPECT_EQ(cellPicture(whole, 3, 5, 0xFFFFFF, 0x0000AA), letterA);
    // Every other cell is a space in light grey on black.
    EXPECT_EQ(pixelAt(whole, 0, 0), 0u);
    EXPECT_EQ(pixelAt(whole, frameWidth - 1, frameHeight - 1), 0u);
}

TEST(Render, TheNinthColumnRepeatsTheEighthOnlyForTheLineDrawingCodes) {
    struct Case {
        std::uint8_t code;
        int y;
        const char* last; // pixel columns 8 and 9 of row y
    };
    // The ninth column copies whatever the eighth holds, background too, as ▀ shows in its lower
    // half. For ▓ and ▒ the eighth is lit and the ninth stays dark.
    const Case cases[] = {
        {0xC4, 8, "##"},                  // ─ joins the next cell
        {0xC4, 0, ".."}, {0xDA, 8, "##"}, // ┌
        {0xC0, 8, "##"},                  // └
        {0xDB, 0, "##"},                  // █
        {0xDF, 0, "##"}, {0xDF, 8, ".."}, // ▀
        {0xBF, 8, ".."},                  // ┐ has no arm to the right
        {0xB2, 1, "#."},                  // ▓ and ▒ are no line-drawing codes
        {0xB1, 0, "#."}, {0xE0, 5, ".."}, // α
    };
    for (const Case& c : cases) {
        ScreenModel screen = screenWith(1, 1, c.code, 0x07);
        Frame frame = blankFrame();
        renderCell(screen, 1, 1, {}, frame.data());
        // Counted from 0, columns 7 and 8 are the last two of the nine.
        std::string last = cellPicture(frame, 1, 1, 0xAAAAAA, 0).at(c.y).substr(7);
        EXPECT_EQ(last, c.last) << "code " << int(c.code) << " row " << c.y;
    }
}

TEST(Render, PaletteHasBrownAndReadsTheBackgroundFromBitsFourToSix) {
    const std::pair<int, std::uint32_t> colours[] = {
        {0, 0x000000}, {1, 0x0000AA}, {6, 0xAA5500},  {7, 0xAAAAAA},
        {8, 0x555555}, {9, 0x5555FF}, {14, 0xFFFF55}, {15, 0xFFFFFF},
    };
    // Colour 6 has half the green that the pattern of the other dark colours would give it, which
    // makes it brown instead of dark yellow 0xAAAA00.
    for (auto [index, rgb] : colours) EXPECT_EQ(paletteColour(index), rgb) << index;
    std::set<std::uint32_t> all;
    for (int i = 0; i < 16; i++) all.insert(paletteColour(i));
    // Two equal colours would make the set smaller than 16, and a colour read from a frame could
    // then no longer be traced to one index.
    EXPECT_EQ(all.size(), 16u);

    // Brown on light grey, blinking: the background is 7, never 15.
    ScreenModel screen = screenWith(1, 1, ' ', 0xF6);
    Frame frame = blankFrame();
    renderCell(screen, 1, 1, {}, frame.data());
    // The upper half of 0xF6 is 15; without its blink bit it is 7, light grey. A space shows
    // nothing but background, so one pixel is enough.
    EXPECT_EQ(pixelAt(frame, 0, 0), 0xAAAAAAu);
}

TEST(Render, BlinkPhasesFollowA70HzDisplay) {
    struct Case {
        double seconds;
        bool text;
        bool cursor;
    };
    // The cursor turns every 8/70 s, text every 16/70 s.
    const Case cases[] = {
        {0.0, true, true},   {0.11, true, true},  {0.12, true, false},  {0.22, true, false},
        {0.24, false, true}, {0.34, false, true}, {0.35, false, false}, {0.45, false, false},
        {0.46, true, true},  {8.0, false, true}, // 70 stretches of 8 frames, 35 of 16
    };
    // Seconds times 70 gives frames: 0.12 s is frame 8.4, past the cursor's first turn at 8, and
    // 0.24 s is frame 16.8, where the text goes off and the cursor is on again. At 0.46 s, frame
    // 32.2, both start over.
    for (const Case& c : cases) {
        BlinkPhase phase = blinkPhaseAt(c.seconds);
        EXPECT_EQ(phase.textVisible, c.text) << c.seconds;
        EXPECT_EQ(phase.cursorVisible, c.cursor) << c.seconds;
    }
}

TEST(Render, NextBlinkChangeIsWhereTheRelevantPhaseTurns) {
    ScreenModel still;
    // With no blinking cell and a hidden cursor there is no turn to come, and infinity says so.
    EXPECT_TRUE(std::isinf(nextBlinkChange(still, 3.0)));

    ScreenModel blinking = screenWith(4, 4, 'x', 0x87);
    ScreenModel cursor;
    cursor.cursorVisible = true;
    // The step does not divide 8/70 s evenly, so the samples fall at shifting places within a
    // stretch. Three seconds hold about 26 stretches of the cursor and 13 of the text.
    for (double t = 0; t < 3; t += 0.0137) {
        double textTurn = nextBlinkChange(blinking, t);
        EXPECT_GT(textTurn, t);
        // The phase must already have turned at the very moment returned. If rounding left it just
        // before the turn, a caller that slept until then would draw the old phase again.
        EXPECT_NE(blinkPhaseAt(textTurn).textVisible, blinkPhaseAt(t).textVisible) << t;
        // A millisecond earlier the old phase still holds, so the answer is the turn itself and
        // not some later moment.
        EXPECT_EQ(blinkPhaseAt(textTurn - 0.001).textVisible, blinkPhaseAt(t).textVisible) << t;

        double cursorTurn = nextBlinkChange(cursor, t);
        EXPECT_GT(cursorTurn, t);
        EXPECT_NE(blinkPhaseAt(cursorTurn).cursorVisible, blinkPhaseAt(t).cursorVisible) << t;
        // Never more than one stretch ahead, or a turn would have been skipped.
        EXPECT_LE(cursorTurn - t, 8 / 70.0 + 1e-9);
    }
}

TEST(Render, BlinkingTextIsBackgroundInTheOffPhase) {
    ScreenModel screen = screenWith(2, 2, 'A', 0x80 | 0x1E); // yellow on blue, blinking
    screen.cells[2][3] = {'A', 0x1E};                        // the same, steady
    Frame frame = blankFrame();
    // The off phase applies to the whole screen, but just the cell with bit 7 set loses its
    // letter; its steady neighbour keeps it.
    renderScreen(screen, {.textVisible = false, .cursorVisible = true}, frame.data());
    EXPECT_EQ(cellPicture(frame, 2, 2, 0xFFFF55, 0x0000AA),
              std::vector<std::string>(16, "........."));
    EXPECT_EQ(cellPicture(frame, 2, 3, 0xFFFF55, 0x0000AA), letterA);
    renderScreen(screen, {.textVisible = true, .cursorVisible = false}, frame.data());
    EXPECT_EQ(cellPicture(frame, 2, 2, 0xFFFF55, 0x0000AA), letterA);
}

TEST(Render, TheCursorIsAnUnderlineInTheForegroundColourWhenShownAndOn) {
    std::vector<std::string> underlined(16, ".........");
    // The two lowest of the 16 rows, over all nine columns, so the ninth is filled here although a
    // space has no line to carry on.
    underlined[14] = underlined[15] = "#########";
    struct Case {
        bool shown;   // the model's cursor
        bool phaseOn; // the blink phase
        std::uint8_t attribute;
        bool underline;
    };
    const Case cases[] = {
        {true, true, 0x1E, true},
        {true, false, 0x1E, false},
        {false, true, 0x1E, false},
        {true, true, 0x80 | 0x1E, true}, // over blinking text, hidden or not
    };
    for (const Case& c : cases) {
        // A space has no foreground pixels of its own, so any that appear must come from the
        // cursor.
        ScreenModel screen = screenWith(10, 20, ' ', c.attribute);
        screen.cursorRow = 10;
        screen.cursorColumn = 20;
        screen.cursorVisible = c.shown;
        Frame frame = blankFrame();
        // Text is in its off phase throughout, which shows in the last case that a cursor on a
        // blinking cell is still drawn in the foreground colour.
        renderScreen(screen, {.textVisible = false, .cursorVisible = c.phaseOn}, frame.data());
        EXPECT_EQ(cellPicture(frame, 10, 20, 0xFFFF55, 0x0000AA),
                  c.underline ? underlined : std::vector<std::string>(16, "........."))
            << c.shown << c.phaseOn << int(c.attribute);
        // This is the bottom pixel row just right of the cell, where an underline drawn too wide
        // would show.
        EXPECT_EQ(pixelAt(frame, 20 * cellWidth, 9 * cellHeight + 15), 0u) << "next cell";
    }
}

TEST(Render, ChangedCellsAreThoseWhosePixelsDiffer) {
    ScreenModel base;
    base.cells[1][1] = {'A', 0x07};
    base.cells[5][5] = {'b', 0x87}; // blinking
    base.cursorRow = 9;
    base.cursorColumn = 9;
    base.cursorVisible = true;
    // A default phase has both text and cursor visible.
    const BlinkPhase on{};
    using Cells = std::vector<std::pair<int, int>>;

    // Blinking text and a visible cursor are no change by themselves; it takes a different phase
    // or a different model.
    EXPECT_EQ(changedCells(base, on, base, on), Cells{});

    ScreenModel letter = base;
    letter.cells[1][1].character = 'B';
    EXPECT_EQ(changedCells(base, on, letter, on), (Cells{{1, 1}}));

    // A space looks the same in any foreground; so does any glyph in its own background.
    ScreenModel before = base;
    // 0x77 is colour 7 on colour 7, so going from Z to A alters no pixel.
    before.cells[1][1] = {'Z', 0x77};
    ScreenModel after = base;
    after.cells[1][1] = {'A', 0x77};
    after.cells[2][2].attribute = 0x0C;
    EXPECT_EQ(changedCells(before, on, after, on), Cells{});

    // Each half of the phase touches its own cells: text going off changes the blinking b, and the
    // cursor going off changes the cell it stands on.
    EXPECT_EQ(changedCells(base, on, base, {.textVisible = false, .cursorVisible = true}),
              (Cells{{5, 5}}));
    EXPECT_EQ(changedCells(base, on, base, {.textVisible = true, .cursorVisible = false}),
              (Cells{{9, 9}}));

    ScreenModel moved = base;
    moved.cursorColumn = 10;
    // Both the cell the cursor left and the one it entered are needed; without the first, the old
    // underline would stay on the screen.
    EXPECT_EQ(changedCells(base, on, moved, on), (Cells{{9, 9}, {9, 10}}));
}

TEST(Render, EveryCodeButTheBlanksHasAGlyphOfItsOwn) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 0; code < 256; code++) {
        // A glyph is 16 bytes, one for each pixel row.
        std::vector<std::uint8_t> rows(glyphRows[code], glyphRows[code] + 16);
        bool blank = code == 0 || code == ' ' || code == 255;
        bool empty = std::all_of(rows.begin(), rows.end(), [](std::uint8_t b) { return b == 0; });
        EXPECT_EQ(empty, blank) << "code " << code;
        // The three blanks are left out because they look alike, and the second of them would fail
        // the test for being unique.
        if (!blank) {
            EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " looks like another";
        }
    }
}

// The screen reader the window tests use reads every glyph back as its own code.
TEST(Render, EveryCodeInEveryForegroundReadsBackAsItself) {
    ScreenModel screen;
    for (int code = 0; code < 256; code++) {
        int foreground = code % 16;
        // Foreground and background must differ or the glyph could not be seen. Code 17 would be 1
        // on 1 and gets background 0; codes 0 and 128 would be 0 on 0 even then, so the next line
        // gives them foreground 15.
        int background = (code / 16) % 8 == foreground ? 0 : (code / 16) % 8;
        if (foreground == background) foreground = 15;
        // Eighty codes go in a row: code 86 lands in row 2, column 7, and code 255 in row 4,
        // column 16. The background stays below 8, so the blink bit is never set.
        screen.cells[1 + code / 80][1 + code % 80] = {
            static_cast<std::uint8_t>(code),
            static_cast<std::uint8_t>(background << 4 | foreground)};
    }
    screen.cursorVisible = true;
    screen.cursorRow = 2;
    screen.cursorColumn = 7; // over code 86, "V"
    Frame frame = blankFrame();
    renderScreen(screen, {}, frame.data());
    ReadScreen read = readFrame(frame.data());
    // The comparisons below mean little if some cell could not be recognised, so the test stops
    // here and prints what was read.
    ASSERT_TRUE(read.allKnown()) << read.dump();
    EXPECT_EQ(read.cursorRow, 2);
    EXPECT_EQ(read.cursorColumn, 7);
    for (int code = 0; code < 256; code++) {
        const Cell& cell = screen.cells[1 + code / 80][1 + code % 80];
        const ReadCell& back = read.cells[1 + code / 80][1 + code % 80];
        bool blank = code == 0 || code == ' ' || code == 255;
        EXPECT_EQ(back.code, blank ? ' ' : code);
        // A full block covers its whole cell and leaves no background pixel to read, which the
        // reader reports as -1. The shift needs no mask, as bit 7 is clear.
        EXPECT_EQ(back.background, code == 0xDB ? -1 : cell.attribute >> 4) << code;
        // A blank cell shows no foreground, so there is nothing to compare.
        if (!blank) {
            EXPECT_EQ(back.foreground, cell.attribute & 15) << code;
        }
    }
}

} // namespace
} // namespace topoquiz
