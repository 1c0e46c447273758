/*
 * Draws the game board on the simulated screen and compares texts and colours cell by cell. The
 * fixture starts a one-player game before each test; a test then changes the shared state
 * directly, draws, and reads the screen back. Colours are compared as one hexadecimal digit a
 * column, so a row is a string of 80 digits.
 */
#include "board/board.h"
#include "game/play_game.h"
#include "sim/fixture.h"
#include "state/state.h"

#include <functional>

namespace topoquiz {

namespace {

// Handed to drawGameBoard, and expected back behind "HOOGSTE SCORE".
constexpr int bestScore = 250;

class GameBoard : public SimTest {
  protected:
    void SetUp() override {
        // The base set-up goes first, so that the values freshGame sets are the ones the test
        // starts with.
        SimTest::SetUp();
        freshGame();
    }

    // Player 1 at the start of a one-player game.
    void freshGame() {
        // Tests that need another display or player count set it after this, as it puts both back.
        displayKind = DisplayKind::colour;
        playerCount = 1;
        startNewGame();
        currentPlayer = 1;
    }
};

TEST_F(GameBoard, OnePlayerAtTheStartOfTheGame) {
    drawGameBoard(bestScore);

    // The empty first entry makes the index equal the screen row, counted from 1.
    const std::vector<std::string> rows = {
        "",
        " TOPO-QUIZ" + spaces(45) + "(c) ZRM Software" + spaces(9),
        "╔" + repeat("═", 78) + "╗",
        "║   SCORE 1 :      0" + spaces(34) + "NIVEAU        :      1" + spaces(3) + "║",
        "║   SCORE 2 :      0" + spaces(34) + "HOOGSTE SCORE :    250" + spaces(3) + "║",
        "╚" + repeat("═", 78) + "╝",
        spaces(32) + "╔" + repeat("═", 46) + "╗",
        spaces(32) + "║" + spaces(7) + "A. IJsland" + spaces(12) + "N. Italië" + spaces(8) + "║",
    };
    for (int row = 1; row <= 7; ++row) EXPECT_EQ(screenRow(row), rows[row]) << "row " << row;
    // The 26 names stand in two columns of 13 on rows 7-19, so row 13 holds the seventh of each, G
    // and T, and row 19 the last, M and Z.
    EXPECT_EQ(screenText(13, 33, 80),
              "║" + spaces(7) + "G. Groot-Britt." + spaces(7) + "T. Hongarije" + spaces(5) + "║");
    EXPECT_EQ(screenText(19, 33, 80),
              "║" + spaces(7) + "M. Portugal" + spaces(11) + "Z. Sowjet-Unie" + spaces(3) + "║");
    EXPECT_EQ(screenText(20, 33, 80), "╚" + repeat("═", 46) + "╝");
    EXPECT_EQ(screenRow(21), "╔" + repeat("═", 78) + "╗");
    EXPECT_EQ(screenRow(22), "║   Speler 1 " + spaces(54) + "Fouten: 0   ║");
    EXPECT_EQ(screenRow(23), "╚" + repeat("═", 78) + "╝");
    EXPECT_EQ(screenRow(24), spaces(80));
    EXPECT_EQ(screenRow(25), spaces(80));
    for (int row = 8; row <= 18; ++row)
        EXPECT_EQ(screenText(row, 1, 32), spaces(32)) << "the left panel is empty, row " << row;

    // Bright white on black, but the panels' insides and the names.
    const std::string white(80, 'f'), black(80, '0');
    for (int row : {1, 2, 5, 6, 20, 21, 23}) {
        EXPECT_EQ(foregroundRow(row), white) << "row " << row;
        EXPECT_EQ(backgroundRow(row), black) << "row " << row;
    }
    for (int row : {3, 4}) {
        EXPECT_EQ(foregroundRow(row), white) << "row " << row;
        // Only the 78 columns inside the frame are blue (1); the frame's own sides stay on black.
        EXPECT_EQ(backgroundRow(row), "0" + std::string(78, '1') + "0") << "row " << row;
    }
    EXPECT_EQ(foregroundRow(22), white);
    EXPECT_EQ(backgroundRow(22), "0" + std::string(78, '4') + "0");
    // Only the names are light grey (7). Columns 1-43 run through "G. ", the 12 of "Groot-Britt."
    // follow, then 10 for the gap and "T. ", 9 for "Hongarije", and 6 up to the frame.
    EXPECT_EQ(foregroundRow(13), std::string(43, 'f') + std::string(12, '7') +
                                     std::string(10, 'f') + std::string(9, '7') +
                                     std::string(6, 'f'));
    EXPECT_EQ(backgroundRow(13), black);
}

TEST_F(GameBoard, NumbersOfTheCurrentPlayer) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int row, first, last;
        std::string text;
    };
    // A text has to fill columns first to last exactly, so trailing spaces count: "Fouten: 2 " is
    // columns 68-77. That case sets one life left, since the board shows faults, not lives.
    const Case cases[] = {
        {"level 10", [] { players[1].level = 10; }, 3, 55, 76, "NIVEAU        :     10"},
        {"level 12", [] { players[1].level = 12; }, 3, 55, 76, "NIVEAU        :     12"},
        {"a score of 120", [] { players[1].score = 120; }, 3, 5, 20, "SCORE 1 :    120"},
        {"two faults", [] { players[1].livesLeft = 1; }, 22, 68, 77, "Fouten: 2 "},
        {"player 2's turn",
         [] {
             playerCount = 2;
             // Score 30, level 3, none right in the level, three lives left.
             players[2] = {30, 3, 0, 3};
             currentPlayer = 2;
         },
         22, 5, 13, "Speler 2 "},
        {"player 2's level",
         [] {
             // Player 1 is still at the starting level, so a 3 on the board can only come from the
             // current player.
             players[2] = {30, 3, 0, 3};
             currentPlayer = 2;
         },
         3, 55, 76, "NIVEAU        :      3"},
    };
    for (const Case& c : cases) {
        // Starts afresh for each case, so that one case's level or turn does not carry over into
        // the next.
        freshGame();
        c.setUp();
        drawGameBoard(bestScore);
        EXPECT_EQ(screenText(c.row, c.first, c.last), c.text) << c.what;
    }
}

