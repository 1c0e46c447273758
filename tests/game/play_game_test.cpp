#include "console/console.h"
#include "game/play_game.h"
#include "game/script.h"
#include "highscores/file.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/clock.h"
#include "support/screens.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace topoquiz {

namespace {

// Times are checked to within half a clock tick: two polls in a row that find no key
// may sleep a frame (1/60 s), and every pause or ticker run the game could lose or
// gain is at least a whole tick.
const double slack = ticksToSeconds(0.5);

struct ExpectedTone {
    int frequency;
    double start;
    int lengthTicks;
};

void expectTones(const std::vector<SimTone>& actual, const std::vector<ExpectedTone>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        EXPECT_EQ(std::lround(actual[i].frequencyHz), expected[i].frequency);
        EXPECT_NEAR(actual[i].start, expected[i].start, slack);
        EXPECT_NEAR(actual[i].end - actual[i].start, ticksToSeconds(expected[i].lengthTicks),
                    slack);
    }
}

// The echo of a letter: two short tones as the letter is taken.
std::vector<ExpectedTone> echoTones(double at) {
    return {{700, at, 1}, {500, at + ticksToSeconds(1), 1}};
}

// The five falling tones of a wrong or late answer.
std::vector<ExpectedTone> fallingTones(double at) {
    std::vector<ExpectedTone> tones;
    for (int f : {750, 600, 450, 300, 150})
        tones.push_back({f, at + ticksToSeconds(2 * tones.size()), 2});
    return tones;
}

std::vector<ExpectedTone> joined(std::initializer_list<std::vector<ExpectedTone>> parts) {
    std::vector<ExpectedTone> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

int levelOf(int place) {
    for (int level = 1; level <= levelCount; ++level)
        if (place <= levelStart(level) + placesPerLevel[level]) return level;
    return 0;
}

class GameFlow : public SimTest {
  protected:
    Script script;

    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 4 * 3600;
    }

    void newGame(int count) {
        playerCount = count;
        startNewGame();
    }

    // Plays the game as the script says; the game must end by itself.
    void play() {
        follow(sim, script);
        playGame();
        sim.onIdle = nullptr;
        EXPECT_FALSE(script.ranOut) << "the game asked more questions than planned";
    }
};

// The board shows the best score of the table the game started with.
TEST_F(GameFlow, TheBoardShowsTheBestScoreOfTheTable) {
    highScoreTable[1].entryScore = 370;
    newGame(1);
    script.answers = "E";
    std::string bestScoreLine;
    follow(sim, script);
    const auto player = sim.onIdle;
    sim.onIdle = [&](SimDevice& device) {
        if (bestScoreLine.empty() && screenKind() == ScreenKind::question)
            bestScoreLine = screenText(4, 55, 76);
        player(device);
    };
    playGame();
    EXPECT_EQ(bestScoreLine, "HOOGSTE SCORE :    370");
}

