// The game's clock on every real device: monotonic, and standing still while the game
// cannot be shown (a terminal too small, a suspended program, a hidden window). Safe to
// read from the sound thread.
#pragma once

#include <cstdint>

namespace topoquiz {

std::int64_t monotonicNanoseconds();

// Seconds since startClock, less the time the clock stood still.
double gameClock();
bool clockFrozen();

// Each freeze is undone by one thaw; the clock runs again when all are undone.
void freezeClock();
void thawClock();

void startClock();

// Local time of day in seconds since midnight.
double localSecondsSinceMidnight();

} // namespace topoquiz
