/*
 * Runs showTitleScreen, and titleStep by itself, on the simulated console. The screen is drawn
 * first and then animated in steps until a space or Esc is read; a space lets the current step
 * finish, while Esc returns before the next one and sets exitRequested. The tests therefore
 * schedule a key at a chosen sleep or time before the call and look at what is left on the screen,
 * with an idle hook where something in between matters.
 */
#include "console/console.h"
#include "console/cp437.h"
#include "menus/title.h"
#include "sim/fixture.h"
#include "state/state.h"
#include "support/waiting_screens.h"
#include "ui/text.h"

namespace topoquiz {
namespace {

using TitleTest = SimTest;

constexpr int fullBlock = 219;
// 14 characters with its blanks. When the credit moves one column to the right, the leading blank
// covers the letter that stood there.
const std::string credit = " ZRM Software ";

std::string doubleLine() {
    std::string line;
    // Appended one by one because the character takes several bytes in UTF-8, the form in which
    // screenRow is compared.
    for (int i = 0; i < 80; ++i) line += "═";
    return line;
}

std::string padded(int column, const std::string& text) {
    // Fills the row up to 80: 13 characters at column 34 give 33 + 13 + 34.
    return std::string(column - 1, ' ') + text + std::string(81 - column - text.size(), ' ');
}

// Esc read by the loop's very first poll: nothing but the drawing has happened.
TEST_F(TitleTest, EscAtOnceLeavesTheDrawnTitleScreen) {
    pressAtSleep(sim, 2, keys::escape);
    showTitleScreen();
    EXPECT_TRUE(exitRequested);

    EXPECT_EQ(screenText(2, 8, 16), "Reykjavik") << "the city banner";
    for (int k = 1; k <= 5; ++k) {
        // titleBlockRows is read from index 1, so k = 1 is screen row 10. The block takes 72
        // columns and the last 8 are blank.
        EXPECT_EQ(screenRow(9 + k), utf8(titleBlockRows[k]) + std::string(8, ' '));
        EXPECT_EQ(foregroundRow(9 + k), std::string(72, 'f') + std::string(8, '7'));
    }
    EXPECT_EQ(screenRow(20), doubleLine());
    EXPECT_EQ(screenRow(22), doubleLine());
    EXPECT_EQ(foregroundRow(20), std::string(80, 'f'));
    EXPECT_EQ(foregroundRow(22), std::string(80, 'f'));
    EXPECT_EQ(screenRow(21), std::string(80, ' ')) << "no step, so no credit yet";
    EXPECT_EQ(screenRow(24), padded(30, "Druk op de spatiebalk"));
    EXPECT_EQ(foregroundRow(24).substr(29, 21), std::string(21, 'f'));
    EXPECT_EQ(screenRow(25), padded(34, "[Esc] = Einde"));
    EXPECT_EQ(foregroundRow(25), std::string(80, '7'));
    for (int row : {6, 7, 8, 9, 15, 16, 17, 18, 19, 23})
        EXPECT_EQ(screenRow(row), std::string(80, ' ')) << "row " << row;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(backgroundRow(row), std::string(80, '0'));
    EXPECT_TRUE(sim.tones.empty());
}

TEST_F(TitleTest, SpaceFinishesTheStepItWasReadInAndLeavesLightGrey) {
    pressAtSleep(sim, 2, " ");
    showTitleScreen();
    EXPECT_FALSE(exitRequested);
    // The credits start at columns 15 and 55, which is 15 + 14 + 26.
    EXPECT_EQ(screenRow(21), padded(15, credit + std::string(26, ' ') + credit));
    EXPECT_EQ(foregroundRow(21).substr(14, 14), std::string(14, 'f'));
    EXPECT_NEAR(sim.time * ticksPerSecond, 2, 1) << "one step: one pause of two ticks";
    // The colour in force is read back through a character written with it; the cursor has then
    // moved on, so the x is one column to its left.
    writeText("x");
    EXPECT_EQ(attributeAt(cursorRow(), cursorColumn() - 1), 0x07);
}

TEST_F(TitleTest, CreditsRunPastColumn80OntoColumnOne) {
    struct Case {
        int first, second;
        std::string row;
        int firstAfter, secondAfter;
    };
    // From column 70, 11 of the credit's 14 characters fit up to column 80 and the last three go
    // to columns 1 to 3. A start at column 80 is followed by one at column 1.
    const Case cases[] = {
        {70, 30, "re " + std::string(26, ' ') + credit + std::string(26, ' ') + " ZRM Softwa", 71,
         31},
        {80, 40, "ZRM Software " + std::string(26, ' ') + credit + std::string(26, ' ') + " ", 1,
         41},
    };
    for (const Case& c : cases) {
        setColour(15, 0);
        clearScreen();
        int first = c.first, second = c.second;
        titleStep(first, second);
        EXPECT_EQ(screenRow(21), c.row) << "credit at " << c.first;
        EXPECT_EQ(first, c.firstAfter);
        EXPECT_EQ(second, c.secondAfter);
    }
}

// The draw reaches rows 11-18 and columns 1-81, so it also lands on the title's top row
// only never, on its half blocks, on blank cells and beyond the screen.
TEST_F(TitleTest, TwinklesRecolourOnlyFullBlocksOfRowsElevenToFourteen) {
    for (DisplayKind kind : {DisplayKind::colour, DisplayKind::monochrome}) {
        displayKind = kind;
        exitRequested = false;
        pressAtSleep(sim, 2, keys::escape);
        showTitleScreen();
        ScreenModel drawn = screenModel();

        // Clears the idle hook for the second run; the first, ended before any step, served as the
        // baseline.
        sim.onIdle = nullptr;
        sim.press(" ", 30);
        showTitleScreen();
        int recoloured = 0;
        bool darkOnes = false;
        for (int row = 1; row <= 25; ++row) {
            if (row == 21) continue; // the credits move
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(charAt(row, column), characterIn(drawn, row, column));
                int before = foregroundIn(drawn, row, column);
                int now = attributeAt(row, column) & 15;
                bool mayChange = row >= 11 && row <= 14 && charAt(row, column) == fullBlock;
                if (!mayChange) {
                    ASSERT_EQ(now, before) << "row " << row << ", column " << column;
                } else {
                    // Compares the start with the end, so a cell that twinkled and got its old
                    // colour back is not counted.
                    recoloured += now != before;
                    // Blue, dark grey and light blue must turn up on a colour display and not on a
                    // monochrome one.
                    darkOnes |= now == 1 || now == 8 || now == 9;
                }
            }
        }
        EXPECT_GT(recoloured, 30);
        EXPECT_EQ(darkOnes, kind == DisplayKind::colour);
    }
}

TEST_F(TitleTest, EveryRefusedKeyBeepsOnceAndABurstIsAnsweredInOneStep) {
    struct Case {
        const char* name;
        std::vector<std::string> burst;
    };
    const Case cases[] = {
        {"five letters", {"a", "b", "c", "d", "e"}},
        {"an arrow key", {keys::up}},
        {"Enter and F1", {keys::enter, keys::functionKey(1)}},
    };
    for (const Case& c : cases) {
        sim.tones.clear();
        for (const std::string& key : c.burst) sim.press(key, 1);
        sim.press(" ", 3);
        std::vector<int> beepsAtSleeps;
        sim.onIdle = [&](SimDevice& device) { beepsAtSleeps.push_back(shortBeeps(device)); };
        showTitleScreen();
        int expected = static_cast<int>(c.burst.size());
        EXPECT_EQ(shortBeeps(sim), expected) << c.name;
        EXPECT_EQ(sim.tones.size(), c.burst.size()) << c.name;
        // With five keys, a count of 3 at some sleep would mean that the burst was spread over
        // several steps.
        for (int seen : beepsAtSleeps)
            EXPECT_TRUE(seen == 0 || seen == expected) << c.name << ": " << seen << " queued";
        EXPECT_FALSE(exitRequested);
    }
}

TEST_F(TitleTest, KeysTypedBeforeTheWaitAreThrownAway) {
    // Had these been read, the letters would have beeped and the space would have ended the
    // screen.
    sim.type("ab ");
    sim.press(keys::escape);
    sim.press(keys::escape, 2);
    showTitleScreen();
    EXPECT_TRUE(sim.tones.empty());
    EXPECT_TRUE(exitRequested);
    EXPECT_GE(sim.time, 2.0) << "neither the early space nor the early Esc counted";
    EXPECT_NE(screenRow(21), std::string(80, ' ')) << "the animation ran meanwhile";
}

TEST_F(TitleTest, EscDuringTheAnimationReturnsBeforeTheNextStep) {
    sim.press(keys::escape, 1);
    std::string creditRow;
    // Overwritten at each idle, so it ends up holding the credit row as it was at the last one.
    sim.onIdle = [&](SimDevice&) { creditRow = screenRow(21); };
    showTitleScreen();
    EXPECT_TRUE(exitRequested);
    // Two ticks is the pause of one step, so there is no time for another step after the Esc.
    EXPECT_LT(sim.time, 1.0 + 2 / ticksPerSecond);
    EXPECT_EQ(screenRow(21), creditRow) << "no credit drawn after the Esc";
    EXPECT_TRUE(sim.tones.empty());
}

} // namespace
} // namespace topoquiz
