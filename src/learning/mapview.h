// The chosen list on its map (--kaart): regions coloured so that no two neighbours
// share a colour, land outside the choices in grey, each choice's letter on or beside
// its region, choices that are points as lettered dots, and after an answer the place
// itself marked, its region lit and a wrong choice in a second colour.
#pragma once

#include "maps/draw.h"
#include "maps/map.h"

#include <vector>

namespace topoquiz {

constexpr int mapFirstColumn = 33; // the panel keeps columns 1-32 as the board has them
constexpr int mapLastColumn = 79;  // column 80 stays blank: a cell there ends the line

// The map the board shows: the chosen list's, when the map is wanted and the list has
// one; else nullptr.
const GeoMap* boardMap();

// Where the board's map stands on the screen.
int mapTopRow(const GeoMap& map);
int mapLeftColumn(const GeoMap& map);

// The board's map as it stands: rightChoice and wrongChoice are choice numbers to light
// (0: none), markedPlace the place table number to mark (0: none).
MapPicture boardPicture(int rightChoice, int wrongChoice, int markedPlace);
void drawBoardMap(int rightChoice, int wrongChoice, int markedPlace);

// The colour of each choice on the map (index 1 to the number of choices; 0 for one
// without a region), neighbours apart.
std::vector<int> choiceColours(const GeoMap& map);

// The review's map: each place numbered by its place in `places` (1-9, then a-z).
void drawFaultMap(const std::vector<int>& places);
char faultMarkOf(int index); // index from 1

} // namespace topoquiz
