// Measures the built program in a pseudo-terminal, read back through libvterm as the
// end-to-end tests do: CPU and output while the title screen runs, the time from a key
// press to the screen change it causes, CPU while the screens of a game wait, and how long
// a question and the two-second pause last in real time, also with every core kept busy.
// Not a test; run it on a quiet machine.
//
//   topoquiz_bench [--seconds N] [--presses N] [--repeats N] [--busy N] [--one-at-a-time]
//                  [--sound-driver NAME]... [--no-title] [--no-waiting] [--no-timing]
//                  [--kaart]
// --kaart plays the game's screens on the map board (the program's own --kaart).
#include "console/cp437.h"
#include "e2e/pty_terminal.h"
#include "game_bench.h"
#include "measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

constexpr const char* question = "Wilt U instrukties? (J/N)";

// Presses the keys and returns the seconds until the row no longer reads as before.
double timeToChange(PtyTerminal& terminal, const char* keys, int row, int column,
                    const std::string& before, double timeoutSeconds) {
    double pressed = monotonicSeconds();
    sendBytes(terminal, keys);
    const int length = utf8Length(before);
    double changed = momentWhen(
        terminal, [&] { return textAt(terminal, row, column, length) != before; }, timeoutSeconds);
    return changed < 0 ? -1 : changed - pressed;
}

struct Figures {
    double cpuPerSecond = -1;
    double bytesPerSecond = -1;
    std::vector<double> answerLatencies; // "N" on the instructions question
    std::vector<double> titleLatencies;  // space on the title
    double endLatency = -1;              // Esc on the title
};

bool measure(const std::string& soundDriver, double seconds, int presses, Figures& figures) {
    PtyOptions options;
    if (!soundDriver.empty()) options.environment = {{"SDL_AUDIODRIVER", soundDriver}};
    PtyHandle terminal = startProgram(options);
    if (terminal->pid <= 0 || !waitForTitle(*terminal)) {
        std::fprintf(stderr, "topoquiz_bench: the title screen did not appear\n");
        return false;
    }

    // Idle on the title screen.
    pumpFor(*terminal, 1);
    double cpuStart = threadCpuSeconds(terminal->pid);
    long long bytesStart = terminal->bytesRead;
    double start = monotonicSeconds();
    pumpFor(*terminal, seconds);
    double elapsed = monotonicSeconds() - start;
    figures.cpuPerSecond = (threadCpuSeconds(terminal->pid) - cpuStart) / elapsed;
    figures.bytesPerSecond = static_cast<double>(terminal->bytesRead - bytesStart) / elapsed;

    // Title → question → menu → title, again and again.
    for (int press = 1; press <= presses; press++) {
        if (!waitForTitle(*terminal)) break;
        pumpFor(*terminal, 0.2);
        double toQuestion = timeToChange(*terminal, " ", 24, 30, "Druk op de spatiebalk", 3);
        if (toQuestion < 0 || !waitForText(*terminal, 16, 29, question, 3)) {
            std::fprintf(stderr, "topoquiz_bench: no instructions question after space\n");
            return false;
        }
        figures.titleLatencies.push_back(toQuestion);
        pumpFor(*terminal, 0.1); // let it wait for the answer, sparkling
        double toMenu = timeToChange(*terminal, "n", 16, 29, question, 3);
        if (toMenu < 0) {
            std::fprintf(stderr, "topoquiz_bench: the question stayed after N\n");
            return false;
        }
        figures.answerLatencies.push_back(toMenu);
        pumpFor(*terminal, 0.1);
        sendBytes(*terminal, "\x1b"); // back to the title
    }

    if (!waitForTitle(*terminal)) return false;
    pumpFor(*terminal, 0.2);
    double pressed = monotonicSeconds();
    sendBytes(*terminal, "\x1b");
    double ended = momentWhen(
        *terminal, [&] { return !terminal->alternateScreen; }, 3);
    figures.endLatency = (ended < 0 ? monotonicSeconds() : ended) - pressed;
    waitForExit(*terminal, 3);
    return true;
}

