// Practice and the review of faults on the simulated device, scripted key by key.
#include "board/board.h"
#include "board/picker.h"
#include "console/console.h"
#include "console/cp437.h"
#include "game/mainloop.h"
#include "game/options.h"
#include "game/play_game.h"
#include "game/script.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "learning/review.h"
#include "places/atlas.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/doc_example.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace topoquiz {

namespace {

class Learning : public SimTest {
  protected:
    Script script;
    std::vector<std::vector<std::string>> reviewScreens; // rows 7-23 of each review screen

    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 4 * 3600;
    }

    // The script plays; each review screen is read as it first shows.
    void followScript() {
        follow(sim, script);
        auto player = sim.onIdle;
        sim.onIdle = [this, player](SimDevice& device) {
            if (screenLabel() == "review" &&
                (reviewScreens.empty() || reviewScreens.back()[0] != screenRow(7))) {
                std::vector<std::string> rows;
                for (int row = 7; row <= 23; ++row) rows.push_back(screenRow(row));
                reviewScreens.push_back(rows);
            }
            player(device);
        };
    }

    void playOneGame() {
        playerCount = 1;
        startNewGame();
        followScript();
        playGame();
        sim.onIdle = nullptr;
    }

    // A review row as the screen shows it, padded to 80 columns.
    std::string row(const std::string& text) { return spaces(5) + text + spaces(75 - text.size()); }

    std::string nameOf(int place) { return utf8(placeTable[place].placeName); }
    std::string countryOf(int place) { return utf8(countryNames[placeTable[place].placeCountry]); }
};

std::string padded(const std::string& utf8Text, std::size_t width) {
    const std::size_t length = cp437(utf8Text).size();
    return length >= width ? utf8Text : utf8Text + spaces(static_cast<int>(width - length));
}

// The letter the script gives for W: A, or B when A is right.
std::string wrongCountryFor(int place) {
    return utf8(countryNames[placeTable[place].placeCountry == 1 ? 2 : 1]);
}

TEST_F(Learning, PracticeHasNoClockAndAFaultEndsNothing) {
    practiceMode = true;
    script.answers = "DWWRE";
    script.longWait = 300; // five minutes on one question, far past a question's 22 seconds
    playOneGame();

    EXPECT_TRUE(quitRequested); // only Esc ends a practice
    EXPECT_EQ(labelsSeen(script, {"message", "game over"}),
              (std::vector<std::string>{"message G O E D", "message F O U T", "message F O U T",
                                        "message G O E D"}));
    ASSERT_EQ(script.questionTimes.size(), 5u);
    EXPECT_GT(script.questionTimes[1] - script.questionTimes[0], 300);
    EXPECT_EQ(players[1].livesLeft, 3);
    EXPECT_EQ(players[1].score, 20);
    EXPECT_EQ(screenText(22, 68, 77), "OEFENEN   ");
    EXPECT_NE(firstSeen(script, "board Speler 1 OEFENEN"), -1);
}

// Each missed place comes back after three to six other questions, and again after a
// second miss, until it is answered right; then it does not come back in its level.
TEST_F(Learning, AMissedPlaceComesBackAfterThreeToSixQuestionsUntilRight) {
    practiceMode = true;
    // Misses at questions 1 and 2; every later question is answered right unless it
    // is the first comeback of question 1's place, which is missed once more.
    script.answers = "WW" + std::string(12, 'R') + "E";
    bool missedAgain = false;
    follow(sim, script);
    auto player = sim.onIdle;
    sim.onIdle = [&](SimDevice& device) {
        // A new question waits: the script has not noted it yet.
        const ScreenModel& screen = screenModel();
        const bool waiting = screen.cursorVisible && screen.cursorRow == 14 &&
                             screen.cursorColumn == 24 && screenLabel().starts_with("board");
        const std::size_t asked = script.places.size();
        if (waiting && !missedAgain && asked >= 2 && script.places.back() != recentPlaces[20] &&
            recentPlaces[20] == script.places[0] && script.answers[asked] == 'R') {
            script.answers[asked] = 'W';
            missedAgain = true;
        }
        player(device);
    };
    playerCount = 1;
    startNewGame();
    playGame();
    sim.onIdle = nullptr;
    ASSERT_TRUE(missedAgain);

    const std::vector<int>& places = script.places;
    for (std::size_t q = 0; q < places.size(); ++q) {
        if (script.answers[q] != 'W') continue;
        SCOPED_TRACE("miss at question " + std::to_string(q + 1));
        const auto back =
            std::find(places.begin() + static_cast<long>(q) + 1, places.end(), places[q]);
        ASSERT_NE(back, places.end());
        const long between = back - places.begin() - static_cast<long>(q) - 1;
        EXPECT_GE(between, 3);
        EXPECT_LE(between, 6);
    }
    // Answered right, a place is not asked again in the ten right answers of a level.
    std::vector<int> rightOnes;
    for (std::size_t q = 0; q < places.size(); ++q) {
        if (script.answers[q] != 'R') continue;
        EXPECT_EQ(std::count(rightOnes.begin(), rightOnes.end(), places[q]), 0)
            << "place " << places[q];
        rightOnes.push_back(places[q]);
        if (rightOnes.size() == 10) break;
    }
}

