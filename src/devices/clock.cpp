/*
 * Game time is the monotonic clock less its starting point and the time spent frozen. Freezes are
 * counted, so overlapping ones stop the clock once, and HiddenRule turns a visibility state into
 * one freeze and thaw pair. One mutex guards the origin, totals and count, so a reader gets a
 * consistent set.
 */
#include "devices/clock.h"

#include <ctime>
#include <mutex>

namespace topoquiz {

namespace {

// File-level because the sound thread reads it as well as the game's: the program's one
// clock, whichever device runs it.
std::mutex clockMutex;
std::int64_t clockOrigin = 0;
std::int64_t frozenTotal = 0; // nanoseconds the clock stood still
std::int64_t frozenSince = 0; // 0 while the clock runs
int freezeReasons = 0;

} // namespace

std::int64_t monotonicNanoseconds() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

double gameClock() {
    std::lock_guard lock(clockMutex);
    std::int64_t now = monotonicNanoseconds();
    // A freeze still under way counts up to now, so the result holds still: with origin 0,
    // frozenTotal 2 s and frozenSince 10 s, it is 8 s both at 10 s and at 13 s.
    std::int64_t frozen = frozenTotal + (freezeReasons != 0 ? now - frozenSince : 0);
    return static_cast<double>(now - clockOrigin - frozen) / 1e9;
}

bool clockFrozen() {
    std::lock_guard lock(clockMutex);
    return freezeReasons != 0;
}

void freezeClock() {
    std::lock_guard lock(clockMutex);
    if (freezeReasons++ == 0) frozenSince = monotonicNanoseconds();
}

void thawClock() {
    std::lock_guard lock(clockMutex);
    // A surplus thaw, such as one after startClock cleared the count, is ignored.
    if (freezeReasons == 0) return;
    if (--freezeReasons == 0) frozenTotal += monotonicNanoseconds() - frozenSince;
}

void startClock() {
    std::lock_guard lock(clockMutex);
    clockOrigin = monotonicNanoseconds();
    frozenTotal = 0;
    frozenSince = 0;
    freezeReasons = 0;
}

bool HiddenRule::follow(bool nowHidden) {
    // A repeated state changes nothing, so one HiddenRule holds at most one freeze.
    if (nowHidden == isHidden) return false;
    isHidden = nowHidden;
    if (isHidden) {
        freezeClock();
        return false;
    }
    thawClock();
    return true;
}

double localSecondsSinceMidnight() {
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    std::tm local{};
    localtime_r(&time.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + time.tv_nsec / 1e9;
}

} // namespace topoquiz