TEST_F(GameFlow, OnePlayerGameWithAWrongALateAndAWrongAnswer) {
    newGame(1);
    script.answers = "WLW";
    play();

    EXPECT_EQ(labelsSeen(script), (std::vector<std::string>{
                                      "announce SPELER 1 NIVEAU 1",
                                      "board Speler 1 Fouten: 0",
                                      "message F O U T",
                                      "board Speler 1 Fouten: 0",
                                      "announce SPELER 1 NIVEAU 1",
                                      "board Speler 1 Fouten: 1",
                                      "message T I J D   I S   O M",
                                      "announce SPELER 1 NIVEAU 1",
                                      "board Speler 1 Fouten: 2",
                                      "message F O U T",
                                      "board Speler 1 Fouten: 2",
                                      "game over SPELER 1",
                                  }));
    EXPECT_EQ(players[1].livesLeft, 0);
    EXPECT_EQ(players[1].score, 0);
    EXPECT_FALSE(quitRequested);

    // Wrong: 2 s with the choice in view, the right country and the falling tones,
    // 1 s, the message for 5 s, 1 s more, then the next turn.
    const double first = script.questionTimes[0];
    const std::vector<SeenScreen>& seen = script.screens;
    EXPECT_NEAR(seen[2].time, first + ticksToSeconds(36 + 18), slack);
    EXPECT_NEAR(seen[3].time, first + ticksToSeconds(36 + 18 + 90), slack);
    EXPECT_NEAR(seen[4].time, first + ticksToSeconds(36 + 18 + 90 + 18), slack);

    // Late: the picker gives up at the 200th run of the ticker; 2 s later the message
    // and its tone, 2 s later the right country and the falling tones, 5 s more.
    const double timedOut = ticksToSeconds(script.questionTicks[1] + 400);
    EXPECT_NEAR(seen[6].time, timedOut + ticksToSeconds(36), slack);
    EXPECT_NEAR(seen[7].time, timedOut + ticksToSeconds(36 + 36 + 90), slack);

    // The game-over screen stands 3 s, and then the game is over.
    const double third = script.questionTimes[2];
    EXPECT_NEAR(seen[11].time, third + ticksToSeconds(162), slack);
    EXPECT_NEAR(sim.time, third + ticksToSeconds(162 + 55), slack);

    expectTones(sim.tones, joined({echoTones(first),
                                   fallingTones(first + ticksToSeconds(36)),
                                   {{300, timedOut + ticksToSeconds(36), 2}},
                                   fallingTones(timedOut + ticksToSeconds(72)),
                                   echoTones(third),
                                   fallingTones(third + ticksToSeconds(36))}));
}

TEST_F(GameFlow, TwoPlayersWhereOneGoesOutAndTheOtherPlaysOn) {
    newGame(2);
    // Player 1 wrong; player 2 completes level 1; then only wrong answers.
    script.answers = "W" + std::string(10, 'R') + "WWWWW";
    play();

    EXPECT_EQ(labelsSeen(script, {"announce", "game over"}),
              (std::vector<std::string>{
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 2 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1", // the level passed the turn at once
                  "announce SPELER 2 NIVEAU 2",
                  "announce SPELER 1 NIVEAU 1",
                  "game over SPELER 1",
                  "announce SPELER 2 NIVEAU 2", // from here on player 2 plays alone
                  "announce SPELER 2 NIVEAU 2",
                  "game over SPELER 2",
              }));
    EXPECT_EQ(players[1].score, 0);
    EXPECT_EQ(players[2].score, 100);
    EXPECT_EQ(players[1].livesLeft, 0);
    EXPECT_EQ(players[2].livesLeft, 0);
    EXPECT_TRUE(screenShows("UW SPEL IS AFGELOPEN"));
}

TEST_F(GameFlow, SevenRightAFaultAndThreeRightCompleteTheLevel) {
    newGame(1);
    script.answers = "RRRRRRRW"
                     "RRR"
                     "WW";
    play();

    EXPECT_EQ(labelsSeen(script, {"announce", "message NIVEAU", "game over"}),
              (std::vector<std::string>{
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1",
                  "message NIVEAU 1 VOLBRACHT",
                  "announce SPELER 1 NIVEAU 2",
                  "announce SPELER 1 NIVEAU 2",
                  "game over SPELER 1",
              }));
    EXPECT_EQ(players[1].score, 100); // ten right answers and no bonus for the level
    EXPECT_EQ(players[1].level, 2);
    EXPECT_EQ(players[1].rightInLevel, 0);
    for (int q = 0; q < 11; ++q) EXPECT_EQ(levelOf(script.places[q]), 1) << "question " << q + 1;
    for (int q = 11; q < 13; ++q) EXPECT_EQ(levelOf(script.places[q]), 2) << "question " << q + 1;

    // The tune starts with the message and plays on in the background; the message
    // stands 4 s and the next announcement follows at once.
    const double message = firstSeen(script, "message NIVEAU 1 VOLBRACHT");
    const std::vector<SimTone> tune = sim.tonesFrom(message - slack);
    ASSERT_GE(tune.size(), 6u);
    const double note = 240.0 / (200 * 16);
    const std::vector<std::pair<int, double>> notes = {{528, 0},         {704, 2 * note},
                                                       {880, 4 * note},  {1056, 6 * note},
                                                       {880, 10 * note}, {1056, 12 * note}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(std::lround(tune[i].frequencyHz), notes[i].first) << "note " << i + 1;
        EXPECT_NEAR(tune[i].start, message + notes[i].second, slack) << "note " << i + 1;
    }
    EXPECT_NEAR(firstSeen(script, "announce SPELER 1 NIVEAU 2"), message + ticksToSeconds(73),
                slack);
}

