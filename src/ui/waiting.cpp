/*
 * Supplies what a waiting screen is made of: a banner drawn once, then a key loop that calls the
 * screen's own action on each pass. Such an action can draw a sparkleFrame, whose places and
 * colours come from roundedRandom.
 */
#include "ui/waiting.h"

#include "console/console.h"
#include "console/cp437.h"
#include "state/state.h"

#include <algorithm>
#include <cmath>

namespace topoquiz {

void drawCityBanner() {
    setColour(7, 0);
    clearScreen();
    moveCursor(1, 1, false);
    writeText(cp437("██") + std::string(73, '\xDF') + cp437("██"));
    moveCursor(2, 1, false);
    writeText(
        cp437("█▒     Reykjavik         Brussel          Dublin            Luxemburg      ▒█"));
    moveCursor(3, 1, false);
    writeText(
        cp437("█▒   Berlijn       Lissabon         Parijs       Madrid        Boekarest   ▒█"));
    moveCursor(4, 1, false);
    writeText(
        cp437("█▒       Oslo        Londen          Rome               Amsterdam          ▒█"));
    moveCursor(5, 1, false);
    writeText(cp437("██") + std::string(73, '\xDC') + cp437("██"));
}

void shortBeep() { beep(200, 2); }

std::string waitForKey(std::initializer_list<std::string> acceptedKeys, void (*passAction)()) {
    // An empty string must not be among the accepted keys: it would match "no key" and end the
    // wait at once.
    auto accepted = [&](const std::string& key) {
        return std::find(acceptedKeys.begin(), acceptedKeys.end(), key) != acceptedKeys.end();
    };
    // Keys typed before this screen was shown answer nothing.
    while (!readKey().empty()) {
    }
    std::string key = readKey();
    while (!accepted(key)) {
        // readKey sleeps briefly when polls stay empty, which paces passAction too. The action
        // also runs on the pass that brings the accepted key.
        key = readKey();
        if (!key.empty() && !accepted(key)) shortBeep();
        if (passAction) passAction();
    }
    return key;
}

void sparkleFrame(const SparkleRing& ring) {
    // A place inside the hole is skipped, not drawn again, so a frame often has fewer than 15
    // sparkles. The ring must keep off column 80 of rows 24 and 25, where writing scrolls the
    // screen.
    for (int attempt = 1; attempt <= 15; ++attempt) {
        int row = roundedRandom(ring.rowBase, ring.rowSpan);
        int column = roundedRandom(ring.columnBase, ring.columnSpan);
        if (row < ring.holeTop || row > ring.holeBottom || column < ring.holeLeft ||
            column > ring.holeRight) {
            setColour(sparkleColour(), 0);
            moveCursor(row, column, false);
            writeText("\xB0");
        }
    }
}

// Rounds half to even, so the two end values come up half as often as the others.
int roundedRandom(int base, int span) {
    double value = base + span * random();
    double whole = std::floor(value);
    double fraction = value - whole;
    // 1.5 goes to 2 and 2.5 stays 2. Base 1 with span 14 gives 1 to 15, both included.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1;
    return static_cast<int>(whole);
}

// Dark blue and dark grey vanish on a monochrome display; they show as light grey.
int sparkleColour() {
    int colour = roundedRandom(1, 14);
    if (displayKind == DisplayKind::monochrome && (colour == 1 || colour == 8 || colour == 9))
        colour = 7;
    return colour;
}

} // namespace topoquiz
