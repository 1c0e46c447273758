// Measures the built program in a pseudo-terminal, read back through libvterm as the
// end-to-end tests do: CPU and output while the title screen runs, and the time from a
// key press to the screen change it causes. Not a test; run it on a quiet machine.
//
//   topoquiz_bench [--seconds N] [--presses N] [--sound-driver NAME]
#include "e2e/pty_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

constexpr const char* question = "Wilt U instrukties? (J/N)";

// CPU seconds of all the program's threads, from the scheduler's nanosecond counts.
double threadCpuSeconds(pid_t pid) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (directory == nullptr) return -1;
    double total = 0;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream file(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        if (file >> nanoseconds) total += nanoseconds / 1e9;
    }
    closedir(directory);
    return total;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Presses the keys and returns the seconds until the row no longer reads as before.
double timeToChange(PtyTerminal& terminal, const char* keys, int row, int column,
                    const std::string& before, double timeoutSeconds) {
    double pressed = monotonicSeconds();
    sendBytes(terminal, keys);
    double deadline = pressed + timeoutSeconds;
    int length = 0;
    for (char byte : before) length += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    while (textAt(terminal, row, column, length) == before) {
        double left = deadline - monotonicSeconds();
        if (left <= 0 || !pumpOutput(terminal, left)) return -1;
    }
    return monotonicSeconds() - pressed;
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
    while (terminal->alternateScreen && pumpOutput(*terminal, 1) &&
           monotonicSeconds() < pressed + 3) {
    }
    figures.endLatency = monotonicSeconds() - pressed;
    waitForExit(*terminal, 3);
    return true;
}

void report(const char* label, const Figures& figures, double seconds) {
    auto mark = [](bool met) { return met ? "ok" : "MISSED"; };
    double answer = median(figures.answerLatencies) * 1000;
    std::printf("%s\n", label);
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
    std::vector<std::string> drivers;
    for (int i = 1; i < argc; i++) {
        std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (argument == "--presses" && i + 1 < argc) {
            presses = std::atoi(argv[++i]);
        } else if (argument == "--sound-driver" && i + 1 < argc) {
            drivers.push_back(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: topoquiz_bench [--seconds N] [--presses N] [--sound-driver "
                         "NAME]...\n");
            return 2;
        }
    }
    if (drivers.empty()) drivers = {"", "dummy"};
    std::printf("TOPO-QUIZ in an 80x25 pseudo-terminal (TERM=xterm-256color), %s\n",
                TOPOQUIZ_BINARY);
    bool allRan = true;
    for (const std::string& driver : drivers) {
        Figures figures;
        std::string label = driver.empty() ? "sound as the machine has it"
                                           : "SDL_AUDIODRIVER=" + driver + " (a sound thread runs)";
        if (!measure(driver, seconds, presses, figures)) {
            allRan = false;
            continue;
        }
        report(label.c_str(), figures, seconds);
    }
    return allRan ? 0 : 1;
}
