// The game's clock in the tests' terms: clock ticks and seconds. Only the header: the
// tests of the real program and the benchmark use it without linking the game.
#pragma once

#include "console/console.h"

namespace topoquiz {

// Seconds of n clock ticks.
inline double ticksToSeconds(double n) { return n / ticksPerSecond; }
// Clock ticks in a span of seconds.
inline double secondsToTicks(double seconds) { return seconds * ticksPerSecond; }

} // namespace topoquiz
