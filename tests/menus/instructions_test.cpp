/*
 * Runs offerInstructions on the simulated console: the yes/no question, and the page of rules that
 * J opens. Keys and snapshots are scheduled first, because the call returns only after the keys
 * that end it; what stood on the screen meanwhile comes from a ScreenModel or an idle hook. The
 * table of page lines holds the text for a classic game from level 1, and the learning options are
 * checked as changes to it. Outcomes are read from the screen, the recorded tones and the global
 * quitRequested.
 */
#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "learning/learning.h"
#include "learning/toets.h"
#include "menus/instructions.h"
#include "sim/fixture.h"
#include "state/state.h"
#include "support/waiting_screens.h"
#include "ui/waiting.h"

#include <map>

namespace topoquiz {
namespace {

using InstructionsTest = SimTest;

const std::string question = "Wilt U instrukties? (J/N)";

struct PageLine {
    int row, column;
    std::string text;
};
// The rows missing here must be blank on the page; ThePageShowsTheRulesUnderTheBanner checks that.
const PageLine page[] = {
    {7, 5, "INSTRUKTIES TOPO-QUIZ:"},
    {9, 5, "De bedoeling is om steeds te raden in welke land in Europa de"},
    {10, 5, "aangegeven plaats ligt."},
    {11, 5, "U heeft steeds maximaal 20 seconden de tijd om het antwoord te geven."},
    {13, 5, "U begint op het eerste moeilijkheidsniveau."},
    {14, 5, "Vervolgens komt U na een aantal goede antwoorden steeds op een hoger"},
    {15, 5, "en moeilijker niveau."},
    {17, 5, "Voor elk goed antwoord verdient U 10 punten."},
    {19, 5, "U mag in dit spel twee maal een fout maken. Bij de derde maal is het"},
    {20, 5, "spel voorbij."},
    {22, 5, "Met de [Escape]-toets kunt U het spel voortijdig afbreken."},
    {24, 29, "DRUK OP DE SPATIEBALK"},
};

// Builds a full row of 80: 22 characters at column 5 give 4 + 22 + 54. The length is in bytes, so
// accented text must already be in code page 437, one byte to a character. Text running past
// column 80 would make the last count wrap around.
std::string at(int column, const std::string& text) {
    return std::string(column - 1, ' ') + text + std::string(81 - column - text.size(), ' ');
}

bool showsThePage() { return screenShows("INSTRUKTIES TOPO-QUIZ:"); }

// Its ring of sparkles is checked with the others in tests/ui.
TEST_F(InstructionsTest, TheQuestionWaitsAndNAnswersIt) {
    ScreenModel waiting;
    // Has to be set up before offerInstructions, which waits for the n; the snapshot keeps the
    // screen as it was while the question stood.
    snapshotThenPress(sim, 20, waiting, "n");
    offerInstructions();
    EXPECT_FALSE(quitRequested);
    EXPECT_FALSE(showsThePage());
    EXPECT_EQ(screenText(16, 29, 53), question) << "the question stays until the next screen";

    for (int row = 6; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            int character = characterIn(waiting, row, column);
            if (row == 16 && column >= 29 && column <= 53) {
                EXPECT_EQ(character, question[column - 29]);
                EXPECT_EQ(foregroundIn(waiting, row, column), 15);
            } else {
                // Where the sparkles are at the moment of the snapshot is not pinned down here, so
                // a light shade or a blank will do.
                ASSERT_TRUE(character == ' ' || character == lightShade)
                    << "row " << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(characterIn(waiting, 2, 8), 'R') << "the banner above";
}

TEST_F(InstructionsTest, EachAnswerHasItsOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> keys; // one a second
        bool page;
        bool quit;
    };
    const Case cases[] = {
        {"N", {"N"}, false, false},
        {"Esc on the question", {keys::escape}, false, true},
        {"j and space", {"j", " "}, true, false},
        {"J and Esc on the page", {"J", keys::escape}, true, true},
    };
    for (const Case& c : cases) {
        // An Esc case leaves this true, so it is cleared for the next one.
        quitRequested = false;
        for (std::size_t i = 0; i < c.keys.size(); ++i) sim.press(c.keys[i], 1.0 + i);
        bool pageSeen = false;
        // Looks at the screen on each idle and remembers a single sighting, since afterwards the
        // screen alone would not tell whether the page had been up. It is set anew in each pass
        // because it refers to that pass's pageSeen.
        sim.onIdle = [&](SimDevice&) { pageSeen |= showsThePage(); };
        offerInstructions();
        EXPECT_EQ(pageSeen, c.page) << c.name;
        EXPECT_EQ(quitRequested, c.quit) << c.name;
        EXPECT_EQ(screenText(2, 8, 16), "Reykjavik") << c.name << ": the banner is left";
        EXPECT_TRUE(sim.tones.empty()) << c.name;
    }
}

TEST_F(InstructionsTest, ThePageShowsTheRulesUnderTheBanner) {
    ScreenModel shown;
    sim.press("J", 1);
    snapshotThenPress(sim, 5, shown, " ");
    offerInstructions();
    EXPECT_FALSE(quitRequested);

    std::string expected[26];
    for (int row = 6; row <= 25; ++row) expected[row] = std::string(80, ' ');
    for (const PageLine& line : page) expected[line.row] = at(line.column, line.text);
    for (int row = 6; row <= 25; ++row) {
        std::string text;
        for (int column = 1; column <= 80; ++column) text += char(characterIn(shown, row, column));
        EXPECT_EQ(text, expected[row]) << "row " << row;
        for (int column = 1; column <= 80; ++column) {
            if (text[column - 1] != ' ') {
                EXPECT_EQ(foregroundIn(shown, row, column), 15);
            }
            // The high four bits of an attribute hold the background colour and the blink bit.
            EXPECT_EQ(shown.cells[row][column].attribute & 0xF0, 0) << "black, not blinking";
        }
    }
    EXPECT_EQ(characterIn(shown, 4, 10), 'O') << "Oslo in the banner";
}

// The lines that practice or a start on another level would make untrue say what holds
// then; the others stay as they are.
TEST_F(InstructionsTest, ThePageSaysWhatTheLearningOptionsChange) {
    struct Case {
        bool practice;
        short level;
        std::map<int, std::string> changed; // row -> text at column 5 (code page 437)
        bool test = false;
    };
    // A test: every place once, no levels, no faults that end it; with --practice no clock.
    const std::map<int, std::string> test = {
        {13, cp437("In deze toets komt elke plaats van de lijst precies één keer aan de")},
        {14, "beurt, in willekeurige volgorde. U blijft op hetzelfde niveau, en aan"},
        {15, "het eind krijgt U een cijfer van 1 tot 10."},
        {19, cp437("Een fout beëindigt de toets niet: elke fout staat aan het eind in het")},
        {20, "overzicht, en de uitslag wordt met uw naam bewaard."},
        {22, "Met de [Escape]-toets breekt U de toets af; er wordt dan niets bewaard."}};
    // A copy, so that the tests with a clock keep expecting the normal line about 20 seconds on
    // row 11.
    std::map<int, std::string> testWithoutClock = test;
    testWithoutClock[11] = "Bij deze toets heeft U zoveel tijd als U wilt om te antwoorden.";
    // A test from level 3 expects the same text as one from level 1: its own row 13 takes the
    // place of the line that would name the level.
    const Case cases[] = {
        {false, 4, {{13, "U begint op moeilijkheidsniveau 4."}}},
        {true,
         1,
         {{11, "Bij het oefenen heeft U zoveel tijd als U wilt om te antwoorden."},
          {19, "Een fout is niet erg: de plaats komt na een paar andere vragen terug,"},
          {20, "tot U het goede antwoord geeft."},
          {22, "Met de [Escape]-toets stopt U en ziet U een overzicht van de fouten."}}},
        {true,
         10,
         {{11, "Bij het oefenen heeft U zoveel tijd als U wilt om te antwoorden."},
          {13, "U begint op moeilijkheidsniveau 10."},
          {19, "Een fout is niet erg: de plaats komt na een paar andere vragen terug,"},
          {20, "tot U het goede antwoord geeft."},
          {22, "Met de [Escape]-toets stopt U en ziet U een overzicht van de fouten."}}},
        {false, 1, test, true},
        {false, 3, test, true},
        {true, 1, testWithoutClock, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.test ? "test, " : "") + (c.practice ? "practice" : "classic") +
                     ", level " + std::to_string(c.level));
        // Comes before the options are set, so that each case starts afresh and its own settings
        // are not undone.
        resetProgram();
        practiceMode = c.practice;
        testMode = c.test;
        startLevel = c.level;
        ScreenModel shown;
        sim.press("J", 1);
        // snapshotThenPress takes a reading of the simulated clock, while press counts from now;
        // adding sim.time keeps the snapshot four seconds after the J, whatever the clock says.
        snapshotThenPress(sim, sim.time + 5, shown, " ");
        offerInstructions();
        for (const PageLine& line : page) {
            const auto change = c.changed.find(line.row);
            const std::string text = change != c.changed.end() ? change->second : line.text;
            std::string row;
            for (int column = 1; column <= 80; ++column)
                row += char(characterIn(shown, line.row, column));
            // A changed line is expected at column 5, an unchanged one at its own column, which is
            // 29 for the bottom line.
            EXPECT_EQ(row, at(change != c.changed.end() ? 5 : line.column, text))
                << "row " << line.row;
        }
    }
}

TEST_F(InstructionsTest, RefusedKeysBeepOnTheQuestionAndOnThePage) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int beeps;
    };
    // The accepted keys are not counted: in the second case j opens the page, J and N are refused
    // there and the space closes it, which makes 2.
    const Case cases[] = {
        {"Y, Enter and an arrow on the question", {"Y", keys::enter, keys::down, "n"}, 3},
        {"J and N on the page", {"j", "J", "N", " "}, 2},
    };
    for (const Case& c : cases) {
        // The tones pile up in sim, so those of the previous case must go before shortBeeps counts
        // again.
        sim.tones.clear();
        for (std::size_t i = 0; i < c.keys.size(); ++i) sim.press(c.keys[i], 1.0 + i);
        offerInstructions();
        EXPECT_EQ(shortBeeps(sim), c.beeps) << c.name;
        EXPECT_FALSE(quitRequested) << c.name;
    }
}

TEST_F(InstructionsTest, ASpaceLeftOverFromTheTitleAnswersNothing) {
    // These keys are already there when the question comes. Were they read, a space would beep and
    // j would open the page; silence and a clock of at least 1 second show that the later n gave
    // the answer.
    sim.type("  jJ");
    sim.press("n", 1);
    offerInstructions();
    EXPECT_FALSE(showsThePage());
    EXPECT_TRUE(sim.tones.empty());
    EXPECT_GE(sim.time, 1.0);
}

} // namespace
} // namespace topoquiz
