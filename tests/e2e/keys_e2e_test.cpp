// Keys as real terminals send them, through the real program: whatever the terminal
// type, a keypad key gives its key cap, Alt with a key is one refused key, an arrow or a
// function key is never Esc, and a lone Esc still is.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/wait.h>

namespace topoquiz {
namespace {

struct Sequence {
    const char* what;
    const char* bytes;
};

// Every form any of the terminals below sends, on every one of them: the program cannot
// trust a terminal type's description to list them all.
const Sequence notEsc[] = {
    {"keypad 0", "\x1bOp"},
    {"keypad 5", "\x1bOu"},
    {"keypad 9", "\x1bOy"},
    {"keypad Enter", "\x1bOM"},
    {"keypad +", "\x1bOk"},
    {"keypad -", "\x1bOm"},
    {"keypad *", "\x1bOj"},
    {"keypad /", "\x1bOo"},
    {"keypad .", "\x1bOn"},
    {"Alt+x", "\x1bx"},
    {"Alt+X", "\x1bX"},
    {"Alt+Enter", "\x1b\r"},
    {"Alt+Esc", "\x1b\x1b"},
    {"Alt+[", "\x1b["},
    {"Alt+O", "\x1bO"},
    {"Alt+up", "\x1b\x1b[A"},
    {"up", "\x1b[A"},
    {"down, application mode", "\x1bOB"},
    {"Ctrl+right", "\x1b[1;5C"},
    {"Home", "\x1b[1~"},
    {"End, rxvt", "\x1b[8~"},
    {"Delete", "\x1b[3~"},
    {"F1, xterm", "\x1bOP"},
    {"F1, vt220", "\x1b[11~"},
    {"F1, Linux console", "\x1b[[A"},
    {"Shift+Tab", "\x1b[Z"},
};

struct TerminalType {
    const char* name;
    // Tested only where the system has its entry: elsewhere the program would play on
    // a fallback entry, which another row tests already.
    bool ifPresent;
};

// The name alone, in the test's description.
void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.name; }

class e2eKeys : public ::testing::TestWithParam<TerminalType> {};

TEST_P(e2eKeys, KeypadAndAltAreNeverEscAndALoneEscStillIs) {
    if (GetParam().ifPresent && !terminfoHasEntry(GetParam().name)) {
        GTEST_SKIP() << "no terminfo entry for " << GetParam().name;
    }
    PtyOptions options;
    options.environment = {{"TERM", GetParam().name}};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    for (const Sequence& sequence : notEsc) {
        SCOPED_TRACE(sequence.what);
        sendBytes(*terminal, sequence.bytes);
        // Two steps of the title: it has read the key (an Esc after its 25 ms) by then.
        ASSERT_TRUE(waitForCreditSteps(*terminal, 2)) << screenText(*terminal);
        ASSERT_FALSE(terminal->exited) << "the title took the key for Esc";
        ASSERT_EQ(textAt(*terminal, 24, 30, 21), "Druk op de spatiebalk");
    }

    // Keypad 1 in the player-count menu: one player.
    sendBytes(*terminal, " ");
    ASSERT_TRUE(waitForText(*terminal, 16, 29, "Wilt U instrukties? (J/N)", 10) &&
                waitForSparkle(*terminal, 14, 18, 25, 57, 10))
        << screenText(*terminal);
    sendBytes(*terminal, "n");
    ASSERT_TRUE(waitForText(*terminal, 24, 30, "Kies het aantal spelers", 10) &&
                waitForSparkle(*terminal, 11, 19, 27, 54, 10))
        << screenText(*terminal);
    sendBytes(*terminal, "\x1bOq");
    ASSERT_TRUE(waitForText(*terminal, 14, 36, "SPELER  1", 10)) << screenText(*terminal);

    // A lone Esc gives the game up, and ends the program on the title.
    ASSERT_TRUE(waitForSparkle(*terminal, 11, 19, 28, 52, 10)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0)
        << terminal->status;
}

// Test names cannot hold "-".
std::string testName(const ::testing::TestParamInfo<TerminalType>& terminalType) {
    std::string name = terminalType.param.name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, e2eKeys,
    ::testing::Values(TerminalType{"xterm-256color", false}, TerminalType{"tmux-256color", false},
                      TerminalType{"screen-256color", false}, TerminalType{"linux", false},
                      TerminalType{"rxvt-unicode", true}, TerminalType{"vt220", false}),
    testName);

} // namespace
} // namespace topoquiz
