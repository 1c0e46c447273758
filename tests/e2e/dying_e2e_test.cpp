// The terminal under a game in play: stopped by a signal while a question waits, the
// program gives the terminal back and leaves the high-score file as it was; a window
// shrunk too small and enlarged again gets the board back with the game where it was.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"
#include "support/score_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace topoquiz {
namespace {

// Ten records, best first.
std::string preparedTable() {
    const char* names[] = {"Wim", "Els",    "Joost", "Marieke", "Henk",
                           "Ans", "Pieter", "Ria",   "Kees",    "Truus"};
    std::string bytes;
    for (int n = 0; n < 10; n++) bytes += record(names[n], 120 - 10 * n);
    return bytes;
}

std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Each test's own directories, each with a prepared high-score file, removed afterwards.
class e2eDying : public ::testing::Test {
  protected:
    std::string preparedDirectory() {
        char pattern[] = "/tmp/topoquiz-e2e-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return "";
        directories.push_back(pattern);
        writeFileBytes(std::string(pattern) + "/TOPOQUIZ.HS", preparedTable());
        return pattern;
    }
    // A one-player game at its first question, in a directory of its own whose prepared
    // high-score file the game has read.
    bool startAtFirstQuestion(PtyOptions& options, PtyHandle& terminal) {
        options.workingDirectory = preparedDirectory();
        if (options.workingDirectory.empty()) return false;
        terminal = startProgram(options);
        return startOnePlayerGame(*terminal) && waitForQuestion(*terminal, 10);
    }
    void TearDown() override {
        std::error_code ignored;
        for (const std::string& directory : directories) {
            std::filesystem::remove_all(directory, ignored);
        }
    }
    std::vector<std::string> directories;
};

// The modes of a pseudo-terminal nobody has changed: what the program must leave behind.
termios freshTerminalModes() {
    int master = -1;
    int slave = -1;
    termios modes{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(slave);
        close(master);
    }
    return modes;
}

void expectSameModes(const termios& shown, const termios& wanted) {
    EXPECT_EQ(shown.c_iflag, wanted.c_iflag);
    EXPECT_EQ(shown.c_oflag, wanted.c_oflag);
    EXPECT_EQ(shown.c_lflag, wanted.c_lflag);
    EXPECT_EQ(shown.c_cc[VMIN], wanted.c_cc[VMIN]);
    EXPECT_EQ(shown.c_cc[VTIME], wanted.c_cc[VTIME]);
}

// On Linux the master's side reads the modes the program set on its side.
termios modesOf(const PtyTerminal& terminal) {
    termios modes{};
    tcgetattr(terminal.master, &modes);
    return modes;
}

struct ScreenCell {
    std::string text;
    int foreground;
    int background;
    bool operator==(const ScreenCell&) const = default;
};
using ScreenShot = std::vector<ScreenCell>;

// What a player sees: a blank's foreground colour shows nowhere, and the program may
// leave it from an earlier drawing or set it anew in a later one.
ScreenShot screenShot(PtyTerminal& terminal) {
    ScreenShot shot;
    for (int row = 1; row <= terminal.rows; row++) {
        for (int column = 1; column <= terminal.columns; column++) {
            TerminalCell cell = cellAt(terminal, row, column);
            const bool blank = cell.text.empty() || cell.text == " ";
            shot.push_back(
                {blank ? " " : cell.text, blank ? -1 : cell.foreground, cell.background});
        }
    }
    return shot;
}

// Pumps output until every cell, text and colours, is as in the shot.
bool waitForScreen(PtyTerminal& terminal, const ScreenShot& wanted, double timeoutSeconds) {
    return pumpUntil(
        terminal, [&] { return screenShot(terminal) == wanted; }, timeoutSeconds);
}

// Where each of a question's stops is sent the signal: while the picker waits for the
// letter (cursor shown), or after the letter, in the pause before the feedback (hidden).
TEST_F(e2eDying, SignalMidQuestionGivesTheTerminalBackAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        int signalNumber; // sent with kill, or 0 for the key below
        const char* key;
        int expectedSignal;
        bool answerFirst;
    };
    const Case cases[] = {
        {"SIGTERM while waiting", SIGTERM, nullptr, SIGTERM, false},
        {"SIGTERM after the letter", SIGTERM, nullptr, SIGTERM, true},
        {"SIGINT while waiting", SIGINT, nullptr, SIGINT, false},
        {"Ctrl-C after the letter", 0, "\x03", SIGINT, true},
    };
    const termios fresh = freshTerminalModes();
    const std::string table = preparedTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options;
        PtyHandle terminal;
        ASSERT_TRUE(startAtFirstQuestion(options, terminal))
            << (terminal ? terminal->failure : "no directory");
        EXPECT_EQ(textAt(*terminal, 4, 55, 22), "HOOGSTE SCORE :    120")
            << "the file was not read";
        termios playing = modesOf(*terminal);
        EXPECT_EQ(playing.c_lflag & (ICANON | ECHO), 0u) << "the game's own modes are not seen";
        if (c.answerFirst) {
            std::string place = questionPlace(*terminal);
            char right = levelOneCountryLetter(place);
            ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";
            sendBytes(*terminal, std::string(1, right));
            ASSERT_TRUE(waitForText(*terminal, 14, 24, std::string(1, right), 10));
            ASSERT_TRUE(pumpUntil(
                *terminal, [&] { return !terminal->cursorVisible; }, 10));
        }
        ASSERT_TRUE(terminal->alternateScreen);

