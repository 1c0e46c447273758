#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/state.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"
#include "ui/text.h"

#include <cerrno>
#include <string_view>

namespace topoquiz {
namespace {

using StartupTest = SimTest;

// Glyph k (1-9) of a title row: five spaces, then six columns per letter and three for
// the hyphen, two spaces after every glyph but the last.
std::string glyph(const std::string& row, int k) {
    int column = 5;
    for (int before = 1; before < k; ++before) column += (before == 5 ? 3 : 6) + 2;
    return row.substr(column, k == 5 ? 3 : 6);
}

TEST_F(StartupTest, TitleBlockRowsSpellTheWordInTheirLayout) {
    const std::string_view blocks = "\xDB\xDF\xDC\xDD\xDE ";
    int fullBlocksBelowTheTopRow = 0;
    for (int k = 1; k <= 5; ++k) {
        const std::string& row = titleBlockRows[k];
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

TEST_F(StartupTest, SetUpScreenTellsTheDisplayAndThrowsAwayWaitingKeys) {
    for (bool monochrome : {false, true}) {
        sim.monochrome = monochrome;
        displayKind = monochrome ? DisplayKind::colour : DisplayKind::monochrome;
        sim.type("abc");
        setUpScreen();
        EXPECT_EQ(displayKind, monochrome ? DisplayKind::monochrome : DisplayKind::colour);
        EXPECT_FALSE(keyWaiting());
        EXPECT_EQ(screenRow(1), std::string(80, ' ')) << "the test letter is cleared away";
        EXPECT_EQ(foregroundRow(1), std::string(80, '7'));
        EXPECT_EQ(backgroundRow(25), std::string(80, '0'));
    }
}

TEST_F(StartupTest, InitialiseProgramStoresNamesSeedsAndClearsTheFlags) {
    resetPlaces();
    exitRequested = true;
    highScoreFileFailed = true;
    sim.midnightOffset = 3600;
    initialiseProgram();
    EXPECT_EQ(utf8(countryNames[26]), "Sowjet-Unie");
    EXPECT_FALSE(exitRequested);
    EXPECT_FALSE(highScoreFileFailed);

    double drawn = random();
    randomize(clockSeconds());
    EXPECT_EQ(random(), drawn) << "seeded with the seconds since midnight";
}

// The failure is reported by the high-score loader after the flag was cleared, and its
// colours carry over to the block title of the loading screen.
TEST_F(StartupTest, AnUnusableHighScoreFileLeavesItsMessageUnderTheLoadingScreen) {
    failFileStep(FileStep::openReadWrite, EIO);
    setUpScreen();
    sim.press("q", 1); // the message waits for a key
    initialiseProgram();
    EXPECT_TRUE(highScoreFileFailed);
    std::string message = screenRow(22) + screenRow(23);
    ASSERT_NE(message, std::string(160, ' '));

    loadPlaceTable();
    EXPECT_EQ(screenRow(22) + screenRow(23), message);
    EXPECT_EQ(foregroundRow(10).substr(0, 72), std::string(72, 'f'));
}

TEST_F(StartupTest, LoadingScreenShowsTheTitleAndBlinksWhileThePlacesLoad) {
    setUpScreen();
    resetPlaces();
    loadPlaceTable();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(screenRow(9 + k), utf8(titleBlockRows[k]) + std::string(8, ' '));
        EXPECT_EQ(foregroundRow(9 + k), std::string(80, '7'));
    }
    EXPECT_EQ(screenRow(16), std::string(31, ' ') + "Even geduld......" + std::string(32, ' '));
    EXPECT_EQ(foregroundRow(16).substr(31, 17), std::string(17, 'f'));
    EXPECT_EQ(backgroundRow(16).substr(31, 17), std::string(17, '8')) << "blinking on black";
    EXPECT_EQ(placesPerLevel[10], 51);
    EXPECT_EQ(utf8(placeTable[334].placeName), "Kaliningrad");

    writeText("x");
    EXPECT_EQ(attributeAt(16, 49), 0x8F) << "the colours stay 31 on 0";
}

TEST_F(StartupTest, TheProgramRunsToTheTitleAndEndsOnEsc) {
    resetPlaces();
    sim.type("x ");             // typed before the start: thrown away
    sim.press(keys::escape, 2); // long after the title began to wait
    runProgram();
    EXPECT_TRUE(exitRequested);
    EXPECT_LT(sim.time, 3.0);
    EXPECT_TRUE(sim.tones.empty()) << "the early keys sounded nothing";
    EXPECT_EQ(placesPerLevel[1], 26);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screenRow(row), std::string(80, ' '));
        EXPECT_EQ(foregroundRow(row), std::string(80, '7'));
    }
}

} // namespace
} // namespace topoquiz