TEST_F(GameBoard, MonochromePanelsAreBlackOnLightGrey) {
    // Has to come after the fixture's set-up, which chooses colour. The three rows checked first
    // are those that are blue or red on a colour display.
    displayKind = DisplayKind::monochrome;
    drawGameBoard(bestScore);
    for (int row : {3, 4, 22}) {
        EXPECT_EQ(foregroundRow(row), "f" + std::string(78, '0') + "f") << "row " << row;
        EXPECT_EQ(backgroundRow(row), "0" + std::string(78, '7') + "0") << "row " << row;
    }
    for (int row : {2, 5, 21, 23}) {
        EXPECT_EQ(foregroundRow(row), std::string(80, 'f')) << "row " << row;
        EXPECT_EQ(backgroundRow(row), std::string(80, '0')) << "row " << row;
    }
}

TEST_F(GameBoard, AddPointsRewritesBothScoreLines) {
    playerCount = 2;
    // Player 1 gets a score of their own, which shows that the points go to the current player and
    // that the other line keeps its number.
    players[1].score = 120;
    players[2].livesLeft = 3;
    currentPlayer = 2;
    drawGameBoard(bestScore);
    // The board is not drawn again after this, so the new score on row 4 has to come from
    // addPoints itself.
    addPoints(10);

    EXPECT_EQ(players[2].score, 10);
    EXPECT_EQ(players[1].score, 120);
    EXPECT_EQ(screenText(3, 2, 79),
              "   SCORE 1 :    120" + spaces(34) + "NIVEAU        :      1   ");
    EXPECT_EQ(screenText(4, 2, 79),
              "   SCORE 2 :     10" + spaces(34) + "HOOGSTE SCORE :    250   ");
    // The rewritten line must keep the panel's blue and leave the frame's sides black.
    EXPECT_EQ(backgroundRow(4), "0" + std::string(78, '1') + "0");
}

} // namespace

} // namespace topoquiz
