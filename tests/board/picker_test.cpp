/*
 * Checks the country list of the plain board: asking for a country, the arrow beside the chosen
 * letter, the bar over the right name, the reset and the messages. askQuestion leaves the right
 * letter and the verdict in rightLetter and answerRight, which the tests preset and read along
 * with timeLeft and quitRequested. Keys are queued with sim.press before the question, or sent by
 * a sim.onIdle hook where the letter is known only once the question stands. Results are read from
 * the screen cells and the recorded tones.
 */
#include "board/board.h"
#include "board/picker.h"
#include "console/console.h"
#include "console/cp437.h"
#include "game/play_game.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"

#include <cmath>

namespace topoquiz {

namespace {

// The arrow cells of the country list that hold part of an arrow.
int arrowCells() {
    // An arrow fills five cells, at columns 35 to 39 or 57 to 61, so one arrow counts as 5 and two
    // as 10; a number that is no multiple of 5 betrays a broken arrow.
    int cells = 0;
    for (int row = 7; row <= 19; ++row)
        for (int column : {35, 36, 37, 38, 39, 57, 58, 59, 60, 61})
            if (screenText(row, column, column) != " ") ++cells;
    return cells;
}

class CountryPicker : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        playerCount = 1;
        startNewGame();
        currentPlayer = 1;
        drawGameBoard(0);
    }

    void ask() { askQuestion(answerRight, rightLetter); }
};

TEST_F(CountryPicker, DrawsThePlaceAndWaitsWithTheCursorAfterThePrompt) {
    timeLeft = 20;
    std::vector<std::string> waiting;
    bool cursorShown = false;
    sim.onIdle = [&](SimDevice& device) {
        // Only the first idle is used: the screen is saved while the question waits, before the
        // key changes it.
        if (!waiting.empty()) return;
        for (int row = 7; row <= 15; ++row) waiting.push_back(screenText(row, 1, 30));
        const ScreenModel& screen = screenModel();
        cursorShown = screen.cursorVisible && screen.cursorRow == 14 && screen.cursorColumn == 24;
        device.press(std::string(1, rightLetter));
    };
    ask();

    const Place& place = placeTable[recentPlaces[20]];
    EXPECT_EQ(rightLetter, countryLetter(place.placeCountry));
    EXPECT_EQ(answerRight, 1);
    const std::string name = utf8(place.placeName);
    // The name is centred by its size in code page 437, one byte a cell; its UTF-8 form can be
    // longer. Nine letters give column 12: 10 spaces before the name and 9 after it, 28 cells in
    // all between the frame cells.
    const int column = 16 - static_cast<int>(place.placeName.size()) / 2;
    const std::string nameRow = "║" + spaces(column - 2) + name +
                                spaces(29 - column - static_cast<int>(place.placeName.size()) + 1) +
                                "║";
    ASSERT_EQ(waiting.size(), 9u);
    EXPECT_TRUE(cursorShown);
    EXPECT_EQ(waiting, (std::vector<std::string>{
                           "╔" + repeat("═", 28) + "╗",
                           "║" + spaces(28) + "║",
                           nameRow,
                           "║" + spaces(28) + "║",
                           "╚" + repeat("═", 28) + "╝",
                           spaces(30),
                           "╔" + repeat("═", 28) + "╗",
                           "║     Kies het land:         ║",
                           "╚" + repeat("═", 28) + "╝",
                       }));
    // foregroundRow gives one hex digit a cell. Columns 7 to 20, the fourteen cells of the prompt,
    // are grey 7; the frame and the rest are bright f.
    EXPECT_EQ(foregroundRow(14).substr(0, 30),
              std::string(6, 'f') + std::string(14, '7') + std::string(10, 'f'));
    EXPECT_EQ(foregroundRow(9).substr(0, 30), std::string(30, 'f'));
}