TEST_F(GameFlow, APlayerPastLevelTenIsAskedPlacesOfEveryLevel) {
    newGame(1);
    players[1].level = 10;
    players[1].rightInLevel = 9;
    script.answers = std::string(26, 'R') + "WWW";
    play();

    const std::vector<std::string> levels = labelsSeen(script, {"announce", "message NIVEAU"});
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[1], "message NIVEAU 10 VOLBRACHT");
    EXPECT_EQ(levels[2], "announce SPELER 1 NIVEAU 11");
    EXPECT_EQ(players[1].level, 13);

    EXPECT_EQ(levelOf(script.places[0]), 10);
    std::set<int> levelsAsked;
    for (std::size_t q = 1; q < script.places.size(); ++q) {
        ASSERT_GE(script.places[q], 1);
        ASSERT_LE(script.places[q], placeCount);
        levelsAsked.insert(levelOf(script.places[q]));
    }
    EXPECT_GE(levelsAsked.size(), 5u) << "28 places drawn from all 334 span many levels";
}

// However many levels a player completes (weeks of practice could), the level stops at
// the largest number it holds and the places still come from the whole list.
TEST_F(GameFlow, TheLevelStopsAtItsLargestNumber) {
    newGame(1);
    players[1].level = 32766;
    players[1].rightInLevel = 9;
    script.answers = std::string(21, 'R') + "WWW";
    play();
    EXPECT_EQ(players[1].level, 32767);
    const std::vector<std::string> levels = labelsSeen(script, {"message NIVEAU"});
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], "message NIVEAU 32766 VOLBRACHT");
    EXPECT_EQ(levels[2], "message NIVEAU 32767 VOLBRACHT");
    ASSERT_EQ(script.places.size(), 24u);
    for (int place : script.places) {
        EXPECT_GE(place, 1);
        EXPECT_LE(place, placeCount);
    }
}

// What the board shows while the last second of a right or a wrong feedback stands:
// the message, the place name, the echoed letter, the arrow and the marking are gone.
struct TidyCase {
    char plan;
    std::string scoreLine;
    std::vector<ExpectedTone> (*feedbackTones)(double at);
};

void PrintTo(const TidyCase& c, std::ostream* os) { *os << "plan " << c.plan; }

std::vector<ExpectedTone> rightTones(double at) {
    std::vector<ExpectedTone> tones;
    for (int pair = 0; pair < 3; ++pair) {
        tones.push_back({300, at + ticksToSeconds(4 * pair), 2});
        tones.push_back({500, at + ticksToSeconds(4 * pair + 2), 2});
    }
    return tones;
}

class FeedbackTidyUp : public GameFlow, public ::testing::WithParamInterface<TidyCase> {};

