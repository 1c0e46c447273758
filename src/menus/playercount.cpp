#include "menus/playercount.h"

#include "console/console.h"
#include "state/state.h"
#include "ui/waiting.h"

#include <string>

namespace topoquiz {

namespace {

// The band of rows 11-19 and columns 27-54 around the two menu lines.
constexpr SparkleRing menuRing{11, 8, 27, 27, 13, 17, 32, 49};

void menuSparkle() { sparkleFrame(menuRing); }

} // namespace

void choosePlayerCount() {
    // The banner of the screen before stays; column 80 of row 24 is left alone, since
    // writing there would scroll the screen.
    setColour(7, 0);
    for (int row = 7; row <= 23; ++row) {
        moveCursor(row, 1, false);
        writeText(std::string(80, ' '));
    }
    moveCursor(24, 1, false);
    writeText(std::string(79, ' '));

    moveCursor(14, 35, false);
    writeText("1. 1 SPELER");
    endLine();
    moveCursor(16, 35, false);
    writeText("2. 2 SPELERS");
    endLine();
    setColour(15, 0);
    moveCursor(24, 30, false);
    writeText("Kies het aantal spelers");

    std::string key = waitForKey({"1", "2", keys::escape}, menuSparkle);
    if (key == keys::escape) {
        quitRequested = true;
        return;
    }
    playerCount = key == "1" ? 1 : 2;

    // The chosen line lights up for a second.
    setColour(15, 0);
    if (playerCount == 1) {
        moveCursor(14, 35, false);
        writeText("1. 1 SPELER");
    } else {
        moveCursor(16, 35, false);
        writeText("2. 2 SPELERS");
    }
    endLine();
    pause(1);
}

} // namespace topoquiz
