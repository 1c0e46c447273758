/*
 * Shows the two full-screen notices of a player's turn: an announcement that waits for a key and a
 * game-over box that stays for a fixed pause, both for the player in currentPlayer.
 */
#include "board/turnscreens.h"

#include "console/console.h"
#include "console/cp437.h"
#include "state/state.h"
#include "ui/frame.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <string>

namespace topoquiz {

namespace {

// Sparkles fall around the two text lines, never on them.
constexpr SparkleRing announcementRing{11, 8, 28, 24, 13, 17, 33, 47};

void announcementPass() { sparkleFrame(announcementRing); }
} // namespace

void announceTurn() {
    drawCityBanner();
    setColour(15, 0);
    writeAt(14, 36, cp437("SPELER "));
    formatNumber("##", currentPlayer);
    writeAt(16, 36, cp437("NIVEAU "));
    formatNumber("##", players[currentPlayer].level);
    writeAt(24, 30, pressSpaceText);
    // Esc only raises quitRequested and returns like Space does, so the caller has to look at the
    // flag.
    if (waitForKey({keys::space, keys::escape}, announcementPass) == keys::escape) {
        quitRequested = true;
    }
}

void showGameOver() {
    drawCityBanner();
    setColour(15, 0);
    writeAt(12, 26, repeatGlyph("░", 28));
    // The sides end at column 53, as the 28-wide bars do: 26 + 28 = 52 + 2.
    for (int row = 13; row <= 17; ++row) {
        writeAt(row, 26, repeatGlyph("░", 2));
        writeAt(row, 52, repeatGlyph("░", 2));
    }
    writeAt(18, 26, repeatGlyph("░", 28));
    writeAt(14, 30, cp437("SPELER "));
    formatNumber("##", currentPlayer);
    writeAt(16, 30, cp437("UW SPEL IS AFGELOPEN"));
    pause(3);
}

} // namespace topoquiz