// A level of three places: each is asked before any comes round again.
TEST_F(Learning, APlaceAnsweredRightWaitsForTheOtherPlacesOfItsLevel) {
    std::string text = "titel: Drie\n[keuzes]\nNoord\nZuid\n";
    for (int level = 1; level <= 10; ++level) {
        text += "[niveau " + std::to_string(level) + "]\n";
        for (int i = 1; i <= 3; ++i)
            text += "P" + std::to_string(level) + "-" + std::to_string(i) + " = Zuid\n";
    }
    const AtlasReading reading = readAtlas(text, "drie.txt");
    ASSERT_TRUE(reading.faults.empty());
    chooseAtlas(reading.atlas);
    storeCountryNames();
    loadPlaces();
    practiceMode = true;
    script.answers = "RRRRRRRRRE";
    playOneGame();

    const std::vector<int>& places = script.places;
    ASSERT_EQ(places.size(), 10u);
    for (std::size_t start = 0; start + 3 <= 9; start += 3) {
        std::vector<int> round(places.begin() + static_cast<long>(start),
                               places.begin() + static_cast<long>(start) + 3);
        std::sort(round.begin(), round.end());
        EXPECT_EQ(round, (std::vector<int>{1, 2, 3})) << "round from question " << start + 1;
    }
}

TEST_F(Learning, EscEndsThePracticeAndTheReviewFollowsWithoutHighScores) {
    practiceMode = true;
    script.menuKeys = " N"; // title, no instructions; practice asks no player count
    script.answers = "RWRE";
    followScript();
    mainLoop();
    sim.onIdle = nullptr;

    EXPECT_EQ(
        labelsSeen(script, {"title", "instructions", "menu", "announce", "review", "high scores"}),
        (std::vector<std::string>{"title", "instructions", "announce SPELER 1 NIVEAU 1", "review",
                                  "title"}));
    ASSERT_EQ(reviewScreens.size(), 1u);
    const int missed = script.places[1];
    const std::vector<std::string>& screen = reviewScreens[0];
    EXPECT_EQ(screen[0], spaces(29) + "OVERZICHT VAN DE FOUTEN" + spaces(28));
    EXPECT_EQ(screen[2], row(padded(nameOf(missed), 16) + padded(countryOf(missed), 13) +
                             "(U: " + wrongCountryFor(missed) + ")"));
    EXPECT_EQ(screen[3], spaces(80));
    EXPECT_EQ(screen[16], row("Goed: 2   Fout: 1"));
}

// A classic game to its end with --review: the faults in the order made, wrong ones
// with the country chosen, the late one marked late; then the high-score step.
TEST_F(Learning, TheReviewOfAClassicGameListsExactlyItsFaultsInOrder) {
    reviewWanted = true;
    // A table of better scores: no name to type after the game.
    for (int i = 1; i <= highScoreCount; ++i) highScoreTable[i].entryScore = 1000;
    script.menuKeys = " N1";
    script.answers = "RWRRLW";
    followScript();
    mainLoop();
    sim.onIdle = nullptr;

    EXPECT_EQ(labelsSeen(script, {"game over", "review", "high scores", "title"}),
              (std::vector<std::string>{"title", "game over SPELER 1", "review", "high scores",
                                        "title"}));
    ASSERT_EQ(reviewScreens.size(), 1u);
    const std::vector<std::string>& screen = reviewScreens[0];
    const std::vector<int>& places = script.places;
    std::size_t width = 16;
    for (int q : {1, 4, 5}) width = std::max(width, cp437(nameOf(places[q])).size() + 2);
    const auto line = [&](int q, const std::string& tail) {
        return row(padded(nameOf(places[q]), width) + padded(countryOf(places[q]), 13) + tail);
    };
    EXPECT_EQ(screen[2], line(1, "(U: " + wrongCountryFor(places[1]) + ")"));
    EXPECT_EQ(screen[3], line(4, "(te laat)"));
    EXPECT_EQ(screen[4], line(5, "(U: " + wrongCountryFor(places[5]) + ")"));
    EXPECT_EQ(screen[5], spaces(80));
    EXPECT_EQ(screen[16], row("Goed: 3   Fout: 3"));
}

