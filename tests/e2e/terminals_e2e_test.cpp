// The terminals users really have: flow-control keys, terminals without an alternate
// screen, a window of 80x24, terminal types the system does not know, a locale with
// an 8-bit character set, and keys typed faster than any screen reads them.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <termios.h>

namespace topoquiz {
namespace {

constexpr const char* pressSpace = "Druk op de spatiebalk";

termios modesOf(const PtyTerminal& terminal) {
    termios modes{};
    tcgetattr(terminal.master, &modes);
    return modes;
}

void quitFromTitle(PtyTerminal& terminal) {
    sendBytes(terminal, "\x1b");
    ASSERT_TRUE(waitForExit(terminal, 10)) << screenText(terminal);
    EXPECT_TRUE(WIFEXITED(terminal.status) && WEXITSTATUS(terminal.status) == 0) << terminal.status;
}

// Ctrl-S would stop all output until Ctrl-Q while the terminal does flow control: the
// game switches it off while it runs, and both are keys the title refuses.
TEST(e2eTerminals, CtrlSAndCtrlQAreRefusedKeysAndNeverStopTheScreen) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    EXPECT_EQ(modesOf(*terminal).c_iflag & IXON, 0u);
    sendBytes(*terminal, "\x13");
    EXPECT_TRUE(waitForCreditSteps(*terminal, 3)) << "the output stopped";
    sendBytes(*terminal, "\x11");
    EXPECT_TRUE(waitForCreditSteps(*terminal, 3));
    EXPECT_FALSE(terminal->exited);
    EXPECT_EQ(textAt(*terminal, 24, 30, 21), pressSpace);
    quitFromTitle(*terminal);
    EXPECT_NE(modesOf(*terminal).c_iflag & IXON, 0u) << "flow control not given back";
}

// Without an alternate screen the shell's prompt comes below what the game showed last:
// the main loop's cleared screen, not the title.
TEST(e2eTerminals, TerminalWithoutAlternateScreenIsLeftCleared) {
    for (const char* type : {"linux", "vt100", "vt220", "ansi"}) {
        SCOPED_TRACE(type);
        PtyOptions options;
        options.environment = {{"TERM", type}};
        PtyHandle terminal = startProgram(options);
        ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        quitFromTitle(*terminal);
        EXPECT_EQ(screenText(*terminal).find_first_not_of(" \n"), std::string::npos)
            << screenText(*terminal);
        EXPECT_TRUE(terminal->cursorVisible);
    }
}

// Leaving the alternate screen brings back the cursor saved with it, visibility and all,
// on terminals like the emulator here. A cursor saved while hidden (ncurses does so when
// it moves the cursor in some ways) must not stay hidden after the game.
TEST(e2eTerminals, CursorIsShownAfterTheAlternateScreenOnEveryWayOut) {
    for (int signalNumber : {0, SIGTERM}) {
        SCOPED_TRACE(signalNumber == 0 ? "Esc" : "SIGTERM");
        PtyHandle terminal = startProgram();
        ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        ASSERT_FALSE(terminal->cursorVisible);
        feedEmulator(*terminal, "\x1b"
                                "7"); // the cursor saved, hidden
        if (signalNumber == 0) {
            quitFromTitle(*terminal);
        } else {
            kill(terminal->pid, signalNumber);
            ASSERT_TRUE(waitForExit(*terminal, 10));
        }
        EXPECT_FALSE(terminal->alternateScreen);
        EXPECT_TRUE(terminal->cursorVisible);
    }
}

// 80x24, the usual size of a new terminal window: the game asks for a row more and gives
// the window its size back at the end.
TEST(e2eTerminals, WindowOf80x24IsAskedToGrowAndGivenItsSizeBack) {
    PtyOptions options;
    options.rows = 24;
    options.honourSizeRequests = true;
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    EXPECT_EQ(terminal->rows, 25);
    EXPECT_EQ(terminal->columns, 80);
    quitFromTitle(*terminal);
    EXPECT_EQ(terminal->rows, 24);
    EXPECT_EQ(terminal->columns, 80);
}

// A window that does not grow: the message says how to leave, and Esc leaves.
TEST(e2eTerminals, WindowThatStaysTooSmallIsLeftWithEsc) {
    PtyOptions options;
    options.rows = 24;
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Maak het venster groter.", 10))
        << screenText(*terminal);
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Esc = stoppen / Esc to quit", 2))
        << screenText(*terminal);
    ASSERT_TRUE(terminal->alternateScreen);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10)) << screenText(*terminal);
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0)
        << terminal->status;
    EXPECT_FALSE(terminal->alternateScreen);
    EXPECT_TRUE(terminal->cursorVisible);
}