        if (c.key != nullptr) {
            sendBytes(*terminal, c.key);
        } else {
            kill(terminal->pid, c.signalNumber);
        }
        ASSERT_TRUE(waitForExit(*terminal, 10)) << screenText(*terminal);
        ASSERT_TRUE(WIFSIGNALED(terminal->status)) << terminal->status;
        EXPECT_EQ(WTERMSIG(terminal->status), c.expectedSignal);
        EXPECT_FALSE(terminal->alternateScreen);
        EXPECT_TRUE(terminal->cursorVisible);
        expectSameModes(modesOf(*terminal), fresh);
        EXPECT_EQ(fileBytes(options.workingDirectory + "/TOPOQUIZ.HS"), table);
        EXPECT_EQ(directoryEntries(options.workingDirectory),
                  std::vector<std::string>{"TOPOQUIZ.HS"});
    }
}

// The terminal's other end closed on the title or while a question waits: the program
// ends by the hang-up, whether or not it hears SIGHUP, and leaves the high-score file as
// it was.
TEST_F(e2eDying, HangUpEndsTheProgramAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        bool atQuestion;
        bool ignoreHangUp; // started as by nohup
    };
    const Case cases[] = {
        {"title, SIGHUP default", false, false},
        {"title, SIGHUP ignored", false, true},
        {"question, SIGHUP default", true, false},
        {"question, SIGHUP ignored", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options;
        options.ignoreHangUp = c.ignoreHangUp;
        PtyHandle terminal;
        if (c.atQuestion) {
            ASSERT_TRUE(startAtFirstQuestion(options, terminal))
                << (terminal ? terminal->failure : "no directory");
        } else {
            options.workingDirectory = preparedDirectory();
            terminal = startProgram(options);
            ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        }

        hangUpTerminal(*terminal);
        ASSERT_TRUE(waitForExit(*terminal, 10));
        EXPECT_TRUE(WIFSIGNALED(terminal->status) && WTERMSIG(terminal->status) == SIGHUP)
            << terminal->status;
        EXPECT_EQ(fileBytes(options.workingDirectory + "/TOPOQUIZ.HS"), preparedTable());
    }
}

