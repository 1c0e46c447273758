/*
 * Paints the full-width text board, then repaints the scores and the test progress during play.
 * drawGameBoard clears the screen and goes through the areas in turn: a frame, blanks that lay
 * down the area's colours, then the text over them. The players, modes and choices come from
 * shared state; only the best score is passed in. The repaints count on fixed screen cells, and
 * addPoints serves the map board too because its scores stand in the same ones.
 */
#include "board/board.h"

#include "board/mapboard.h"

#include "console/console.h"
#include "console/cp437.h"
#include "learning/learning.h"
#include "learning/toets.h"
#include "places/places.h"
#include "state/state.h"
#include "ui/frame.h"
#include "ui/text.h"

#include <string>

namespace topoquiz {

namespace {

// Uses the colours already set, so the panel colours must be chosen before the call.
void writeScoreLines() {
    writeAt(3, 5, cp437("SCORE 1 : "));
    formatNumber("######", players[1].score);
    writeAt(4, 5, cp437("SCORE 2 : "));
    formatNumber("######", players[2].score);
}

} // namespace

// In monochrome the panel and the status bar share black on light grey; in colour they differ,
// blue against red.
void setPanelColours() {
    if (displayKind == DisplayKind::monochrome) {
        setColour(0, 7);
    } else {
        setColour(15, 1);
    }
}

void setStatusColours() {
    if (displayKind == DisplayKind::monochrome) {
        setColour(0, 7);
    } else {
        setColour(15, 4);
    }
}

// The frame lies outside the given size: 2, 1, 78, 2 takes rows 2 to 5 and columns 1 to 80.
void drawBox(int top, int left, int inside, int rows) {
    writeAt(top, left, frameTop(inside));
    for (int row = top + 1; row <= top + rows; ++row) writeAt(row, left, frameSide(inside));
    writeAt(top + rows + 1, left, frameBottom(inside));
}

void drawGameBoard(int bestScore) {
    const PlayerState& player = players[currentPlayer];

    setColour(15, 0);
    clearScreen();
    writeAt(1, 2, cp437("TOPO-QUIZ"));
    writeAt(1, 56, cp437("(c) ZRM Software"));

    // Score panel: the frame stays bright white on black, the inside takes the panel colours.
    drawBox(2, 1, 78, 2);
    setPanelColours();
    writeAt(3, 2, std::string(78, ' '));
    writeAt(4, 2, std::string(78, ' '));
    writeScoreLines();
    writeAt(3, 55, cp437("NIVEAU        : "));
    formatNumber("######", player.level);
    writeAt(4, 55, cp437("HOOGSTE SCORE : "));
    formatScore("######", bestScore);

    setColour(15, 0);
    drawBox(21, 1, 78, 1);
    setStatusColours();
    writeAt(22, 2, std::string(78, ' '));
    writeAt(22, 5, cp437("Speler"));
    writeNumber(currentPlayer);
    // A test goes before practice if both modes are set.
    if (testMode) {
        drawTestProgress();
    } else if (practiceMode) {
        writeAt(22, 68, cp437("OEFENEN")); // no faults are counted
    } else {
        writeAt(22, 68, cp437("Fouten:"));
        writeNumber(3 - player.livesLeft);
    }
    endLine();

    setColour(15, 0);
    drawBox(6, 33, 46, 13);

    for (int i = 1; i <= 13; ++i) {
        setColour(15, 0);
        // A list of fewer choices shows only their letters.
        if (i <= choiceCount) writeAt(6 + i, 41, std::string{countryLetter(i), '.'});
        if (13 + i <= choiceCount) writeAt(6 + i, 63, std::string{countryLetter(13 + i), '.'});
        setColour(7, 0);
        // Names are written whatever choiceCount is, so countryNames needs entries 1 to 26 even
        // for a short list.
        writeAt(6 + i, 44, countryNames[i]);
        writeAt(6 + i, 66, countryNames[13 + i]);
    }
}

void drawTestProgress() {
    setStatusColours();
    const std::string text = testProgressText();
    // On the map board the status line is the panel's, below the map's columns.
    if (mapBoardShown()) {
        writeAt(24, 4, text);
    } else {
        // Ends at column 77 whatever the length: 10 characters start at column 68.
        writeAt(22, 78 - static_cast<int>(text.size()), text);
    }
}

void addPoints(short points) {
    players[currentPlayer].score += points;
    setPanelColours();
    writeScoreLines();
}

} // namespace topoquiz
