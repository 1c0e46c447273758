/*
 * Draws a title screen once and animates it until a space or Escape arrives. The wait loop
 * alternates between emptying the key queue and running one titleStep, whose pause sets the pace
 * of the loop. The credit positions live in showTitleScreen and are passed by reference, so each
 * step goes on where the last one stopped. Escape is reported through exitRequested; a space
 * simply returns.
 */
#include "menus/title.h"

#include "console/console.h"
#include "state/state.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <algorithm>
#include <string>

namespace topoquiz {

namespace {

// The leading blank wipes the letter the previous step left in that column.
const std::string creditText = " ZRM Software ";
constexpr int fullBlock = 219;

void drawTitleScreen() {
    drawCityBanner();
    setColour(15, 0);
    for (int k = 1; k <= 5; ++k) {
        moveCursor(9 + k, 1, false);
        writeText(titleBlockRows[k]);
    }
    setColour(15, 0);
    moveCursor(20, 1, false);
    writeText(std::string(80, '\xCD'));
    moveCursor(22, 1, false);
    writeText(std::string(80, '\xCD'));
    moveCursor(24, 30, false);
    writeText(pressSpaceText);
    setColour(7, 0);
    moveCursor(25, 34, false);
    writeText("[Esc] = Einde");
    setColour(15, 0);
}

// A copy that runs past column 80 goes on at column 1 of the same row.
void drawCredit(int position) {
    // Up to position 67 all 14 characters fit; at 75 six go in columns 75-80 and eight in columns
    // 1-8.
    int fitting = std::min(81 - position, 14);
    moveCursor(21, position, false);
    writeText(creditText.substr(0, fitting));
    if (fitting < 14) {
        moveCursor(21, 1, false);
        writeText(creditText.substr(fitting));
    }
}

// Row 10 lies outside the draw (rows 11-18) and so does column 81 (beyond the screen).
void twinkle() {
    int row = roundedRandom(11, 7);
    int column = roundedRandom(1, 80);
    int colour = sparkleColour();
    // Only cells already holding a block are recoloured, which keeps the title's shape.
    if (column <= 80 && charAt(row, column) == fullBlock) {
        moveCursor(row, column, false);
        setColour(colour, 0);
        writeText("\xDB");
        setColour(15, 0);
    }
}

} // namespace

void titleStep(int& firstCredit, int& secondCredit) {
    drawCredit(firstCredit);
    drawCredit(secondCredit);
    firstCredit = firstCredit % 80 + 1;
    secondCredit = secondCredit % 80 + 1;
    pause(0.1);
    for (int attempt = 1; attempt <= 10; ++attempt) twinkle();
}

void showTitleScreen() {
    drawTitleScreen();
    int firstCredit = 15;
    int secondCredit = 55;

    // Keys typed before the screen appeared are dropped, so they cannot skip it.
    while (!readKey().empty()) {
    }
    std::string key = readKey();
    while (key != keys::space) {
        key = readKey();
        // A burst of wrong keys is answered at once, one refusal tone each.
        while (!key.empty() && key != keys::space && key != keys::escape) {
            shortBeep();
            key = readKey();
        }
        if (key == keys::escape) {
            exitRequested = true;
            return;
        }
        titleStep(firstCredit, secondCredit);
    }
    setColour(7, 0);
}

} // namespace topoquiz
