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

// The one rule of every device for a game that cannot be seen (a terminal too small, a
// window minimised, a page hidden): the clock stands still until it can be seen again,
// when everything is drawn anew. Keys typed meanwhile are the device's to drop.
class HiddenRule {
  public:
    // The game can (not) be seen from now on; true when it is seen again after being
    // hidden, and so must be drawn whole.
    bool follow(bool nowHidden);
    // Lets the clock run again, whatever was hidden (the device is closed).
    void release() { follow(false); }
    bool hidden() const { return isHidden; }

  private:
    bool isHidden = false;
};

// Local time of day in seconds since midnight.
double localSecondsSinceMidnight();

} // namespace topoquiz