TEST_P(FeedbackTidyUp, TheLastSecondShowsTheBoardAsBeforeTheQuestion) {
    const TidyCase& c = GetParam();
    newGame(1);
    script.answers = std::string(1, c.plan) + "E";
    follow(sim, script);
    const auto player = sim.onIdle;
    std::vector<std::string> listBefore, panel, list, listColours;
    std::string scoreLine, echoColours;
    bool messageSeen = false;
    double tidiedAt = -1;
    sim.onIdle = [&](SimDevice& device) {
        player(device);
        const std::string label = screenLabel();
        if (listBefore.empty() && label.starts_with("board"))
            for (int row = 7; row <= 19; ++row) listBefore.push_back(screenText(row, 33, 80));
        if (label.starts_with("message")) messageSeen = true;
        if (messageSeen && tidiedAt < 0 && label.starts_with("board")) {
            tidiedAt = device.time;
            for (int row = 6; row <= 20; ++row) panel.push_back(screenText(row, 1, 32));
            for (int row = 7; row <= 19; ++row) {
                list.push_back(screenText(row, 33, 80));
                listColours.push_back(foregroundRow(row).substr(32) +
                                      backgroundRow(row).substr(32));
            }
            scoreLine = screenText(3, 5, 20);
            echoColours = foregroundRow(14).substr(23, 1) + backgroundRow(14).substr(23, 1);
        }
    };
    playGame();
    sim.onIdle = nullptr;
    EXPECT_FALSE(script.ranOut);

    const double answered = script.questionTimes.at(0);
    EXPECT_NEAR(tidiedAt, answered + ticksToSeconds(36 + 18 + 90), slack);
    const std::string box = "╔" + repeat("═", 28) + "╗  ";
    const std::string side = "║" + spaces(28) + "║  ";
    const std::string bottom = "╚" + repeat("═", 28) + "╝  ";
    EXPECT_EQ(panel,
              (std::vector<std::string>{spaces(32), box, side, side, side, bottom, spaces(32), box,
                                        "║     Kies het land:         ║  ", bottom, spaces(32),
                                        spaces(32), spaces(32), spaces(32), spaces(32)}));
    EXPECT_EQ(echoColours, "70") << "the echoed letter is blanked in light grey on black";
    EXPECT_EQ(list, listBefore) << "no arrow and no marking is left";
    for (std::size_t i = 0; i < listColours.size(); ++i) {
        EXPECT_EQ(listColours[i].substr(48), std::string(48, '0')) << "row " << i + 7;
        EXPECT_EQ(listColours[i].substr(0, 48).find('0'), std::string::npos) << "row " << i + 7;
    }
    EXPECT_EQ(scoreLine, c.scoreLine);
    expectTones(sim.tones,
                joined({echoTones(answered), c.feedbackTones(answered + ticksToSeconds(36))}));
    if (c.plan == 'R') {
        EXPECT_NEAR(script.questionTimes.at(1), answered + ticksToSeconds(162), slack)
            << "one second more, then the next question";
    }
}

INSTANTIATE_TEST_SUITE_P(GameFlow, FeedbackTidyUp,
                         ::testing::Values(TidyCase{'R', "SCORE 1 :     10", rightTones},
                                           TidyCase{'W', "SCORE 1 :      0", fallingTones}),
                         [](const auto& testCase) {
                             return std::string("plan_") + testCase.param.plan;
                         });

// The right country is marked before the message after a right or a wrong answer, and
// only once the late message has stood for two seconds.
TEST_F(GameFlow, TheRightCountryIsMarkedInEveryFeedback) {
    struct Case {
        char plan;
        std::string message;
        int messageAfterTicks, markedAfterTicks; // from the answer, or from the time-out
    };
    const Case cases[] = {{'R', "message G O E D", 36 + 18, 36},
                          {'W', "message F O U T", 36 + 18, 36},
                          {'L', "message T I J D   I S   O M", 36, 36 + 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("plan ") + c.plan);
        sim.time = 0;
        resetTerminal();
        quitRequested = false;
        newGame(1);
        script = Script{};
        script.answers = std::string(1, c.plan) + "E";
        follow(sim, script);
        const auto player = sim.onIdle;
        double markedAt = -1;
        sim.onIdle = [&](SimDevice& device) {
            player(device);
            const std::string label = screenLabel();
            const bool board = label.starts_with("board") || label.starts_with("message");
            if (markedAt >= 0 || !board) return;
            const int k = rightLetter - 64;
            const int row = k <= 13 ? 6 + k : 6 + k - 13;
            const int column = k <= 13 ? 43 : 65;
            if (backgroundRow(row).substr(column - 1, 14) == std::string(14, '7'))
                markedAt = device.time;
        };
        playGame();
        sim.onIdle = nullptr;

        const double from = c.plan == 'L' ? ticksToSeconds(script.questionTicks.at(0) + 400)
                                          : script.questionTimes.at(0);
        EXPECT_NEAR(firstSeen(script, c.message), from + ticksToSeconds(c.messageAfterTicks),
                    slack);
        EXPECT_NEAR(markedAt, from + ticksToSeconds(c.markedAfterTicks), slack);
    }
}

