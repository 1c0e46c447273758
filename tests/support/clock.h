// The game's clock in the tests' terms: clock ticks and seconds.
#pragma once

#include "terminal/terminal.h"

namespace topoquiz {

// Seconds of n clock ticks.
inline double ticksToSeconds(double n) { return n / ticksPerSecond; }
// Clock ticks in a span of seconds.
inline double secondsToTicks(double seconds) { return seconds * ticksPerSecond; }

} // namespace topoquiz
