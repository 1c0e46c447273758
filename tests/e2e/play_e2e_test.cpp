// Whole games on the real program, answered from what the terminal shows: a right
// answer scores, and a game played to its end puts the name in the high-score file.
#include "console/cp437.h"
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"
#include "support/score_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace topoquiz {
namespace {

std::string scoreLine(int player, const char* sixPlaces) {
    return "SCORE " + std::to_string(player) + " : " + sixPlaces;
}

// Where the picker's arrow for a letter begins: rows 7-19, left or right column.
std::pair<int, int> arrowPosition(char letter) {
    return letter <= 'M' ? std::make_pair(letter - 58, 35) : std::make_pair(letter - 71, 57);
}

// The frame of the high-score screen twinkles once its final wait runs.
bool waitForTwinkle(PtyTerminal& terminal, double timeoutSeconds) {
    return pumpUntil(
        terminal,
        [&] {
            for (int row : {8, 23}) {
                for (int column = 20; column <= 61; column++) {
                    TerminalCell cell = cellAt(terminal, row, column);
                    if (cell.text == "░" && pcColour(cell.foreground) != 15) return true;
                }
            }
            return false;
        },
        timeoutSeconds);
}

TEST(e2ePlay, RightAnswerFromThePlaceTableShowsGoedAndScoresTen) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(startOnePlayerGame(*terminal)) << terminal->failure;
    ASSERT_TRUE(waitForQuestion(*terminal, 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 3, 5, 16), scoreLine(1, "     0"));

    std::string place = questionPlace(*terminal);
    char right = levelOneCountryLetter(place);
    ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";
    // The name stands centred in the 30 columns of the box.
    const int length = utf8Length(place);
    EXPECT_EQ(textAt(*terminal, 9, 16 - length / 2, length), place);

    sendBytes(*terminal, std::string(1, right));
    ASSERT_TRUE(waitForText(*terminal, 14, 24, std::string(1, right), 10)) << screenText(*terminal);
    auto [arrowRow, arrowColumn] = arrowPosition(right);
    EXPECT_TRUE(waitForText(*terminal, arrowRow, arrowColumn, "════>", 10))
        << screenText(*terminal);

    ASSERT_TRUE(waitForText(*terminal, 18, 13, "G O E D", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 3, 5, 16), scoreLine(1, "    10"));
    EXPECT_EQ(textAt(*terminal, 4, 5, 16), scoreLine(2, "     0"));
    // The right country is marked: black on light grey from the letter's name column.
    TerminalCell marked = cellAt(*terminal, arrowRow, right <= 'M' ? 44 : 66);
    EXPECT_EQ(pcColour(marked.foreground), 0);
    EXPECT_EQ(pcColour(marked.background), 7);

    sendBytes(*terminal, "\x1b"); // read by the feedback's next check: the game is given up
    ASSERT_TRUE(waitForTitle(*terminal, 0, 0, 10)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0)
        << terminal->status;
    // A game given up records nothing: the file start-up created stays empty.
    std::string file = terminal->workingDirectory + "/TOPOQUIZ.HS";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

// One right answer, then three wrong ones with a turn announcement after each of the
// first two; the score enters the table of a fresh file and the typed name is stored.
TEST(e2ePlay, GamePlayedToItsEndStoresTheTypedNameWithTheScore) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(startOnePlayerGame(*terminal)) << terminal->failure;

    ASSERT_TRUE(waitForQuestion(*terminal, 10)) << screenText(*terminal);
    std::string place = questionPlace(*terminal);
    char right = levelOneCountryLetter(place);
    ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";
    sendBytes(*terminal, std::string(1, static_cast<char>(std::tolower(right))));
    ASSERT_TRUE(waitForText(*terminal, 18, 13, "G O E D", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 3, 5, 16), scoreLine(1, "    10"));