// Two players with --review: each has a screen of their own faults and counts, headed
// with their number, though their faults came in turns.
TEST_F(Learning, InAGameOfTwoEachPlayerHasAReviewOfTheirOwn) {
    reviewWanted = true;
    for (int i = 1; i <= highScoreCount; ++i) highScoreTable[i].entryScore = 1000;
    script.menuKeys = " N2";
    // A fault ends a turn: 1 W | 2 R R W | 1 W | 2 L | 1 R W (out) | 2 W (out).
    script.answers = "WRRWWLRWW";
    followScript();
    mainLoop();
    sim.onIdle = nullptr;

    EXPECT_EQ(labelsSeen(script, {"game over", "review", "high scores"}),
              (std::vector<std::string>{"game over SPELER 1", "game over SPELER 2", "review",
                                        "high scores"}));
    ASSERT_EQ(script.places.size(), 9u);
    ASSERT_EQ(reviewScreens.size(), 2u);
    const std::vector<int>& places = script.places;
    struct Review {
        std::string title;
        std::vector<int> faults; // questions, from 0
        int late;                // the question answered late, or -1
        std::string counts;
    };
    const Review reviews[] = {
        {"SPELER 1: OVERZICHT VAN DE FOUTEN", {0, 4, 7}, -1, "Goed: 1   Fout: 3"},
        {"SPELER 2: OVERZICHT VAN DE FOUTEN", {3, 5, 8}, 5, "Goed: 2   Fout: 3"},
    };
    for (int player = 0; player < 2; ++player) {
        SCOPED_TRACE("player " + std::to_string(player + 1));
        const Review& review = reviews[player];
        const std::vector<std::string>& screen = reviewScreens[static_cast<std::size_t>(player)];
        EXPECT_EQ(screen[0], spaces(24) + review.title + spaces(23));
        std::size_t width = 16;
        for (int q : review.faults) width = std::max(width, cp437(nameOf(places[q])).size() + 2);
        for (std::size_t i = 0; i < review.faults.size(); ++i) {
            const int q = review.faults[i];
            const std::string tail =
                q == review.late ? "(te laat)" : "(U: " + wrongCountryFor(places[q]) + ")";
            EXPECT_EQ(screen[2 + i], row(padded(nameOf(places[q]), width) +
                                         padded(countryOf(places[q]), 13) + tail));
        }
        EXPECT_EQ(screen[5], spaces(80));
        EXPECT_EQ(screen[16], row(review.counts));
    }
}

TEST_F(Learning, ManyFaultsTakeTwoScreensAndTheRestIsCounted) {
    for (int i = 1; i <= 30; ++i) faultsMade.push_back({static_cast<short>(i), 'A'});
    answersOf[1] = {4, 30};
    followScript();
    script.screens.clear();
    showReview();
    sim.onIdle = nullptr;

    ASSERT_EQ(reviewScreens.size(), 2u);
    EXPECT_NE(reviewScreens[0][0].find("OVERZICHT VAN DE FOUTEN (1/2)"), std::string::npos);
    EXPECT_NE(reviewScreens[1][0].find("OVERZICHT VAN DE FOUTEN (2/2)"), std::string::npos);
    EXPECT_EQ(reviewScreens[0][15].substr(5, 16), padded(nameOf(14), 16));
    EXPECT_EQ(reviewScreens[1][2].substr(5, 16), padded(nameOf(15), 16));
    EXPECT_EQ(reviewScreens[1][14].substr(5, 16), padded(nameOf(27), 16));
    EXPECT_EQ(reviewScreens[1][15], row("... en nog 3 fouten"));
}

// Every built-in list plays a whole game: ten right answers complete level 1, three
// wrong ones end the game, and every question's right letter is its place's choice.
TEST_F(Learning, EveryBuiltInListPlaysAWholeGame) {
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        SCOPED_TRACE(builtIn.name);
        resetProgram();
        chooseAtlas(readAtlas(builtIn.text, builtIn.name).atlas);
        storeCountryNames();
        loadPlaces();
        script = Script{};
        script.answers = "RRRRRRRRRRWWW";
        playOneGame();

        EXPECT_FALSE(quitRequested);
        EXPECT_EQ(players[1].score, 100);
        EXPECT_EQ(players[1].level, 2);
        EXPECT_EQ(
            labelsSeen(script, {"announce", "game over"}),
            (std::vector<std::string>{"announce SPELER 1 NIVEAU 1", "announce SPELER 1 NIVEAU 2",
                                      "announce SPELER 1 NIVEAU 2", "announce SPELER 1 NIVEAU 2",
                                      "game over SPELER 1"}));
        ASSERT_EQ(script.places.size(), 13u);
        for (std::size_t q = 0; q < 13; ++q) {
            const int level = q < 10 ? 1 : 2;
            EXPECT_GT(script.places[q], levelStart(level));
            EXPECT_LE(script.places[q], levelStart(level) + placesPerLevel[level]);
        }
    }
}

