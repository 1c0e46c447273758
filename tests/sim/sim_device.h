// The simulated device: a virtual clock that jumps forward whenever the game waits,
// keys scripted at virtual times, and a record of what was shown and sounded.
#pragma once

#include "console/device.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace topoquiz {

struct SimTone {
    double frequencyHz; // 0 for a rest
    double start;       // seconds on the virtual clock
    double end;
};

// Thrown when the virtual clock passes the watchdog: a game that never ends.
struct SimTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SimDevice : public Device {
  public:
    // Virtual clock in seconds.
    double time = 0;
    // When the virtual clock passes this, waitUntil throws SimTimeout.
    double watchdog = 24 * 3600;
    double midnightOffset = 12 * 3600; // the clock shows noon at time 0
    bool monochromeDisplay = false;

    // Called whenever the game sleeps (before the clock moves): a test can look at
    // the screen and type keys with press().
    std::function<void(SimDevice&)> onIdle;

    // Keys delivered once the clock reaches their time (press: at the current time).
    void press(const std::string& key, double delay = 0);
    void type(const std::string& keys, double delay = 0); // one key per character

    std::vector<SimTone> tones;
    int presents = 0;
    int waits = 0;
    ScreenModel shown; // the last model presented

    double now() override { return time; }
    double secondsSinceMidnight() override { return midnightOffset + time; }
    void present(const ScreenModel& screen) override;
    void takeKeys(std::deque<std::string>& keys) override;
    void waitUntil(double deadline) override;
    void playTone(double frequencyHz, double start, double end) override;
    void stopTones() override;
    bool monochrome() override { return monochromeDisplay; }

    // Tones that start at or after a moment.
    std::vector<SimTone> tonesFrom(double start) const;

  private:
    struct Pending {
        double at;
        std::string key;
    };
    std::vector<Pending> pending;
};

} // namespace topoquiz
