/*
 * Runs choosePlayerCount on the simulated console and checks what the menu draws and what a key
 * does to playerCount and quitRequested. Keys are scheduled before the call, which returns once a
 * digit on the menu or Esc has been accepted. Around that the tests watch the cells the menu must
 * leave alone, the colours of the two choices, the length of the pause and the beeps for refused
 * keys.
 */
#include "console/console.h"
#include "menus/playercount.h"
#include "sim/fixture.h"
#include "state/state.h"
#include "support/waiting_screens.h"
#include "ui/waiting.h"

namespace topoquiz {
namespace {

using PlayerCountTest = SimTest;

// The screen the instructions leave: the banner, and marks on the other rows (all but
// column 80 of rows 24 and 25, which cannot be written without scrolling).
void drawScreenBefore() {
    drawCityBanner();
    setColour(14, 0);
    for (int row = 6; row <= 25; ++row) {
        moveCursor(row, 1, false);
        writeText(std::string(row == 24 || row == 25 ? 79 : 80, '#'));
    }
}

// Its ring of sparkles is checked with the others in tests/ui.
TEST_F(PlayerCountTest, TheMenuWaitsBelowTheBanner) {
    drawScreenBefore();
    ScreenModel waiting;
    snapshotThenPress(sim, 20, waiting, "1");
    choosePlayerCount();

    EXPECT_EQ(characterIn(waiting, 2, 8), 'R') << "the banner is kept";
    for (int row = 6; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            int character = characterIn(waiting, row, column);
            int foreground = foregroundIn(waiting, row, column);
            std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
            // The marks must survive in row 6 and in columns 1 to 79 of row 25. Column 80 of rows
            // 24 and 25 never had one, so it is expected blank.
            if (row == 6 || row == 25 || (row == 24 && column == 80)) {
                bool marked = row == 6 || (row == 25 && column < 80);
                EXPECT_EQ(character, marked ? '#' : ' ') << where << " untouched";
            } else if (row == 14 && column >= 35 && column <= 45) {
                EXPECT_EQ(character, std::string("1. 1 SPELER")[column - 35]) << where;
                EXPECT_EQ(foreground, 7) << where;
            } else if (row == 16 && column >= 35 && column <= 46) {
                EXPECT_EQ(character, std::string("2. 2 SPELERS")[column - 35]) << where;
                EXPECT_EQ(foreground, 7) << where;
            } else if (row == 24 && column >= 30 && column <= 52) {
                EXPECT_EQ(character, std::string("Kies het aantal spelers")[column - 30]) << where;
                EXPECT_EQ(foreground, 15) << where;
            } else {
                ASSERT_TRUE(character == ' ' || character == lightShade) << where;
            }
        }
    }
}

TEST_F(PlayerCountTest, ADigitLightsItsLineForASecondAndSetsTheCount) {
    for (int count : {1, 2}) {
        drawCityBanner();
        // Zero is neither choice, so the count found afterwards must come from this key.
        playerCount = 0;
        sim.press(std::to_string(count), 1);
        // Worked out before the call, because sim.time moves on while the menu runs.
        double keyAt = sim.time + 1;
        choosePlayerCount();
        EXPECT_EQ(playerCount, count);
        EXPECT_FALSE(quitRequested);
        // One hex digit for each column: f is bright white, 7 light grey. Index 34 is column 35,
        // where the choices start.
        EXPECT_EQ(foregroundRow(14).substr(34, 11), std::string(11, count == 1 ? 'f' : '7'));
        EXPECT_EQ(foregroundRow(16).substr(34, 12), std::string(12, count == 2 ? 'f' : '7'));
        EXPECT_NEAR((sim.time - keyAt) * ticksPerSecond, 18, 1.5) << "the one-second pause";
        EXPECT_TRUE(sim.tones.empty());
    }
}

TEST_F(PlayerCountTest, EscGivesUpAtOnceAndKeepsTheCount) {
    drawCityBanner();
    playerCount = 2;
    sim.press(keys::escape, 1);
    choosePlayerCount();
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(playerCount, 2);
    // The Esc comes at 1 second; the pause that follows a digit would take the clock to about 2.
    EXPECT_LT(sim.time, 1.1) << "no pause";
    EXPECT_EQ(foregroundRow(14).substr(34, 11), std::string(11, '7'));
    EXPECT_EQ(foregroundRow(16).substr(34, 12), std::string(12, '7'));
}

TEST_F(PlayerCountTest, OnlyKeysPressedWhileItWaitsCountAndTheRestBeep) {
    drawCityBanner();
    sim.type("1"); // left over from the screen before
    const std::vector<std::string> refused = {"3", "0", keys::enter, "a", keys::left};
    for (std::size_t i = 0; i < refused.size(); ++i) sim.press(refused[i], 1.0 + i);
    sim.press("2", 10);
    choosePlayerCount();
    EXPECT_EQ(playerCount, 2);
    // One beep for each refused key; the 1 typed beforehand neither beeps nor sets the count.
    EXPECT_EQ(shortBeeps(sim), 5);
}

} // namespace
} // namespace topoquiz
