// The pieces every waiting screen shares: the city banner, the key wait and the
// sparkle animation.
#pragma once

#include <initializer_list>
#include <string>

namespace topoquiz {

struct SparkleRing {
    int rowBase, rowSpan, columnBase, columnSpan;
    int holeTop, holeBottom, holeLeft, holeRight;
};

void drawCityBanner();

// Returns the accepted key that ended the wait; passAction may be null.
std::string waitForKey(std::initializer_list<std::string> acceptedKeys, void (*passAction)());

void sparkleFrame(const SparkleRing& ring);
int roundedRandom(int base, int span);
int sparkleColour();

} // namespace topoquiz