// Terminal types a stock terminfo lacks play on the nearest entry it has: xterm-256color
// for the xterm-like ones (sixteen colours, bright white without bold), a VT100's without
// colours for the rest. The real names are known where ncurses-term is installed; the
// made-up ones take the fallback everywhere.
TEST(e2eTerminals, UnknownTerminalTypesPlayOnTheNearestKnownEntry) {
    struct Case {
        const char* type;
        bool colours;
    };
    const Case cases[] = {
        {"xterm-kitty", true},      {"alacritty", true},        {"foot", true},
        {"xterm-16color", true},    {"xterm-nosuchterm", true}, {"foot-nosuchterm", true},
        {"no-such-terminal", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PtyOptions options;
        options.environment = {{"TERM", c.type}};
        PtyHandle terminal = startProgram(options);
        ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        EXPECT_EQ(screenText(*terminal).find("topoquiz"), std::string::npos)
            << screenText(*terminal);
        TerminalCell bright = cellAt(*terminal, 24, 30);
        if (c.colours) {
            EXPECT_EQ(pcColour(bright.foreground), 15);
            // On xterm, with its eight colours, it would be light grey made bold.
            if (!terminfoHasEntry(c.type)) {
                EXPECT_FALSE(bright.bold);
            }
        } else {
            EXPECT_EQ(bright.foreground, -1);
            EXPECT_TRUE(bright.bold);
        }
        quitFromTitle(*terminal);
    }
}

// No terminal type, or one that cannot place the cursor: one line says why.
TEST(e2eTerminals, NoTerminalTypeOrADumbOneIsRefusedInOneLine) {
    for (const char* type : {"", "dumb"}) {
        SCOPED_TRACE(type[0] == '\0' ? "unset" : type);
        PtyOptions options;
        options.environment = {{"TERM", type}};
        PtyHandle terminal = startProgram(options);
        ASSERT_TRUE(waitForExit(*terminal, 10));
        EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 1)
            << terminal->status;
        std::string text = screenText(*terminal);
        EXPECT_EQ(text.find("topoquiz: "), 0u) << text;
        EXPECT_EQ(rowText(*terminal, 2).find_first_not_of(' '), std::string::npos) << text;
    }
}

// A locale naming ISO-8859-1 and a terminal that shows that set: no UTF-8 reaches it;
// lines and frames come as the terminal's line drawing, blocks as their ASCII stand-in
// where the terminal's line drawing has none, all of them as ASCII on a terminal without.
TEST(e2eTerminals, EightBitLocaleGetsItsSetAndLineDrawing) {
    struct Case {
        const char* type;
        const char* line;  // the frame of row 20, ═ in the game
        const char* block; // the first cell of the block title, █
    };
    const Case cases[] = {{"xterm-256color", "─", "#"}, {"xterm-r5", "-", "#"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PtyOptions options;
        options.utf8 = false;
        options.environment = {{"TERM", c.type}, {"LANG", "nl_NL.ISO-8859-1"}};
        PtyHandle terminal = startProgram(options);
        ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        // Columns 1-79: ncurses draws the row as a character and a repeat of it, and
        // libvterm loses the character that follows a repeat up to column 79.
        std::string frame;
        for (int i = 0; i < 79; i++) frame += c.line;
        EXPECT_EQ(textAt(*terminal, 20, 1, 79), frame);
        EXPECT_EQ(textAt(*terminal, 10, 6, 1), c.block);
        EXPECT_EQ(screenText(*terminal).find("â"), std::string::npos) << screenText(*terminal);
        quitFromTitle(*terminal);
    }
}

// 2000 keys at once, on the title and on the high-score screen's final wait (in
// e2ePlay): the keyboard keeps 15 of them, so they cost a second or two of refusal tones
// at most and the space bar works again at once.
TEST(e2eTerminals, BurstOfKeysLeavesTheTitleAnsweringTheSpaceBar) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, std::string(2000, 'a'));
    ASSERT_TRUE(waitForCreditSteps(*terminal, 2)) << "the title is busy with the keys";
    double pressed = monotonicSeconds();
    sendBytes(*terminal, " ");
    ASSERT_TRUE(waitForText(*terminal, 16, 29, "Wilt U instrukties? (J/N)", 10))
        << screenText(*terminal);
    EXPECT_LT(monotonicSeconds() - pressed, 2.0);
}

} // namespace
} // namespace topoquiz
