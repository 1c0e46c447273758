/*
 * Paints the board whose right side is a map, and switches that side between the plain map, a
 * marked answer and a legend of the choices. drawMapBoard lays out the left panel once per board;
 * the other functions touch only the map's side. They share legendShown, which has to match what
 * is on the screen, so whatever draws the map also clears it.
 */
#include "board/mapboard.h"

#include "board/board.h"
#include "console/console.h"
#include "console/cp437.h"
#include "learning/learning.h"
#include "learning/mapview.h"
#include "learning/practice.h"
#include "learning/toets.h"
#include "places/places.h"
#include "state/state.h"
#include "ui/text.h"

#include <string>

namespace topoquiz {

namespace {

bool legendShown = false;

void drawLegend() {
    setColour(7, 0);
    for (int row = 1; row <= 25; ++row)
        writeAt(row, mapFirstColumn, std::string(mapLastColumn - mapFirstColumn + 1, ' '));
    // Two columns, the left one longer when the count is odd, centred around row 13. With 5
    // choices half is 3: 1 to 3 stand on rows 12 to 14, 4 and 5 on rows 12 and 13 of the right
    // column, 22 cells further on.
    const int half = (choiceCount + 1) / 2;
    for (int i = 1; i <= choiceCount; ++i) {
        const int row = 13 - half / 2 + (i - 1) % half;
        const int column = mapFirstColumn + 4 + (i > half ? 22 : 0);
        setColour(15, 0);
        writeAt(row, column, std::string{countryLetter(i), '.'});
        setColour(7, 0);
        writeAt(row, column + 3, countryNames[i]);
    }
}

} // namespace

bool mapBoardShown() { return boardMap() != nullptr; }

void drawMapBoard(int bestScore) {
    const PlayerState& player = players[currentPlayer];
    // If this stayed true, the next toggle would redraw the map instead of showing the legend.
    legendShown = false;

    setColour(15, 0);
    clearScreen();
    writeAt(1, 2, cp437("TOPO-QUIZ"));
    writeAt(1, 14, cp437("(c) ZRM Software"));

    // The scores where the board has them (addPoints writes them there), in a box of the
    // panel's width; the level and the best score below the picker's boxes.
    drawBox(2, 1, 28, 2);
    setPanelColours();
    writeAt(3, 2, std::string(28, ' '));
    writeAt(4, 2, std::string(28, ' '));
    writeAt(3, 5, cp437("SCORE 1 : "));
    formatNumber("######", players[1].score);
    writeAt(4, 5, cp437("SCORE 2 : "));
    formatNumber("######", players[2].score);

    setColour(15, 0);
    drawBox(19, 1, 28, 2);
    setPanelColours();
    writeAt(20, 2, std::string(28, ' '));
    writeAt(21, 2, std::string(28, ' '));
    writeAt(20, 3, cp437("NIVEAU        : "));
    formatNumber("######", player.level);
    writeAt(21, 3, cp437("HOOGSTE SCORE : "));
    formatScore("######", bestScore);

    setColour(15, 0);
    drawBox(23, 1, 28, 1);
    setStatusColours();
    writeAt(24, 2, std::string(28, ' '));
    if (testMode) {
        drawTestProgress(); // one player: the panel's width holds the count alone
    } else {
        writeAt(24, 4, cp437("Speler"));
        writeNumber(currentPlayer);
        if (practiceMode) {
            writeAt(24, 20, cp437("OEFENEN"));
        } else {
            writeAt(24, 20, cp437("Fouten:"));
            writeNumber(3 - player.livesLeft);
        }
    }
    setColour(7, 0);
    drawBoardMap(0, 0, 0);
}

void showAnswerOnMap(char chosenLetter) {
    legendShown = false;
    // Letters become choice numbers from 1, 'A' (65) giving 1. With C right and E chosen the map
    // gets 3 and 5; with C chosen it gets 3 and 0, so the right region is not also marked as
    // wrong.
    const int right = rightLetter - 64;
    const int chosen = chosenLetter == 0 ? 0 : chosenLetter - 64;
    drawBoardMap(right, chosen == right ? 0 : chosen, questionPlace());
}

void clearAnswerOnMap() {
    legendShown = false;
    drawBoardMap(0, 0, 0);
}

// Changes the current colour, so readAnswerKey sets its colour and cursor again afterwards.
void toggleMapLegend() {
    legendShown = !legendShown;
    if (legendShown) {
        drawLegend();
    } else {
        drawBoardMap(0, 0, 0);
    }
}

} // namespace topoquiz
