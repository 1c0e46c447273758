// Small helpers for the tests of the waiting screens (what ui/waiting.h draws).
#pragma once

#include "console/console.h"
#include "sim/sim_device.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace topoquiz {

constexpr int lightShade = 176; // the sparkle, code page 437

// The refusal tones: 200 Hz for two clock ticks.
inline int shortBeeps(const SimDevice& sim) {
    return static_cast<int>(std::count_if(sim.tones.begin(), sim.tones.end(), [](const SimTone& t) {
        return t.frequencyHz == 200 && std::abs((t.end - t.start) * ticksPerSecond - 2) < 1e-6;
    }));
}

// Presses key during the game's n-th sleep. A wait's first poll after throwing keys
// away already sleeps once, so a key pressed in the second sleep is the first one the
// waiting loop itself reads.
inline void pressAtSleep(SimDevice& sim, int n, const std::string& key) {
    sim.onIdle = [count = 0, n, key](SimDevice& device) mutable {
        if (++count == n) device.press(key);
    };
}

// Copies the screen at the first sleep at or after a moment, then presses key.
inline void snapshotThenPress(SimDevice& sim, double moment, ScreenModel& snapshot,
                              const std::string& key) {
    sim.onIdle = [&snapshot, moment, key, done = false](SimDevice& device) mutable {
        if (done || device.time < moment) return;
        done = true;
        snapshot = screenModel();
        device.press(key);
    };
}

inline int characterIn(const ScreenModel& screen, int row, int column) {
    return screen.cells[row][column].character;
}
inline int foregroundIn(const ScreenModel& screen, int row, int column) {
    return screen.cells[row][column].attribute & 15;
}

} // namespace topoquiz
