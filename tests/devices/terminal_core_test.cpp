// The terminal's decisions without a terminal: the screen's place in windows of every
// size, the request for room, the message of a window too small, the wait's length.
#include "console/console.h"
#include "devices/terminal/terminal_core.h"

#include <gtest/gtest.h>

#include <cmath>

namespace topoquiz {
namespace {

TEST(TerminalCore, TheScreenStandsCentredOrTheWindowIsTooSmall) {
    struct Case {
        int rows, columns;
        TerminalFit fit;
    };
    const Case cases[] = {
        {25, 80, {false, 0, 0}}, {50, 132, {false, 12, 26}}, {26, 81, {false, 0, 0}},
        {24, 80, {true, 0, 0}},  {25, 79, {true, 0, 0}},     {0, 0, {true, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitScreen(c.rows, c.columns), c.fit) << c.rows << "x" << c.columns;
    }
}

TEST(TerminalCore, AWindowTooSmallIsAskedForRoomAndGivenItsSizeBack) {
    RoomRequest request = roomRequest(24, 80);
    EXPECT_EQ(request.ask, "\x1b[8;25;80t");
    EXPECT_EQ(request.giveBack, "\x1b[8;24;80t");
    EXPECT_EQ(roomRequest(20, 100).ask, "\x1b[8;25;100t"); // only what it lacks
    EXPECT_TRUE(roomRequest(25, 80).ask.empty());
    EXPECT_TRUE(roomRequest(0, 0).ask.empty()); // a size not known asks nothing
}

TEST(TerminalCore, TheMessageOfAWindowTooSmallIsCentredAndCutToItsWidth) {
    std::vector<MessageLine> lines = tooSmallMessage(20, 60);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].row, 7);
    EXPECT_EQ(lines[0].text, "Maak het venster groter.");
    EXPECT_EQ(lines[0].column, (60 - 24) / 2);
    EXPECT_EQ(lines[2].text, "(60x20, minstens/at least 80x25)");
    EXPECT_EQ(lines[4].text, "Esc = stoppen / Esc to quit");
    // Three rows of ten columns: the first three lines, each cut at the edge.
    lines = tooSmallMessage(3, 10);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].row, 0);
    EXPECT_EQ(lines[0].column, 0);
    EXPECT_EQ(lines[0].text, "Maak het v");
    EXPECT_EQ(keyWhileTooSmall(keys::escape), KeyWhileSmall::quits);
    EXPECT_EQ(keyWhileTooSmall(" "), KeyWhileSmall::dropped);
    EXPECT_EQ(keyWhileTooSmall(keys::up), KeyWhileSmall::dropped);
}

TEST(TerminalCore, AWaitEndsAtTheDeadlineOrWhenAWaitingEscCounts) {
    EXPECT_EQ(waitSeconds(2, 100, -1), 2);
    EXPECT_EQ(waitSeconds(-1, 100, -1), -1); // no limit
    EXPECT_NEAR(waitSeconds(2, 100, 100.025), 0.025, 1e-9);
    EXPECT_NEAR(waitSeconds(-1, 100, 100.01), 0.01, 1e-9);
    EXPECT_EQ(waitSeconds(0.001, 100, 100.025), 0.001);
    EXPECT_EQ(waitSeconds(2, 100, 99), 0); // overdue: at once
}

} // namespace
} // namespace topoquiz
