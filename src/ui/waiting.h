// The pieces every waiting screen shares: the city banner, the key wait, the refusal
// tone and the sparkle animation.
#pragma once

#include <initializer_list>
#include <string>

namespace topoquiz {

struct SparkleRing {
    int rowBase, rowSpan, columnBase, columnSpan;
    int holeTop, holeBottom, holeLeft, holeRight;
};

void drawCityBanner();

// The tone that answers a key no screen takes.
void shortBeep();

// Returns the accepted key that ended the wait; passAction may be null.
std::string waitForKey(std::initializer_list<std::string> acceptedKeys, void (*passAction)());

void sparkleFrame(const SparkleRing& ring);
int roundedRandom(int base, int span);
int sparkleColour();

} // namespace topoquiz
