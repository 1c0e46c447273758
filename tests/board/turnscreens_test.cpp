/*
 * Checks the full-screen pauses around turns: the announcement that waits for the space bar and
 * the game-over box that stands for a fixed time. A sim.onIdle hook sends keys while a screen
 * waits, and the cells, tones and simulated clock are examined after the call returns.
 */
#include "board/turnscreens.h"
#include "console/console.h"
#include "game/play_game.h"
#include "sim/fixture.h"
#include "state/state.h"

namespace topoquiz {

namespace {

class TurnScreens : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        playerCount = 2;
        startNewGame();
    }
};

TEST_F(TurnScreens, TheAnnouncementShowsPlayerAndLevelAndWaitsForTheSpaceBar) {
    struct Case {
        short player, level;
        std::string playerLine, levelLine;
    };
    // Level 10 beside level 1 shows that the number is right-aligned in two cells, which keeps the
    // line at nine.
    for (const Case& c :
         {Case{1, 1, "SPELER  1", "NIVEAU  1"}, Case{2, 10, "SPELER  2", "NIVEAU 10"}}) {
        SCOPED_TRACE(c.playerLine);
        currentPlayer = c.player;
        players[c.player].level = c.level;
        // A space typed before the announcement does not skip it; the sparkles run
        // while it waits.
        sim.press(keys::space);
        // The space queued above must be dropped: if it counted, the call would return before the
        // hook had seen 200 idles.
        int idles = 0;
        sim.onIdle = [&](SimDevice& device) {
            if (++idles == 200) device.press(keys::space);
        };
        announceTurn();
        sim.onIdle = nullptr;

        EXPECT_EQ(idles, 200);
        EXPECT_FALSE(quitRequested);
        EXPECT_EQ(screenText(2, 8, 16), "Reykjavik") << "under the city banner";
        EXPECT_EQ(screenText(14, 36, 44), c.playerLine);
        EXPECT_EQ(screenText(16, 36, 44), c.levelLine);
        EXPECT_EQ(screenText(24, 30, 50), "Druk op de spatiebalk");
        for (int row : {14, 16}) EXPECT_EQ(foregroundRow(row).substr(35, 9), std::string(9, 'f'));
        EXPECT_EQ(foregroundRow(24).substr(29, 21), std::string(21, 'f'));
        // Its ring of sparkles is checked with the others in tests/ui.
    }
}

TEST_F(TurnScreens, KeysOnTheAnnouncement) {
    struct Case {
        std::vector<std::string> keys; // one per wait
        bool quit;
        int refusals;
    };
    const Case cases[] = {
        {{keys::escape}, true, 0},
        {{"X", keys::up, keys::enter, keys::space}, false, 3},
    };
    for (const Case& c : cases) {
        // Esc in the first case leaves this set, so it is cleared for each case.
        quitRequested = false;
        sim.tones.clear();
        currentPlayer = 1;
        std::size_t next = 0;
        int idles = 0;
        sim.onIdle = [&](SimDevice& device) {
            // One key every fifth idle, so each is handled in a wait of its own instead of piling
            // up.
            if (++idles % 5 == 0 && next < c.keys.size()) device.press(c.keys[next++]);
        };
        announceTurn();
        sim.onIdle = nullptr;

        EXPECT_EQ(next, c.keys.size());
        EXPECT_EQ(quitRequested, c.quit);
        EXPECT_EQ(static_cast<int>(sim.tones.size()), c.refusals);
        for (const SimTone& tone : sim.tones) EXPECT_EQ(tone.frequencyHz, 200);
    }
}

TEST_F(TurnScreens, GameOverStandsThreeSecondsAndLeavesKeysWaiting) {
    currentPlayer = 2;
    sim.onIdle = [](SimDevice& device) {
        // Keeps a key waiting the whole time, to show that it neither shortens the three seconds
        // nor is consumed.
        if (!keyWaiting()) device.press("A");
    };
    showGameOver();
    sim.onIdle = nullptr;

    // 55 clock ticks of about 1/18 second make the three seconds.
    EXPECT_NEAR(sim.time, 55 / ticksPerSecond, 1e-9);
    EXPECT_EQ(screenText(2, 8, 16), "Reykjavik");
    const std::string band = repeat("░", 28);
    const std::string sides = "░░" + spaces(24) + "░░";
    EXPECT_EQ(screenText(12, 26, 53), band);
    EXPECT_EQ(screenText(13, 26, 53), sides);
    // Each row is 28 cells wide: here 2 + 2 + 9 + 13 + 2.
    EXPECT_EQ(screenText(14, 26, 53), "░░  SPELER  2" + spaces(13) + "░░");
    EXPECT_EQ(screenText(15, 26, 53), sides);
    EXPECT_EQ(screenText(16, 26, 53), "░░  UW SPEL IS AFGELOPEN  ░░");
    EXPECT_EQ(screenText(17, 26, 53), sides);
    EXPECT_EQ(screenText(18, 26, 53), band);
    for (int row : {12, 18}) EXPECT_EQ(foregroundRow(row).substr(25, 28), std::string(28, 'f'));
    for (int row = 13; row <= 17; ++row) {
        EXPECT_EQ(foregroundRow(row).substr(25, 2), "ff") << "row " << row;
        EXPECT_EQ(foregroundRow(row).substr(51, 2), "ff") << "row " << row;
    }
    // Offsets count from 0, so 29 is column 30, where the text inside the box begins.
    EXPECT_EQ(foregroundRow(14).substr(29, 9), std::string(9, 'f'));
    EXPECT_EQ(foregroundRow(16).substr(29, 20), std::string(20, 'f'));
    EXPECT_TRUE(keyWaiting()) << "the keys typed meanwhile are left for the next screen";
}

} // namespace

} // namespace topoquiz