// Keys that come with the 200th run of the ticker, the poll at which the time is
// found to have run out, and the contrast of a letter one tick earlier.
struct LastMomentCase {
    char plan; // as in Script::answers
    bool answerRightBefore;
    std::string message;
    int messageAfterTicks; // from the tick at which the question began
    bool answerRightAfter;
    short livesLeft;
    int score;
};

void PrintTo(const LastMomentCase& c, std::ostream* os) { *os << "plan " << c.plan; }

class LastMoment : public GameFlow, public ::testing::WithParamInterface<LastMomentCase> {};

TEST_P(LastMoment, KeyAtTheExpiringPoll) {
    const LastMomentCase& c = GetParam();
    newGame(1);
    answerRight = c.answerRightBefore;
    script.answers = std::string(1, c.plan) + "E"; // Esc in the next question ends the game
    play();

    EXPECT_EQ(script.places.size(), 2u) << "the game went on to the next question";
    const double start = ticksToSeconds(script.questionTicks[0]);
    EXPECT_NEAR(firstSeen(script, c.message), start + ticksToSeconds(c.messageAfterTicks), slack);
    EXPECT_EQ(answerRight, c.answerRightAfter);
    EXPECT_EQ(players[1].livesLeft, c.livesLeft);
    EXPECT_EQ(players[1].score, c.score);
    const bool echoed = std::any_of(sim.tones.begin(), sim.tones.end(), [](const SimTone& t) {
        return std::lround(t.frequencyHz) == 700;
    });
    EXPECT_EQ(echoed, c.plan == 's');
}

INSTANTIATE_TEST_SUITE_P(
    GameFlow, LastMoment,
    ::testing::Values(
        // No key: the 200th run ends the question.
        LastMomentCase{'L', true, "message T I J D   I S   O M", 400 + 36, true, 2, 0},
        // The right letter with the 200th run: judged, but late.
        LastMomentCase{'r', false, "message T I J D   I S   O M", 400 + 36, true, 2, 0},
        // Esc with the 200th run: late, and not a quit.
        LastMomentCase{'e', true, "message T I J D   I S   O M", 400 + 36, true, 2, 0},
        // The right letter one tick before it: in time.
        LastMomentCase{'s', false, "message G O E D", 399 + 36 + 18, true, 3, 10}),
    [](const auto& testCase) { return std::string("plan_") + testCase.param.plan; });

struct EscCase {
    std::string where;
    std::string answers;
    std::string escOn;        // a screen label, or "" for Esc as an answer or after one
    double escAfterAnswer;    // seconds after the first answer
    std::string keyBeforeEsc; // pressed together with the Esc, just before it
    double endTicks;          // from the Esc to the end of the game
    std::string lastScreen;
    int score;
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.where; }

class EscapeDuringGame : public GameFlow, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscapeDuringGame, EndsTheGameAtOnceWithoutAFault) {
    const EscCase& c = GetParam();
    newGame(1);
    if (c.escOn.starts_with("message NIVEAU")) players[1].rightInLevel = 9;
    script.answers = c.answers;
    script.escOn = c.escOn;
    if (!c.keyBeforeEsc.empty()) {
        script.keyOn = c.escOn;
        script.keyOnKey = c.keyBeforeEsc;
    }
    if (c.escAfterAnswer > 0) {
        script.escQuestion = 1;
        script.escDelay = c.escAfterAnswer;
    }
    play();

    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(players[1].livesLeft, 3);
    EXPECT_EQ(players[1].level, 1);
    EXPECT_EQ(players[1].score, c.score);
    ASSERT_FALSE(script.screens.empty());
    EXPECT_EQ(script.screens.back().label, c.lastScreen) << "nothing is shown after Esc";
    const double escTime = c.escOn.empty() ? script.questionTimes.at(0) + c.escAfterAnswer
                                           : firstSeen(script, c.escOn);
    EXPECT_NEAR(sim.time - escTime, ticksToSeconds(c.endTicks), slack);
    for (const SimTone& tone : sim.tones)
        EXPECT_NE(std::lround(tone.frequencyHz), 200)
            << "a key read by an Esc check is not refused";
}

