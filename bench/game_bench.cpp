#include "game_bench.h"

#include "e2e/pty_terminal.h"
#include "measure.h"
#include "support/e2e_steps.h"

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <random>
#include <utility>

namespace topoquiz {

std::vector<std::string> gameArguments;

namespace {

constexpr const char* lateMessage = "T I J D   I S   O M";
constexpr double pauseTwoTicks = 36; // pause(2): 2 s taken to whole ticks
// The second of two empty polls in a row sleeps for a frame of 1/60 s: the late
// feedback's Esc check right after the one that follows the pause.
constexpr double frameTicks = ticksPerSecond / 60;

bool failed(PtyTerminal& terminal, const char* what) {
    std::fprintf(stderr, "topoquiz_bench: %s\n%s", what, screenText(terminal).c_str());
    return false;
}

// A step of the game that did not come to pass, as it says.
bool stepFailed(PtyTerminal& terminal) {
    std::fprintf(stderr, "topoquiz_bench: %s", terminal.failure.c_str());
    return false;
}

bool reachMenu(PtyTerminal& terminal) {
    return reachPlayerCountMenu(terminal) || stepFailed(terminal);
}

bool reachAnnouncement(PtyTerminal& terminal) {
    return reachTurnAnnouncement(terminal) || stepFailed(terminal);
}

bool giveUp(PtyTerminal& terminal) { return giveUpGame(terminal) || stepFailed(terminal); }

PtyHandle startWithDriver(const std::string& soundDriver) {
    PtyOptions options;
    options.arguments = gameArguments;
    if (!soundDriver.empty()) options.environment = {{"SDL_AUDIODRIVER", soundDriver}};
    return startProgram(options);
}

// Space on the announcement, at a moment of no relation to the program's clock ticks; the
// moment the question is seen, or -1. Pressed as soon as the screen's output is seen, it
// would start the question at the same point of a tick again and again.
double askFirstQuestion(PtyTerminal& terminal) {
    static std::mt19937 generator{std::random_device{}()};
    pumpFor(terminal, std::uniform_real_distribution<double>(0.1, 0.3)(generator));
    sendBytes(terminal, " ");
    double shown = momentWhen(
        terminal, [&] { return questionShown(terminal); }, 5);
    if (shown < 0) failed(terminal, "no question after the announcement");
    return shown;
}

struct Window {
    double cpu = -1;
    double bytesPerSecond = -1;
};

Window measureWindow(PtyTerminal& terminal, double seconds) {
    pumpFor(terminal, 0.5); // the screen is drawn and its waiting loop has settled
    double cpuStart = threadCpuSeconds(terminal.pid);
    long long bytesStart = terminal.bytesRead;
    double start = monotonicSeconds();
    pumpFor(terminal, seconds);
    double elapsed = monotonicSeconds() - start;
    Window window;
    window.cpu = (threadCpuSeconds(terminal.pid) - cpuStart) / elapsed;
    window.bytesPerSecond = static_cast<double>(terminal.bytesRead - bytesStart) / elapsed;
    return window;
}

struct LateRun {
    PtyHandle terminal;
    double shown = -1;  // the question seen
    double late = -1;   // the late message seen
    double marked = -1; // the right country seen marked
};

// Pumps whatever the programs write and notes the moments each run's events were first
// seen; a finished run's program is sent back to its title screen. False after the timeout
// or when a program's terminal closed.
bool followLateRuns(std::vector<LateRun>& runs, double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    std::vector<pollfd> watched;
    for (LateRun& run : runs) watched.push_back({run.terminal->master, POLLIN, 0});
    for (;;) {
        bool allMarked = true;
        for (LateRun& run : runs) allMarked = allMarked && run.marked >= 0;
        if (allMarked) return true;
        double left = deadline - monotonicSeconds();
        if (left <= 0) return false;
        poll(watched.data(), watched.size(), static_cast<int>(std::min(left, 0.05) * 1000) + 1);
        for (LateRun& run : runs) {
            PtyTerminal& terminal = *run.terminal;
            if (!pumpOutput(terminal, 0)) return failed(terminal, "the program ended");
            if (run.marked >= 0) continue;
            double seen = monotonicSeconds();
            if (run.late < 0 && textAt(terminal, 18, 7, 19) == lateMessage) run.late = seen;
            if (run.late >= 0 && countryMarked(terminal)) {
                run.marked = seen;
                sendBytes(terminal, "\x1b"); // read at the next Esc check, half a second on
            }
        }
    }
}

// Left alone, a question runs out: from the moment it is seen to the late message lie
// the question, pause(2), two Esc checks (the second sleeps a frame) and a beep that does
// not wait. From the message to the marked country lies pause(2) alone. The programs of a
// group run side by side, each in its own terminal: a question waits in silence, so they
// hardly meet.
bool timeLateQuestions(const std::string& soundDriver, int together, TimingFigures& figures) {
    std::vector<LateRun> runs(static_cast<std::size_t>(together));
    for (LateRun& run : runs) {
        run.terminal = startWithDriver(soundDriver);
        if (run.terminal->pid <= 0) return false;
        if (!reachMenu(*run.terminal) || !reachAnnouncement(*run.terminal)) return false;
        run.shown = askFirstQuestion(*run.terminal);
        if (run.shown < 0) return false;
        pumpOutput(*run.terminal, 0.1); // the rest of the board
    }
    // The first question must not run out while the last program is still being started.
    if (monotonicSeconds() - runs.front().shown > 18) {
        std::fprintf(stderr, "topoquiz_bench: starting the programs took too long\n");
        return false;
    }
    if (!followLateRuns(runs, 40)) {
        std::fprintf(stderr, "topoquiz_bench: no late message or no country marked after it\n");
        return false;
    }
    for (const LateRun& run : runs) {
        figures.questionTicks.push_back((run.late - run.shown) * ticksPerSecond - pauseTwoTicks -
                                        frameTicks);
        figures.latePauseTicks.push_back((run.marked - run.late) * ticksPerSecond);
    }
    return true;
}

// "A" names no country of the first level, so the answer is wrong; right or wrong, the
// arrow stands through pause(2) and an Esc check before the right country is marked.
bool timeAnsweredQuestion(PtyTerminal& terminal, TimingFigures& figures) {
    if (!reachMenu(terminal) || !reachAnnouncement(terminal)) return false;
    if (askFirstQuestion(terminal) < 0) return false;
    pumpFor(terminal, 0.3); // the picker sleeps between its polls
    sendBytes(terminal, "a");
    double arrow = momentWhen(
        terminal, [&] { return textAt(terminal, 7, 35, 5) == "════>"; }, 5);
    if (arrow < 0) return failed(terminal, "no arrow after a letter");
    double marked = momentWhen(
        terminal, [&] { return countryMarked(terminal); }, 5);
    if (marked < 0) return failed(terminal, "no country marked after the answer");
    figures.pauseTicks.push_back((marked - arrow) * ticksPerSecond);
    return giveUp(terminal);
}

void printSpread(const char* what, const std::vector<double>& samples, double target) {
    Spread spread = spreadOf(samples);
    bool met = spread.count > 0 && spread.least >= target - 1 && spread.most <= target + 1;
    std::printf("  %-40s %7.2f %7.2f %7.2f   %3.0f +-1: %-6s (", what, spread.least, spread.middle,
                spread.most, target, met ? "ok" : "MISSED");
    for (std::size_t i = 0; i < samples.size(); i++) {
        std::printf(i == 0 ? "%.2f" : " %.2f", samples[i]);
    }
    std::printf(")\n");
}

} // namespace

bool measureWaiting(const std::string& soundDriver, double seconds, WaitingFigures& figures) {
    PtyHandle terminal = startWithDriver(soundDriver);
    if (terminal->pid <= 0) return false;
    if (!reachMenu(*terminal)) return false;
    Window menu = measureWindow(*terminal, seconds);
    figures.menuCpu = menu.cpu;
    figures.menuBytesPerSecond = menu.bytesPerSecond;

    if (!reachAnnouncement(*terminal)) return false;
    Window announcement = measureWindow(*terminal, seconds);
    figures.announcementCpu = announcement.cpu;
    figures.announcementBytesPerSecond = announcement.bytesPerSecond;

    if (askFirstQuestion(*terminal) < 0) return false;
    figures.pickerSeconds = std::min(seconds, 20.0);
    Window picker = measureWindow(*terminal, figures.pickerSeconds);
    if (!questionShown(*terminal)) return failed(*terminal, "the question ended too soon");
    figures.pickerCpu = picker.cpu;
    figures.pickerBytesPerSecond = picker.bytesPerSecond;

    if (!giveUp(*terminal)) return false;
    sendBytes(*terminal, "\x1b");
    waitForExit(*terminal, 3);
    return true;
}

void reportWaiting(const WaitingFigures& figures, double seconds) {
    auto line = [](const char* what, double cpu, double bytes) {
        std::printf("  CPU while %-26s %7.4f of a core     (target <= 0.03: %s; %.0f bytes/s)\n",
                    what, cpu, cpu >= 0 && cpu <= 0.03 ? "ok" : "MISSED", bytes);
    };
    line("the player-count menu", figures.menuCpu, figures.menuBytesPerSecond);
    line("the turn announcement", figures.announcementCpu, figures.announcementBytesPerSecond);
    line("the picker waits", figures.pickerCpu, figures.pickerBytesPerSecond);
    std::printf("  (over %.0f s each, the picker %.0f s)\n", seconds, figures.pickerSeconds);
}

bool measureTimings(const std::string& soundDriver, int repeats, bool oneAtATime, int busyLoops,
                    TimingFigures& figures) {
    figures.busyLoops = busyLoops;
    std::vector<pid_t> loops = startBusyLoops(busyLoops);
    bool ran = true;
    // Starting a program and taking it to its question takes one or two seconds: five of
    // them are started well within the first one's question.
    int groupSize = oneAtATime ? 1 : 5;
    for (int done = 0; ran && done < repeats; done += groupSize) {
        ran = timeLateQuestions(soundDriver, std::min(groupSize, repeats - done), figures);
    }
    if (ran) {
        PtyHandle terminal = startWithDriver(soundDriver);
        ran = terminal->pid > 0;
        for (int i = 1; ran && i <= repeats; i++) ran = timeAnsweredQuestion(*terminal, figures);
    }
    stopBusyLoops(loops);
    return ran;
}

void reportTimings(const TimingFigures& figures, int cores) {
    if (figures.busyLoops > 0) {
        std::printf("with %d busy loops beside it (%d cores)\n", figures.busyLoops, cores);
    } else {
        std::printf("on the machine as it is\n");
    }
    std::printf("  %-40s %7s %7s %7s   target, in clock ticks\n", "", "min", "median", "max");
    printSpread("question left until it is late", figures.questionTicks, 400);
    printSpread("pause(2) after a letter (and Esc check)", figures.pauseTicks, 36);
    printSpread("pause(2) after the late message", figures.latePauseTicks, 36);
}

} // namespace topoquiz
