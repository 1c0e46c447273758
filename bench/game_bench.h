// Measurements inside a game of the real program: the CPU it uses while a screen waits,
// and how long a question and the two-second pause last in real time.
#pragma once

#include <string>
#include <vector>

namespace topoquiz {

// Given to every program the game measurements start ("--kaart": on the map board).
extern std::vector<std::string> gameArguments;

struct WaitingFigures {
    double menuCpu = -1; // of a core, while the player-count menu sparkles
    double menuBytesPerSecond = -1;
    double announcementCpu = -1; // while the turn announcement sparkles
    double announcementBytesPerSecond = -1;
    double pickerCpu = -1; // while a question waits for a letter
    double pickerBytesPerSecond = -1;
    double pickerSeconds = 0;
};

// One game started and left on each waiting screen for the seconds given (the question at
// most 20 s, as it runs out after about 22 s).
bool measureWaiting(const std::string& soundDriver, double seconds, WaitingFigures& figures);
void reportWaiting(const WaitingFigures& figures, double seconds);

struct TimingFigures {
    int busyLoops = 0;
    std::vector<double> questionTicks;  // a question left unanswered until it is late
    std::vector<double> pauseTicks;     // pause(2) and an Esc check after a letter
    std::vector<double> latePauseTicks; // pause(2) after the late message
};

// Repeats times each, with that many busy loops running beside: a question left to run
// out (in as many programs side by side, or one after another), and a question answered
// by a letter.
bool measureTimings(const std::string& soundDriver, int repeats, bool oneAtATime, int busyLoops,
                    TimingFigures& figures);
void reportTimings(const TimingFigures& figures, int cores);

} // namespace topoquiz