INSTANTIATE_TEST_SUITE_P(
    GameFlow, EscapeDuringGame,
    ::testing::Values(
        EscCase{"announcement", "", "announce SPELER 1 NIVEAU 1", 0, "", 0,
                "announce SPELER 1 NIVEAU 1", 0},
        EscCase{"question", "E", "", 0, "", 0, "board Speler 1 Fouten: 0", 0},
        // Read by the check after the 2 s pause.
        EscCase{"pause_after_answer", "W", "", 1.0, "", 36 - ticksPerSecond,
                "board Speler 1 Fouten: 0", 0},
        // Read by the check right after the message.
        EscCase{"right_feedback", "R", "message G O E D", 0, "", 0, "message G O E D", 10},
        EscCase{"wrong_feedback", "W", "message F O U T", 0, "", 0, "message F O U T", 0},
        // That check throws the other key away; the one after the next half second
        // reads the Esc.
        EscCase{"wrong_feedback_after_another_key", "W", "message F O U T", 0, "X", 9,
                "message F O U T", 0},
        // The late message stands 2 s before its first half-second check.
        EscCase{"late_feedback", "L", "message T I J D   I S   O M", 0, "", 36 + 9,
                "message T I J D   I S   O M", 0},
        // Read by the check after the level message's 4 s.
        EscCase{"level_tune", "R", "message NIVEAU 1 VOLBRACHT", 0, "", 73,
                "message NIVEAU 1 VOLBRACHT", 10}),
    [](const auto& testCase) { return testCase.param.where; });

// Plays "R W E" from nine right answers in level 1, from a fresh terminal at the same
// clock time each run; when the screen perturbOn shows, the generator is seeded anew
// behind the game's back. Returns the places asked.
std::vector<int> placesWithPerturbation(SimDevice& sim, const std::string& perturbOn) {
    sim.time = 0;
    resetTerminal();
    resetState();
    playerCount = 1;
    startNewGame();
    players[1].rightInLevel = 9;
    Script script;
    script.answers = "RWE";
    follow(sim, script);
    const auto player = sim.onIdle;
    bool perturbed = false;
    sim.onIdle = [&](SimDevice& device) {
        player(device);
        if (!perturbed && screenLabel() == perturbOn) {
            randomize(4242);
            perturbed = true;
        }
    };
    playGame();
    sim.onIdle = nullptr;
    EXPECT_EQ(perturbOn.empty(), !perturbed);
    return script.places;
}

TEST_F(GameFlow, EveryTurnButTheOneAfterALevelIsSeededFromTheClock) {
    const std::vector<int> plain = placesWithPerturbation(sim, "");
    const std::vector<int> perturbed = placesWithPerturbation(sim, "message NIVEAU 1 VOLBRACHT");
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(perturbed.size(), 3u);
    EXPECT_EQ(perturbed[0], plain[0]);
    EXPECT_NE(perturbed[1], plain[1]) << "no new seed after a completed level";
    EXPECT_EQ(perturbed[2], plain[2]) << "a new seed from the clock before the next turn";
}

TEST_F(GameFlow, ANewGameForgetsTheLastOne) {
    players[1] = {120, 4, 7, 0};
    players[2] = {90, 3, 2, 1};
    currentPlayer = 1;
    for (int i = 1; i <= 20; ++i) recentPlaces[i] = static_cast<short>(i);
    newGame(1);

    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(players[p].score, 0) << "player " << p;
        EXPECT_EQ(players[p].level, 1) << "player " << p;
        EXPECT_EQ(players[p].rightInLevel, 0) << "player " << p;
    }
    EXPECT_EQ(players[1].livesLeft, 3);
    EXPECT_EQ(players[2].livesLeft, 0) << "a player not in the game is out from the start";
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(recentPlaces[i], 0);

    script.answers = "E";
    play();
    EXPECT_EQ(labelsSeen(script, {"announce"}),
              std::vector<std::string>{"announce SPELER 1 NIVEAU 1"});
}

TEST_F(GameFlow, AGameGivenUpBeforeItBeganEndsWithoutDrawing) {
    newGame(1);
    quitRequested = true;
    play();
    EXPECT_TRUE(script.screens.empty());
    EXPECT_EQ(sim.waits, 0);
    EXPECT_FALSE(screenShows("SPELER"));
}

} // namespace

} // namespace topoquiz