    for (int fault = 1; fault <= 3; fault++) {
        SCOPED_TRACE("fault " + std::to_string(fault));
        ASSERT_TRUE(waitForQuestion(*terminal, 20)) << screenText(*terminal);
        EXPECT_EQ(textAt(*terminal, 22, 68, 10), "Fouten: " + std::to_string(fault - 1) + " ");
        EXPECT_EQ(textAt(*terminal, 3, 5, 16), scoreLine(1, "    10"));
        place = questionPlace(*terminal);
        right = levelOneCountryLetter(place);
        ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";
        sendBytes(*terminal, std::string(1, wrongLetter(right)));
        ASSERT_TRUE(waitForText(*terminal, 18, 13, "F O U T", 10)) << screenText(*terminal);
        if (fault < 3) {
            ASSERT_TRUE(passTurnAnnouncement(*terminal, 15)) << screenText(*terminal);
        }
    }
    ASSERT_TRUE(waitForText(*terminal, 16, 30, "UW SPEL IS AFGELOPEN", 15))
        << screenText(*terminal);

    ASSERT_TRUE(waitForText(*terminal, 10, 30, "HOOGSTE SCORES", 10)) << screenText(*terminal);
    ASSERT_TRUE(waitForText(*terminal, 25, 30, "Voer uw naam in", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 12, 25, 3), " 1.");
    EXPECT_EQ(textAt(*terminal, 12, 50, 7), "     10");
    EXPECT_EQ(textAt(*terminal, 13, 50, 7), "      0");
    // Keys typed before the field waits are thrown away: type once it shows the cursor.
    ASSERT_TRUE(waitForCursor(*terminal, 12, 30, 10)) << screenText(*terminal);
    ASSERT_TRUE(pumpUntil(
        *terminal, [&] { return terminal->cursorVisible; }, 10));
    sendBytes(*terminal, "Ren");
    typeCharacter(*terminal, U'é');
    sendBytes(*terminal, "e\r");
    ASSERT_TRUE(waitForText(*terminal, 25, 30, "Druk op de spatiebalk", 10))
        << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 12, 30, 15), "Renée          ");

    // Stored before the final wait: the name in code page 437 padded with spaces to 15
    // bytes, the score little-endian; the records no game filled stay zero bytes.
    std::string stored = fileBytes(terminal->workingDirectory + "/TOPOQUIZ.HS");
    ASSERT_EQ(stored.size(), 190u);
    EXPECT_EQ(stored.substr(0, 15), std::string("Ren\x82"
                                                "e") +
                                        std::string(10, ' '));
    EXPECT_EQ(stored.substr(15, 4), std::string("\x0a\x00\x00\x00", 4));
    EXPECT_EQ(stored.substr(19), std::string(171, '\0'));

    ASSERT_TRUE(waitForTwinkle(*terminal, 10)) << screenText(*terminal);
    // 2000 keys at once: the keyboard keeps 15, so the space bar soon works again.
    sendBytes(*terminal, std::string(2000, 'a'));
    auto frameColours = [&] {
        std::vector<int> colours;
        for (int row : {8, 23}) {
            for (int column = 20; column <= 61; column++) {
                colours.push_back(cellAt(*terminal, row, column).foreground);
            }
        }
        return colours;
    };
    for (int step = 1; step <= 2; step++) {
        std::vector<int> before = frameColours();
        ASSERT_TRUE(pumpUntil(
            *terminal, [&] { return frameColours() != before; }, 10))
            << "the twinkling stopped";
    }
    double pressed = monotonicSeconds();
    sendBytes(*terminal, " ");
    ASSERT_TRUE(waitForTitle(*terminal, 0, 0, 10)) << screenText(*terminal);
    EXPECT_LT(monotonicSeconds() - pressed, 2.0);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0)
        << terminal->status;
    EXPECT_EQ(fileBytes(terminal->workingDirectory + "/TOPOQUIZ.HS"), stored);
}

} // namespace
} // namespace topoquiz