void report(const Figures& figures, double seconds) {
    auto mark = [](bool met) { return met ? "ok" : "MISSED"; };
    double answer = median(figures.answerLatencies) * 1000;
    std::printf("  CPU while the title runs   %7.4f of a core     (target <= 0.02: %s)\n",
                figures.cpuPerSecond, mark(figures.cpuPerSecond <= 0.02));
    std::printf("  output while it runs       %7.0f bytes/s       (target <= 4096: %s)\n",
                figures.bytesPerSecond, mark(figures.bytesPerSecond <= 4096));
    std::printf("  N on the question to menu  %7.2f ms median     (target < 5: %s; %zu presses,"
                " slowest %.2f ms)\n",
                answer, mark(answer >= 0 && answer < 5), figures.answerLatencies.size(),
                figures.answerLatencies.empty() ? -1.0
                                                : *std::max_element(figures.answerLatencies.begin(),
                                                                    figures.answerLatencies.end()) *
                                                      1000);
    std::printf("  space on the title         %7.1f ms median     (the title first ends its"
                " 0.1 s step)\n",
                median(figures.titleLatencies) * 1000);
    std::printf("  Esc on the title to end    %7.1f ms            (the same, and Esc's own"
                " 25 ms)\n",
                figures.endLatency * 1000);
    std::printf("  (idle figures over %.0f s)\n", seconds);
}

} // namespace
} // namespace topoquiz

int main(int argc, char** argv) {
    using namespace topoquiz;
    double seconds = 10;
    int presses = 20;
    int repeats = 5;
    int busyLoops = coreCount();
    bool title = true;
    bool waiting = true;
    bool timing = true;
    bool oneAtATime = false;
    std::vector<std::string> drivers;
    for (int i = 1; i < argc; i++) {
        std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (argument == "--presses" && i + 1 < argc) {
            presses = std::atoi(argv[++i]);
        } else if (argument == "--repeats" && i + 1 < argc) {
            repeats = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--busy" && i + 1 < argc) {
            busyLoops = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--sound-driver" && i + 1 < argc) {
            drivers.push_back(argv[++i]);
        } else if (argument == "--one-at-a-time") {
            oneAtATime = true;
        } else if (argument == "--no-title") {
            title = false;
        } else if (argument == "--no-waiting") {
            waiting = false;
        } else if (argument == "--no-timing") {
            timing = false;
        } else if (argument == "--kaart") {
            gameArguments.push_back("--kaart");
        } else {
            std::fprintf(stderr, "usage: topoquiz_bench [--seconds N] [--presses N] [--repeats N] "
                                 "[--busy N] [--one-at-a-time]\n"
                                 "                      [--sound-driver NAME]... [--no-title] "
                                 "[--no-waiting] [--no-timing] [--kaart]\n");
            return 2;
        }
    }
    if (drivers.empty()) drivers = {"", "dummy"};
    std::printf("TOPO-QUIZ in an 80x25 pseudo-terminal (TERM=xterm-256color), %s\n",
                TOPOQUIZ_BINARY);
    std::fflush(stdout);
    bool allRan = true;
    auto labelOf = [](const std::string& driver) {
        return driver.empty() ? std::string("sound as the machine has it")
                              : "SDL_AUDIODRIVER=" + driver + " (a sound thread runs)";
    };
    for (const std::string& driver : drivers) {
        if (!title && !waiting) break;
        std::printf("%s\n", labelOf(driver).c_str());
        if (title) {
            Figures figures;
            if (measure(driver, seconds, presses, figures)) {
                report(figures, seconds);
            } else {
                allRan = false;
            }
        }
        if (waiting) {
            WaitingFigures figures;
            if (measureWaiting(driver, seconds, figures)) {
                reportWaiting(figures, seconds);
            } else {
                allRan = false;
            }
        }
        std::fflush(stdout);
    }
    if (timing) {
        // The timings do not depend on the sound: the tones keep to the game's clock.
        std::printf("Real-time lengths, %s, in clock ticks of 1/%.14g s (%.2f ms)\n",
                    labelOf(drivers.front()).c_str(), ticksPerSecond, 1000 / ticksPerSecond);
        std::vector<int> loadsBeside = {0};
        if (busyLoops > 0) loadsBeside.push_back(busyLoops);
        for (int loops : loadsBeside) {
            TimingFigures figures;
            if (measureTimings(drivers.front(), repeats, oneAtATime, loops, figures)) {
                reportTimings(figures, coreCount());
            } else {
                allRan = false;
            }
            std::fflush(stdout);
        }
    }
    return allRan ? 0 : 1;
}
