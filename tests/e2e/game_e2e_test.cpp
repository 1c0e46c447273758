// Into a game on the real program: the answer prompt shows the terminal's cursor. (That
// the game stands still while the window is too small or the job stopped is shown at the
// title by tests/e2e/session_e2e_test.cpp, the rule itself by tests/devices/clock_test.cpp.)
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

} // namespace
} // namespace topoquiz
