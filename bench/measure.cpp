/*
 * Reads CPU time from /proc, reduces samples to a median and a spread, times changes on the
 * emulated screen and loads the cores with forked processes. A caller takes CPU readings before
 * and after a stretch and divides the difference by the time passed. The busy processes belong to
 * the caller from start to stop. Failure or lack of samples shows as -1 rather than an exception.
 */
#include "measure.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace topoquiz {

double threadCpuSeconds(pid_t pid) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (directory == nullptr) return -1;
    double total = 0;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream file(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        // The first number in schedstat is the thread's time on a CPU in nanoseconds; a thread
        // whose file cannot be read adds nothing.
        if (file >> nanoseconds) total += nanoseconds / 1e9;
    }
    closedir(directory);
    return total;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    // An even count averages the two middle values: 1, 2, 3, 4 gives 2.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Spread spreadOf(const std::vector<double>& values) {
    Spread spread;
    if (values.empty()) return spread;
    spread.least = *std::min_element(values.begin(), values.end());
    spread.most = *std::max_element(values.begin(), values.end());
    spread.middle = median(values);
    spread.count = static_cast<int>(values.size());
    return spread;
}

double momentWhen(PtyTerminal& terminal, const std::function<bool()>& holds,
                  double timeoutSeconds) {
    // Asked right after each read of output: the moment of the asking is the moment seen.
    double seen = -1;
    bool held = pumpUntil(
        terminal,
        [&] {
            seen = monotonicSeconds();
            return holds();
        },
        timeoutSeconds);
    return held ? seen : -1;
}

int coreCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::vector<pid_t> startBusyLoops(int count) {
    std::vector<pid_t> loops;
    pid_t parent = getpid();
    for (int i = 1; i <= count; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0); // the benchmark ended before the line above
            // Holding no pseudo-terminal open keeps a hang-up a hang-up.
            for (int fd = 3; fd < 1024; fd++) close(fd);
            // Being volatile, the counter must really be written each round, so the loop keeps its
            // core busy.
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        if (pid > 0) loops.push_back(pid);
    }
    return loops;
}

void stopBusyLoops(std::vector<pid_t>& loops) {
    for (pid_t pid : loops) kill(pid, SIGKILL);
    // All are killed first, then reaped, so that no zombies remain.
    for (pid_t pid : loops) waitpid(pid, nullptr, 0);
    loops.clear();
}

} // namespace topoquiz
