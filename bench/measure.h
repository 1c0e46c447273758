// What the benchmark measures with: the CPU of a process's threads, the moment a state of
// the emulated screen is first seen, the spread of a set of samples, and processes that
// keep the machine's cores busy.
#pragma once

#include "e2e/pty_terminal.h"
#include "support/clock.h"

#include <functional>
#include <sys/types.h>
#include <vector>

namespace topoquiz {

// CPU seconds of all the process's threads, from the scheduler's nanosecond counts.
double threadCpuSeconds(pid_t pid);

double median(std::vector<double> values);

struct Spread {
    double least = -1;
    double middle = -1; // the median
    double most = -1;
    int count = 0;
};
Spread spreadOf(const std::vector<double>& values);

// Pumps output until the condition holds; returns the moment the output that made it hold
// was read (now, when it holds already), or -1 after the timeout or when the terminal closed.
double momentWhen(PtyTerminal& terminal, const std::function<bool()>& holds, double timeoutSeconds);

// The cores this process may run on.
int coreCount();

// Processes that spin until stopped; they also die with the benchmark.
std::vector<pid_t> startBusyLoops(int count);
void stopBusyLoops(std::vector<pid_t>& loops);

} // namespace topoquiz
