// Into a game on the real program: the answer prompt shows the terminal's cursor, and
// the question's time stands still while the window is too small or the job stopped.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <utility>

namespace topoquiz {
namespace {

TEST(e2eGame, AnswerPromptShowsTheCursorAndEchoesTheLetter) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(startOnePlayerGame(*terminal) && waitForQuestion(*terminal, 10))
        << terminal->failure;
    EXPECT_TRUE(waitForCursor(*terminal, 14, 24, 10))
        << cursorPosition(*terminal).first << "," << cursorPosition(*terminal).second;

    sendBytes(*terminal, "q");
    ASSERT_TRUE(waitForText(*terminal, 14, 24, "Q", 10)) << screenText(*terminal);
    EXPECT_FALSE(terminal->cursorVisible);
    TerminalCell echo = cellAt(*terminal, 14, 24);
    EXPECT_EQ(pcColour(echo.foreground), 15);
    EXPECT_EQ(pcColour(echo.background), 0);

    sendBytes(*terminal, "\x1b"); // gives the game up: back to the title
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
    EXPECT_TRUE(terminal->cursorVisible);
}

// A question lasts 200 ticker runs, about 22 s of game time, and the late message follows
// a 2 s pause. Neither 2 s with the window too small nor 2 s stopped by Ctrl-Z may count.
TEST(e2eGame, QuestionTimeStandsStillWhileTooSmallOrStopped) {
    PtyOptions options;
    options.underShell = true;
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForText(*terminal, 1, 1, "$ ", 10)) << screenText(*terminal);
    sendBytes(*terminal, std::string(TOPOQUIZ_BINARY) + "\r");
    ASSERT_TRUE(startOnePlayerGame(*terminal) && waitForQuestion(*terminal, 10))
        << terminal->failure;
    double asked = monotonicSeconds();

    // Each stop lasts the two seconds between seeing it and ending it at least, and at
    // most from asking for it to seeing the question again.
    double stoppedAtMost = 0;
    pumpFor(*terminal, 1);
    double stop = monotonicSeconds();
    resizeTerminal(*terminal, 24, 80);
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Maak het venster groter.", 10));
    pumpFor(*terminal, 2);
    resizeTerminal(*terminal, 25, 80);
    ASSERT_TRUE(waitForText(*terminal, 14, 7, "Kies het land:", 10)) << screenText(*terminal);
    EXPECT_TRUE(terminal->cursorVisible);
    EXPECT_TRUE(waitForCursor(*terminal, 14, 24, 10));
    stoppedAtMost += monotonicSeconds() - stop;

    pumpFor(*terminal, 1);
    stop = monotonicSeconds();
    sendBytes(*terminal, "\x1a");
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Stopped", 10)) << screenText(*terminal);
    pumpFor(*terminal, 2);
    sendBytes(*terminal, "fg\r");
    ASSERT_TRUE(waitForText(*terminal, 14, 7, "Kies het land:", 10)) << screenText(*terminal);
    EXPECT_TRUE(waitForCursor(*terminal, 14, 24, 10));
    stoppedAtMost += monotonicSeconds() - stop;

    ASSERT_TRUE(waitForText(*terminal, 18, 7, "T I J D   I S   O M", 60)) << screenText(*terminal);
    double lasted = monotonicSeconds() - asked;
    // 399 to 400 ticks of question and the 2 s pause, 21.92 s at least; a second is
    // allowed for seeing the question late, two for seeing the message late.
    EXPECT_GT(lasted, 21.92 + 2 + 2 * 2 - 1);
    EXPECT_LT(lasted, 21.97 + 2 + stoppedAtMost + 2);

    sendBytes(*terminal, "\x1b"); // gives the game up at its next check
    ASSERT_TRUE(waitForTitle(*terminal, 0, 0, 10)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForText(*terminal, 0, 0, "$ ", 10));
    sendBytes(*terminal, "exit\r");
    EXPECT_TRUE(waitForExit(*terminal, 10));
}

} // namespace
} // namespace topoquiz