// --level: the game starts there, and its places are that level's.
TEST_F(Learning, AGameStartsOnTheLevelGiven) {
    startLevel = 7;
    script.answers = "RWWW";
    playOneGame();
    EXPECT_EQ(labelsSeen(script, {"announce"}).front(), "announce SPELER 1 NIVEAU 7");
    ASSERT_EQ(script.places.size(), 4u);
    for (int place : script.places) {
        EXPECT_GT(place, levelStart(7));
        EXPECT_LE(place, levelStart(7) + placesPerLevel[7]);
    }
    EXPECT_EQ(players[1].score, 10);
}

// Another list keeps its own high-score file beside the classic one, in the same form.
TEST_F(Learning, AnotherListKeepsItsOwnHighScoreFile) {
    ASSERT_EQ(chooseAtlasOption("nederland"), std::vector<std::string>{});
    useHighScoreFile(highScoreFileOf("nederland"));
    storeCountryNames();
    loadPlaces();
    script.menuKeys = " N1";
    script.answers = "WWW";
    followScript();
    mainLoop();
    sim.onIdle = nullptr;

    EXPECT_NE(firstSeen(script, "high scores"), -1);
    ASSERT_TRUE(std::filesystem::exists("TOPOQUIZ-NEDERLAND.HS"));
    EXPECT_EQ(std::filesystem::file_size("TOPOQUIZ-NEDERLAND.HS"),
              static_cast<std::uintmax_t>(highScoreCount * recordBytes));
    EXPECT_FALSE(std::filesystem::exists("TOPOQUIZ.HS"));
}

// A teacher's file, docs/atlas.md's example, given by path as main() gets it: the game
// asks its places and the review names them under its provinces.
TEST_F(Learning, AListFileGivenByPathPlaysFromStartUpToTheReview) {
    const std::string file = (std::filesystem::current_path() / "noorden.txt").string();
    const std::string example = atlasDocExample();
    ASSERT_FALSE(example.empty());
    std::ofstream(file) << example;
    const char* argv[] = {"topoquiz", "--atlas", file.c_str(), "--review", nullptr};
    std::ostringstream out, err;
    bool mute = false, window = false;
    ASSERT_EQ(handleOptions(4, argv, out, err, mute, window), startTheGame) << err.str();

    script.menuKeys = " N1";
    script.answers = "WWW";
    followScript();
    runProgram();
    sim.onIdle = nullptr;

    EXPECT_EQ(labelsSeen(script, {"game over", "review", "high scores"}),
              (std::vector<std::string>{"game over SPELER 1", "review", "high scores"}));
    // Level 1 has three places and keeps the last two out: each is asked once.
    ASSERT_EQ(reviewScreens.size(), 1u);
    const std::map<std::string, std::string> level1 = {
        {"Assen", "Drenthe"}, {"Groningen", "Groningen"}, {"Leeuwarden", "Friesland"}};
    std::map<std::string, std::string> reviewed;
    for (int i = 2; i <= 4; ++i) {
        const std::string& line = reviewScreens[0][static_cast<std::size_t>(i)];
        const auto word = [&line](std::size_t from) {
            return line.substr(from, line.find(' ', from) - from);
        };
        reviewed[word(5)] = word(21);
    }
    EXPECT_EQ(reviewed, level1);
    EXPECT_TRUE(std::filesystem::exists("TOPOQUIZ-NOORDEN.185C1130.HS")); // as docs/atlas.md says
    EXPECT_FALSE(std::filesystem::exists("TOPOQUIZ.HS"));
}

// Twelve provinces: the board lists A to L only, and the picker refuses M to Z.
TEST_F(Learning, AListOfFewerChoicesShowsAndTakesOnlyItsLetters) {
    chooseAtlas(readAtlas(findBuiltInAtlas("nederland")->text, "nederland").atlas);
    storeCountryNames();
    loadPlaces();
    playerCount = 1;
    startNewGame();
    currentPlayer = 1;
    drawGameBoard(0);
    EXPECT_EQ(screenText(18, 41, 56), "L. Limburg      ");
    EXPECT_EQ(screenText(19, 41, 56), spaces(16));
    for (int row = 7; row <= 19; ++row) EXPECT_EQ(screenText(row, 63, 78), spaces(16)) << row;

    sim.press("M");
    sim.press("z", 1);
    sim.press("A", 2);
    timeLeft = 20;
    const double start = sim.time;
    askQuestion(answerRight, rightLetter);
    EXPECT_EQ(screenText(14, 24, 24), "A");
    const std::vector<SimTone> tones = sim.tonesFrom(start);
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_EQ(std::lround(tones[0].frequencyHz), 200); // M refused
    EXPECT_EQ(std::lround(tones[1].frequencyHz), 200); // z refused
    EXPECT_EQ(std::lround(tones[2].frequencyHz), 700); // A taken
}

} // namespace

} // namespace topoquiz
