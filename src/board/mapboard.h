// The game board as a map (--kaart): the map of the list beside a panel that holds what
// the board holds, the picker's boxes where they always stand.
#pragma once
namespace topoquiz {
// Whether the question board is the map: --kaart and a list with a map.
bool mapBoardShown();
// bestScore stands in the panel as the highest score so far.
void drawMapBoard(int bestScore);
// After an answer: the asked place marked, its region lit, a wrong choice (0: none, or
// the letter) in a second colour. Then back to the plain map.
void showAnswerOnMap(char chosenLetter);
void clearAnswerOnMap();
// The names of the choices over the map, by letter; again and the map is back.
void toggleMapLegend();
} // namespace topoquiz