TEST_F(CountryPicker, ALetterIsEchoedAndGetsItsArrow) {
    struct Case {
        std::string key;
        char letter;
        int row, column;
    };
    // A to M stand in rows 7 to 19 of the left column, N to Z in the same rows of the right one.
    // Small letters must work as their capitals.
    const Case cases[] = {{"A", 'A', 7, 35}, {"m", 'M', 19, 35}, {"M", 'M', 19, 35},
                          {"N", 'N', 7, 57}, {"Z", 'Z', 19, 57}, {"b", 'B', 8, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + c.key);
        resetCountryList();
        sim.tones.clear();
        timeLeft = 20;
        // Preset to true, so a wrong letter has to clear it for the check below to pass.
        answerRight = true;
        sim.press(c.key);
        ask();

        EXPECT_EQ(answerRight, c.letter == rightLetter);
        EXPECT_EQ(screenText(c.row, c.column, c.column + 4), "════>");
        EXPECT_EQ(foregroundRow(c.row).substr(c.column - 1, 5), "fffff");
        EXPECT_EQ(arrowCells(), 5) << "one arrow only";
        EXPECT_EQ(screenText(14, 24, 24), std::string(1, c.letter));
        EXPECT_FALSE(screenModel().cursorVisible);
        ASSERT_EQ(sim.tones.size(), 2u);
        EXPECT_EQ(sim.tones[0].frequencyHz, 700);
        EXPECT_EQ(sim.tones[1].frequencyHz, 500);
        EXPECT_NEAR(sim.tones[1].start - sim.tones[0].start, 1 / ticksPerSecond, 1e-9);
    }
}

TEST_F(CountryPicker, EveryOtherKeyIsRefusedWithOneShortBeep) {
    const std::vector<std::string> refused = {
        keys::left, keys::functionKey(1), keys::enter, keys::space, "5", cp437("é"), keys::unknown};
    timeLeft = 20;
    for (const std::string& key : refused) sim.press(key);
    sim.press("b", 1.0);
    ask();

    // One tone for each of the seven refused keys, then the two of the accepted b.
    ASSERT_EQ(sim.tones.size(), refused.size() + 2);
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(sim.tones[i].frequencyHz, 200);
    EXPECT_EQ(sim.tones[refused.size()].frequencyHz, 700);
    EXPECT_EQ(screenText(8, 35, 39), "════>");
    EXPECT_FALSE(quitRequested);
}

// Also paced as the page is, sleeping between the ticker's runs: one wake-up a run.
TEST_F(CountryPicker, WithoutAKeyItGivesUpAtTheTwoHundredthTick) {
    for (bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "sleeping while the screen stands still" : "polled every frame");
        drawGameBoard(0);
        sim.tones.clear();
        paceIdling(1.0 / 60, paced);
        startTicker(0.1, onTick);
        tickerOn();
        timeLeft = 20;
        answerRight = true;
        const long start = clockTicks();
        const int waitsBefore = sim.waits;
        ask();
        tickerOff();

        // A timeLeft of 20 lasts 200 runs of the ticker, so 400 clock ticks mean one run on every
        // second tick.
        EXPECT_EQ(clockTicks() - start, 400);
        if (paced) {
            // Sleeping takes about one wait a run, with five to spare. Polling goes on for the
            // same 400 ticks, some 22 seconds, which at 60 polls a second makes about 1300 waits;
            // 1000 is a loose lower bound.
            EXPECT_LE(sim.waits - waitsBefore, 205);
        } else {
            EXPECT_GE(sim.waits - waitsBefore, 1000);
        }
        EXPECT_LT(timeLeft, 0.0f);
        EXPECT_TRUE(answerRight) << "no letter, no judgement";
        EXPECT_EQ(arrowCells(), 0);
        EXPECT_EQ(screenText(14, 24, 24), " ");
        const ScreenModel& screen = screenModel();
        EXPECT_TRUE(screen.cursorVisible && screen.cursorRow == 14 && screen.cursorColumn == 24);
        EXPECT_TRUE(sim.tones.empty());
    }
}

// The time is tested before the key is looked at: a key read at the poll in which the
// time is found to have run out is neither echoed nor refused, and Esc is no quit.
TEST_F(CountryPicker, AKeyAtThePollWhereTheTimeHasRunOut) {
    struct Case {
        std::string key;
        int arrows;
    };
    for (const Case& c : {Case{"B", 5}, Case{keys::escape, 0}, Case{keys::enter, 0}}) {
        SCOPED_TRACE("key code " + std::to_string(c.key[0]));
        resetCountryList();
        // Just below zero before the first poll, so the queued key is read at the very poll that
        // finds the time over.
        timeLeft = -0.00004f;
        answerRight = true;
        sim.press(c.key);
        ask();

        // A letter still gets its arrow and is judged, yet without echo or tones; Esc and Enter
        // have no effect.
        EXPECT_EQ(arrowCells(), c.arrows);
        if (c.arrows > 0) {
            EXPECT_EQ(screenText(8, 35, 39), "════>");
            EXPECT_EQ(answerRight, rightLetter == 'B') << "the letter is judged";
        } else {
            EXPECT_TRUE(answerRight) << "no letter, no judgement";
        }
        EXPECT_FALSE(quitRequested);
        EXPECT_EQ(screenText(14, 24, 24), " ") << "no echo";
        // The cursor stays where it waited, until the arrow's writing moves it.
        EXPECT_EQ(screenModel().cursorVisible, c.arrows == 0);
        EXPECT_TRUE(sim.tones.empty());
    }
}

