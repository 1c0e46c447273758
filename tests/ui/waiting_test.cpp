/*
 * Tests what the waiting screens draw and how they take keys, on a simulated device with its own
 * clock. The banner is compared by text and colour, the random helpers are judged by counting many
 * draws, and the sparkle rings are read from a copy of the screen. The last test queues keys at
 * set moments, then checks which one is accepted and how many beeps the others cause.
 */
#include "board/turnscreens.h"
#include "console/console.h"
#include "console/cp437.h"
#include "menus/instructions.h"
#include "menus/playercount.h"
#include "sim/fixture.h"
#include "state/state.h"
#include "support/waiting_screens.h"
#include "ui/waiting.h"

#include <functional>
#include <map>

namespace topoquiz {
namespace {

using WaitingTest = SimTest;

TEST_F(WaitingTest, CityBannerFillsRowsOneToFiveAndStaysPut) {
    // Leaves a foreign colour and some text behind, so that the checks for colours 7 on 0 and for
    // blank rows below the banner prove that drawing it clears the screen.
    setColour(12, 3);
    moveCursor(8, 10, false);
    writeText("left over");
    drawCityBanner();

    EXPECT_EQ(screenRow(1), "██" + repeat("▀", 73) + "██   ");
    EXPECT_EQ(screenRow(5), "██" + repeat("▄", 73) + "██   ");
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(screenText(row, 1, 2), "█▒");
        EXPECT_EQ(screenText(row, 76, 80), "▒█   ");
    }
    struct Capital {
        int row, column;
        std::string name;
    };
    const Capital capitals[] = {
        {2, 8, "Reykjavik"},  {2, 26, "Brussel"},  {2, 43, "Dublin"}, {2, 61, "Luxemburg"},
        {3, 6, "Berlijn"},    {3, 20, "Lissabon"}, {3, 37, "Parijs"}, {3, 50, "Madrid"},
        {3, 64, "Boekarest"}, {4, 10, "Oslo"},     {4, 22, "Londen"}, {4, 38, "Rome"},
        {4, 57, "Amsterdam"},
    };
    std::string rowsTwoToFour;
    // Columns 3 to 75 are the 73 between the frames. The names hold 90 letters and no spaces, so 3
    // * 73 - 90 = 129 blanks must remain; one stray character would lower that count.
    for (int row = 2; row <= 4; ++row) rowsTwoToFour += screenText(row, 3, 75);
    int letters = 0;
    for (const Capital& c : capitals) {
        EXPECT_EQ(screenText(c.row, c.column, c.column + static_cast<int>(c.name.size()) - 1),
                  c.name);
        letters += static_cast<int>(c.name.size());
    }
    EXPECT_EQ(static_cast<int>(std::count(rowsTwoToFour.begin(), rowsTwoToFour.end(), ' ')),
              3 * 73 - letters)
        << "nothing but the capitals between the frames";
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(foregroundRow(row), std::string(80, '7')) << "row " << row;
        EXPECT_EQ(backgroundRow(row), std::string(80, '0')) << "row " << row;
        if (row > 5) {
            EXPECT_EQ(screenRow(row), std::string(80, ' ')) << "row " << row;
        }
    }

    // Keeps a copy to compare with after a second drawing, which must not move a single cell.
    ScreenModel first = screenModel();
    drawCityBanner();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(screenModel().cells[row][column], first.cells[row][column]);
}

// Half goes to the even neighbour, which makes both ends half as likely as the rest.
TEST_F(WaitingTest, RoundedRandomGivesItsEndValuesHalfAsOften) {
    randomize(12345);
    std::map<int, int> counts;
    const int draws = 80000;
    // The range 11 to 19 has nine values but only eight full shares: 12 to 18 get about 10000
    // draws each and the two ends about 5000, together 80000.
    for (int i = 0; i < draws; ++i) ++counts[roundedRandom(11, 8)];
    EXPECT_EQ(counts.begin()->first, 11);
    EXPECT_EQ(counts.rbegin()->first, 19);
    EXPECT_EQ(counts.size(), 9u);
    const double inner = draws / 8.0;
    for (int value = 12; value <= 18; ++value) EXPECT_NEAR(counts[value], inner, inner * 0.06);
    EXPECT_NEAR(counts[11], inner / 2, inner * 0.05);
    EXPECT_NEAR(counts[19], inner / 2, inner * 0.05);
}

TEST_F(WaitingTest, SparkleColoursKeepToTheDisplay) {
    for (DisplayKind kind : {DisplayKind::colour, DisplayKind::monochrome}) {
        displayKind = kind;
        std::map<int, int> counts;
        for (int i = 0; i < 5000; ++i) ++counts[sparkleColour()];
        // The lowest colour is 1 on a colour display and 2 on a monochrome one, where 1 may not
        // occur.
        EXPECT_EQ(counts.begin()->first, 1 + (kind == DisplayKind::monochrome));
        EXPECT_EQ(counts.rbegin()->first, 15);
        bool darkOnes = counts.count(1) || counts.count(8) || counts.count(9);
        EXPECT_EQ(darkOnes, kind == DisplayKind::colour);
        if (kind == DisplayKind::monochrome) {
            // With fifteen equally likely colours, 1, 8 and 9 turning into 7 would give it four
            // shares against one for 6. Asking for more than three leaves room for chance.
            EXPECT_GT(counts[7], 3 * counts[6]) << "the dark colours turned into 7";
        }
    }
}

