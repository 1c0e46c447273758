/*
 * Simulates time, keys and sound for tests without any real waiting. Time moves only in waitUntil,
 * which jumps to the deadline or to the next scripted key, whichever is earlier.
 */
#include "sim/sim_device.h"

#include <algorithm>

namespace topoquiz {

void SimDevice::press(const std::string& key, double delay) {
    pending.push_back({time + delay, key});
}

void SimDevice::type(const std::string& keys, double delay) {
    for (char c : keys) press(std::string(1, c), delay);
}

void SimDevice::present(const ScreenModel& screen) {
    shown = screen;
    ++presents;
}

void SimDevice::takeKeys(std::deque<std::string>& keys) {
    // Stable: keys due at the same moment arrive in the order they were scripted.
    auto due = std::stable_partition(pending.begin(), pending.end(),
                                     [&](const Pending& p) { return p.at <= time; });
    for (auto it = pending.begin(); it != due; ++it) keys.push_back(it->key);
    pending.erase(pending.begin(), due);
}

void SimDevice::waitUntil(double deadline) {
    ++waits;
    // Runs before the wake time is worked out, so a key pressed in onIdle can still shorten this
    // wait.
    if (onIdle) onIdle(*this);
    double wake = deadline;
    // With time 10 and deadline 12, a key due at 11 wakes at 11, and one overdue since 9 wakes at
    // 10 without moving the clock.
    for (const Pending& p : pending) wake = std::min(wake, std::max(p.at, time));
    time = std::max(time, wake);
    if (time > watchdog) throw SimTimeout("the virtual clock passed the watchdog");
}

void SimDevice::playTone(double frequencyHz, double start, double end) {
    tones.push_back({frequencyHz, start, end});
}

void SimDevice::stopTones() {
    // Tones already begun stay in the record with their planned end.
    std::erase_if(tones, [&](const SimTone& t) { return t.start > time; });
}

std::vector<SimTone> SimDevice::tonesFrom(double start) const {
    std::vector<SimTone> result;
    for (const SimTone& t : tones)
        if (t.start >= start - 1e-9) result.push_back(t);
    return result;
}

} // namespace topoquiz