TEST_F(CountryPicker, EscGivesUpAtOnce) {
    timeLeft = 20;
    answerRight = true;
    sim.press(keys::escape);
    ask();

    EXPECT_TRUE(quitRequested);
    EXPECT_TRUE(answerRight);
    EXPECT_EQ(arrowCells(), 0);
    // The simulated clock has not moved: Esc was already queued and took effect without any
    // waiting.
    EXPECT_EQ(sim.time, 0);
    EXPECT_TRUE(sim.tones.empty());
}

TEST_F(CountryPicker, TheRightCountryIsMarkedByABarOfFourteenCells) {
    struct Case {
        char letter;
        int row, column;
        std::string bar;
    };
    const Case cases[] = {
        {'G', 13, 43, " Groot-Britt. "}, // the longest name: one space on either side
        {'M', 19, 43, " Portugal     "}, {'N', 7, 65, " Italië       "},
        {'P', 9, 65, " Zwitserland  "},  {'Z', 19, 65, " Sowjet-Unie  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        drawGameBoard(0);
        rightLetter = c.letter;
        showCorrectCountry();
        EXPECT_EQ(screenText(c.row, c.column, c.column + 13), c.bar);
        EXPECT_EQ(foregroundRow(c.row).substr(c.column - 1, 14), std::string(14, '0'));
        // Sixteen cells are read, one more on either side of the bar, to catch a bar that runs too
        // wide.
        EXPECT_EQ(backgroundRow(c.row).substr(c.column - 2, 16), "0" + std::string(14, '7') + "0");
    }
}

TEST_F(CountryPicker, ResettingTheListRemovesArrowsAndMarks) {
    std::vector<std::string> before;
    for (int row = 7; row <= 19; ++row) before.push_back(screenText(row, 33, 80));

    for (const char* key : {"M", "N"}) {
        timeLeft = 20;
        sim.press(key);
        ask();
    }
    for (char letter : {'G', 'Z'}) {
        rightLetter = letter;
        showCorrectCountry();
    }
    // Two arrows of five cells, one in each column: an arrow stays from one question to the next
    // until the list is reset. Without this check the comparison below could pass with nothing to
    // remove.
    ASSERT_EQ(arrowCells(), 10);
    resetCountryList();

    for (int row = 7; row <= 19; ++row) {
        EXPECT_EQ(screenText(row, 33, 80), before[row - 7]) << "row " << row;
        EXPECT_EQ(backgroundRow(row), std::string(80, '0')) << "row " << row;
    }
    // The text comparison cannot see a name left in the bar's colour 0, so the foreground is
    // checked apart.
    EXPECT_EQ(foregroundRow(13).substr(42, 14), std::string(14, '7'));
    EXPECT_EQ(foregroundRow(19).substr(64, 14), std::string(14, '7'));
}

TEST_F(CountryPicker, MessagesStandCentredOnRowEighteen) {
    struct Case {
        std::string text;
        int column;
    };
    const Case cases[] = {{"G O E D", 13},
                          {"F O U T", 13},
                          {"T I J D   I S   O M", 7},
                          {"NIVEAU 3 VOLBRACHT", 7},
                          {"NIVEAU 10 VOLBRACHT", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        showMessage(c.text);
        // The first column is 16 less half the length, rounded down: 7 characters start at 13 and
        // end at 19, while 18 and 19 characters both start at 7.
        const int last = c.column + static_cast<int>(c.text.size()) - 1;
        EXPECT_EQ(screenText(18, 1, 32), spaces(c.column - 1) + c.text + spaces(32 - last));
        EXPECT_EQ(foregroundRow(18).substr(c.column - 1, c.text.size()),
                  std::string(c.text.size(), 'f'));
        clearMessage();
        EXPECT_EQ(screenText(18, 1, 32), spaces(32));
        EXPECT_EQ(screenText(18, 33, 33), "║") << "the list's frame stays";
    }
}

} // namespace

} // namespace topoquiz
