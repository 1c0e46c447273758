// The program as a terminal's tenant: refusing to start without one, giving the
// terminal back on every way out, and standing still while the window is too small or
// the job is stopped.
#include "e2e/pty_terminal.h"
#include "support/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace topoquiz {
namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// The credit moves one column a step of the title (2 clock ticks). Between two readings
// `elapsed` seconds apart, `stood` of which the game stood still, it moved at most the
// steps of the rest; a busy machine only makes them fewer. Columns count modulo 40, so a
// bound of 40 or more tells nothing and is not checked.
void expectCreditStoodStill(int before, int after, double elapsed, double stood) {
    double most = secondsToTicks(elapsed - stood) / 2 + 1;
    int moved = (after - before + 40) % 40;
    if (most < 40) {
        EXPECT_LE(moved, most) << "before " << before << ", after " << after << ", " << elapsed
                               << " s apart";
    }
}

// What a program that refused to start left: its status, what it wrote where, and
// whether its working directory stayed empty.
struct Refusal {
    int status = 0;
    std::string printed;
    std::string onTerminal;
    std::string complaint;
    bool directoryEmpty = false;
};

// Variables set (or, with a null value, removed) after the defaults of runRefused.
using Environment = std::vector<std::pair<const char*, const char*>>;

// Runs the program with the options given, its input and output each on a terminal or
// not, in an empty directory and with no display to open a window on. SDL is held to
// X11, which needs one: another of its drivers (KMS, say) might find a screen.
Refusal runRefused(bool inputOnTerminal, bool outputOnTerminal, std::vector<const char*> options,
                   const Environment& environment = {}) {
    Refusal refusal;
    int master = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int output[2];
    int errors[2];
    EXPECT_EQ(pipe(output), 0);
    EXPECT_EQ(pipe(errors), 0);
    char directory[] = "/tmp/topoquiz-e2e-XXXXXX";
    EXPECT_NE(mkdtemp(directory), nullptr);
    std::vector<char*> argv{const_cast<char*>("topoquiz")};
    for (const char* option : options) argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(inputOnTerminal ? slave : null, 0);
        dup2(outputOnTerminal ? slave : output[1], 1);
        dup2(errors[1], 2);
        if (chdir(directory) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        // With a display the program would open its window instead.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // A sound device that always opens, so that the window's failure closes it again.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (auto [name, value] : environment) {
            if (value != nullptr) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
        execv(TOPOQUIZ_BINARY, argv.data());
        _exit(127);
    }
    EXPECT_GT(pid, 0);
    close(slave);
    close(output[1]);
    close(errors[1]);
    EXPECT_EQ(waitpid(pid, &refusal.status, 0), pid);
    refusal.printed = readAll(output[0]);
    refusal.complaint = readAll(errors[0]);
    fcntl(master, F_SETFL, O_NONBLOCK);
    refusal.onTerminal = readAll(master);
    close(master);
    close(output[0]);
    close(errors[0]);
    refusal.directoryEmpty = rmdir(directory) == 0;
    return refusal;
}

// One line on stderr, status 1, and nothing else written anywhere.
void expectRefusal(const Refusal& refusal, const std::string& complaintStart) {
    ASSERT_TRUE(WIFEXITED(refusal.status)) << refusal.status;
    EXPECT_EQ(WEXITSTATUS(refusal.status), 1);
    EXPECT_EQ(refusal.printed, "");
    EXPECT_EQ(refusal.onTerminal, "");
    EXPECT_EQ(refusal.complaint.rfind(complaintStart, 0), 0u) << refusal.complaint;
    EXPECT_GT(refusal.complaint.size(), complaintStart.size()) << "no reason given";
    EXPECT_EQ(refusal.complaint.find('\n'), refusal.complaint.size() - 1) << refusal.complaint;
    EXPECT_TRUE(refusal.directoryEmpty) << "the program left a file behind";
}

