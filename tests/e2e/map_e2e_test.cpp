// The map board (--kaart) on the real program: the map beside the panel, the place
// marked after a right and a wrong answer; in a Latin-1 terminal the same map in its
// stand-ins.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace topoquiz {
namespace {

// The blinking marker in the map's columns: its row and column, or {0, 0}.
std::pair<int, int> markerCell(PtyTerminal& terminal) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 33; column <= 79; ++column) {
            const TerminalCell cell = cellAt(terminal, row, column);
            if (cell.text == "*" && cell.blink) return {row, column};
        }
    return {0, 0};
}

// Cells of the map that show a pixel in that PC colour.
int cellsInColour(PtyTerminal& terminal, int colour) {
    int count = 0;
    for (int row = 1; row <= 25; ++row)
        for (int column = 33; column <= 79; ++column) {
            const TerminalCell cell = cellAt(terminal, row, column);
            if (cell.text != " " && pcColour(cell.foreground) == colour) ++count;
        }
    return count;
}

// Each letter of the 26 choices once in the map's columns.
void expectEveryLetterOnce(PtyTerminal& terminal) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        int count = 0;
        for (int row = 1; row <= 25; ++row)
            for (int column = 33; column <= 79; ++column)
                if (cellAt(terminal, row, column).text == std::string(1, letter)) ++count;
        EXPECT_EQ(count, 1) << letter << "\n" << screenText(terminal);
    }
}

TEST(e2eMap, AGameOnTheMapMarksThePlaceAfterARightAndAWrongAnswer) {
    PtyOptions options;
    options.arguments = {"--mute", "--kaart"};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(startOnePlayerGame(*terminal)) << terminal->failure;
    ASSERT_TRUE(waitForQuestion(*terminal, 10)) << screenText(*terminal);

    EXPECT_EQ(textAt(*terminal, 3, 1, 20), "║   SCORE 1 :      0");
    EXPECT_EQ(textAt(*terminal, 24, 1, 30), "║  Speler 1        Fouten: 0 ║");
    expectEveryLetterOnce(*terminal);
    EXPECT_NE(screenText(*terminal).find("▀"), std::string::npos);
    EXPECT_EQ(markerCell(*terminal), std::make_pair(0, 0));

    // Right: the place blinks, its country in yellow, no second colour.
    const char right = levelOneCountryLetter(questionPlace(*terminal));
    ASSERT_NE(right, 0) << questionPlace(*terminal);
    sendBytes(*terminal, std::string(1, right));
    // The screen comes row by row: the marks are read once the lit country has come too.
    ASSERT_TRUE(pumpUntil(
        *terminal,
        [&] { return markerCell(*terminal).first != 0 && cellsInColour(*terminal, 14) > 0; }, 10))
        << screenText(*terminal);
    pumpFor(*terminal, 0.3);
    EXPECT_EQ(cellsInColour(*terminal, 12), 0);
    ASSERT_TRUE(waitForText(*terminal, 3, 1, "║   SCORE 1 :     10", 10)) << screenText(*terminal);

    // Wrong: the chosen country in light red beside it; then the marks go.
    ASSERT_TRUE(waitForQuestion(*terminal, 15)) << screenText(*terminal);
    EXPECT_EQ(markerCell(*terminal), std::make_pair(0, 0)) << "the marks go with the answer";
    const char answer = levelOneCountryLetter(questionPlace(*terminal));
    ASSERT_NE(answer, 0) << questionPlace(*terminal);
    sendBytes(*terminal, std::string(1, wrongLetter(answer)));
    ASSERT_TRUE(pumpUntil(
        *terminal,
        [&] {
            return markerCell(*terminal).first != 0 && cellsInColour(*terminal, 14) > 0 &&
                   cellsInColour(*terminal, 12) > 0;
        },
        10))
        << screenText(*terminal);
    ASSERT_TRUE(waitForTurnAnnouncement(*terminal, 15)) << screenText(*terminal);
    EXPECT_TRUE(giveUpGame(*terminal)) << terminal->failure;
    sendBytes(*terminal, "\x1b");
    EXPECT_TRUE(waitForExit(*terminal, 10));
}

// A Latin-1 terminal: the half blocks come as their stand-in, the letters and the marker
// as they are, and no UTF-8 reaches the terminal.
TEST(e2eMap, AnEightBitTerminalGetsTheMapInItsOwnCharacters) {
    PtyOptions options;
    options.utf8 = false;
    options.arguments = {"--mute", "--kaart"};
    options.environment = {{"TERM", "xterm-r5"}, {"LANG", "nl_NL.ISO-8859-1"}};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    // The screens' sparkles are other characters here: each key is typed again until the
    // next screen shows, as a key typed before a screen waits is thrown away.
    const auto pressUntil = [&](const char* key, int row, int column, const char* text) {
        for (int attempt = 1; attempt <= 20; ++attempt) {
            sendBytes(*terminal, key);
            if (waitForText(*terminal, row, column, text, 0.5)) return true;
        }
        return false;
    };
    ASSERT_TRUE(pressUntil(" ", 16, 29, "Wilt U instrukties? (J/N)")) << screenText(*terminal);
    ASSERT_TRUE(pressUntil("n", 24, 30, "Kies het aantal spelers")) << screenText(*terminal);
    ASSERT_TRUE(pressUntil("1", 14, 36, "SPELER ")) << screenText(*terminal);
    ASSERT_TRUE(pressUntil(" ", 14, 7, "Kies het land:")) << screenText(*terminal);
    ASSERT_TRUE(pumpUntil(
        *terminal, [&] { return cursorPosition(*terminal) == std::pair(14, 24); }, 10));
    pumpFor(*terminal, 0.3);
    expectEveryLetterOnce(*terminal);
    // No colours there: the map in shades, whose stand-in here is ":".
    int shaded = 0;
    for (int row = 1; row <= 25; ++row)
        for (int column = 33; column <= 79; ++column)
            if (cellAt(*terminal, row, column).text == ":") ++shaded;
    EXPECT_GT(shaded, 100) << screenText(*terminal);
    EXPECT_EQ(screenText(*terminal).find("â"), std::string::npos) << screenText(*terminal);
    sendBytes(*terminal, "A");
    ASSERT_TRUE(pumpUntil(
        *terminal, [&] { return markerCell(*terminal).first != 0; }, 10))
        << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForTitle(*terminal, 0, 0)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    EXPECT_TRUE(waitForExit(*terminal, 10));
}

} // namespace
} // namespace topoquiz