// A block of screen cells; all four bounds belong to it.
struct Area {
    int top, bottom, left, right;
    bool holds(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
};

// One screen to check. Its ring is the band without the hole, so the hole must lie inside the
// band.
struct RingCase {
    std::string name;
    DisplayKind kind;
    // Shows the screen and returns what stood 20 seconds into its wait.
    std::function<ScreenModel(SimDevice&)> waitingScreen;
    Area band, hole;
};

// Sparkles fill the band and never fall outside it or in its hole; on a monochrome
// display none is in a colour it cannot show.
TEST_F(WaitingTest, EveryRingFillsItsBandAndNeverItsHole) {
    // The screen function returns only after its key, so the snapshot and the key press are
    // scheduled before it is called. The returned lambda holds copies of both arguments because it
    // runs after this call has ended.
    auto waitingAt20 = [](void (*screen)(), const std::string& key) {
        return [screen, key](SimDevice& device) {
            ScreenModel waiting;
            snapshotThenPress(device, device.time + 20, waiting, key);
            screen();
            return waiting;
        };
    };
    // Draws without any wait. The many passes are there to reach every cell of the ring; its first
    // four numbers give the band as 11 to 11 + 8 = 19 and 27 to 27 + 27 = 54.
    auto sparkleFrames = [](SimDevice&) {
        for (int pass = 0; pass < 3000; ++pass)
            sparkleFrame(SparkleRing{11, 8, 27, 27, 13, 17, 32, 49});
        return screenModel();
    };
    const RingCase cases[] = {
        {"sparkleFrame in colour",
         DisplayKind::colour,
         sparkleFrames,
         {11, 19, 27, 54},
         {13, 17, 32, 49}},
        {"sparkleFrame in monochrome",
         DisplayKind::monochrome,
         sparkleFrames,
         {11, 19, 27, 54},
         {13, 17, 32, 49}},
        {"instructions question",
         DisplayKind::colour,
         waitingAt20(offerInstructions, "n"),
         {14, 18, 25, 57},
         {15, 17, 27, 55}},
        {"player count",
         DisplayKind::colour,
         waitingAt20(choosePlayerCount, "1"),
         {11, 19, 27, 54},
         {13, 17, 32, 49}},
        {"turn announcement",
         DisplayKind::colour,
         waitingAt20(announceTurn, keys::space),
         {11, 19, 28, 52},
         {13, 17, 33, 47}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetTerminal(); // each ring from the same start of the random numbers
        displayKind = c.kind;
        currentPlayer = 1;
        const ScreenModel waiting = c.waitingScreen(sim);
        bool darkOnes = false;
        for (int row = 6; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const bool ring = c.band.holds(row, column) && !c.hole.holds(row, column);
                const bool sparkle = characterIn(waiting, row, column) == lightShade;
                // Comparing for equality catches both errors: a gap in the ring and a sparkle
                // outside it.
                ASSERT_EQ(sparkle, ring) << "row " << row << ", column " << column;
                const int foreground = foregroundIn(waiting, row, column);
                if (ring) darkOnes |= foreground == 1 || foreground == 8 || foreground == 9;
            }
        }
        EXPECT_EQ(darkOnes, c.kind == DisplayKind::colour);
    }
}

TEST_F(WaitingTest, WaitForKeyRefusesOtherKeysAndDropsEarlierOnes) {
    struct Case {
        const char* name;
        std::string early;
        std::string late;
        int beeps;
    };
    // In the first case the early 1 would be returned if it were kept; instead x beeps once and 2
    // is accepted. In the last, four keys are refused before the 2.
    const Case cases[] = {
        {"an early accepted key is thrown away", "1", "x2", 1},
        {"an arrow key is one key", "", keys::left + "1", 1},
        {"every refused key beeps", "", std::string("a\r3") + keys::escape + "2", 4},
    };
    // Static, so that the lambda below can write to it without a capture.
    static double lastPass;
    for (const Case& c : cases) {
        sim.tones.clear();
        for (char k : c.early) sim.press(std::string(1, k));
        // Key i arrives i seconds on; an extended key stays one key.
        double delay = 1;
        for (std::size_t i = 0; i < c.late.size(); ++i, delay += 1) {
            // An extended key is a zero byte and a second one, sent together. For the left arrow
            // and "1", the arrow comes after 1 second, the index skips its second byte, and "1"
            // comes after 2.
            std::size_t length = c.late[i] == '\0' ? 2 : 1;
            sim.press(c.late.substr(i, length), delay);
            i += length - 1;
        }
        // The loop leaves the delay one second past the last key.
        double lastKeyAt = sim.time + delay - 1;
        lastPass = -1;
        std::string key = waitForKey({"1", "2"}, [] { lastPass = currentDevice().now(); });
        EXPECT_EQ(key, c.late.substr(c.late.size() - 1)) << c.name;
        EXPECT_EQ(shortBeeps(sim), c.beeps) << c.name;
        EXPECT_GE(lastPass, lastKeyAt) << c.name << ": the pass that reads the key still runs";
    }
}

} // namespace
} // namespace topoquiz