// What a shell makes of it: the job ended by SIGTERM reports 128 + 15.
TEST_F(e2eDying, ShellReportsTheSignalThatEndedAQuestion) {
    PtyOptions options;
    options.underShell = true;
    options.workingDirectory = preparedDirectory();
    ASSERT_FALSE(options.workingDirectory.empty());
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForText(*terminal, 1, 1, "$ ", 10)) << screenText(*terminal);
    sendBytes(*terminal, std::string(TOPOQUIZ_BINARY) + "\r");
    ASSERT_TRUE(startOnePlayerGame(*terminal)) << terminal->failure;
    ASSERT_TRUE(waitForQuestion(*terminal, 10)) << screenText(*terminal);
    pid_t game = shellJob(*terminal);
    ASSERT_GT(game, 0);

    kill(game, SIGTERM);
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "$ ", 10)) << screenText(*terminal);
    EXPECT_FALSE(terminal->alternateScreen);
    EXPECT_TRUE(terminal->cursorVisible);
    sendBytes(*terminal, "echo status=$?\r");
    EXPECT_TRUE(waitForTextAnywhere(*terminal, "status=143", 10)) << screenText(*terminal);
    EXPECT_EQ(fileBytes(options.workingDirectory + "/TOPOQUIZ.HS"), preparedTable());
    sendBytes(*terminal, "exit\r");
    EXPECT_TRUE(waitForExit(*terminal, 10));
}

// One right answer first, so that the score is not the start value; then the next
// question waits through windows too small in either direction, with a wrong letter
// typed into each, and comes back whole and still answerable.
TEST_F(e2eDying, WindowShrunkMidQuestionComesBackWholeWithTheGameAsItWas) {
    PtyOptions options;
    PtyHandle terminal;
    ASSERT_TRUE(startAtFirstQuestion(options, terminal))
        << (terminal ? terminal->failure : "no directory");
    std::string place = questionPlace(*terminal);
    char right = levelOneCountryLetter(place);
    ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";
    sendBytes(*terminal, std::string(1, right));
    ASSERT_TRUE(waitForText(*terminal, 18, 13, "G O E D", 10)) << screenText(*terminal);

    ASSERT_TRUE(waitForQuestion(*terminal, 20)) << screenText(*terminal);
    ASSERT_TRUE(waitForText(*terminal, 3, 5, "SCORE 1 :     10", 10) &&
                waitForText(*terminal, 7, 1, "╔══", 10) &&
                waitForText(*terminal, 4, 55, "HOOGSTE SCORE :    120", 10))
        << screenText(*terminal);
    const ScreenShot before = screenShot(*terminal);
    place = questionPlace(*terminal);
    right = levelOneCountryLetter(place);
    ASSERT_NE(right, 0) << "not a first-level place: \"" << place << "\"";

    const std::pair<int, int> smallSizes[] = {{24, 80}, {25, 79}, {12, 40}};
    for (auto [rows, columns] : smallSizes) {
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
        resizeTerminal(*terminal, rows, columns);
        ASSERT_TRUE(waitForTextAnywhere(*terminal, "Maak het venster groter.", 10))
            << screenText(*terminal);
        EXPECT_EQ(screenText(*terminal).find("Kies het land:"), std::string::npos);
        sendBytes(*terminal, std::string(1, wrongLetter(right))); // dropped: nobody sees it
        // The program reads its keys each time it has drawn a new size, so once it shows a
        // size given after the letter, it has read the letter while still too small. A
        // letter kept back would be read before the right one typed below, and judged.
        resizeTerminal(*terminal, rows, columns - 1);
        const std::string size =
            "(" + std::to_string(columns - 1) + "x" + std::to_string(rows) + ",";
        ASSERT_TRUE(waitForTextAnywhere(*terminal, size, 10)) << screenText(*terminal);

        resizeTerminal(*terminal, 25, 80);
        EXPECT_TRUE(waitForScreen(*terminal, before, 10)) << screenText(*terminal);
        EXPECT_TRUE(waitForQuestion(*terminal, 10)) << "the picker no longer waits";
        EXPECT_EQ(questionPlace(*terminal), place);
    }

    sendBytes(*terminal, std::string(1, right));
    ASSERT_TRUE(waitForText(*terminal, 18, 13, "G O E D", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 3, 5, 16), "SCORE 1 :     20");
    EXPECT_EQ(textAt(*terminal, 22, 68, 10), "Fouten: 0 ");

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForTitle(*terminal, 0, 0, 10)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0)
        << terminal->status;
    EXPECT_EQ(fileBytes(options.workingDirectory + "/TOPOQUIZ.HS"), preparedTable());
}

} // namespace
} // namespace topoquiz
