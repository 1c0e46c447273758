/*
 * Checks the way from a bare screen to a running program and back: display set-up, initialisation,
 * the loading screen, a full run, and the reset. The modules keep their state in globals, so the
 * tests first give these values that differ from the expected ones and then show that the call
 * under test changed them. Keys are either typed at once, to be thrown away, or pressed with a
 * delay, to arrive when the program already waits for them.
 */
#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "highscores/posixfile.h"
#include "learning/learning.h"
#include "learning/review.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "ui/text.h"

#include <cerrno>

namespace topoquiz {
namespace {

using StartupTest = SimTest;

TEST_F(StartupTest, SetUpScreenTellsTheDisplayAndThrowsAwayWaitingKeys) {
    for (bool monochrome : {false, true}) {
        sim.monochromeDisplay = monochrome;
        // Starts from the opposite kind, so the check below passes only if setUpScreen really
        // asked the device.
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

    // The first number drawn after initialiseProgram must equal the first one after seeding again
    // by hand. This holds as long as clockSeconds() gives the same value at both moments.
    double drawn = random();
    randomize(clockSeconds());
    EXPECT_EQ(random(), drawn) << "seeded with the seconds since midnight";
}

// The failure is reported by the high-score loader after the flag was cleared, and its
// colours carry over to the block title of the loading screen.
TEST_F(StartupTest, AnUnusableHighScoreFileLeavesItsMessageUnderTheLoadingScreen) {
    failFileStep(FileStep::openReadWrite, EIO);
    setUpScreen();
    // The key is scheduled before the call because initialiseProgram does not return until the
    // message has been answered.
    sim.press("q", 1); // the message waits for a key
    initialiseProgram();
    EXPECT_TRUE(highScoreFileFailed);
    std::string message = screenRow(22) + screenRow(23);
    ASSERT_NE(message, std::string(160, ' '));

    loadPlaceTable();
    EXPECT_EQ(screenRow(22) + screenRow(23), message);
    // White (f) is left over from the message; without a failure the same title block is light
    // grey (7), as the next test shows.
    EXPECT_EQ(foregroundRow(10).substr(0, 72), std::string(72, 'f'));
}

TEST_F(StartupTest, LoadingScreenShowsTheTitleAndBlinksWhileThePlacesLoad) {
    setUpScreen();
    resetPlaces();
    loadPlaceTable();
    // Title rows 1 to 5 land on screen rows 10 to 14. Each is 72 cells wide, and 8 spaces fill the
    // row to 80.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(screenRow(9 + k), utf8(titleBlockRows[k]) + std::string(8, ' '));
        EXPECT_EQ(foregroundRow(9 + k), std::string(80, '7'));
    }
    EXPECT_EQ(screenRow(16), std::string(31, ' ') + "Even geduld......" + std::string(32, ' '));
    EXPECT_EQ(foregroundRow(16).substr(31, 17), std::string(17, 'f'));
    EXPECT_EQ(backgroundRow(16).substr(31, 17), std::string(17, '8')) << "blinking on black";
    EXPECT_EQ(placesPerLevel[10], 51);
    EXPECT_EQ(utf8(placeTable[334].placeName), "Kaliningrad");

    // The loading text takes columns 32 to 48, so the next character lands in column 49 and shows
    // which colours are still set. Colour 31 is 15 (white) plus 16 for blinking, which gives
    // attribute 0x8F on black.
    writeText("x");
    EXPECT_EQ(attributeAt(16, 49), 0x8F) << "the colours stay 31 on 0";
}

TEST_F(StartupTest, TheProgramRunsToTheTitleAndEndsOnEsc) {
    resetPlaces();
    sim.type("x ");             // typed before the start: thrown away
    // The delay keeps this Esc out of the early keys that are thrown away; without it nothing
    // would end the program.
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

// Kept outside the test because the ticker is given a plain function, which cannot capture a local
// counter.
int tickerRuns = 0;
void countTickerRun() { ++tickerRuns; }

// State left in every module: one call brings it all back to its start.
TEST_F(StartupTest, ResetProgramBringsEveryModuleToItsStart) {
    startTicker(0.1, countTickerRun);
    tickerOn();
    pause(1);
    ASSERT_GT(tickerRuns, 0);
    setColour(14, 1);
    writeText("x");
    sim.type("ab");
    // This check also matters for the reset: a key already in the console's buffer has to be
    // dropped, not just one still in the device.
    ASSERT_TRUE(keyWaiting()); // in the key buffer now
    displayKind = DisplayKind::monochrome;
    quitRequested = true;
    exitRequested = true;
    playerCount = 2;
    players[1].score = 40;
    currentPlayer = 2;
    turnOver = true;
    timeLeft = 12.5f;
    answerRight = true;
    rightLetter = 'K';
    recentPlaces[20] = 7;
    highScoreTable[1] = {"ANNA", 40};
    highScoreFileFailed = true;
    failFileStep(FileStep::openReadWrite, EIO);
    ASSERT_EQ(placesPerLevel[1], 26);
    practiceMode = true;
    reviewWanted = true;
    startLevel = 5;
    faultsMade.push_back({3, 'A'});
    // Another atlas and another file name are chosen, so that the reset has to bring back the
    // classic list and TOPOQUIZ.HS.
    chooseAtlas(readAtlas(findBuiltInAtlas("nederland")->text, "nederland").atlas);
    useHighScoreFile("TOPOQUIZ-NEDERLAND.HS");

    resetProgram();

    EXPECT_EQ(charAt(1, 1), ' ');
    EXPECT_EQ(attributeAt(1, 1), 7);
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(placesPerLevel[1], 0);
    EXPECT_EQ(countryNames[1], "");
    EXPECT_EQ(displayKind, DisplayKind::colour);
    EXPECT_FALSE(quitRequested);
    EXPECT_FALSE(exitRequested);
    EXPECT_EQ(playerCount, 0);
    EXPECT_EQ(players[1].score, 0);
    EXPECT_EQ(currentPlayer, 0);
    EXPECT_FALSE(turnOver);
    EXPECT_EQ(timeLeft, 0);
    EXPECT_FALSE(answerRight);
    EXPECT_EQ(rightLetter, 0);
    EXPECT_EQ(recentPlaces[20], 0);
    EXPECT_EQ(highScoreTable[1].entryScore, 0);
    EXPECT_FALSE(highScoreFileFailed);
    EXPECT_FALSE(practiceMode);
    EXPECT_FALSE(reviewWanted);
    EXPECT_EQ(startLevel, 1);
    EXPECT_TRUE(faultsMade.empty());
    EXPECT_EQ(chosenAtlas().choices.size(), 26u); // the classic list again
    EXPECT_STREQ(highScoreFileName, "TOPOQUIZ.HS");
    // If the EIO set above were still armed, this load would raise the failure flag again.
    loadHighScores(); // the injected failure is gone too
    EXPECT_FALSE(highScoreFileFailed);
    // The counter still holds the runs from the start of the test. The same pause was long enough
    // for runs there, so zero now means that the ticker is off.
    tickerRuns = 0;
    startTicker(0.1, countTickerRun); // the ticker is off again until tickerOn
    pause(1);
    EXPECT_EQ(tickerRuns, 0);
}

} // namespace
} // namespace topoquiz