// The program with some of its standard streams not on a terminal.
TEST(e2eSession, WithoutATerminalItSaysSoAndTouchesNothing) {
    struct Case {
        const char* name;
        bool inputOnTerminal;
        bool outputOnTerminal;
    };
    const Case cases[] = {
        {"neither", false, false}, {"input only", true, false}, {"output only", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(runRefused(c.inputOnTerminal, c.outputOnTerminal, {}),
                      "topoquiz: dit spel heeft een terminal nodig");
    }
}

// --window where there is no display: the window's refusal, also when started from a
// terminal, which then stays untouched.
TEST(e2eSession, AWindowWithoutADisplayIsRefusedAndTouchesNothing) {
    struct Case {
        const char* name;
        bool onTerminal;
        std::vector<const char*> options;
    };
    const Case cases[] = {{"from a terminal", true, {"--window"}},
                          {"without a terminal, muted", false, {"--window", "--mute"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(runRefused(c.onTerminal, c.onTerminal, c.options), "topoquiz: no window: ");
    }
}

// No display that answers, with SDL free to choose its driver: it must not settle on one
// that draws nowhere and play unseen (creating the score file). Without a terminal too,
// the one thing said is that a terminal is needed.
TEST(e2eSession, NoDisplayThatAnswersIsNoWindow) {
    char socketDirectory[] = "/tmp/topoquiz-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(socketDirectory), nullptr);
    std::string deadSocket = std::string(socketDirectory) + "/wayland-0";
    // A socket nobody listens on any more, as a compositor that died leaves it.
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", deadSocket.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(listener);
    struct Case {
        const char* name;
        bool onTerminal;
        std::vector<const char*> options;
        Environment environment;
        const char* complaint;
    };
    const Case cases[] = {
        {"no display named",
         true,
         {"--window"},
         {{"SDL_VIDEODRIVER", nullptr}},
         "topoquiz: no window: "},
        {"an X display without a server",
         false,
         {"--window"},
         {{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", ":173"}},
         "topoquiz: no window: "},
        {"a dead Wayland socket",
         false,
         {"--window"},
         {{"SDL_VIDEODRIVER", nullptr},
          {"XDG_RUNTIME_DIR", socketDirectory},
          {"WAYLAND_DISPLAY", "wayland-0"}},
         "topoquiz: no window: "},
        {"no terminal and an X display without a server",
         false,
         {},
         {{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", ":173"}},
         "topoquiz: dit spel heeft een terminal nodig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(runRefused(c.onTerminal, c.onTerminal, c.options, c.environment),
                      c.complaint);
    }
    unlink(deadSocket.c_str());
    rmdir(socketDirectory);
}

// Ctrl-C, the usual ways of being told to stop, a hang-up and a crash: the terminal is
// given back and the shell sees the signal.
TEST(e2eSession, EveryWayOutGivesTheTerminalBack) {
    struct Case {
        const char* name;
        int signalNumber; // sent with kill, or 0 for the key below
        const char* key;
        int expectedSignal;
    };
    const Case cases[] = {
        {"Ctrl-C", 0, "\x03", SIGINT},          {"Ctrl-\\", 0, "\x1c", SIGQUIT},
        {"SIGTERM", SIGTERM, nullptr, SIGTERM}, {"SIGHUP", SIGHUP, nullptr, SIGHUP},
        {"SIGSEGV", SIGSEGV, nullptr, SIGSEGV}, {"SIGABRT", SIGABRT, nullptr, SIGABRT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyHandle terminal = startProgram();
        ASSERT_TRUE(waitForTitle(*terminal));
        ASSERT_TRUE(terminal->alternateScreen);
        if (c.key != nullptr) {
            sendBytes(*terminal, c.key);
        } else {
            kill(terminal->pid, c.signalNumber);
        }
        ASSERT_TRUE(waitForExit(*terminal, 10));
        ASSERT_TRUE(WIFSIGNALED(terminal->status)) << terminal->status;
        EXPECT_EQ(WTERMSIG(terminal->status), c.expectedSignal);
        EXPECT_FALSE(terminal->alternateScreen);
        EXPECT_TRUE(terminal->cursorVisible);
    }
}

// Shrunk below 80x25 the game shows a message and stands still: the credit stops, keys
// are dropped; enlarged it is drawn whole again and goes on where it was.
TEST(e2eSession, TooSmallWindowStopsTheGameUntilThereIsRoomAgain) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    int creditBefore = creditColumn(*terminal);
    double before = monotonicSeconds();
    ASSERT_GT(creditBefore, 0);

    resizeTerminal(*terminal, 20, 60);
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Maak het venster groter.", 10))
        << screenText(*terminal);
    EXPECT_TRUE(waitForTextAnywhere(*terminal, "Please make the window larger.", 10));
    EXPECT_EQ(screenText(*terminal).find("Druk op"), std::string::npos) << screenText(*terminal);
    sendBytes(*terminal, " "); // dropped: the game does not see it
    double cpuBefore = cpuSecondsUsed(terminal->pid);
    pumpFor(*terminal, 2);
    EXPECT_FALSE(terminal->exited);
    EXPECT_LT(cpuSecondsUsed(terminal->pid) - cpuBefore, 0.2) << "it spins while it waits";

    resizeTerminal(*terminal, 25, 80);
    // The bottom row comes last in a redraw: once it is there, the whole screen is.
    ASSERT_TRUE(waitForText(*terminal, 25, 34, "[Esc] = Einde", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 24, 30, 21), "Druk op de spatiebalk");
    int creditAfter = creditColumn(*terminal);
    // The two seconds between the message and the resize were stood still.
    expectCreditStoodStill(creditBefore, creditAfter, monotonicSeconds() - before, 2);
    EXPECT_EQ(textAt(*terminal, 2, 1, 18), "█▒     Reykjavik  ");
    EXPECT_EQ(textAt(*terminal, 20, 1, 3), "═══");
    // Two steps of the credit: the title has read its keys by then.
    EXPECT_TRUE(waitForCreditSteps(*terminal, 2)) << "the game did not go on";
    EXPECT_EQ(textAt(*terminal, 24, 30, 21), "Druk op de spatiebalk")
        << "a key typed while the window was too small arrived";

    // Larger than needed: the screen stands centred.
    resizeTerminal(*terminal, 31, 100);
    ASSERT_TRUE(waitForText(*terminal, 28, 44, "[Esc] = Einde", 10)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 27, 40, 21), "Druk op de spatiebalk");
    EXPECT_EQ(textAt(*terminal, 5, 11, 18), "█▒     Reykjavik  ");
    EXPECT_EQ(textAt(*terminal, 1, 1, 100), std::string(100, ' '));

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
}

// Ctrl-Z from a shell with job control: the shell gets its terminal back, and after fg
// the whole title is drawn again with the game's clock having stood still.
TEST(e2eSession, CtrlZSuspendsAndFgDrawsTheScreenAgain) {
    PtyOptions options;
    options.underShell = true;
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForText(*terminal, 1, 1, "$ ", 10)) << screenText(*terminal);
    sendBytes(*terminal, std::string(TOPOQUIZ_BINARY) + "\r");
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    int creditBefore = creditColumn(*terminal);
    double before = monotonicSeconds();

    sendBytes(*terminal, "\x1a");
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Stopped", 10)) << screenText(*terminal);
    EXPECT_FALSE(terminal->alternateScreen);
    EXPECT_TRUE(terminal->cursorVisible);
    pumpFor(*terminal, 2);

    sendBytes(*terminal, "fg\r");
    ASSERT_TRUE(waitForText(*terminal, 24, 30, "Druk op de spatiebalk", 10))
        << screenText(*terminal);
    EXPECT_TRUE(terminal->alternateScreen);
    EXPECT_FALSE(terminal->cursorVisible);
    EXPECT_EQ(textAt(*terminal, 2, 1, 18), "█▒     Reykjavik  ");
    EXPECT_EQ(textAt(*terminal, 22, 1, 3), "═══");
    int creditAfter = creditColumn(*terminal);
    // The two seconds between "Stopped" and fg were stood still.
    expectCreditStoodStill(creditBefore, creditAfter, monotonicSeconds() - before, 2);
    // Back in the game it sleeps between frames again rather than spinning.
    pid_t game = shellJob(*terminal);
    ASSERT_GT(game, 0);
    double cpuBefore = cpuSecondsUsed(game);
    pumpFor(*terminal, 1);
    EXPECT_LT(cpuSecondsUsed(game) - cpuBefore, 0.2);

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForText(*terminal, 0, 0, "$ ", 10));
    pumpFor(*terminal, 0.3);
    EXPECT_FALSE(terminal->alternateScreen);
    EXPECT_TRUE(terminal->cursorVisible);
    sendBytes(*terminal, "echo status=$?\r");
    EXPECT_TRUE(waitForTextAnywhere(*terminal, "status=0", 10)) << screenText(*terminal);
    sendBytes(*terminal, "exit\r");
    EXPECT_TRUE(waitForExit(*terminal, 10));
}

} // namespace
} // namespace topoquiz
